#include "qmgl/core/math/trig.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Math {
namespace {

// Up to this many quarter turns either side of zero (about 4,095 rad) the
// angle is split into whole quarter turns n and a remainder in single
// precision: n stays below 2^12, so n times the 12 high bits of the quarter
// turn and n times its 12 low bits are exact, the first difference is
// exact, and only the last one rounds, to the same float as the exact
// remainder.
constexpr uint32_t kSingleReductionTurns = 2607;
constexpr float kQuarterTurnHigh = 1.5703125f;                 // the top 12 of its 24 bits
constexpr float kQuarterTurnLow = kHalfPi - kQuarterTurnHigh;  // the low 12 bits
constexpr float kQuarterTurnsPerRadian = 1.0f / kHalfPi;
// Adding and subtracting 1.5 * 2^23 rounds a float of magnitude below 2^22
// to the nearest integer n, and leaves the bits of the sum at those of the
// shift plus n.
constexpr float kRoundingShift = 12582912.0f;
constexpr uint32_t kRoundingShiftBits = 0x4B400000u;

// Below this the split is made in double precision: every float angle below
// it and every multiple of the float quarter turn up to it are multiples of
// 2^-24 with fewer than 53 significant bits, so the remainder is exact
// before it is rounded to float.
constexpr float kExactReductionLimit = 16777216.0f;
// 1.5 * 2^52: the rounding shift for doubles of magnitude below 2^51.
constexpr double kRoundingShiftDouble = 6755399441055744.0;
constexpr double kQuarterTurnsPerRadianDouble = 1.0 / double{kHalfPi};

// Sine and cosine polynomials of the remainder, which lies within an eighth
// of a turn either side of zero. Their coefficients are fitted to that
// interval (near-minimax): with them three terms after the first give the
// sine and two the cosine to within about 1e-7, as close as float holds
// them (callers compare against the library's values that closely; the 2e-5
// they may rely on would allow a term less). Many calls overlap in the
// processor, so the number of instructions, not the length of each chain,
// sets the pace.
// r + s3 r^3 + s5 r^5 + s7 r^7
float SinePolynomial(float r)
{
    const float r2 = r * r;
    return r + r * r2 * (-1.66666507e-1f + r2 * (8.33197866e-3f + r2 * -1.94956357e-4f));
}

// 1 - r^2/2 + c4 r^4 + c6 r^6
float CosinePolynomial(float r)
{
    const float r2 = r * r;
    return 1.0f + r2 * (-0.5f + r2 * (4.1661278e-2f + r2 * -1.3652447e-3f));
}

// The angle as quarter turns `quadrant` (its low two bits) plus a remainder
// within an eighth of a turn, for large angles, in double precision. Huge
// ones (and infinity and NaN) are first brought below one turn by an exact
// remainder.
float ReduceLarge(float angle, uint32_t* quadrant)
{
    if (!(std::fabs(angle) < kExactReductionLimit))
        angle = std::fmod(angle, kTwoPi);
    const double a = angle;
    const double shifted = a * kQuarterTurnsPerRadianDouble + kRoundingShiftDouble;
    const double turns = shifted - kRoundingShiftDouble;
    uint64_t bits = 0;
    std::memcpy(&bits, &shifted, sizeof(bits));
    *quadrant = static_cast<uint32_t>(bits);
    return static_cast<float>(a - turns * double{kHalfPi});
}

uint32_t BitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float FloatOf(uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Per quadrant q = 0 to 3: whether the sine and cosine of the remainder
// trade places, and the sign bits of sin(q * quarter + r) and cos(q *
// quarter + r) (the sine is negated in quadrants 2 and 3, the cosine in 1
// and 2). Looked up, not branched on: random angles would mispredict every
// other branch.
// One table, so that one address reaches all three.
struct SQuadrantTable {
    uint32_t swapMasks[4];
    uint32_t sineSigns[4];
    uint32_t cosineSigns[4];
};
constexpr uint32_t kSignBit = 0x80000000u;
constexpr SQuadrantTable kQuadrants = {
    {0u, ~0u, 0u, ~0u}, {0u, 0u, kSignBit, kSignBit}, {0u, kSignBit, kSignBit, 0u}};

void Evaluate(float r, uint32_t quadrant, float* sine, float* cosine)
{
    const uint32_t s = BitsOf(SinePolynomial(r));
    const uint32_t c = BitsOf(CosinePolynomial(r));
    const uint32_t q = quadrant & 3u;
    const uint32_t swap = (s ^ c) & kQuadrants.swapMasks[q];
    *sine = FloatOf(s ^ swap ^ kQuadrants.sineSigns[q]);
    *cosine = FloatOf(c ^ swap ^ kQuadrants.cosineSigns[q]);
}

// Kept out of line, so that the common path saves no registers for a call.
[[gnu::noinline]] void SinCosLarge(float angle, float* sine, float* cosine)
{
    uint32_t quadrant = 0;
    const float r = ReduceLarge(angle, &quadrant);
    Evaluate(r, quadrant, sine, cosine);
}

}  // namespace

float Sin(float angle)
{
    float sine = 0.0f;
    float cosine = 0.0f;
    SinCos(angle, &sine, &cosine);
    return sine;
}

float Cos(float angle)
{
    float sine = 0.0f;
    float cosine = 0.0f;
    SinCos(angle, &sine, &cosine);
    return cosine;
}

void SinCos(float angle, float* sine, float* cosine)
{
    // No division, and one branch, taken for angles beyond about 4,095 rad
    // (and infinity and NaN) alone: the rounding sum tells them.
    const float shifted = angle * kQuarterTurnsPerRadian + kRoundingShift;
    const uint32_t bits = BitsOf(shifted);
    if (bits - (kRoundingShiftBits - kSingleReductionTurns) > 2 * kSingleReductionTurns) [[unlikely]] {
        SinCosLarge(angle, sine, cosine);
        return;
    }
    const float turns = shifted - kRoundingShift;
    const float r = (angle - turns * kQuarterTurnHigh) - turns * kQuarterTurnLow;
    Evaluate(r, bits, sine, cosine);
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
