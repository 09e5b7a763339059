// Quaternion helpers of the box and axial shape layouts, for code that keeps
// shapes as records (particle colliders): the shortest rotation from +Y onto
// an axis and back, and a box's axes from and to a quaternion. All
// quaternions returned are normalised.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionBox;

// The shortest-arc rotation taking +Y onto the unit axis.
void QuaternionFromAxis(Math::Quaternion* out, const Math::Vector4& axis);
// The image of +Y under the rotation, w 0.
void AxisFromQuaternion(Math::Vector4* out, const Math::Quaternion& q);
// The box's three axes become the rows of the rotation (w 0).
void BoxAxesFromQuaternion(CCollisionBox* box, const Math::Quaternion& q);
// The rotation whose rows are the box's axes.
void QuaternionFromBoxAxes(Math::Quaternion* out, const CCollisionBox& box);

}  // namespace qmgl
