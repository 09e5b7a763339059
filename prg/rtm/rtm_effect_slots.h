// The effect-data slot of a character type's own effects in a cutscene
// (-1 for a type that has none).
//
// Thread rules: a pure function.
#pragma once
#include <cstdint>

namespace Rtm {

int32_t CharacterEffectDataSlot(int32_t characterType);

}  // namespace Rtm
