// Game::ZoneRecord: the zone flags of the place a character stands in, as
// the player reads them; bit 1 of the flags is the zone camera flag
// (tighter camera settings). Which room (route-search area) a character
// stands in, with its id and position, is the character's currentRoom,
// which its update finds.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game {

struct ZoneRecord {
    static constexpr uint8_t kFlagZoneCamera = 0x2;

    uint8_t flags = 0;
};

}  // namespace Game
