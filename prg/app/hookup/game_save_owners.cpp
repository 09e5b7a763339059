// The game's owners of the save data's game-data block, in the order a
// collect asks them and a distribution hands the block back.
#include "app/hookup/game_system_hookup.h"

#include "game/finder/customize/finder_customize_manager.h"
#include "game/ghost/ghost_manager.h"
#include "item/equipment/costume_data.h"
#include "game/story/secret_release/secret_release_manager.h"
#include "game/story/story_game_services.h"
#include "game/story/story_manager.h"
#include "item/inventory/item_state.h"
#include "layout/map/map_snapshot.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "system/milestone_report.h"
#include "system/save/save_image.h"
#include "system/save/save_owners.h"

namespace Game {
namespace {

// The story manager's save copy also writes, through its set-up services,
// the player's state, the costume data, the bank slot lists and the stage
// object states; no other owner writes those.
void CollectStory(uint8_t* gameData)
{
    Story::StoryManager::GetInstance()->WriteGameData(gameData, System::kGameDataSize);
}
void DistributeStory(const uint8_t* gameData)
{
    Story::StoryManager* story = Story::StoryManager::GetInstance();
    story->ReadGameDataFlags(gameData, System::kGameDataSize);
    story->ReadGameData(gameData, System::kGameDataSize);
}
// With the stage states that the story's set-up services restore.
bool CheckStory(const uint8_t* gameData)
{
    return Story::StoryManager::IsGameDataReadable(gameData, System::kGameDataSize) &&
           Story::GameStorySetupServices::AreSavedStageStatesReadable(gameData, System::kGameDataSize);
}
void CollectFinder(uint8_t* gameData)
{
    Player::FinderCustomizeManager::GetInstance()->WriteSave(gameData);
}
void DistributeFinder(const uint8_t* gameData)
{
    Player::FinderCustomizeManager::GetInstance()->ReadSave(gameData);
}
void CollectItems(uint8_t* gameData)
{
    Baggage::BaggageManager::GetInstance()->WriteSave(gameData);
}
void DistributeItems(const uint8_t* gameData)
{
    Baggage::BaggageManager::GetInstance()->ReadSave(gameData);
}
// The costume table's new-game values (a table of its own, not the live one).
void ResetCostumes(uint8_t* gameData)
{
    CostumeData defaults;
    defaults.Reset();
    defaults.WriteSave(gameData);
}
void CollectUnlocks(uint8_t* gameData)
{
    SecretRelease::SecretReleaseManager::GetInstance()->MergeUnlockFlags(gameData + System::kUnlockBitsOffset);
}
void DistributeUnlocks(const uint8_t* gameData)
{
    SecretRelease::SecretReleaseManager::GetInstance()->LoadFromGameData(gameData + System::kUnlockBitsOffset);
}
void CollectMaps(uint8_t* gameData)
{
    Map::WriteSave(gameData);
}
void DistributeMaps(const uint8_t* gameData)
{
    Map::ReadSave(gameData);
}
void ResetMaps(uint8_t* gameData)
{
    Map::ResetSave(gameData);
}
void CollectGhostCatalogue(uint8_t* gameData)
{
    Layout::GhostDataManager::WriteSave(gameData);
}
void DistributeGhostCatalogue(const uint8_t* gameData)
{
    Layout::GhostDataManager::ReadSave(gameData);
}
// A new game's catalogue: no ghost registered, viewed or revealed, and no
// record location, whatever an earlier game left in the block.
void ResetGhostCatalogue(uint8_t* gameData)
{
    Layout::GhostDataManager::InitSaveBlock(gameData + Layout::GhostDataManager::kSaveOffset);
    System::ReportMilestone("ghost list: catalogue cleared");
}
void CollectGhostRoutes(uint8_t* gameData)
{
    Ghost::GhostManager::GetInstance()->WriteSave(gameData);
}
void DistributeGhostRoutes(const uint8_t* gameData)
{
    Ghost::GhostManager::GetInstance()->ReadSave(gameData);
}
void ResetGhostRoutes(uint8_t* gameData)
{
    Ghost::GhostManager::InitSaveBlock(gameData);
}

// The costume data has no copy of its own: the story manager's writes it
// and hands it back. The unlock bits are masked and the ghost catalogue's
// entries hold flags, scores and room codes: no index or count to check.
constexpr System::SaveOwner kGameSaveOwners[] = {
    {"story manager", &CollectStory, &DistributeStory, nullptr, &CheckStory},
    {"finder customisation", &CollectFinder, &DistributeFinder, nullptr,
     &Player::FinderCustomizeManager::IsSaveReadable},
    {"item state", &CollectItems, &DistributeItems, nullptr, &Baggage::BaggageManager::IsSaveReadable},
    {"costume data", nullptr, nullptr, &ResetCostumes, &CostumeData::IsSaveReadable},
    {"unlock bits", &CollectUnlocks, &DistributeUnlocks, nullptr, nullptr},
    {"map data", &CollectMaps, &DistributeMaps, &ResetMaps, &Map::IsSaveReadable},
    {"ghost catalogue", &CollectGhostCatalogue, &DistributeGhostCatalogue, &ResetGhostCatalogue, nullptr},
    {"ghost manager", &CollectGhostRoutes, &DistributeGhostRoutes, &ResetGhostRoutes,
     &Ghost::GhostManager::IsSaveReadable},
};

}  // namespace

const System::SaveOwner* GetGameSaveOwners(size_t* count)
{
    *count = sizeof(kGameSaveOwners) / sizeof(kGameSaveOwners[0]);
    return kGameSaveOwners;
}

}  // namespace Game
