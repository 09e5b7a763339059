// Group D's factory: none of its types has a behaviour yet.
#include "act/behavior_factories.h"

namespace CharacterAct {

bool CreateBehaviorGroupD(int32_t /*type*/, Character::CharacterObject* /*character*/) { return false; }

}  // namespace CharacterAct
