// What the game's effects ask of the running cutscene event about the
// objects they are attached to (attach keys of category 5): where a joint
// of the object is and how opaque the object is. Both look the object up in
// the current event player's object map by its 64-bit key, so they answer
// "none" between events. The application installs them as the effects'
// cutscene finders at start-up.
//
// Thread rules: the effects' update and draw-queue jobs call them while the
// update thread is inside the effect manager's frame (the event's objects
// are not built or torn down then).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Effect {
struct AttachTargetKey;
}

namespace Rtm {

// The world matrix of `joint` of the event object with the key (the
// object's own matrix where its model has no such joint, or it has no
// model); false when no event runs or it has no such object.
bool FindEventObjectJoint(const Effect::AttachTargetKey& key, int32_t joint, Math::Matrix44* out);
// The object's opacity (GetEventObjectOpacity); 0 when it is not there.
float FindEventObjectOpacity(const Effect::AttachTargetKey& key);

}  // namespace Rtm
