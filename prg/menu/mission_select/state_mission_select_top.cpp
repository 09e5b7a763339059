#include "menu/mission_select/state_mission_select_top.h"

#include "game/camera/camera_manager.h"
#include "game/story/story_manager.h"
#include "item/inventory/item_state.h"
#include "layout/common/common_background.h"
#include "layout/layout_manager.h"
#include "layout/screen_data/mission_data_manager.h"
#include "layout/mission_select/layout_costume_select.h"
#include "layout/mission_select/layout_mission_select.h"
#include "layout/mission_select/mission_select_texts.h"
#include "menu/menu_ids.h"
#include "menu/menu_services.h"
#include "menu/mission_select/preview/costume_texture_resource.h"
#include "menu/mission_select/preview/preview_release_queue.h"

namespace Menu {
namespace {

constexpr int32_t kMissionSoundCursor = 384;
constexpr int32_t kMissionSoundDecide = 385;
constexpr int32_t kMissionSoundBack = 386;
// Item kinds below this are reset for the mission (consumables, films).
constexpr int32_t kLoadoutItemKinds = 3;
constexpr int32_t kKeptLoadoutSlot = 26;
constexpr int32_t kLoadoutDifficulties = 3;
// The out-game camera: mode 7 with the viewer on.
constexpr int32_t kMissionSelectCameraMode = 7;

void PlayMissionSe(int32_t id)
{
    GetMenuServices()->PlaySe(id);
}

}  // namespace

StateMissionSelectTop::StateMissionSelectTop() : MenuStateBase(kStateMissionSelectTop) {}

StateMissionSelectTop::~StateMissionSelectTop()
{
    if (m_subScreen == kCostume)
        ReleasePreviews();
    m_previews.clear();
    if (m_texture != nullptr)
        m_texture->ReleaseReference();
    // Releases still waiting for queued draws go when the last one is discarded.
    if (m_releases != nullptr)
        m_releases->ReleaseReference();
    m_missions.Clear();
    m_difficulty.Clear();
    m_loadout.Clear();
    m_costume.Clear();
}

void StateMissionSelectTop::Enter()
{
    m_chosenStartPoint = -1;
    m_subScreen = kMissionList;
    m_savedSubScreen = kMissionList;
    m_backPending = false;
    m_reopen = false;
    m_missionLayout = m_missionOverride != nullptr ? m_missionOverride : Layout::GetMissionSelect();
    m_missions.Setup(this);
    if (m_missionLayout != nullptr)
        m_missionLayout->Open(m_missions.GetCursorY());
    m_background = m_backgroundOverride != nullptr ? m_backgroundOverride : Layout::GetCommonBackground();
    if (m_background != nullptr)
        m_background->Show(false);
    CaptureSelections();
    m_costumeLayout = m_costumeOverride != nullptr ? m_costumeOverride : Layout::GetCostumeSelect();
    m_costumeMode = kBrowsing;
    ResetPurchase();
    if (m_costumeLayout != nullptr)
        m_costumeLayout->SetWorkRecord(&m_work);
    m_costume.SetWorkRecord(&m_work);
    Game::Camera::CameraManager::Reset();
    Game::Camera::CameraManager::SetDefaultMode(kMissionSelectCameraMode);
    Game::Camera::CameraManager::SetViewer(true, true, nullptr);
    Game::Camera::CameraManager::ApplyPendingRequest(false);
    if (m_releases == nullptr)
        m_releases = PreviewReleaseQueue::Create();
    RenewTextureResource();
}

void StateMissionSelectTop::Exit()
{
    if (m_missionLayout != nullptr)
        m_missionLayout->ResetMissionList();
    m_missions.Clear();
}

bool StateMissionSelectTop::IsAnyLayoutBusy() const
{
    return (m_missionLayout != nullptr && m_missionLayout->IsBusy()) ||
           (m_costumeLayout != nullptr && m_costumeLayout->IsBusy());
}

void StateMissionSelectTop::Update()
{
    if (IsAnyLayoutBusy())
        return;
    if (m_backPending) {
        m_backPending = false;
        ApplyRequest();
        return;
    }
    if (m_reopen) {
        Reopen();
        m_reopen = false;
        return;
    }
    switch (m_subScreen) {
    case kMissionList:
        m_missions.Update();
        break;
    case kDifficulty:
        m_difficulty.Update();
        break;
    case kLoadout:
        m_loadout.Update();
        break;
    case kCostume:
        if (m_costumeMode == kBrowsing) {
            m_costume.Update();
            PollPreviews();
        } else if (m_costumeMode == kPurchaseAsked) {
            UpdatePurchaseAnswer();
        } else if (m_costumeMode == kMessageOpen) {
            UpdateMessageWindow();
        }
        break;
    default:
        break;
    }
}

void StateMissionSelectTop::Reopen()
{
    if (m_subScreen == kMissionList) {
        if (m_missionLayout != nullptr)
            m_missionLayout->Open(m_missions.GetCursorY());
    } else if (m_subScreen == kDifficulty) {
        if (m_missionLayout != nullptr)
            m_missionLayout->Reopen();
    } else if (m_subScreen == kCostume) {
        m_costume.Setup(this);
        if (m_costumeLayout != nullptr)
            m_costumeLayout->Open(0, 0);
    }
}

// ---- the mission list, difficulty and loadout ----

void StateMissionSelectTop::OnMissionCursorMoved(int32_t row, bool movedUp, bool wrapped)
{
    if (m_missionLayout != nullptr)
        m_missionLayout->MoveMissionCursor(row, movedUp, wrapped);
    PlayMissionSe(kMissionSoundCursor);
}

void StateMissionSelectTop::OnAddMission(int32_t startPoint)
{
    if (m_missionLayout != nullptr)
        m_missionLayout->AddMission(startPoint);
}

void StateMissionSelectTop::OnMissionDecided(int32_t startPoint)
{
    m_chosenStartPoint = startPoint;
    m_missions.SetLocked(false);
    m_difficulty.Setup(this, startPoint);
    if (m_missionLayout != nullptr)
        m_missionLayout->OpenDetail(m_difficulty.GetCursorY(), m_difficulty.GetSelectedValue(0));
    PlayMissionSe(kMissionSoundDecide);
    m_subScreen = kDifficulty;
}

void StateMissionSelectTop::OnDifficultyChanged(int32_t difficulty, bool movedLeft)
{
    if (m_missionLayout != nullptr)
        m_missionLayout->SetDifficulty(difficulty, movedLeft);
    PlayMissionSe(kMissionSoundCursor);
}

void StateMissionSelectTop::OnStartMission(int32_t difficulty)
{
    StartMission(difficulty);
}

void StateMissionSelectTop::StartMission(int32_t difficulty)
{
    const bool quick = Layout::GetStartPointKind(m_chosenStartPoint) == Layout::kQuickStartKind;
    if (m_missionLayout != nullptr)
        m_missionLayout->CloseForStart(!quick);
    if (m_background != nullptr)
        m_background->Hide();
    RequestBack();
    m_backPending = true;
    if (Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance())
        story->SetDifficulty(difficulty);
    ApplyLoadout(true);
    PlayMissionSe(kMissionSoundDecide);
}

void StateMissionSelectTop::OnOpenItems()
{
    m_subScreen = kLoadout;
    m_difficulty.SetLocked(false);
    if (m_missionLayout != nullptr)
        m_missionLayout->ResetItemList();
    m_loadout.Setup(this, m_chosenStartPoint, m_difficulty.GetSelectedValue(0));
    if (m_missionLayout != nullptr)
        m_missionLayout->OpenItems(m_loadout.GetCursorY());
    ApplyLoadout(false);
    PlayMissionSe(kMissionSoundDecide);
}

void StateMissionSelectTop::OnAddItem(int32_t slot, int32_t freeCount)
{
    if (m_missionLayout != nullptr)
        m_missionLayout->AddItemRow(slot, freeCount);
}

void StateMissionSelectTop::OnItemCursorMoved(int32_t row, bool movedUp, bool wrapped)
{
    if (m_missionLayout != nullptr)
        m_missionLayout->MoveItemCursor(row, movedUp, wrapped);
    PlayMissionSe(kMissionSoundCursor);
}

void StateMissionSelectTop::OnStartRowSelected(bool byDecide)
{
    if (m_missionLayout != nullptr)
        m_missionLayout->SelectStartRow();
    PlayMissionSe(byDecide ? kMissionSoundDecide : kMissionSoundCursor);
}

bool StateMissionSelectTop::OnItemCountChanged(int32_t newCount, int32_t /*oldCount*/, bool movedLeft)
{
    // The menu puts its cursor back itself when the layout refuses.
    if (m_missionLayout == nullptr || !m_missionLayout->ChangeItemCount(newCount, movedLeft))
        return false;
    PlayMissionSe(kMissionSoundCursor);
    return true;
}

void StateMissionSelectTop::ApplyLoadout(bool pay)
{
    Item::ItemState& items = *Item::ItemState::GetInstance();
    for (int32_t slot = 0; slot < Item::ItemState::kItemSlotCount; ++slot)
        if (items.GetItemCategory(slot) < kLoadoutItemKinds) {
            items.SetItemCount(slot, 0);
            items.SetItemBoughtCount(slot, 0);
        }
    const int32_t d = Layout::LoadoutDifficulty(m_difficulty.GetSelectedValue(0));
    const bool quick = Layout::GetStartPointKind(m_chosenStartPoint) == Layout::kQuickStartKind;
    const Layout::MissionRecord* record = Layout::FindStartPointMission(m_chosenStartPoint);
    const int32_t entries = record != nullptr && record->items != nullptr ? record->itemCount : 0;
    int32_t cost = 0;
    int32_t row = 0;
    for (int32_t i = 0; i < entries; ++i) {
        const Layout::MissionItem& entry = record->items[i];
        // The held item 26 has no row and keeps its count.
        if (entry.item == kKeptLoadoutSlot && items.GetItemCount(kKeptLoadoutSlot) > 0)
            continue;
        const int32_t chosen = quick ? 0 : m_loadout.GetSelectedValue(row);
        const int32_t freeCount = d >= 0 && d < kLoadoutDifficulties ? entry.counts[d] : 0;
        // Fewer than the free units (a quick start takes none) buys nothing:
        // a negative purchase would pay points back.
        const int32_t bought = chosen > freeCount ? chosen - freeCount : 0;
        items.SetItemCount(entry.item, chosen);
        items.SetItemBoughtCount(entry.item, bought);
        cost += items.GetItemValue(entry.item, d) * bought;
        ++row;
    }
    if (pay)
        items.SetPoints(cost > items.GetPoints() ? 0 : items.GetPoints() - cost);
}

void StateMissionSelectTop::OnCancel()
{
    switch (m_subScreen) {
    case kMissionList:
        if (m_missionLayout != nullptr)
            m_missionLayout->Close();
        if (m_background != nullptr)
            m_background->Hide();
        RequestBack();
        m_backPending = true;
        break;
    case kDifficulty:
        if (m_missionLayout != nullptr)
            m_missionLayout->CloseDetail();
        m_difficulty.Clear();
        m_chosenStartPoint = -1;
        m_subScreen = kMissionList;
        break;
    case kLoadout:
        m_loadout.Clear();
        if (m_missionLayout != nullptr)
            m_missionLayout->CloseItems();
        m_subScreen = kDifficulty;
        break;
    case kCostume:
        LeaveCostumeSteps();
        break;
    default:
        break;
    }
    PlayMissionSe(kMissionSoundBack);
}

}  // namespace Menu
