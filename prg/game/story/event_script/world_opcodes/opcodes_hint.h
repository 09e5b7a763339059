// Game::Story::EventScript hint rows: the opcodes that create the story's
// hint points and write their fields (238-261). Each setter addresses the
// hint by id and does nothing when no hint has it; a row with a position
// operand returns the retry result while the position has no record.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {

struct HandlerEntry;

constexpr uint32_t kOpCreateHint = 238;
constexpr uint32_t kOpAddHintPoint = 239;
constexpr uint32_t kOpSetHintAngles = 240;
constexpr uint32_t kOpSetHintTarget = 241;
// Marks 1-8 (242-249) and mark 9 (257): enabled, searchable, targetable,
// needs lock 6, selectable, visible when locked, weak point, script flag
// and any zone.
constexpr uint32_t kOpSetHintMark1 = 242;
constexpr uint32_t kOpSetHintMark8 = 249;
constexpr uint32_t kOpSetHintPosition2 = 250;
constexpr uint32_t kOpSetHintText = 251;
constexpr uint32_t kOpSetHintValueB = 252;
constexpr uint32_t kOpSetHintPosition3 = 253;
constexpr uint32_t kOpSetHintValueC = 254;
constexpr uint32_t kOpSetHintItem = 255;
constexpr uint32_t kOpSetHintValueD = 256;
constexpr uint32_t kOpSetHintMark9 = 257;
constexpr uint32_t kOpSetHintFloat = 258;
constexpr uint32_t kOpSetHintValueE = 259;
constexpr uint32_t kOpCreateAreaHint = 260;
constexpr uint32_t kOpRemoveHint = 261;

// Puts the hint rows into `table` (497 entries).
void InstallHintHandlers(HandlerEntry* table);

}  // namespace Game::Story::EventScript
