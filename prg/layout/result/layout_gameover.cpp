#include "layout/result/layout_gameover.h"

#include "layout/services/layout_story_services.h"
#include "layout/text/format_text.h"
#include "layout/pause/last_saved_text.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_manager.h"
#include "layout/message/msg_text_ids.h"
#include "character/option/option_manager.h"
#include "system/save/save_data_manager.h"

namespace Layout {
namespace {

constexpr float kGameoverSpeed = 1.0f;
constexpr int32_t kGameoverDrawPriority = 7;
constexpr int32_t kGameoverFontDrawPriority = 8;
// Menu rows are this far apart, downwards.
constexpr float kMenuRowStep = -60.0f;
// Labels of the four entries; the description of entry r follows its label.
constexpr int32_t kMenuLabelIds[LayoutGameover::kMenuItems] = {728, 730, 732, 734};
constexpr int32_t kMenuDescriptionIds[LayoutGameover::kMenuItems] = {729, 731, 733, 735};
// The easiest difficulty leaves the first entry out.
constexpr int32_t kEasyDifficulty = 0;
// Text languages whose place name sits further right, and by how much.
constexpr uint16_t kLanguageFrench = 2;
constexpr uint16_t kLanguageGerman = 3;
constexpr float kFrenchPlaceShift = 62.5f;
constexpr float kGermanPlaceShift = 30.0f;
constexpr float kSmallestPlaceShift = 0.0011920929f;

const char* const kTitleLeavePanes[] = {"R_o",
                                        "FNT_GAMEOVER",
                                        "R_fnt_gameover_01",
                                        "R_fnt_gameover_03",
                                        "R_fnt_gameover_00",
                                        "R_fnt_gameover_02",
                                        "R_fnt_gameover_04",
                                        "R_fnt_gameover_05",
                                        "R_fnt_gameover_06"};

void BindWholeLayout(LayoutObject* handle, LayoutInstance* instance)
{
    handle->Setup(instance, LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
}

void ShiftPaneX(LayoutObject* handle, const char* name, float shift)
{
    if (shift >= kSmallestPlaceShift || shift <= -kSmallestPlaceShift)
        handle->ShiftPaneX(name, shift);
}

}  // namespace

// ---- the title ----

void LayoutGameoverFont::Setup()
{
    drawPriority = kGameoverFontDrawPriority;
    m_state = kHidden;
    BindWholeLayout(&m_title, GetLayoutInstance());
    m_leave.CopyFrom(m_title);
    for (const char* pane : kTitleLeavePanes)
        m_leave.AddPane(pane);
    m_title.SetPaneVisible("G_black", false);
}

void LayoutGameoverFont::Show()
{
    m_state = kEntering;
    m_title.PlayAnimation("GAMEOVER_IN", kGameoverSpeed, true);
}

void LayoutGameoverFont::Hide()
{
    m_state = kLeaving;
    m_leave.PlayAnimation("GAMEOVER_OUT", kGameoverSpeed, true);
}

void LayoutGameoverFont::Update()
{
    if (m_state == kHidden)
        return;
    if (m_state == kEntering && !m_title.IsAnimationPlaying()) {
        m_title.PlayAnimation("GAMEOVER_LOOP", kGameoverSpeed, true);
        m_state = kLooping;
    } else if (m_state == kLeaving && !m_leave.IsAnimationPlaying()) {
        m_title.StopAnimation();
        m_leave.StopAnimation();
        m_state = kHidden;
    }
    if (GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

void LayoutGameoverFont::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state != kHidden)
        QueueInstance(frame, GetLayoutInstance());
}

// ---- the screen ----

int32_t LayoutGameover::FirstShownRow()
{
    return Layout::GetStoryDifficulty() == kEasyDifficulty ? 1 : 0;
}

void LayoutGameover::Setup()
{
    m_backgroundLooping = false;
    drawPriority = kGameoverDrawPriority;
    m_state = kHidden;
    LayoutInstance* instance = GetLayoutInstance();
    BindWholeLayout(&m_fade, instance);
    BindWholeLayout(&m_base, instance);
    m_base.AddPane("R_hamon_save");
    m_base.AddPane("fnt_save");
    m_saveLoop.CopyFrom(m_base);
    BindWholeLayout(&m_background, instance);
    m_background.SetPaneVisible("BG_ALL", false);
    for (int32_t i = 0; i < kMenuItems; ++i) {
        m_items[i].Setup(instance, LayoutFrameContext(), kHandlePart, "MENU_ALL_prg", nullptr, i, nullptr, nullptr);
        m_items[i].SetPanePosition(0.0f, kMenuRowStep * static_cast<float>(i), nullptr);
    }
    const uint16_t language = Menu::OptionManager::GetInstance()->GetTextLanguage();
    if (language == kLanguageFrench)
        ShiftPaneX(&m_base, "sfnt_place", kFrenchPlaceShift);
    else if (language == kLanguageGerman)
        ShiftPaneX(&m_base, "sfnt_place", kGermanPlaceShift);
}

void LayoutGameover::FadeToBlack()
{
    m_state = kFading;
    m_fade.PlayAnimation("BLACK_IN", kGameoverSpeed, true);
    m_background.SetPaneVisible("BG_ALL", false);
}

void LayoutGameover::MarkCursor(int32_t cursor, int32_t description)
{
    const int32_t shown = kMenuItems - FirstShownRow();
    for (int32_t i = 0; i < shown; ++i)
        m_items[i].SetPaneVisible("cursor_ALL", i == cursor);
    if (description >= 0 && description < kMenuItems)
        m_base.SetMessageText("Text", kMenuDescriptionIds[description], false);
}

void LayoutGameover::OpenMenu(int32_t cursor, int32_t description)
{
    m_state = kMenuEntering;
    m_backgroundLooping = false;
    m_fade.PlayAnimation("BLACK_OUT", kGameoverSpeed, true);
    m_base.PlayAnimation("BASE_IN", kGameoverSpeed, true);
    m_saveLoop.PlayAnimation("SAVE_LOOP", kGameoverSpeed, true);
    m_background.PlayAnimation("BG_IN", kGameoverSpeed, true);
    m_background.SetPaneVisible("BG_ALL", true);
    for (LayoutObject& item : m_items)
        item.SetVisible(false);
    const int32_t first = FirstShownRow();
    for (int32_t row = first; row < kMenuItems; ++row) {
        LayoutObject& item = m_items[row - first];
        item.SetVisible(true);
        item.PlayAnimation("MENU_IN", kGameoverSpeed, true);
        item.SetMessageText("sfnt_menu", kMenuLabelIds[row], false);
        item.SetPanePosition(0.0f, kMenuRowStep * static_cast<float>(row), nullptr);
    }
    MarkCursor(cursor, description);
    FillSaveInfo();
}

void LayoutGameover::SetCursor(int32_t cursor, int32_t description)
{
    MarkCursor(cursor, description);
}

void LayoutGameover::Close()
{
    m_state = kClosing;
    m_fade.PlayAnimation("BLACK_IN", kGameoverSpeed, true);
    m_base.PlayAnimation("BASE_OUT", kGameoverSpeed, true);
    const int32_t shown = kMenuItems - FirstShownRow();
    for (int32_t i = 0; i < shown; ++i)
        m_items[i].PlayAnimation("MENU_OUT", kGameoverSpeed, true);
}

void LayoutGameover::FillSaveInfo()
{
    System::SaveDataManager* save = System::SaveDataManager::GetInstance();
    const int64_t now = save != nullptr ? save->GetClockTime() : 0;
    WriteLastSaved(&m_base, LastSavedPanes{"SAVE_BASE", "sfnt_place", "sfnt_room", "sfnt_time"}, now);
}

void LayoutGameover::Update()
{
    if (m_state == kHidden)
        return;
    const int32_t shown = kMenuItems - FirstShownRow();
    if (m_state == kFading && !m_fade.IsAnimationPlaying()) {
        m_state = kBlack;
    } else if (m_state == kMenuEntering && !m_base.IsAnimationPlaying()) {
        for (int32_t i = 0; i < shown; ++i)
            m_items[i].PlayAnimation("MENU_LOOP", kGameoverSpeed, true);
        m_state = kMenuShown;
    } else if (m_state == kClosing && !m_fade.IsAnimationPlaying()) {
        m_state = kHidden;
    }
    if (!m_backgroundLooping && !m_background.IsAnimationPlaying()) {
        m_background.PlayAnimation("BG_LOOP", kGameoverSpeed, true);
        m_backgroundLooping = true;
    }
    if (GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

void LayoutGameover::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state != kHidden)
        QueueInstance(frame, GetLayoutInstance());
}

LayoutGameover* GetGameover()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutGameover>(LayoutGameover::kKind) : nullptr;
}

LayoutGameoverFont* GetGameoverFont()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutGameoverFont>(LayoutGameoverFont::kKind) : nullptr;
}

}  // namespace Layout
