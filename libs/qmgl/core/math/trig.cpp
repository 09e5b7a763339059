#include "qmgl/core/math/trig.h"

#include <cmath>

namespace Math {
namespace {

// Below this the sine polynomial is used for the sine, above it the cosine
// polynomial of the complement (and the reverse for the cosine): each
// polynomial only ever sees arguments where it is accurate.
constexpr float kSineSwitch = 0.6683185f;
constexpr float kCosineSwitch = 0.9083185f;

// c - c^3/6 + c^5/120
float SinePolynomial(float c)
{
    const float c2 = c * c;
    return ((6.0f - c2) * 20.0f + c2 * c2) * c / 120.0f;
}

// 1 - c^2/2 + c^4/24 - c^6/720
float CosinePolynomial(float c)
{
    const float c2 = c * c;
    return ((30.0f - c2) * (c2 * c2 + 360.0f) - 10080.0f) / 720.0f;
}

// |angle| reduced into [0, 2pi) by removing whole turns. The remainder is
// exact: below two turns it equals subtracting one turn, and unlike
// subtracting turns one by one it neither drifts for larger angles nor loops
// for huge ones (infinity gives NaN).
float ReduceTurns(float angle)
{
    const float a = std::fabs(angle);
    return a >= kTwoPi ? std::fmod(a, kTwoPi) : a;
}

}  // namespace

float Sin(float angle)
{
    float a = ReduceTurns(angle);
    float sign = angle < 0.0f ? -1.0f : 1.0f;
    if (a >= kPi) {
        a -= kPi;
        sign = -sign;
    }
    if (a > kHalfPi)
        a = kPi - a;
    const float value = a < kSineSwitch ? SinePolynomial(a) : CosinePolynomial(kHalfPi - a);
    return sign * value;
}

float Cos(float angle)
{
    float a = ReduceTurns(angle);
    if (a > kPi)
        a = kTwoPi - a;
    float sign = 1.0f;
    if (a > kHalfPi) {
        a = kPi - a;
        sign = -1.0f;
    }
    const float value = a < kCosineSwitch ? CosinePolynomial(a) : SinePolynomial(kHalfPi - a);
    return sign * value;
}

void SinCos(float angle, float* sine, float* cosine)
{
    *sine = Sin(angle);
    *cosine = Cos(angle);
}

float WrapAnglePi(float angle)
{
    float a = std::fmod(angle, kTwoPi);
    if (a > kPi)
        a -= kTwoPi;
    else if (a <= -kPi)
        a += kTwoPi;
    return a;
}

}  // namespace Math
