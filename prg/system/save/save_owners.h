// The owners of the game-data block's regions, in the order a collect asks
// them for their save copies and a distribution hands the block back: the
// story manager, Finder customisation, item state, unlock bits, map data,
// the ghost catalogue and the ghost manager. Owners that do not exist yet
// are stand-ins under their final names: their collect writes the region's
// defaults, their distribution takes nothing, and both count their calls.
//
// Thread rules: update thread; tests replace the table before they run the
// manager.
#pragma once
#include <cstddef>
#include <cstdint>

namespace System {

struct SaveOwner {
    const char* name;
    void (*collect)(uint8_t* gameData);
    void (*distribute)(const uint8_t* gameData);
};

// The table in use (the game's own unless a test set another).
const SaveOwner* GetSaveOwners(size_t* count);
// Null restores the game's own table.
void SetSaveOwners(const SaveOwner* owners, size_t count);

// How often the stand-ins were called (collects plus distributions).
int32_t GetStandInOwnerCalls();

void CollectGameData(uint8_t* gameData);
void DistributeGameData(const uint8_t* gameData);

}  // namespace System
