// The builders of group C's kinds: each constructs its kind's behaviour
// host in `memory` (sizeof(Character::ActMacroDataBehavior) bytes) and
// returns it. The factory picks them by type: 42-44 NURE_MIKO, 45-47
// KORO_MIKO, 48 MUSUBIME, 49 TADASUME.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "act/behavior_factories.h"

namespace Character {
class ActMacroDataBehavior;
}

namespace CharacterAct {

// The builder of a group C type; null for any other type.
BehaviorBuilder GetGroupCBuilder(int32_t type);

namespace NURE_MIKO_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace KORO_MIKO_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace MUSUBIME_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace TADASUME_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}

}  // namespace CharacterAct
