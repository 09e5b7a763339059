// The owners of the game-data block's regions, in the order a collect asks
// them for their save copies and a distribution hands the block back: the
// story manager, Finder customisation, item state, unlock bits, map data,
// the ghost catalogue and the ghost manager.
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

void CollectGameData(uint8_t* gameData);
void DistributeGameData(const uint8_t* gameData);

}  // namespace System
