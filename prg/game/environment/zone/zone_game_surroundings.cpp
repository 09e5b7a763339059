#include "game/environment/zone/zone_game_surroundings.h"

#include "system/pause_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "character/character_manager.h"
#include "character/character_update.h"
#include "game/environment/zone/zone_data_resources.h"
#include "game/player/player_object.h"
#include "game/route_search/area_lookup.h"
#include "game/story/story_manager.h"
#include "layout/map/guide_map_ctrl.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/map/sub_screen_map_manager.h"
#include "layout/common/layout_common_loading.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "sound/se/se_resource_manager.h"
#include "sound/sound_layout_manager.h"
#include "sound/sound_layout_resource.h"
#include "system/bank/bank_kinds.h"
#include "system/game_stage_manager.h"
#include "system/loadset/load_set_factory.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_slots.h"
#include "system/milestone_report.h"
#include "system/stage_area_data.h"
#include "system/stage_area_manager.h"

namespace Game {
namespace {

constexpr uint32_t kPlacedFlag = 0x10;  // flag bit 4, taken off the player when it is set down
constexpr int32_t kZoneSlot = 0;  // the zone bank holds one zone at a time
constexpr uint32_t kFirstInstance = 0;

int32_t ZoneLoadSetOf(uint32_t zone, uint32_t subZone)
{
    return System::LoadSetIdHelper::GetInstance()->FindZoneLoadSet(static_cast<int32_t>(zone),
                                                                   static_cast<int32_t>(subZone));
}

int32_t StageLoadSetOf(uint32_t stage) { return System::LoadSetIdHelper::GetInstance()->FindStageLoadSet(stage); }

// The stage-area data of the zone's live set (or of its parent); null
// while the load-set manager does not have the set.
template <class T>
T* ZonePublished(uint32_t zone, uint32_t subZone, int32_t slot)
{
    const int32_t index = ZoneLoadSetOf(zone, subZone);
    LoadSet* set = index != System::kNoLoadSet ? System::FindLiveLoadSet(index) : nullptr;
    return set != nullptr ? set->FindInChain<T>(slot) : nullptr;
}

StageAreaDataResource* ZoneStageAreaData(uint32_t zone, uint32_t subZone)
{
    return ZonePublished<StageAreaDataResource>(zone, subZone, System::kSlotStageAreaData);
}

// Whether a bank still has to finish the set: a set it was never asked
// for (or refused) is not waited for, so that a change cannot hang on it.
bool IsWaitingFor(const BankManager& bank, int32_t index)
{
    if (index == System::kNoLoadSet || !bank.IsLoadsetRequested(index, kFirstInstance))
        return false;
    return !bank.IsLoadsetLoaded(index, kFirstInstance);
}

}  // namespace

void ZoneGameSurroundings::ShowLoadingScreen()
{
    if (Layout::LayoutCommonLoading* screen = Layout::GetCommonLoading())
        screen->Show();
}

void ZoneGameSurroundings::HideLoadingScreen()
{
    if (Layout::LayoutCommonLoading* screen = Layout::GetCommonLoading())
        screen->Hide(false);
}

bool ZoneGameSurroundings::IsLoadingScreenHiding()
{
    const Layout::LayoutCommonLoading* screen = Layout::GetCommonLoading();
    return screen != nullptr && !screen->IsHidden();
}

void ZoneGameSurroundings::PauseUp() { PauseManager::GetInstance()->ChangePauseCount(kLoadingPauseKind, true); }

void ZoneGameSurroundings::PauseDown() { PauseManager::GetInstance()->ChangePauseCount(kLoadingPauseKind, false); }

void ZoneGameSurroundings::SetStageAreasEnabled(bool enabled) { StageAreaManager::GetInstance()->SetEnabled(enabled); }

void ZoneGameSurroundings::ResetSubtitle()
{
    if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow())
        window->ResetSubtitle();
}

void ZoneGameSurroundings::SetMapZone(uint32_t zone, uint32_t)
{
    // Both cursors: the player's cursor enters only rooms of its own stage.
    Map::InventoryMapManager::GetInstance()->SetMapStageId(static_cast<int32_t>(zone));
    Map::SubScreenMapManager::GetInstance().SetMapStageId(static_cast<int32_t>(zone));
}

void ZoneGameSurroundings::ShowGuideMap()
{
    Layout::SubScreenGuideMapCtrl::GetInstance()->RequestLayouts();
    System::ReportMilestone("zone: guide map shown");
}

void ZoneGameSurroundings::HideGuideMap()
{
    Layout::SubScreenGuideMapCtrl::GetInstance()->ReleaseLayouts();
    System::ReportMilestone("zone: guide map hidden");
}

bool ZoneGameSurroundings::RequestZoneLoadSet(uint32_t zone, uint32_t subZone)
{
    const int32_t index = ZoneLoadSetOf(zone, subZone);
    if (index == System::kNoLoadSet)
        return false;
    ZoneBankManager::GetInstance()->LoadLoadsetToSlot(index, kZoneSlot, 1, kFirstInstance);
    return true;
}

bool ZoneGameSurroundings::IsZoneLoadSetLoaded(uint32_t zone, uint32_t subZone)
{
    return !IsWaitingFor(*ZoneBankManager::GetInstance(), ZoneLoadSetOf(zone, subZone));
}

void ZoneGameSurroundings::InstallZoneData(uint32_t zone, uint32_t subZone)
{
    if (StageAreaDataResource* areas = ZoneStageAreaData(zone, subZone))
        StageAreaManager::GetInstance()->AddAreaData(areas);
    // The zone's sound layout, known to the manager by the zone's number.
    auto* layout = ZonePublished<Sound::SoundLayoutResource>(zone, subZone, System::kSlotSoundLayout);
    Sound::SoundLayoutManager* sound = Sound::SoundLayoutManager::GetInstance();
    if (layout != nullptr && sound != nullptr)
        sound->SetLayout(layout, static_cast<int32_t>(zone));
    // The zone's route graph replaces the story graph; without valid route
    // data the graph stays as it was.
    auto* route = ZonePublished<RouteSearch::RouteSearchResource>(zone, subZone, System::kSlotRouteSearchData);
    if (route != nullptr && route->GetTables() != nullptr)
        Story::StoryManager::GetInstance()->GetRouteGraph()->Load(*route->GetTables());
}

void ZoneGameSurroundings::ReleaseSoundEffectSet(int32_t set)
{
    if (Sound::SeResourceManager* banks = Sound::SeResourceManager::GetInstance())
        banks->ReleaseSet(set, 0);
}

void ZoneGameSurroundings::ReleaseZoneData(uint32_t zone, uint32_t subZone)
{
    if (StageAreaDataResource* areas = ZoneStageAreaData(zone, subZone))
        StageAreaManager::GetInstance()->RemoveAreaData(areas);
    if (Sound::SoundLayoutManager* sound = Sound::SoundLayoutManager::GetInstance())
        sound->Unload();
    ZoneBankManager::GetInstance()->ReleaseSlot(kZoneSlot);
}

void ZoneGameSurroundings::ReleaseBackgroundStages()
{
    // Mode 1 with no stage listed lets every registered background stage go.
    GameStage::GameStageManager::GetInstance()->RequestBankLoads({}, GameStage::kBackgroundBank, 1);
}

void ZoneGameSurroundings::RequestStage(uint32_t stage)
{
    // Mode 0 frees only as many stage slots as the new stage needs.
    GameStage::GameStageManager::GetInstance()->RequestBankLoads({stage}, GameStage::kStageBank, 0);
}

bool ZoneGameSurroundings::IsStageLoaded(uint32_t stage)
{
    return !IsWaitingFor(*StageBankManager::GetInstance(), StageLoadSetOf(stage));
}

void ZoneGameSurroundings::EnableStage(uint32_t stage)
{
    const int32_t index = StageLoadSetOf(stage);
    if (index != System::kNoLoadSet)
        GameStage::EnableStage(index);
}

void ZoneGameSurroundings::PlaceStageProbe(const Math::Vector4& position)
{
    // The probe moves at once and the areas it touches are looked at again,
    // so that the next state knows whether a stage area now governs.
    StageAreaManager* areas = StageAreaManager::GetInstance();
    areas->SetProbePosition(position);
    areas->Update();
}

bool ZoneGameSurroundings::HasCurrentStageArea() { return StageAreaManager::GetInstance()->GetCurrentArea() != nullptr; }

bool ZoneGameSurroundings::AreStageAreaLoadsReady() { return StageAreaManager::GetInstance()->AreAreaLoadsReady(); }

void ZoneGameSurroundings::PlacePlayer(const Math::Matrix44& matrix, const Math::Vector4& direction, uint32_t stage)
{
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player == nullptr)
        return;
    if (Player::PlayerObject* object = Player::GetPlayerObject())
        object->SetStageId(static_cast<int32_t>(stage));
    player->animation.PlayMotion(0, 0, 0.0f, 1.0f, 0.0f);
    // One step without time takes the new motion before the character moves.
    Character::CharacterObject::Update(player, Character::CharacterUpdateContext{});
    player->modelMatrix = matrix;
    player->SetWorldMatrix(matrix);
    player->flags &= ~kPlacedFlag;
    player->moveState.SetDirection(direction);
    // The camera goes back to its default mode behind the placed player,
    // without joining on from the view it had.
    Camera::CameraRequest camera(Camera::kCameraModeDefault);
    camera.blendFromPrevious = false;
    Camera::CameraManager::PostRequest(camera);
}

void ZoneGameSurroundings::RefreshStageEnvironmentAreas() { GameStage::GameStageManager::GetInstance()->ApplyAreaData(); }

int32_t ZoneGameSurroundings::GetWallEventGroup()
{
    const GameStage::GameStageManager::PushNormalHandler* handler =
        GameStage::GameStageManager::GetInstance()->GetPushNormalHandler();
    if (handler == nullptr || !handler->IsRegistered())
        return -1;
    return static_cast<int32_t>(handler->groupIndex);
}

}  // namespace Game
