#include "layout/inventory/inventory_menu_top_layout.h"

#include "layout/services/hud_player.h"
#include "layout/inventory/caption_text.h"
#include "layout/inventory/part_texture.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/pause/mission_panel.h"

namespace Layout {
namespace {

constexpr float kTopSpeed = 1.0f;
constexpr int32_t kTopDrawLayer = 9;
// Part kinds of the variants.
constexpr int32_t kTopWindowKind = 120;
constexpr int32_t kTopStatusKind = 127;
constexpr int32_t kTopTitleKind = 123;
constexpr int32_t kTopCaptionKind = 129;
// Entries stack downwards this far apart.
constexpr float kTopEntrySpacing = 97.0f;
// Updates between two staggered entry in-animations.
constexpr int32_t kTopInStagger = 2;
// Updates between two entry out-animations.
constexpr int32_t kTopOutStagger = 1;
// The mission kind without Finder pages, and the one with the second camera.
constexpr int32_t kTopHideMissionKind = 3;
constexpr int32_t kTopCamera2MissionKind = 1;

// Texture and description cases.
enum TopCase : int32_t { kCaseCamera2 = 0, kCaseCamera = 1, kCaseNoCamera = 2 };
constexpr int32_t kTopCaseCount = 3;
constexpr int32_t kTopEntryCounts[kTopCaseCount] = {5, 5, 4};
constexpr const char* kTopNormalTextures[kTopCaseCount][InventoryMenuTopLayout::kMaxEntries] = {
    {"fnt_map_normal", "fnt_item_normal", "fnt_camera2_normal", "fnt_syasin_normal", "fnt_ghost_normal"},
    {"fnt_map_normal", "fnt_item_normal", "fnt_camera_normal", "fnt_syasin_normal", "fnt_ghost_normal"},
    {"fnt_map_normal", "fnt_item_normal", "fnt_syasin_normal", "fnt_ghost_normal", nullptr},
};
constexpr const char* kTopSelectedTextures[kTopCaseCount][InventoryMenuTopLayout::kMaxEntries] = {
    {"fnt_map_select", "fnt_item_select", "fnt_camera2_select", "fnt_syasin_select", "fnt_ghost_select"},
    {"fnt_map_select", "fnt_item_select", "fnt_camera_select", "fnt_syasin_select", "fnt_ghost_select"},
    {"fnt_map_select", "fnt_item_select", "fnt_syasin_select", "fnt_ghost_select", nullptr},
};
constexpr int32_t kTopDescriptions[kTopCaseCount][InventoryMenuTopLayout::kMaxEntries] = {
    {466, 467, 469, 470, 471},
    {466, 467, 468, 470, 471},
    {466, 467, 470, 471, 0},
};
// Page titles by page; the camera's in the second-camera mission.
constexpr const char* kTopPageTitles[InventoryMenuTopLayout::kMaxEntries] = {
    "fnt_title_map", "fnt_title_item", "fnt_title_camera", "fnt_title_syasin", "fnt_title_ghost"};
constexpr const char* kTopCamera2Title = "fnt_title_camera2";
// The caption: the decide and back button labels.
constexpr int32_t kTopCaptionDecide = 46;
constexpr int32_t kTopCaptionBack = 44;

int32_t TopMissionKind()
{
    const LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetMissionKind() : 0;
}

int32_t ChooseTopCase()
{
    if (!IsCameraMenuAvailable())
        return kCaseNoCamera;
    return TopMissionKind() == kTopCamera2MissionKind ? kCaseCamera2 : kCaseCamera;
}

}  // namespace

bool IsCameraMenuAvailable()
{
    if (TopMissionKind() == kTopHideMissionKind)
        return false;
    const Layout::HudPlayer* player = Layout::GetHudPlayer();
    return player == nullptr || player->GetControlMode();
}

void InventoryMenuTopLayout::Setup()
{
    m_state = kClosed;
    drawPriority = kTopDrawLayer;
    m_textMode = false;
    m_statusHidden = false;
    LayoutInstance* instance = GetLayoutInstance();
    const void* context = LayoutFrameContext();
    for (int32_t j = 0; j < kMaxEntries; ++j) {
        m_normal[j].Setup(instance, context, kHandlePart, "MENU_prg", nullptr, 2 * j, nullptr, nullptr);
        m_selectedCopy[j].Setup(instance, context, kHandlePart, "MENU_prg", nullptr, 2 * j + 1, nullptr, nullptr);
        const float y = -kTopEntrySpacing * static_cast<float>(j);
        m_normal[j].SetPanePosition(0.0f, y, nullptr);
        m_selectedCopy[j].SetPanePosition(0.0f, y, nullptr);
        m_light[j].CopyFrom(m_selectedCopy[j]);
    }
    if (instance != nullptr) {
        LayoutObject base;
        base.Setup(instance, context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
        base.SetPaneVisible("MENU_prg", false);
        base.SetPaneVisible("root", true);
    }
    auto slot = [this](int32_t partKind) { return GetPartSlot(LayoutManager::FindVariantIndex(kKind, partKind)); };
    m_caption.Setup(slot(kTopCaptionKind), context, kHandleFollower, "Preset_cmn_caption", nullptr, 0, nullptr,
                    instance);
    m_caption.SetPaneVisible("caption_mission_start", false);
    m_window.Setup(slot(kTopWindowKind), context, kHandleFollower, "Preset_cmn_msg_window", nullptr, 0, nullptr,
                   instance);
    m_title.Setup(slot(kTopTitleKind), context, kHandleFollower, "Preset_cmn_title_mission", nullptr, 0, nullptr,
                  instance);
    m_status.Setup(slot(kTopStatusKind), context, "root");
}

void InventoryMenuTopLayout::StartEntryIn(int32_t entry)
{
    m_normal[entry].PlayAnimation("NORMAL_IN", kTopSpeed, true);
    m_selectedCopy[entry].PlayAnimation("CURSOR_IN", kTopSpeed, true);
    m_light[entry].PlayAnimation("CURSOR_LIGHT", kTopSpeed, true);
}

void InventoryMenuTopLayout::StartEntryOut(int32_t entry)
{
    if (entry == m_selected) {
        m_selectedCopy[entry].SeekCurrentAnimation(0.0f);
        m_light[entry].SeekCurrentAnimation(0.0f);
    }
    m_normal[entry].PlayAnimation("NORMAL_OUT", kTopSpeed, true);
    m_selectedCopy[entry].PlayAnimation("CURSOR_OUT", kTopSpeed, true);
}

bool InventoryMenuTopLayout::LastEntryDone() const
{
    const int32_t last = m_entryCounter - 1;
    if (last < 0)
        return true;
    const LayoutObject& handle = last == m_selected ? m_selectedCopy[last] : m_normal[last];
    return !handle.IsAnimationPlaying();
}

void InventoryMenuTopLayout::FillCaption()
{
    SetCaptionText(CaptionText().Append(kTopCaptionDecide).Blank().Append(kTopCaptionBack).Text());
}

void InventoryMenuTopLayout::Open(int32_t selected)
{
    m_state = kOpening;
    m_entryCounter = 0;
    m_frameCounter = 0;
    m_selected = selected;
    m_textureCase = ChooseTopCase();
    m_entryCount = kTopEntryCounts[m_textureCase];
    for (int32_t j = 0; j < kMaxEntries; ++j) {
        const bool used = j < m_entryCount;
        m_normal[j].SetVisible(used);
        m_selectedCopy[j].SetVisible(used);
        m_light[j].SetVisible(used);
        if (!used)
            continue;
        for (const char* pane : {"menu_off", "menu_off_00"})
            SetPartPaneTexture(&m_normal[j], pane, kTopNormalTextures[m_textureCase][j]);
        for (const char* pane : {"menu_on", "menu_on_00"})
            SetPartPaneTexture(&m_selectedCopy[j], pane, kTopSelectedTextures[m_textureCase][j]);
    }
    SetSelection(selected, false);
    StartEntryIn(0);
    m_entryCounter = 1;
    m_caption.PlayAnimation("IN", kTopSpeed, true);
    FillCaption();
    m_window.PlayAnimation("IN", kTopSpeed, true);
    m_title.PlayAnimation("TOP_IN", kTopSpeed, true);
    m_status.Show(true);
    FillMissionInfo();
}

void InventoryMenuTopLayout::Close()
{
    m_state = kClosing;
    m_entryCounter = 0;
    m_frameCounter = 0;
    m_normal[0].PlayAnimation("NORMAL_OUT", kTopSpeed, true);
    m_selectedCopy[0].PlayAnimation("CURSOR_OUT", kTopSpeed, true);
    m_entryCounter = 1;
    m_caption.PlayAnimation("OUT", kTopSpeed, true);
    m_window.PlayAnimation("OUT", kTopSpeed, true);
    m_title.PlayAnimation("TOP_OUT", kTopSpeed, true);
    m_status.Hide(true);
}

void InventoryMenuTopLayout::LeaveToPage(bool hideWindow, bool hideStatus)
{
    m_state = kLeavingToPage;
    m_entryCounter = 0;
    m_frameCounter = 0;
    m_textMode = hideWindow;
    m_statusHidden = hideStatus;
    StartEntryOut(0);
    m_entryCounter = 1;
    m_caption.PlayAnimation("OUT", kTopSpeed, true);
    m_title.PlayAnimation("TOP_FO", kTopSpeed, true);
    m_window.PlayAnimation(hideWindow ? "OUT" : "FO_TEXT", kTopSpeed, true);
    if (hideStatus)
        m_status.Hide(true);
    else
        m_status.HidePoints();
}

void InventoryMenuTopLayout::Resume()
{
    m_state = kResuming;
    m_entryCounter = 0;
    m_frameCounter = 0;
    SetSelection(m_selected, false);
    StartEntryIn(0);
    m_entryCounter = 1;
    m_caption.PlayAnimation("IN", kTopSpeed, true);
    FillCaption();
    m_title.PlayAnimation("TOP_FI", kTopSpeed, true);
    m_window.PlayAnimation(m_textMode ? "IN" : "FI_TEXT", kTopSpeed, true);
    if (m_statusHidden)
        m_status.Show(true);
    else
        m_status.ShowPoints();
    m_status.Refresh();
}

void InventoryMenuTopLayout::SetSelection(int32_t index, bool animate)
{
    for (int32_t j = 0; j < kMaxEntries; ++j) {
        const bool used = j < m_entryCount;
        m_normal[j].SetVisible(used && j != index);
        m_selectedCopy[j].SetVisible(used && j == index);
    }
    if (animate && index >= 0 && index < m_entryCount) {
        m_selectedCopy[index].PlayAnimation("CURSOR_LOOP", kTopSpeed, true);
        m_window.PlayAnimation("CHANGE_TEXT", kTopSpeed, true);
    }
    if (index >= 0 && index < m_entryCount)
        m_window.SetMessageText("Text", kTopDescriptions[m_textureCase][index], false);
    m_selected = index;
}

void InventoryMenuTopLayout::SetTitleTexture(const char* texture)
{
    m_title.SetPaneTexture("R_fnt_title_camera", texture, 0);
}

void InventoryMenuTopLayout::ShowPageTitle(int32_t page, bool withCaption)
{
    m_state = kPageTitleIn;
    if (withCaption)
        m_caption.PlayAnimation("IN", kTopSpeed, true);
    if (!m_textMode)
        m_window.PlayAnimation("FI_TEXT", kTopSpeed, true);
    m_title.PlayAnimation("TITLE_IN", kTopSpeed, true);
    if (page == kPageCamera && TopMissionKind() == kTopCamera2MissionKind)
        SetTitleTexture(kTopCamera2Title);
    else if (page >= 0 && page < kMaxEntries)
        SetTitleTexture(kTopPageTitles[page]);
}

void InventoryMenuTopLayout::HidePageTitle(bool withCaption)
{
    m_state = kPageTitleOut;
    if (withCaption)
        m_caption.PlayAnimation("OUT", kTopSpeed, true);
    if (!m_textMode)
        m_window.PlayAnimation("FO_TEXT", kTopSpeed, true);
    m_title.PlayAnimation("TITLE_OUT", kTopSpeed, true);
}

void InventoryMenuTopLayout::ShowMapTitle(bool withCaption)
{
    m_state = kMapTitleIn;
    if (withCaption)
        m_caption.PlayAnimation("IN", kTopSpeed, true);
    m_title.PlayAnimation("MAP_IN", kTopSpeed, true);
    SetTitleTexture(kTopPageTitles[kPageMap]);
    FillMissionInfo();
}

void InventoryMenuTopLayout::HideMapTitle(bool withCaption)
{
    m_state = kMapTitleOut;
    if (withCaption)
        m_caption.PlayAnimation("OUT", kTopSpeed, true);
    m_title.PlayAnimation("MAP_OUT", kTopSpeed, true);
}

void InventoryMenuTopLayout::OpenMapTitle()
{
    m_state = kMapTitleOpen;
    m_window.PlayAnimation("IN", kTopSpeed, true);
    m_title.PlayAnimation("MAP_IN", kTopSpeed, true);
    SetTitleTexture(kTopPageTitles[kPageMap]);
    m_caption.PlayAnimation("IN", kTopSpeed, true);
    FillMissionInfo();
}

void InventoryMenuTopLayout::CloseMapTitle()
{
    m_state = kMapTitleClose;
    m_window.PlayAnimation("OUT", kTopSpeed, true);
    m_title.PlayAnimation("MAP_OUT", kTopSpeed, true);
    m_caption.PlayAnimation("OUT", kTopSpeed, true);
}

void InventoryMenuTopLayout::PlayLifeRecovery()
{
    m_state = kLifeRecovery;
    m_status.PlayLifeRecovery();
}

void InventoryMenuTopLayout::PlayWetRecovery()
{
    m_state = kWetRecovery;
    m_status.PlayWetRecovery();
}

void InventoryMenuTopLayout::PlayHideGaugeRecovery()
{
    m_state = kHideGaugeRecovery;
    m_status.PlayHideGaugeRecovery();
}

void InventoryMenuTopLayout::ShowText()
{
    m_window.PlayAnimation(m_textMode ? "FI_TEXT" : "IN", kTopSpeed, true);
    m_caption.PlayAnimation("IN", kTopSpeed, true);
    if (m_statusHidden)
        m_status.Show(false);
}

void InventoryMenuTopLayout::HideText(bool wholeWindow, bool hideStatus)
{
    m_textMode = !wholeWindow;
    m_window.PlayAnimation(wholeWindow ? "OUT" : "FO_TEXT", kTopSpeed, true);
    m_caption.PlayAnimation("OUT", kTopSpeed, true);
    m_statusHidden = hideStatus;
    if (hideStatus)
        m_status.Hide(false);
}

void InventoryMenuTopLayout::FadeTextIn()
{
    m_window.PlayAnimation("FI_TEXT", kTopSpeed, true);
    m_caption.PlayAnimation("IN", kTopSpeed, true);
}

void InventoryMenuTopLayout::FadeTextOut()
{
    m_window.PlayAnimation("FO_TEXT", kTopSpeed, true);
    m_caption.PlayAnimation("OUT", kTopSpeed, true);
}

void InventoryMenuTopLayout::PlayCaptionIn() { m_caption.PlayAnimation("IN", kTopSpeed, true); }
void InventoryMenuTopLayout::PlayCaptionOut() { m_caption.PlayAnimation("OUT", kTopSpeed, true); }

void InventoryMenuTopLayout::SetCaptionText(const char16_t* text)
{
    m_caption.SetText("caption", text, -1);
}

void InventoryMenuTopLayout::SetMessage(int32_t id)
{
    m_window.SetMessageText("Text", id, false);
}

void InventoryMenuTopLayout::FillMissionInfo()
{
    FillMissionPanel(&m_title);
}

void InventoryMenuTopLayout::Update()
{
    if (m_state == kClosed || GetLayoutInstance() == nullptr)
        return;
    switch (m_state) {
    case kOpening:
    case kResuming:
        if (++m_frameCounter >= kTopInStagger && m_entryCounter < m_entryCount) {
            StartEntryIn(m_entryCounter++);
            m_frameCounter = 0;
        }
        if (LastEntryDone()) {
            if (m_selected >= 0 && m_selected < m_entryCount)
                m_selectedCopy[m_selected].PlayAnimation("CURSOR_LOOP", kTopSpeed, true);
            m_state = kIdle;
        }
        break;
    case kClosing:
    case kLeavingToPage:
        if (++m_frameCounter >= kTopOutStagger && m_entryCounter < m_entryCount) {
            StartEntryOut(m_entryCounter++);
            m_frameCounter = 0;
        }
        if (LastEntryDone())
            m_state = m_state == kClosing ? kClosed : kIdle;
        break;
    case kPageTitleIn:
    case kPageTitleOut:
    case kMapTitleIn:
    case kMapTitleOpen:
        if (!m_title.IsAnimationPlaying())
            m_state = kIdle;
        break;
    case kMapTitleOut:
    case kMapTitleClose:
        if (!m_title.IsAnimationPlaying())
            m_state = kClosed;
        break;
    case kLifeRecovery:
    case kWetRecovery:
    case kHideGaugeRecovery:
        if (!m_status.IsBusy())
            m_state = kIdle;
        break;
    default:
        break;
    }
    m_status.Update();
    AdvanceWithParts();
    m_caption.UpdateAnchor();
    m_window.UpdateAnchor();
    m_title.UpdateAnchor();
}

void InventoryMenuTopLayout::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == kClosed || GetLayoutInstance() == nullptr)
        return;
    QueueWithParts(frame);
}

InventoryMenuTopLayout* GetInventoryMenuTop()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<InventoryMenuTopLayout>(InventoryMenuTopLayout::kKind) : nullptr;
}

}  // namespace Layout
