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

// Below this the remainder is computed exactly in double precision: every
// float angle and every multiple of the float turn up to it are multiples of
// 2^-21 smaller than 2^32, which doubles hold exactly.
constexpr float kExactReductionLimit = 16777216.0f;

// |angle| reduced into [0, 2pi) by removing whole turns. The remainder is
// exact (as fmod's): below two turns it equals subtracting one turn, and
// unlike subtracting turns one by one it neither drifts for larger angles
// nor loops for huge ones (infinity gives NaN).
float ReduceTurns(float angle)
{
    const float a = std::fabs(angle);
    if (a < kTwoPi)
        return a;
    if (!(a < kExactReductionLimit))
        return std::fmod(a, kTwoPi);
    const double turn = kTwoPi;
    const double turnsPerRadian = 1.0 / turn;
    double r = static_cast<double>(a) - std::floor(static_cast<double>(a) * turnsPerRadian) * turn;
    // The estimated number of turns may be off by one at a turn boundary.
    if (r < 0.0)
        r += turn;
    else if (r >= turn)
        r -= turn;
    return static_cast<float>(r);
}

// The sine of an angle already reduced to [0, 2pi), `negative` for the sign
// of the original angle.
float SineOfReduced(float a, bool negative)
{
    float sign = negative ? -1.0f : 1.0f;
    if (a >= kPi) {
        a -= kPi;
        sign = -sign;
    }
    if (a > kHalfPi)
        a = kPi - a;
    const float value = a < kSineSwitch ? SinePolynomial(a) : CosinePolynomial(kHalfPi - a);
    return sign * value;
}

float CosineOfReduced(float a)
{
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

}  // namespace

float Sin(float angle)
{
    return SineOfReduced(ReduceTurns(angle), angle < 0.0f);
}

float Cos(float angle)
{
    return CosineOfReduced(ReduceTurns(angle));
}

void SinCos(float angle, float* sine, float* cosine)
{
    const float a = ReduceTurns(angle);
    *sine = SineOfReduced(a, angle < 0.0f);
    *cosine = CosineOfReduced(a);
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
