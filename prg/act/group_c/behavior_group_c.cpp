// Group C's factory: none of its types has a behaviour yet.
#include "act/behavior_factories.h"

namespace CharacterAct {

bool CreateBehaviorGroupC(int32_t /*type*/, Character::CharacterObject* /*character*/) { return false; }

}  // namespace CharacterAct
