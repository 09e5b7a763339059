#include "qmgl/core/math/trig.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Math {
namespace {

// Below this the angle is split into whole quarter turns and a remainder in
// double precision: every float angle below it and every multiple of the
// float quarter turn up to it are multiples of 2^-24 with fewer than 53
// significant bits, so the remainder is exact before it is rounded to float.
constexpr float kExactReductionLimit = 16777216.0f;

// Adding and subtracting 1.5 * 2^52 rounds a double of magnitude below 2^51
// to the nearest integer, and leaves that integer in the low mantissa bits.
constexpr double kRoundingShift = 6755399441055744.0;

constexpr double kQuarterTurnsPerRadian = 1.0 / double{kHalfPi};

// Sine and cosine polynomials of the remainder, which lies within an eighth
// of a turn either side of zero; there the truncated series are accurate to
// about 3e-7 and 3e-8, far inside the 2e-5 callers may rely on.
// r - r^3/3! + r^5/5! - r^7/7!
float SinePolynomial(float r)
{
    const float r2 = r * r;
    return r + r * r2 * (-1.6666667e-1f + r2 * (8.3333333e-3f + r2 * -1.9841270e-4f));
}

// 1 - r^2/2! + r^4/4! - r^6/6! + r^8/8!
float CosinePolynomial(float r)
{
    const float r2 = r * r;
    return 1.0f + r2 * (-0.5f + r2 * (4.1666667e-2f + r2 * (-1.3888889e-3f + r2 * 2.4801587e-5f)));
}

// Huge angles (and infinity and NaN) are first brought below one turn by an
// exact remainder; this rare path is the only branch of the reduction.
float ReduceHuge(float angle)
{
    return std::fmod(angle, kTwoPi);
}

// The angle as quarter turns `quadrant` (its low two bits) plus a remainder
// within an eighth of a turn, with no division and no branch for the angles
// a game uses.
float Reduce(float angle, uint32_t* quadrant)
{
    if (!(std::fabs(angle) < kExactReductionLimit))
        angle = ReduceHuge(angle);
    const double a = angle;
    const double shifted = a * kQuarterTurnsPerRadian + kRoundingShift;
    const double turns = shifted - kRoundingShift;
    uint64_t bits = 0;
    std::memcpy(&bits, &shifted, sizeof(bits));
    *quadrant = static_cast<uint32_t>(bits) & 3u;
    return static_cast<float>(a - turns * double{kHalfPi});
}

uint32_t BitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// sin(q * quarter + r): the polynomial of the odd or even quadrant, negated
// in the lower half of the turn. Selected with masks, not branches: random
// angles would mispredict every other one.
float SineOf(uint32_t quadrant, float s, float c)
{
    const uint32_t odd = 0u - (quadrant & 1u);
    uint32_t bits = (BitsOf(c) & odd) | (BitsOf(s) & ~odd);
    bits ^= (quadrant & 2u) << 30;
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// cos(q * quarter + r): a quarter turn ahead of the sine.
float CosineOf(uint32_t quadrant, float s, float c)
{
    return SineOf(quadrant + 1u, s, c);
}

}  // namespace

float Sin(float angle)
{
    uint32_t quadrant = 0;
    const float r = Reduce(angle, &quadrant);
    return SineOf(quadrant, SinePolynomial(r), CosinePolynomial(r));
}

float Cos(float angle)
{
    uint32_t quadrant = 0;
    const float r = Reduce(angle, &quadrant);
    return CosineOf(quadrant, SinePolynomial(r), CosinePolynomial(r));
}

void SinCos(float angle, float* sine, float* cosine)
{
    uint32_t quadrant = 0;
    const float r = Reduce(angle, &quadrant);
    const float s = SinePolynomial(r);
    const float c = CosinePolynomial(r);
    *sine = SineOf(quadrant, s, c);
    *cosine = CosineOf(quadrant, s, c);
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
