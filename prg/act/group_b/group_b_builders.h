// The builders of group B's kinds: each constructs its kind's behaviour
// host in `memory` (sizeof(Character::ActMacroDataBehavior) bytes) and
// returns it. The factory picks them by type: 28-29 KAGOME, 30-34 TORIKO,
// 35 TORIKO_EX.
//
// A host built over no act lists (BuildRootlessBehavior) has no roots, so
// Initialize answers false and Decide and Move change only the clocks and
// the host's keys.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "act/behavior_factories.h"

namespace Character {
class ActMacroDataBehavior;
}

namespace CharacterAct {

// The builder of a group B type; null for any other type.
BehaviorBuilder GetGroupBBuilder(int32_t type);

// A host over empty act lists: no act table, no roots, no lists.
Character::ActMacroDataBehavior* BuildRootlessBehavior(void* memory);

namespace KAGOME_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace TORIKO_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace TORIKO_EX_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}

}  // namespace CharacterAct
