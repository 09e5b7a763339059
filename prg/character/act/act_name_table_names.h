// The texts of the two behaviour name tables, in id order.
#pragma once
#include <cstdint>

namespace Character {

constexpr int32_t kActModeNameCount = 163;
constexpr int32_t kActMacroNameCount = 411;

extern const char* const kActModeNames[kActModeNameCount];
extern const char* const kActMacroNames[kActMacroNameCount];

}  // namespace Character
