// Game::ZoneChangeRecord and the zone change table: where each scripted zone
// change goes. Stage ids are the packed stage names, kept as plain words.
#pragma once
#include <cstdint>

namespace Game {

struct ZoneChangeRecord {
    uint32_t placePlayer = 0;  // nonzero: place the player on `stage`
    uint32_t zone = 0;
    uint32_t subZone = 0;
    uint32_t stage = 0;
    float position[4] = {};
    float yaw = 0.0f;  // radians
    uint8_t loadingScreen = 0;
    uint8_t reserved[8] = {};
};

constexpr int32_t kZoneChangeTableSize = 66;  // rows 0 .. 65

// Row `index` (0 .. kZoneChangeTableSize - 1); null outside.
const ZoneChangeRecord* GetZoneChangeRecord(int32_t index);

}  // namespace Game
