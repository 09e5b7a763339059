// Swept contact tests of a moving point against the unit shapes of the
// collision shape step records (cloth_shape_step.h), and the two push-out
// tests used while a part resets.
//
// A swept test takes the point's motion over one sub-step, from `from` (at
// the start, world) to `to` (at the end), the share of tangential motion
// kept (`friction`: 1 slides freely, 0 sticks to the shape) and the shape's
// record, whose current and previous halves place it at the end and the
// start of the sub-step. It returns true when it updated the contact record
// (cloth_contact.h). The tests allocate nothing and use no trigonometry:
// they run for every node against every active shape in every sub-step.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ClothContact;
struct ClothShapeStep;

// Kind 0: the unit sphere.
bool SweptSphereContact(ClothContact* contact, const Math::Vector4& from, const Math::Vector4& to, float friction,
                        const ClothShapeStep& shape);
// Kind 1: the cylinder along x of radius 1 from x = -1 to x = 1.
bool SweptCylinderContact(ClothContact* contact, const Math::Vector4& from, const Math::Vector4& to, float friction,
                          const ClothShapeStep& shape);
// Kind 3: the half space below z = 0.
bool SweptPlaneContact(ClothContact* contact, const Math::Vector4& from, const Math::Vector4& to, float friction,
                       const ClothShapeStep& shape);
// Kind 4: the outside of the unit sphere (holds the point inside it).
bool SweptSphereInsideContact(ClothContact* contact, const Math::Vector4& from, const Math::Vector4& to,
                              float friction, const ClothShapeStep& shape);

// Move a world point that lies inside the shape out of it along a world
// direction, in place; points outside, and directions the test cannot use,
// leave the point as it is.
void PushOutOfCylinder(Math::Vector4* point, const Math::Vector4& direction, const ClothShapeStep& shape);
void PushOutOfPlane(Math::Vector4* point, const Math::Vector4& direction, const ClothShapeStep& shape);

// The swept test of a record's kind (0, 1, 3, 4; false for other kinds).
bool SweptShapeContact(ClothContact* contact, const Math::Vector4& from, const Math::Vector4& to, float friction,
                       const ClothShapeStep& shape);

}  // namespace qmgl
