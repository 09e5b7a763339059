#include "layout/option/option_top_layout.h"

#include <cstdio>

#include "layout/layout_frame_context.h"
#include "layout/layout_input.h"
#include "layout/layout_manager.h"
#include "layout/option/option_top_tables.h"
#include "character/option/option_manager.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace Layout {
namespace {

constexpr int32_t kOptionDrawLayer = 13;
// Part kinds bound into the part slots.
constexpr int32_t kWindowPartKind = 120;
constexpr int32_t kTitlePartKind = 123;
constexpr int32_t kCaptionPartKind = 129;
constexpr int32_t kScrollFramePartKind = 140;
constexpr int32_t kScrollThumbPartKind = 141;
// Vertical steps of the rows and top items, and the places of rows 3-4.
constexpr float kLanguageRowY[2] = {-360.0f, -450.0f};
constexpr float kScrollTrackLength = 464.0f;
constexpr float kScrollX = 675.0f;
constexpr float kScrollY = 50.0f;
// Fixed labels of the display and sound rows.
constexpr int32_t kSubtitlesLabel = 374;
constexpr int32_t kBrightnessLabel = 375;
constexpr int32_t kVolumeLabel = 376;
constexpr int32_t kVoiceLanguageLabel = 873;
constexpr int32_t kTextLanguageLabel = 21000;
// The stick whose directions end a long push, and pad 0's actions.
constexpr int32_t kLeftStick = 0;
constexpr int32_t kPadIndex = 0;
constexpr int32_t kOptionPushLeftAction = 11;
constexpr int32_t kOptionPushRightAction = 12;

const char* const kTemplateA = "Null_A_set_ALL";
const char* const kTemplateB = "Null_B_set_ALL";
const char* const kTemplateC = "Null_C_set_ALL";
const char* const kTemplateTop = "Null_menu_base";

OptionTopLayout* g_installedOptionLayout = nullptr;

void BindOptionWhole(LayoutObject* handle, LayoutInstance* instance)
{
    handle->Setup(instance, LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
}

void BindOptionPart(LayoutObject* handle, LayoutInstance* instance, const char* name, int32_t* counter, float y)
{
    handle->Setup(instance, LayoutFrameContext(), kHandlePart, name, nullptr, (*counter)++, nullptr, nullptr);
    handle->SetPanePosition(0.0f, y, nullptr);
}

void BindOptionChild(LayoutObject* handle, LayoutInstance* part, const char* anchor, LayoutInstance* owner)
{
    handle->Setup(part, LayoutFrameContext(), kHandleFollower, anchor, nullptr, 0, nullptr, owner);
}

bool IsOptionPushHeld(const System::Input::PadEntry* pad, int32_t action, int32_t direction)
{
    return IsActionHeld(pad, action) || System::Input::IsStickDirectionHeld(pad, kLeftStick, direction, false);
}

}  // namespace

void OptionTopLayout::BindHandles()
{
    LayoutInstance* instance = GetLayoutInstance();
    int32_t counter = 0;
    BindOptionWhole(&m_main, instance);
    BindOptionWhole(&m_topCursor, instance);
    for (int32_t i = 0; i < kRows; ++i)
        BindOptionPart(&m_topItems[i], instance, kTemplateTop, &counter, kTopItemStep * static_cast<float>(i));
    BindOptionWhole(&m_plate, instance);
    BindOptionPart(&m_basicCursor, instance, kTemplateA, &counter, 0.0f);
    for (int32_t r = 0; r < kRows; ++r) {
        BindOptionPart(&m_basicArrows[r], instance, kTemplateA, &counter, kRowStep * static_cast<float>(r));
        BindOptionPart(&m_basicLabels[r], instance, kTemplateA, &counter, kRowStep * static_cast<float>(r));
        m_basicColours[r].CopyFrom(m_basicLabels[r]);
    }
    BindOptionWhole(&m_scrollPositioner, instance);
    m_scrollPositioner.SetPanePosition(kScrollX, kScrollY, "Preset_cmn_scroll_A");
    m_scrollPositioner.SetPanePosition(kScrollX, kScrollY, "Preset_cmn_scroll_move_A");
    for (LayoutObject* pad : {&m_padCursor, &m_padArrows, &m_padText, &m_padTab})
        BindOptionWhole(pad, instance);
    BindOptionPart(&m_cameraCursor, instance, kTemplateB, &counter, 0.0f);
    for (int32_t r = 0; r < kCameraRows; ++r) {
        BindOptionPart(&m_cameraArrows[r], instance, kTemplateB, &counter, kRowStep * static_cast<float>(r));
        BindOptionPart(&m_cameraLabels[r], instance, kTemplateB, &counter, kRowStep * static_cast<float>(r));
        m_cameraBars[r].CopyFrom(m_cameraLabels[r]);
        m_cameraBars[r].AddPane("opt_volume_06");
        m_cameraBars[r].AddPane("opt_volume_07");
        m_cameraValues[r].CopyFrom(m_cameraLabels[r]);
        m_cameraColours[r].CopyFrom(m_cameraLabels[r]);
    }
    BindOptionWhole(&m_soundCursor, instance);
    for (int32_t r = 0; r < 3; ++r) {
        BindOptionWhole(&m_soundLabels[r], instance);
        BindOptionWhole(&m_soundColours[r], instance);
    }
    m_soundLabels[1].AddPane("option_mark_off");
    m_soundLabels[2].AddPane("opt_volume_01");
    m_soundLabels[2].AddPane("opt_volume_00");
    BindOptionWhole(&m_soundValue, instance);
    for (int32_t r = 0; r < kDisplaySoundRows; ++r)
        BindOptionPart(&m_soundArrows[r], instance, kTemplateC, &counter, kRowStep * static_cast<float>(r));
    if (m_languageRows) {
        for (int32_t r = 0; r < 2; ++r) {
            BindOptionPart(&m_languageLabels[r], instance, kTemplateA, &counter, kLanguageRowY[r]);
            m_languageSpares[r].CopyFrom(m_languageLabels[r]);
            m_languageColours[r].CopyFrom(m_languageLabels[r]);
        }
    }
    for (LayoutObject* bright : {&m_brightInOut, &m_brightDecide, &m_brightValue, &m_brightPush})
        BindOptionWhole(bright, instance);
    BindOptionPart(&m_graphicCursor, instance, kTemplateA, &counter, 0.0f);
    for (int32_t r = 0; r < kRows; ++r) {
        BindOptionPart(&m_graphicArrows[r], instance, kTemplateA, &counter, kRowStep * static_cast<float>(r));
        BindOptionPart(&m_graphicLabels[r], instance, kTemplateA, &counter, kRowStep * static_cast<float>(r));
        m_graphicColours[r].CopyFrom(m_graphicLabels[r]);
    }
    BindOptionPart(&m_keyCursor, instance, kTemplateA, &counter, 0.0f);
    for (int32_t r = 0; r < kRows; ++r) {
        BindOptionPart(&m_keyArrows[r], instance, kTemplateA, &counter, kRowStep * static_cast<float>(r));
        BindOptionPart(&m_keyLabels[r], instance, kTemplateA, &counter, kRowStep * static_cast<float>(r));
        m_keyColours[r].CopyFrom(m_keyLabels[r]);
    }
    m_captionNumber = counter++;
    BindOptionChild(&m_caption, GetPartSlot(LayoutManager::FindVariantIndex(kKind, kCaptionPartKind)), "cmn_caption",
              instance);
    ++counter;  // the message window's number
    BindOptionChild(&m_window, GetPartSlot(LayoutManager::FindVariantIndex(kKind, kWindowPartKind)), "cmn_msg_window",
              instance);
    ++counter;  // the title's number
    BindOptionChild(&m_title, GetPartSlot(LayoutManager::FindVariantIndex(kKind, kTitlePartKind)), "cmn_title_mission",
              instance);
    m_scrollBar.Setup(instance, LayoutFrameContext(), "Preset_cmn_scroll_A", "Preset_cmn_scroll_move_A",
                      kScrollTrackLength, GetPartSlot(LayoutManager::FindVariantIndex(kKind, kScrollFramePartKind)),
                      GetPartSlot(LayoutManager::FindVariantIndex(kKind, kScrollThumbPartKind)), counter);
}

void OptionTopLayout::WriteFixedTexts()
{
    for (int32_t r = 0; r < kRows; ++r) {
        WriteOptionText(m_basicLabels[r], "TextBox_AA_L", kOptionBasicLabels + r);
        WriteOptionText(m_graphicLabels[r], "TextBox_AA_L", kOptionGraphicLabels + r);
        if (const char16_t* tag = OptionActionIconTag(r))
            m_keyLabels[r].SetText("TextBox_AA_L", tag, -1);
        for (LayoutObject* label : {&m_basicLabels[r], &m_graphicLabels[r], &m_keyLabels[r]})
            label->SetTextMode("TextBox_AA_R", false);
    }
    for (int32_t r = 0; r < kCameraRows; ++r)
        WriteOptionText(m_cameraLabels[r], "TextBox_L", kOptionCameraLabels + r);
    m_soundLabels[0].SetMessageText("TextBox_CA_L", kSubtitlesLabel, false);
    m_soundLabels[1].SetMessageText("TextBox_CC_L", kBrightnessLabel, false);
    m_soundLabels[2].SetMessageText("TextBox_CB_L_01", kVolumeLabel, false);
    if (m_languageRows) {
        m_languageLabels[0].SetMessageText("TextBox_AA_L", kVoiceLanguageLabel, false);
        m_languageLabels[1].SetMessageText("TextBox_AA_L", kTextLanguageLabel, false);
    }
    for (int32_t i = 0; i < kRows; ++i) {
        char name[48];
        std::snprintf(name, sizeof(name), "option_top_gtext_%02d_off", i);
        m_topItems[i].SetPaneTexture("option_top_gtext_00_off", name, 0);
        std::snprintf(name, sizeof(name), "option_top_gtext_%02d_on", i);
        m_topItems[i].SetPaneTexture("option_top_gtext_00_on", name, 0);
    }
    m_plate.SetPaneVisible(kTemplateB, false);
}

void OptionTopLayout::Setup()
{
    drawPriority = kOptionDrawLayer;
    m_screenState = kHidden;
    m_cameraPushLeft = m_cameraPushRight = false;
    m_soundPushLeft = m_soundPushRight = false;
    m_brightnessPush = false;
    // Decided once per layout object: the option top destroys the layout
    // on leaving, so the next entry sees the flag again.
    m_languageRows = Menu::OptionManager::GetInstance()->IsOpenedFromTitle();
    BindHandles();
    WriteFixedTexts();
    m_caption.SetPaneVisible("caption_mission_start", false);
    m_scrollBar.Hide();
    m_scrollBar.SetBarVisible(false);
    m_main.SetPaneVisible("Null_QRcode_set_ALL", false);
    m_main.SetPaneVisible("Null_psd_setting", false);
}

void OptionTopLayout::Cleanup()
{
    m_scrollBar.Reset();
    m_screenState = kHidden;
}

bool OptionTopLayout::IsBusy() const
{
    switch (m_screenState) {
    case kHidden:
    case kIdle:
    case kCameraPushWatch:
    case kDisplaySoundPushWatch:
    case kBrightnessWatch:
    case kPadShown:
        return false;
    default:
        return true;
    }
}

void OptionTopLayout::StartLongPush(LayoutObject& arrows, bool left, const char* leftPush, const char* rightPush,
                                    const char* leftPane, const char* rightPane, bool* leftFlag, bool* rightFlag)
{
    bool& flag = left ? *leftFlag : *rightFlag;
    if (flag)
        return;
    arrows.PlayAnimation(left ? leftPush : rightPush, 1.0f, true);
    arrows.SetPaneVisible(leftPane, left);
    arrows.SetPaneVisible(rightPane, !left);
    flag = true;
    (left ? *rightFlag : *leftFlag) = false;
}

void OptionTopLayout::WatchLongPush(LayoutObject& arrows, const char* leftRelease, const char* rightRelease,
                                    bool* leftFlag, bool* rightFlag)
{
    const System::Input::PadEntry* pad = System::Input::GetPad(kPadIndex);
    if (*leftFlag && !IsOptionPushHeld(pad, kOptionPushLeftAction, System::Input::kStickLeft)) {
        arrows.PlayAnimation(leftRelease, 1.0f, true);
        *leftFlag = false;
    }
    if (*rightFlag && !IsOptionPushHeld(pad, kOptionPushRightAction, System::Input::kStickRight)) {
        arrows.PlayAnimation(rightRelease, 1.0f, true);
        *rightFlag = false;
    }
}

void OptionTopLayout::WatchBrightnessPush()
{
    const System::Input::PadEntry* pad = System::Input::GetPad(kPadIndex);
    if (m_brightnessPush && !IsOptionPushHeld(pad, kOptionPushLeftAction, System::Input::kStickLeft) &&
        !IsOptionPushHeld(pad, kOptionPushRightAction, System::Input::kStickRight))
        ReleaseBrightnessPush();
}

void OptionTopLayout::ReleaseBrightnessPush()
{
    if (!m_brightnessPush)
        return;
    m_brightPush.PlayAnimation("setA2_bright_release", 1.0f, true);
    m_brightnessPush = false;
}

void OptionTopLayout::Update()
{
    if (m_screenState == kHidden)
        return;
    Advance();
    AdvanceWithParts();
    m_caption.UpdateAnchor();
    m_window.UpdateAnchor();
    m_title.UpdateAnchor();
    m_scrollBar.Update();
}

void OptionTopLayout::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_screenState != kHidden)
        QueueWithParts(frame);
}

OptionTopLayout* GetOptionTopLayout()
{
    if (g_installedOptionLayout != nullptr)
        return g_installedOptionLayout;
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<OptionTopLayout>(OptionTopLayout::kKind) : nullptr;
}

void SetOptionTopLayout(OptionTopLayout* layout) { g_installedOptionLayout = layout; }

}  // namespace Layout
