// The motion of a cloth part's root joint over one step, in the root's own
// space: what every part kind's forces read (inertia of the moving root,
// gravity less the root's acceleration, wind). Filled by
// CClothPart::ComputeRootMotion once per simulated step.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ClothRootMotion {
    Math::Vector4 velocity;             // the root's linear velocity before the step
    Math::Vector4 acceleration;         // over the step, soft-limited
    Math::Vector4 angularVelocity;      // rotation vector per second, before the step
    Math::Vector4 angularAcceleration;  // over the step, soft-limited
    Math::Vector4 gravity;              // the part's gravity less the acceleration
    Math::Vector4 wind;                 // the external force plus the global wind offset
};

// The rotation vector of m's 3x3 part (lane 3 0). Its length follows the
// angle (2 tan(angle / 2) for small angles); a half turn gives length pi
// about the matrix's axis, or (pi, 0, 0) when no axis can be read.
void RotationVectorFromMatrix(Math::Vector4* out, const Math::Matrix44& m);

}  // namespace qmgl
