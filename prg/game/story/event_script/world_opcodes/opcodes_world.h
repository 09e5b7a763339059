// Game::Story::EventScript world rows: the opcodes that change the player's
// items and records and the world a mission runs in. Each looks its owner up
// anew; every result is "go on" but the load waits', which stay while the
// waiter waits.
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
constexpr uint32_t kOpCollectWithMessage = 149;
constexpr uint32_t kOpGetItemWithMessage = 150;
constexpr uint32_t kOpObtainRecordB = 151;
constexpr uint32_t kOpSetFinderPartMark = 152;
constexpr uint32_t kOpPlayStageObjectMotion = 158;
constexpr uint32_t kOpSetStageObjectVisible = 159;
constexpr uint32_t kOpEnableStageObject = 160;
constexpr uint32_t kOpDisableStageObject = 161;
constexpr uint32_t kOpPlaceStageObject = 162;
constexpr uint32_t kOpWorldNoEffect = 163;
constexpr uint32_t kOpSetStageObjectFacialValue = 236;
constexpr uint32_t kOpLoadCharacterToSlot = 262;
constexpr uint32_t kOpReleaseBankSlot = 263;
constexpr uint32_t kOpLoadGroupToSlot = 264;
constexpr uint32_t kOpReleaseGroup = 265;
constexpr uint32_t kOpRequestCharacterBankSet = 266;
constexpr uint32_t kOpWaitCharacterLoad = 267;
constexpr uint32_t kOpWaitGroupLoad = 268;
constexpr uint32_t kOpWaitCharacterBankSet = 269;
constexpr uint32_t kOpWaitMovieLoad = 270;
constexpr uint32_t kOpStageAreasMode1 = 271;
constexpr uint32_t kOpStageAreasScripted = 272;
constexpr uint32_t kOpStageAreasMode0 = 273;
constexpr uint32_t kOpChangeZone = 283;
constexpr uint32_t kOpSetRain = 284;
constexpr uint32_t kOpSetLightAreaSwitch = 290;
constexpr uint32_t kOpSetStageAreaSwitch = 291;
constexpr uint32_t kOpSetAccentuateLights = 326;
constexpr uint32_t kOpPlaceEventCollision = 328;
constexpr uint32_t kOpDropEventCollision = 329;

// Puts the world rows into `table` (497 entries).
void InstallWorldHandlers(HandlerEntry* table);
// The parts InstallWorldHandlers installs: banks, loads and stage areas
// (262-273); zones, rain, light and stage areas, accentuate lights (283,
// 284, 290, 291, 326).
void InstallLoadingHandlers(HandlerEntry* table);
void InstallEnvironmentHandlers(HandlerEntry* table);
// The stage-object rows (158-162, 236).
void InstallStageObjectHandlers(HandlerEntry* table);

}  // namespace Game::Story::EventScript
