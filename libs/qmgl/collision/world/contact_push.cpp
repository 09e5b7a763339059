#include "qmgl/collision/world/contact_push.h"

#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/scoped_event_handler.h"

namespace Collision {

void RecordContactPush(int32_t kindIndex, qmgl::CCollisionObject* a, qmgl::CCollisionObject* b,
                       const void* contactData)
{
    S_OWN_CONTACT contact;
    if (!ChooseOwnObject(kindIndex, a, b, contactData, &contact))
        return;
    auto* record = static_cast<ContactPushRecord*>(contact.own->userData);
    if (record == nullptr)
        return;
    const float d[3] = {contact.otherPoint.x - contact.ownPoint.x, contact.otherPoint.y - contact.ownPoint.y,
                        contact.otherPoint.z - contact.ownPoint.z};
    float* maxAxes[3] = {&record->pushMax.x, &record->pushMax.y, &record->pushMax.z};
    float* minAxes[3] = {&record->pushMin.x, &record->pushMin.y, &record->pushMin.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] > *maxAxes[axis])
            *maxAxes[axis] = d[axis];
        else if (d[axis] < *minAxes[axis])
            *minAxes[axis] = d[axis];
    }
    record->pushMax.w = 0.0f;
    record->pushMin.w = 0.0f;
}

}  // namespace Collision
