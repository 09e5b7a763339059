#include "qmgl/core/math/fast_trig.h"

#include <cmath>

namespace qmgl {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
// Below these the sine (resp. cosine) polynomial of the folded angle itself
// is accurate; above them the other polynomial of the complement is used.
constexpr float kSineSplit = kFastSineSplit;
constexpr float kCosineSplit = kFastCosineSplit;
constexpr float kOneOver120 = 0.008333334f;  // sine polynomial scale
constexpr float kOneOver720 = 0.0013888889f; // cosine polynomial scale

// e - e^3/6 + e^5/120
float SinePolynomial(float e)
{
    const float f = e * e;
    return ((6.0f - f) * 20.0f + f * f) * e * kOneOver120;
}

// 1 - e^2/2 + e^4/24 - e^6/720
float CosinePolynomial(float c)
{
    const float e = c * c;
    return ((30.0f - e) * (e * e + 360.0f) - 10080.0f) * kOneOver720;
}

// |angle| without whole turns, in [0, 2pi). The exact remainder equals
// subtracting the turn once below two turns, and unlike subtracting turns in
// a loop it does not drift for larger angles nor run for ever on infinity
// (which gives NaN here).
float ReduceTurns(float angle)
{
    const float b = std::fabs(angle);
    return b < kTwoPi ? b : std::fmod(b, kTwoPi);
}

}  // namespace

float FastSinePolynomial(float e) { return SinePolynomial(e); }
float FastCosinePolynomial(float c) { return CosinePolynomial(c); }

float RemoveWholeTurns(float angle)
{
    return static_cast<float>(std::fmod(static_cast<double>(angle), static_cast<double>(kTwoPi)));
}

float FastCos(float angle)
{
    if (angle == 0.0f)
        return 1.0f;
    float c = ReduceTurns(angle);
    bool positive = c < kPi;
    if (!positive)
        c -= kPi;
    if (c >= kHalfPi) {
        c = kPi - c;
        positive = !positive;
    }
    const float value = c >= kCosineSplit ? SinePolynomial(kHalfPi - c) : CosinePolynomial(c);
    return positive ? value : -value;
}

float FastSin(float angle)
{
    if (angle == 0.0f)
        return 0.0f;
    float c = ReduceTurns(angle);
    bool positive = c < kPi;
    if (!positive)
        c -= kPi;
    if (c >= kHalfPi)
        c = kPi - c;
    const float value = c < kSineSplit ? SinePolynomial(c) : CosinePolynomial(kHalfPi - c);
    // Odd: the sign of the angle flips the result.
    return (positive == (angle > 0.0f)) ? value : -value;
}

}  // namespace qmgl
