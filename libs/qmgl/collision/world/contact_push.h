// Collision::PushNormal: the response of the push-normal handler that the
// game stage manager installs in the stage collision world. For a pair in
// which exactly one object is of the handler's kind, the push from that
// object's contact point to the other's widens the per-axis push range kept
// in the object's user record (a character body keeps its pushes in a
// ContactPushRecord and points the object's user pointer at it).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCollisionObject;
}

namespace Collision {

// The pushes of one step: start each step from (0, 0, 0, 1) in both; the
// character adds the two.
struct ContactPushRecord {
    Math::Vector4 pushMin{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 pushMax{0.0f, 0.0f, 0.0f, 1.0f};
};
// Every kind-0x80 object's user pointer points at one of these (character
// bodies, camera spheres), whatever else its owner keeps behind it.
using ContactPush = ContactPushRecord;

// d = other point - own point; per axis pushMax takes d when d is above it,
// otherwise pushMin takes d when d is below it; both w become 0. A contact
// that is not ours (both or neither object of the kind, a separation) or an
// object without a user record is ignored.
void RecordContactPush(int32_t kindIndex, qmgl::CCollisionObject* a, qmgl::CCollisionObject* b,
                       const void* contactData);

struct PushNormal {
    template <typename Part>
    static void Respond(Part& part, qmgl::CCollisionObject* a, qmgl::CCollisionObject* b, const void* contact)
    {
        RecordContactPush(part.kindIndex, a, b, contact);
    }
};

}  // namespace Collision
