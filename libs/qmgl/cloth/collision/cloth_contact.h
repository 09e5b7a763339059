// The contact record of one node (or chain segment end) for one collision
// step: every active shape is tested against the same record in turn, so
// the record keeps the deepest or earliest contact seen so far.
//
// The caller clears `position` (all four lanes) before walking the shapes;
// afterwards a record whose position.w is not 0 holds a contact, and the
// caller sets the node's start to position - displacement and its velocity
// to displacement / h.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ClothContact {
    Math::Vector4 position;      // corrected end position; w 0 while no contact is held
    Math::Vector4 normal;        // world contact normal; w holds the hit fraction (0..1)
    Math::Vector4 displacement;  // motion over the step after the contact

    bool HasContact() const { return position.w != 0.0f; }
    float HitFraction() const { return normal.w; }
};
static_assert(sizeof(ClothContact) == 48, "a contact record is twelve floats");

}  // namespace qmgl
