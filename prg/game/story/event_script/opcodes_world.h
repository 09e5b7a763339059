// Game::Story::EventScript world rows: the opcodes that change the player's
// items and records and the world a mission runs in. Each looks its owner up
// anew; every result is "go on".
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {

struct HandlerEntry;

constexpr uint32_t kOpGiveItem = 145;
constexpr uint32_t kOpTakeItem = 146;
constexpr uint32_t kOpClearItem = 147;
constexpr uint32_t kOpMarkCollected = 148;
constexpr uint32_t kOpObtainRecordB = 151;
constexpr uint32_t kOpWorldNoEffect = 163;
constexpr uint32_t kOpPlaceEventCollision = 328;
constexpr uint32_t kOpDropEventCollision = 329;

// Puts the world rows into `table` (497 entries).
void InstallWorldHandlers(HandlerEntry* table);

}  // namespace Game::Story::EventScript
