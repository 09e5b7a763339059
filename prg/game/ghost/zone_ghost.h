// Game::Ghost::ZoneGhost: the ghost manager's part that keeps one fixed
// ghost bound to a zone (a row of the zone ghost table), loading its set
// into the character bank's ghost slots and putting it with spawn
// parameter 1 and character id 1010 once the set is ready.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Ghost {

struct ZoneGhostRow;

// Character id of the zone ghost.
constexpr uint16_t kZoneGhostId = 1010;
// The load-set id of no load set.
constexpr int32_t kNoGhostLoadSet = 0xFFFF;

struct ZoneGhost {
    uint8_t enabled = 0;  // stored; the update does not test it
    int32_t row = -1;          // row of the zone ghost table, -1 none
    int32_t state = 0;         // 0 idle, 1 row found, 2 load requested, 3 ready
    int32_t loadSet = kNoGhostLoadSet;  // load set held for the ghost
    uint8_t spawned = 0;
    int32_t loadCommand = 0;   // bank command of the pending load
    int32_t zone = -1;         // last zone id read from the player character

    // Zone, row validity, row search, loading and spawn, once per manager
    // update.
    void Update();
    // Releases every zone ghost (spawn parameter 1) and forgets the row; a
    // ready load set stays held so that the ghost can come back at once.
    void Reset();
    // Reset when a row is in use, then no row.
    void Release();

private:
    const ZoneGhostRow* Row() const;
    void Load(const ZoneGhostRow& row);
    void Spawn(const ZoneGhostRow& row);
};

}  // namespace Game::Ghost
