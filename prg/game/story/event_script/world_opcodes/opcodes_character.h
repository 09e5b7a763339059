// Game::Story::EventScript character rows: the opcodes that steer the
// selected characters (fades, acts, voices, light presets, ghost target
// entries, moves) and those that address one character by its (type, id)
// pair (look-at, shape motions, facial requests, marks, motion hold).
// Missing characters are skipped.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {

struct HandlerEntry;

constexpr uint32_t kOpFadeOutCharacter = 70;
constexpr uint32_t kOpFadeInCharacter = 71;
constexpr uint32_t kOpSelectedRequestAct = 72;
constexpr uint32_t kOpSelectedRequestActAt = 73;
constexpr uint32_t kOpPlayVoiceOn = 76;
constexpr uint32_t kOpSetLightPreset = 79;
constexpr uint32_t kOpClearLightPreset = 80;
constexpr uint32_t kOpSetCharacterPostEffect = 82;
constexpr uint32_t kOpSetBattleOverride = 83;
constexpr uint32_t kOpMoveTo = 84;
constexpr uint32_t kOpSetGhostEntry = 86;
constexpr uint32_t kOpSetGhostEntryRow = 87;
constexpr uint32_t kOpClearGhostEntry = 88;
constexpr uint32_t kOpSetMoveMode = 92;
constexpr uint32_t kOpSetMoveModeTo = 93;
constexpr uint32_t kOpLookAtCharacter = 95;
constexpr uint32_t kOpClearLookAt = 96;
constexpr uint32_t kOpLookAtPosition = 97;
constexpr uint32_t kOpPlayShapeMotion = 98;
constexpr uint32_t kOpParamRequest = 99;
constexpr uint32_t kOpSetMark29 = 100;
constexpr uint32_t kOpSetMotionHold = 101;
constexpr uint32_t kOpSetGlasses = 141;

// Character state flag bits these rows write.
constexpr uint32_t kCharacterFadingBit = 1u << 8;
constexpr uint32_t kCharacterMark29Bit = 1u << 29;

// The target-set row 86 and 72 set up.
constexpr int32_t kScriptTargetRow = 1;
// The character type whose glasses 141 shows or hides, and the part's suffix.
constexpr int32_t kGlassesCharacterType = 4;
constexpr const char* kGlassesPartSuffix = "_P_megane";

void InstallCharacterHandlers(HandlerEntry* table);

}  // namespace Game::Story::EventScript
