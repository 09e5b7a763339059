#include "qmsl/voicepool/fade_ramp.h"

#include <cmath>
#include <numbers>

namespace qmsl {
namespace {

// Milliseconds per second: the time base reduces units per second against it.
constexpr uint32_t kMillisecondsPerSecond = 1000;

uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b)
{
    if (a < b) {
        const uint32_t t = a;
        a = b;
        b = t;
    }
    while (b != 0) {
        const uint32_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

}  // namespace

int32_t FadeRamp::SetCurve(int32_t value)
{
    curve = (value <= 0 || value > static_cast<int32_t>(kFadeSCurve))
                ? static_cast<uint32_t>(kFadeLinear)
                : static_cast<uint32_t>(value);
    return value == 0 ? 1 : value;
}

void FadeRamp::SetTimeBase(uint32_t unitsPerSecond, bool relativeMode)
{
    relative = relativeMode;
    if (unitsPerSecond == 0) {
        // No time passes without a rate: a denominator of 0 would divide by
        // zero, so the ramp holds its value instead.
        numerator = 0;
        denominator = 1;
        return;
    }
    const uint32_t g = GreatestCommonDivisor(unitsPerSecond, kMillisecondsPerSecond);
    numerator = kMillisecondsPerSecond / g;
    denominator = unitsPerSecond / g;
}

void FadeRamp::Start(uint32_t durationMs, float from, float to, int32_t curveValue)
{
    start = from;
    end = to;
    anchorPending = true;
    current = durationMs != 0 ? from : to;
    SetCurve(curveValue < 0 ? 1 : curveValue);
    position = 0;
    duration = static_cast<float>(durationMs);
}

float FadeRamp::Shape(float x) const
{
    constexpr float kPi = std::numbers::pi_v<float>;
    switch (curve) {
    case kFadeSine:
        return std::sin(x * kPi / 2.0f);
    case kFadeSquare:
        return x * x;
    case kFadeSCurve:
        return (std::sin((x - 0.5f) * kPi) + 1.0f) / 2.0f;
    default:
        return x;
    }
}

bool FadeRamp::Advance(int32_t newPosition)
{
    if (!(duration > 0.0f) || anchorPending)
        return false;
    position = relative ? position + newPosition : newPosition - anchor;
    // The product wraps in 32 bits, as the positions do.
    const uint32_t elapsedUnits = static_cast<uint32_t>(position) * numerator / denominator;
    const float elapsed = static_cast<float>(elapsedUnits);
    const float before = current;
    if (elapsed < duration) {
        const float p = elapsed / duration;
        if (end < start)
            current = end + (start - end) * Shape(1.0f - p);
        else
            current = start + (end - start) * Shape(p);
    } else {
        current = end;
        duration = 0.0f;
    }
    return current != before;
}

}  // namespace qmsl
