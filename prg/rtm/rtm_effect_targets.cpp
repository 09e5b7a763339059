#include "rtm/rtm_effect_targets.h"

#include <cstring>

#include "effect/control/default_attach_control_object.h"
#include "rtm/object/rtm_object.h"
#include "rtm/rtm_event_player.h"

namespace Rtm {
namespace {

// The attach key is the object's key as it lies in memory: type in bits
// 0-31, the category (the event-object tag) in 32-47, the id in 48-63.
const RtmObject* FindByAttachKey(const Effect::AttachTargetKey& key)
{
    uint64_t id = 0;
    static_assert(sizeof key == sizeof id, "an attach key is an object key");
    std::memcpy(&id, &key, sizeof id);
    return FindCurrentEventObject(&id);
}

}  // namespace

bool FindEventObjectJoint(const Effect::AttachTargetKey& key, int32_t joint, Math::Matrix44* out)
{
    const RtmObject* object = FindByAttachKey(key);
    if (object == nullptr || out == nullptr)
        return false;
    *out = object->GetJointMatrixOrObject(joint);
    return true;
}

float FindEventObjectOpacity(const Effect::AttachTargetKey& key)
{
    return GetEventObjectOpacity(FindByAttachKey(key));
}

}  // namespace Rtm
