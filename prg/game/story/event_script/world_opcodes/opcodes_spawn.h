// Game::Story::EventScript spawn rows: the opcodes that put characters and
// placed objects into the world (by script, as ghosts, as the companion,
// from the persistent character slots) and release them again. Each that
// makes something replaces the selection with it.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {

struct HandlerEntry;

constexpr uint32_t kOpPutObject = 57;
constexpr uint32_t kOpSpawnGhost = 94;
constexpr uint32_t kOpSelectCompanion = 118;
constexpr uint32_t kOpDismissCompanion = 119;
constexpr uint32_t kOpPlaceSlotCharacter = 296;
constexpr uint32_t kOpReleaseSlotCharacter = 297;
constexpr uint32_t kOpReleaseScriptCharacters = 298;
constexpr uint32_t kOpMakeCompanion = 318;

// Ghost ids 94 takes: 1025 .. 1998 (FindFreeId answers the end when all
// are taken).
constexpr uint16_t kSpawnGhostFirstId = 1025;
constexpr uint16_t kSpawnGhostEndId = 1999;
// The target-set row and the state bit of a spawned ghost, and the effect
// it appears with.
constexpr int32_t kSpawnGhostTargetRow = 2;
constexpr uint32_t kCharacterSpawnedGhostBit = 1u << 22;
constexpr int32_t kSpawnGhostEffect = 0x10000;
// Script characters: ids kScriptCharacterFirstId .. kScriptCharacterLastId.
constexpr uint16_t kScriptCharacterFirstId = 10000;
constexpr uint16_t kScriptCharacterLastId = 19998;
// The slot that stands for the companion.
constexpr int32_t kCompanionSlot = 5;

void InstallSpawnHandlers(HandlerEntry* table);

}  // namespace Game::Story::EventScript
