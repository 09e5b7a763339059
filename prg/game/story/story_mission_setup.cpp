// A mission's begin and set-up: SetStartPoint takes the start point and the
// carried time and score, the begin asks for the banks and the zone, and
// UpdateSetup waits for them, places the player, parses the story data and
// starts the events.
#include <cmath>
#include <cstring>

#include "game/environment/zone/zone_manager.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/route_search/area_lookup.h"
#include "game/story/story_game_data.h"
#include "game/story/story_links.h"
#include "game/story/story_manager.h"
#include "game/story/story_setup_services.h"
#include "item/inventory/item_state.h"
#include "layout/map/map_state.h"
#include "sound/sound_layout_manager.h"
#include "system/save/save_data_manager.h"

namespace Game::Story {
namespace {

constexpr int32_t kNoMissionBank = 0xFFFF;
// The mission kind that starts from its predecessor's best time and score.
constexpr int32_t kKindChained = 2;
// Persistent flags that only last one mission.
constexpr int32_t kMissionPersistentFlags[] = {1024, 1025};
// The item slot of film 1, which the Finder customisation notes at a fresh begin.
constexpr int32_t kSecondFilmSlot = 5;
// The saved extra a fresh begin clears.
constexpr int32_t kFreshClearedExtra = 4;
// Where the player's saved record keeps its stage, position and yaw.
constexpr size_t kSavedPlayerStage = 8;
constexpr size_t kSavedPlayerPosition = 16;
constexpr size_t kSavedPlayerYaw = 32;
constexpr int32_t kSavedEventIdCapacity = 1024;

const uint8_t* LiveGameData()
{
    System::SaveDataManager* saves = System::SaveDataManager::GetInstance();
    return saves != nullptr ? saves->GetGameData() : nullptr;
}

float SavedFloat(const uint8_t* block, size_t offset)
{
    float v = 0.0f;
    std::memcpy(&v, block + offset, sizeof v);
    return v;
}

}  // namespace

void StoryManager::SetStartPoint(int32_t startPoint, bool resumed)
{
    m_restartMode = 0;
    if (startPoint == m_startPoint)
        return;
    const int32_t previous = m_previousStartPoint;
    m_previousStartPoint = -1;
    m_startPoint = startPoint;
    if (startPoint == -1)
        return;
    double time = 0.0;
    int32_t score = 0;
    const StartPoint& next = Links::StartPointOf(startPoint);
    if (previous != -1 && next.missionKind == kKindChained) {
        if (const ProgressRecord* record = GetProgressRecord(previous, DifficultyColumn(m_difficulty))) {
            time = record->bestTime;
            score = record->bestScore;
        }
    }
    m_mission = startPoint;
    Begin(resumed, time, score);
}

void StoryManager::LoadMissionBankAndScript()
{
    const StartPoint& point = Links::StartPointOf(m_startPoint);
    StorySetupServices* services = GetStorySetupServices();
    if (services != nullptr && point.missionBankEntry != kNoMissionBank)
        services->LoadMissionBank(point.missionBankEntry, point.missionBankSubEntry);
    LoadTouchmodeScript();
    if (services != nullptr)
        services->LoadPlayerBank(ResolvePlayerKind(point), m_startPoint);
}

void StoryManager::Begin(bool resumed, double time, int32_t score)
{
    const StartPoint& point = Links::StartPointOf(m_startPoint);
    StorySetupServices* services = GetStorySetupServices();
    ZoneManager* zones = ZoneManager::GetInstance();
    // The rooms a mission's scripts kept routes away from, or gave low
    // priority, belong to that mission: the next one starts without them.
    GetRouteGraph()->ClearRoomGroups();
    if (resumed) {
        m_resumed = true;
        LoadMissionBankAndScript();
        if (services != nullptr) {
            // Without its table no set the start point or its events ask
            // for has a description, and the bank would never change.
            services->SelectCharacterBankSetTable(point.zone);
            services->RequestCharacterBankSet(point.characterBankSet);
        }
        const uint8_t* data = LiveGameData();
        int32_t zone = 0;
        int32_t subZone = 0;
        if (ReadSavedZone(data, System::SaveDataManager::kGameDataSize, &zone, &subZone))
            zones->RequestZoneChange(static_cast<uint32_t>(zone), static_cast<uint32_t>(subZone));
        if (services != nullptr && data != nullptr)
            services->StartBankRestores(data, System::SaveDataManager::kGameDataSize, m_restoreCommands);
        if (data != nullptr) {
            std::memcpy(&m_beginStageId, data + kSavedPlayerStage, sizeof m_beginStageId);
            m_beginPosition = Math::Vector4{SavedFloat(data, kSavedPlayerPosition),
                                            SavedFloat(data, kSavedPlayerPosition + 4),
                                            SavedFloat(data, kSavedPlayerPosition + 8), 0.0f};
            m_beginYaw = SavedFloat(data, kSavedPlayerYaw);
        }
        m_beginMode = kBeginResumed;
    } else {
        m_resumed = false;
        Links::SetStoryStep(-1);
        Links::ClearStoryFlags();
        m_playTime = time;
        m_carriedScore = score;
        for (int32_t bit : kMissionPersistentFlags)
            Links::ClearPersistentFlag(bit);
        Map::ClearAllDoorsLocked();
        GetRouteGraph()->Clear();
        Player::FinderCustomizeManager::GetInstance()->SetSecondFilmHeld(
            Item::ItemState::GetInstance()->GetItemCount(kSecondFilmSlot) > 0);
        m_savedExtras[kFreshClearedExtra] = 0;
        LoadMissionBankAndScript();
        if (point.stageId != 0)
            zones->RequestZoneChangeAt(static_cast<uint32_t>(point.zone), static_cast<uint32_t>(point.subZone),
                                       point.stageId, point.position, point.yaw);
        if (services != nullptr) {
            services->SelectCharacterBankSetTable(point.zone);
            services->RequestCharacterBankSet(point.characterBankSet);
            // The second set joins the first's content; a second request would replace it.
            if (point.secondCharacterBankSet != 0)
                services->AddCharacterBankSet(point.secondCharacterBankSet);
        }
        m_beginPosition = point.position;
        m_beginYaw = point.yaw;
        m_beginStageId = point.stageId;
        m_beginMode = kBeginFresh;
    }
    m_setupPending = true;
    m_beginStep = Links::GetStoryStep();
    m_stepActive = m_beginStep != -1;
}

bool StoryManager::IsMissionBankReady() const
{
    const StartPoint& point = Links::StartPointOf(m_startPoint);
    StorySetupServices* services = GetStorySetupServices();
    return point.missionBankEntry == kNoMissionBank || services == nullptr ||
           services->IsMissionBankLoaded(point.missionBankEntry, point.missionBankSubEntry);
}

bool StoryManager::IsPlayerBankReady() const
{
    StorySetupServices* services = GetStorySetupServices();
    return services == nullptr || services->IsPlayerBankReady(GetPlayerKind());
}

bool StoryManager::AreRestoreCommandsDone() const
{
    if (ZoneManager::GetInstance()->IsBusy())
        return false;
    StorySetupServices* services = GetStorySetupServices();
    if (services == nullptr)
        return true;
    for (int32_t bank = 0; bank < 3; ++bank)
        if (!services->IsBankCommandDone(bank, m_restoreCommands[bank]))
            return false;
    return true;
}

bool StoryManager::UpdateSetup(qmgl::CSafeResource* sceneResource)
{
    if (!m_setupPending)
        return false;
    if (ZoneManager::GetInstance()->IsBusy())
        return true;
    if (m_resumed && !AreRestoreCommandsDone())
        return true;
    StorySetupServices* services = GetStorySetupServices();
    const bool bankSetReady = services == nullptr || services->IsCharacterBankSetReady();
    if (!bankSetReady || !IsPlayerBankReady() || !IsMissionBankReady())
        return true;
    if (m_resumed && services != nullptr)
        if (const uint8_t* data = LiveGameData())
            services->RestoreStageStates(data, System::SaveDataManager::kGameDataSize);
    PlacePlayer(sceneResource);
    StartEvents();
    m_setupPending = false;
    return false;
}

void StoryManager::PlacePlayer(qmgl::CSafeResource* sceneResource)
{
    if (m_startPoint == -1)
        return;
    m_achievementMark = false;
    m_eventsRunning = true;
    const StartPoint& point = Links::StartPointOf(m_startPoint);
    if (StorySetupServices* services = GetStorySetupServices()) {
        PlayerPlacement placement;
        placement.playerKind = GetPlayerKind();
        placement.resumed = m_resumed;
        placement.position = m_beginPosition;
        placement.yaw = m_beginYaw;
        placement.stageId = m_beginStageId;
        placement.gameData = m_resumed ? LiveGameData() : nullptr;
        placement.gameDataSize = placement.gameData != nullptr ? System::SaveDataManager::kGameDataSize : 0;
        placement.sceneResource = sceneResource;
        services->PlacePlayer(placement);
    }
    // The zone's sound layout starts over around the player where she now
    // stands (at its next step, once it runs).
    if (Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance())
        layouts->RequestRestart();
    ApplyPlayerKindActs(point.missionBankSubEntry);
}

void StoryManager::StartEvents()
{
    const StartPoint& point = Links::StartPointOf(m_startPoint);
    StorySetupServices* services = GetStorySetupServices();
    size_t size = 0;
    const uint8_t* image = services != nullptr ? services->FindStoryData(point.missionBankEntry, &size) : nullptr;
    // Without story data the mission runs no events; the set-up still ends.
    if (image != nullptr)
        Links::ParseStoryData(image, size);
    else
        Links::ResetStoryData();
    if (m_resumed) {
        int32_t ids[kSavedEventIdCapacity + 1];
        ReadSavedEventIds(LiveGameData(), System::SaveDataManager::kGameDataSize, ids);
        Links::RestoreEvents(ids);
    } else {
        Links::StartMissionEvents(GetFreshStartEventId(point, Links::GetStoryDataBase()), m_startPoint);
    }
}

}  // namespace Game::Story
