#include "qmgl/collision/world/scoped_event_handler.h"

#include <bit>
#include <cstring>

#include "qmgl/collision/collision_object.h"

namespace Collision {

int32_t ObjectKindIndex(const qmgl::CCollisionObject* object)
{
    if (object == nullptr || object->categoryBits == 0)
        return -1;
    return static_cast<int32_t>(std::countr_zero(object->categoryBits));
}

bool ChooseOwnObject(int32_t kindIndex, qmgl::CCollisionObject* a, qmgl::CCollisionObject* b,
                     const void* contactData, S_OWN_CONTACT* out)
{
    if (kindIndex < 0 || a == nullptr || b == nullptr || contactData == nullptr || out == nullptr)
        return false;
    const bool aOurs = ObjectKindIndex(a) == kindIndex;
    const bool bOurs = ObjectKindIndex(b) == kindIndex;
    if (aOurs == bOurs)
        return false;
    Math::Vector4 points[2];
    std::memcpy(points, contactData, sizeof(points));
    out->own = aOurs ? a : b;
    out->other = aOurs ? b : a;
    out->ownPoint = aOurs ? points[0] : points[1];
    out->otherPoint = aOurs ? points[1] : points[0];
    return true;
}

}  // namespace Collision
