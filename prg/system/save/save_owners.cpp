#include "system/save/save_owners.h"

#include "game/finder/customize/finder_customize_manager.h"
#include "game/ghost/ghost_manager.h"
#include "game/story/secret_release/secret_release_manager.h"
#include "game/story/story_manager.h"
#include "item/inventory/item_state.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "layout/map/map_snapshot.h"
#include "system/save/save_image.h"

namespace System {
namespace {

// The story manager's save copy also writes, through its set-up services,
// the player's state, the costume data, the bank slot lists and the stage
// object states; no other owner writes those.
void CollectStory(uint8_t* gameData)
{
    Game::Story::StoryManager::GetInstance()->WriteGameData(gameData, kGameDataSize);
}
void DistributeStory(const uint8_t* gameData)
{
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    story->ReadGameDataFlags(gameData, kGameDataSize);
    story->ReadGameData(gameData, kGameDataSize);
}
void CollectFinder(uint8_t* gameData)
{
    Game::Player::FinderCustomizeManager::GetInstance()->WriteSave(gameData);
}
void DistributeFinder(const uint8_t* gameData)
{
    Game::Player::FinderCustomizeManager::GetInstance()->ReadSave(gameData);
}
void CollectItems(uint8_t* gameData)
{
    Game::Baggage::BaggageManager::GetInstance()->WriteSave(gameData);
}
void DistributeItems(const uint8_t* gameData)
{
    Game::Baggage::BaggageManager::GetInstance()->ReadSave(gameData);
}
void CollectUnlocks(uint8_t* gameData)
{
    Game::SecretRelease::SecretReleaseManager::GetInstance()->MergeUnlockFlags(gameData + kUnlockBitsOffset);
}
void DistributeUnlocks(const uint8_t* gameData)
{
    Game::SecretRelease::SecretReleaseManager::GetInstance()->LoadFromGameData(gameData + kUnlockBitsOffset);
}
void CollectMaps(uint8_t* gameData)
{
    Map::WriteSave(gameData);
}
void DistributeMaps(const uint8_t* gameData)
{
    Map::ReadSave(gameData);
}
void CollectGhostCatalogue(uint8_t* gameData)
{
    Layout::GhostDataManager::WriteSave(gameData);
}
void DistributeGhostCatalogue(const uint8_t* gameData)
{
    Layout::GhostDataManager::ReadSave(gameData);
}
void CollectGhostRoutes(uint8_t* gameData)
{
    Game::Ghost::GhostManager::GetInstance()->WriteSave(gameData);
}
void DistributeGhostRoutes(const uint8_t* gameData)
{
    Game::Ghost::GhostManager::GetInstance()->ReadSave(gameData);
}

constexpr SaveOwner kGameOwners[] = {
    {"story manager", &CollectStory, &DistributeStory},
    {"finder customisation", &CollectFinder, &DistributeFinder},
    {"item state", &CollectItems, &DistributeItems},
    {"unlock bits", &CollectUnlocks, &DistributeUnlocks},
    {"map data", &CollectMaps, &DistributeMaps},
    {"ghost catalogue", &CollectGhostCatalogue, &DistributeGhostCatalogue},
    {"ghost manager", &CollectGhostRoutes, &DistributeGhostRoutes},
};

const SaveOwner* g_saveOwners = kGameOwners;
size_t g_saveOwnerCount = sizeof(kGameOwners) / sizeof(kGameOwners[0]);

}  // namespace

const SaveOwner* GetSaveOwners(size_t* count)
{
    *count = g_saveOwnerCount;
    return g_saveOwners;
}

void SetSaveOwners(const SaveOwner* owners, size_t count)
{
    if (owners == nullptr) {
        g_saveOwners = kGameOwners;
        g_saveOwnerCount = sizeof(kGameOwners) / sizeof(kGameOwners[0]);
        return;
    }
    g_saveOwners = owners;
    g_saveOwnerCount = count;
}

void CollectGameData(uint8_t* gameData)
{
    for (size_t i = 0; i < g_saveOwnerCount; ++i)
        g_saveOwners[i].collect(gameData);
}

void DistributeGameData(const uint8_t* gameData)
{
    for (size_t i = 0; i < g_saveOwnerCount; ++i)
        g_saveOwners[i].distribute(gameData);
}

}  // namespace System
