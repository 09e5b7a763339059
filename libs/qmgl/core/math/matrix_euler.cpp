#include "qmgl/core/math/matrix_euler.h"

#include <cmath>

namespace qmgl {
namespace {

// Values this close to 0 count as 0 when deciding between atan2 and +-90 degrees.
constexpr float kNearZero = 1.1920929e-5f;
// |sin y| inside this band means y is +-90 degrees (x and z are then one axis).
constexpr float kGimbalLow = 0.9999881f;
constexpr float kGimbalHigh = 1.0000119f;
constexpr float kQuarterTurn = 1.5707964f;

float SignedHalfPi(float sign)
{
    return sign < 0.0f ? -kQuarterTurn : kQuarterTurn;
}

// atan2(y, x), or +-90 degrees by the sign of y when x is about 0.
float AngleOf(float y, float x)
{
    if (std::fabs(x) <= kNearZero)
        return SignedHalfPi(y);
    return std::atan2(y, x);
}

}  // namespace

void MatrixToEulerXYZ(Math::Vector4* out, const Math::Matrix44& m)
{
    float s = -m.r[0].z;
    if (s > 1.0f)
        s = 1.0f;
    else if (s < -1.0f)
        s = -1.0f;
    const float magnitude = std::fabs(s);
    Math::Vector4 angles;
    if (magnitude >= kGimbalLow && magnitude <= kGimbalHigh) {
        angles.y = SignedHalfPi(s);
        angles.z = 0.0f;
        angles.x = AngleOf(-m.r[2].y, m.r[1].y);
    } else {
        angles.y = std::asin(s);
        angles.z = AngleOf(m.r[0].y, m.r[0].x);
        angles.x = AngleOf(m.r[1].z, m.r[2].z);
    }
    angles.w = 0.0f;
    *out = angles;
}

}  // namespace qmgl
