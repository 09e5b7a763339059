// Game::Story::EventScript system rows: the opcodes that switch single
// features of other game systems: the ghost manager's parts, the touch
// entries, the event effects, the route graph's room-group lists, the
// search object and the story's second script value. Each looks its owner
// up anew and does nothing without it; every result is "go on".
//
// The ghost manager's first part here is its zone ghost, the second its
// trace (which keeps one route per stage and may hold a ghost).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {

struct HandlerEntry;

constexpr uint32_t kOpSetGhostModeValue = 144;
constexpr uint32_t kOpSetScriptValue2 = 183;
constexpr uint32_t kOpSetTouchEntry = 184;
constexpr uint32_t kOpStopTouchFlow = 185;
constexpr uint32_t kOpStartScriptEffect = 224;
constexpr uint32_t kOpStopScriptEffect = 225;
constexpr uint32_t kOpPlayTouchEntryMotion = 288;
constexpr uint32_t kOpAddAreaListA = 292;
constexpr uint32_t kOpRemoveAreaListA = 293;
constexpr uint32_t kOpAddAreaListB = 294;
constexpr uint32_t kOpRemoveAreaListB = 295;
constexpr uint32_t kOpSetGhostSwitchA = 305;
constexpr uint32_t kOpResetGhostRecord = 306;
constexpr uint32_t kOpClearGhosts = 307;
constexpr uint32_t kOpSetGhostZoneArea = 308;
constexpr uint32_t kOpResetGhostSubsystem = 309;
constexpr uint32_t kOpSetSearchHidden = 310;
constexpr uint32_t kOpSetGhostSwitchB = 311;
constexpr uint32_t kOpSetGhostRelease = 315;

// Area ids of the room-group lists: map x 100000 + area x 1000.
constexpr int32_t kAreaIdMapScale = 100000;
constexpr int32_t kAreaIdAreaScale = 1000;

// Puts the system rows into `table` (497 entries).
void InstallSystemHandlers(HandlerEntry* table);

}  // namespace Game::Story::EventScript
