// The forces of one solver step, in the new part space: what root tracking
// hands to the node integration. Plain data.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ClothStepForces {
    Math::Vector4 velocity;             // the root's, w carried
    Math::Vector4 acceleration;         // the limited root acceleration of the step
    Math::Vector4 angularVelocity;
    Math::Vector4 angularAcceleration;  // not written by the tracking
    Math::Vector4 gravity;
    Math::Vector4 wind;
};

}  // namespace qmgl
