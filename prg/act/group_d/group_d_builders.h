// The builders of group D's kinds: each constructs its kind's behaviour host
// in `memory` (sizeof(Character::ActMacroDataBehavior) bytes) and returns
// it. The factory picks them by type: 60-61 SHIRAGIKU, 62 BOY_K, 63 GIRL_K,
// 64 GIRL_G, 65-66 DOLL, 67 KASA_WOMAN, 68 TALL_WOMAN, 69 and 71 OUSE,
// 70 OUSE2, 73 SHADOW, 74 HAKAMORI_STAFF, 75 SHUT_IN_BOX; 72 (GHOST_HAND)
// has none.
//
// Every kind has its trees.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "act/behavior_factories.h"

namespace Character {
class ActMacroDataBehavior;
}

namespace CharacterAct {

// The builder of a group D type; null for any other type and for 72.
BehaviorBuilder GetGroupDBuilder(int32_t type);

namespace SHIRAGIKU_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace BOY_K_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace GIRL_K_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace GIRL_G_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace DOLL_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace KASA_WOMAN_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace TALL_WOMAN_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace OUSE_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace OUSE2_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace SHADOW_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace HAKAMORI_STAFF_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}
namespace SHUT_IN_BOX_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
}

}  // namespace CharacterAct
