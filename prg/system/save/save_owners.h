// The owners of the game-data block's regions, in the order a collect asks
// them for their save copies and a distribution hands the block back. The
// game installs its table at start-up (the story manager, Finder
// customisation, item state, the costume data, unlock bits, map data, the
// ghost catalogue and the ghost manager); without a table no region has an
// owner: a collect and a distribution do nothing and a new-game block holds
// only the save data's own rows.
//
// Thread rules: installed before the save data runs (on the render thread at
// start-up; tests replace the table before they run the manager); read on
// the update thread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace System {

// Any entry may be null: an owner whose bytes another owner's copy writes
// has no collect of its own.
struct SaveOwner {
    const char* name;
    void (*collect)(uint8_t* gameData);
    void (*distribute)(const uint8_t* gameData);
    // Writes the new-game values of the owner's region.
    void (*reset)(uint8_t* gameData);
    // True when the owner's region of a loaded block can be handed to it:
    // every index and count it holds is one the owner has. The file is the
    // user's, so a loaded block is checked whole before any owner takes it.
    bool (*check)(const uint8_t* gameData);
};

// The table in use (none unless one was set).
const SaveOwner* GetSaveOwners(size_t* count);
// The table stays the caller's; null (or a count of 0) removes it.
void SetSaveOwners(const SaveOwner* owners, size_t count);

void CollectGameData(uint8_t* gameData);
// True when every owner with a check accepts the block (so without a table).
bool CheckGameData(const uint8_t* gameData);
void DistributeGameData(const uint8_t* gameData);
// Every owner's new-game values, in the table's order.
void ResetOwnedRegions(uint8_t* gameData);

}  // namespace System
