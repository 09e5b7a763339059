#include "character/forward_yaw.h"

#include <cmath>

namespace Character {
namespace {

// Below this squared length the forward row is left unnormalised.
constexpr float kMinForwardSquared = 1.1920929e-05f;

}  // namespace

float ForwardYaw(float x, float z)
{
    const float squared = x * x + z * z;
    if (squared >= kMinForwardSquared) {
        const float length = std::sqrt(squared);
        x /= length;
        z /= length;
    }
    const float c = z < -1.0f ? -1.0f : (z > 1.0f ? 1.0f : z);
    const float yaw = std::acos(c);
    return x < 0.0f ? -yaw : yaw;
}

}  // namespace Character
