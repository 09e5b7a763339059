// The builders of group F's kinds: each constructs its kind's behaviour set
// in `memory` (sizeof(Character::ActMacroDataBehavior) bytes) and returns
// it. The factory (CreateBehaviorGroupF) picks them by type: 50 HAKOME_K,
// 51 HAKOME_G, 52 KUBITSURI_K, 53 KUBITSURI_G, 54 TOBIORI_K, 55 TOBIORI_G,
// 56 JISHOU_K, 57 JISHOU_G, 58 and 59 YUUKON_K (a YUUKON_G behaves as one).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "act/behavior_factories.h"

namespace Character {
class ActMacroDataBehavior;
}

namespace CharacterAct {

// The builder of a group F type; null for any other type.
BehaviorBuilder GetGroupFBuilder(int32_t type);

namespace HAKOME_K_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace HAKOME_G_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace KUBITSURI_K_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace KUBITSURI_G_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace TOBIORI_K_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace TOBIORI_G_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace JISHOU_K_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace JISHOU_G_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace YUUKON_K_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}

}  // namespace CharacterAct
