// Game::Story::EventScript selection rows: the opcodes that fill the running
// thread's selection of object keys (by candidate condition) and act on the
// characters and placed objects it names: placing, life, state marks and
// freezing. Keys whose objects are gone are skipped.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {

struct HandlerEntry;

constexpr uint32_t kOpClearSelection = 52;
constexpr uint32_t kOpDeselect = 53;
constexpr uint32_t kOpSelect = 54;
constexpr uint32_t kOpCandidate = 55;
constexpr uint32_t kOpReleaseSelected = 58;
constexpr uint32_t kOpPlaceAt = 59;
constexpr uint32_t kOpPlaceRelativeToPlayer = 60;
constexpr uint32_t kOpPlaceOffsetFromPlayer = 61;
constexpr uint32_t kOpPlaceRelativeTo = 62;
constexpr uint32_t kOpPlaceOffsetFrom = 63;
constexpr uint32_t kOpSetHitPoints = 64;
constexpr uint32_t kOpSetMaxHitPoints = 65;
constexpr uint32_t kOpShowSelected = 66;
constexpr uint32_t kOpFreezeA = 67;
constexpr uint32_t kOpSelectedPlayMotion = 68;
constexpr uint32_t kOpPlayMotionFrom = 69;
constexpr uint32_t kOpSetEnemy = 74;
constexpr uint32_t kOpStopBehavior = 75;
constexpr uint32_t kOpSetMark27 = 78;
constexpr uint32_t kOpSetMark18 = 81;
constexpr uint32_t kOpFreezeB = 85;
constexpr uint32_t kOpChangeActMode = 89;
constexpr uint32_t kOpEndStop = 90;
constexpr uint32_t kOpEndSlow = 91;
constexpr uint32_t kOpFreezeEnemies = 102;
constexpr uint32_t kOpSetCompanionMark = 123;
// The selection rows that do nothing but go on.
constexpr uint32_t kOpSelectionNoEffect[] = {56, 77, 299, 300};

// Character state flag bits the selection rows write.
constexpr uint32_t kCharacterShownBit = 1u << 0;
constexpr uint32_t kCharacterFreezeABit = 1u << 1;
constexpr uint32_t kCharacterFreezeBBit = 1u << 2;
constexpr uint32_t kCharacterStopBit = 1u << 3;
constexpr uint32_t kCharacterEnemyBit = 1u << 4;
constexpr uint32_t kCharacterMark18Bit = 1u << 18;
constexpr uint32_t kCharacterMark27Bit = 1u << 27;

void InstallSelectionHandlers(HandlerEntry* table);

}  // namespace Game::Story::EventScript
