// How many times each accessory kind has written its constants before a draw
// since the program started: a figure of the run's statistics, telling which
// of the accessories the loaded shader files name reach real draws.
//
// Thread rules: counted from any thread that applies a shader; read from any.
#pragma once
#include <cstdint>

namespace qmgl {

// Kinds told apart; a kind first seen after that many is not counted.
constexpr uint32_t kAccessoryApplyKinds = 32;

// Counts one apply of the accessory whose entry carries `nameHash` (the x27
// hash of its name). The chain's Apply walk calls it for every accessory.
void CountAccessoryApply(uint32_t nameHash);
// The applies counted for the accessory `name` (0 for a kind never applied).
uint64_t GetAccessoryApplies(const char* name);
void ResetAccessoryApplies();

}  // namespace qmgl
