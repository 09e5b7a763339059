// FadeRamp: a timed level change on a curve (linear, sine, square, S-curve),
// driven by positions in the owner's units (frames, passes, ...) that a time
// base turns into milliseconds.
//
// Thread rules: a plain record; its owner serialises the calls.
#pragma once
#include <cstdint>

namespace qmsl {

enum FadeCurve : uint32_t {
    kFadeLinear = 1,
    kFadeSine = 2,
    kFadeSquare = 3,
    kFadeSCurve = 4,
};

struct FadeRamp {
    uint32_t numerator = 1;    // elapsed ms = position x numerator / denominator
    uint32_t denominator = 1;
    uint32_t curve = kFadeLinear;
    float duration = 0.0f;  // ms; 0 = no fade running
    int32_t anchor = 0;
    int32_t position = 0;
    float start = 0.0f;
    float end = 0.0f;
    float current = 0.0f;
    bool anchorPending = false;  // set by Start; the owner records the anchor and clears it
    bool relative = false;       // Advance takes increments

    // Stores the curve (0, negative or above 4 count as linear); returns the
    // value asked for, with 0 reported as 1.
    int32_t SetCurve(int32_t value);
    // Units per second of the positions; 0 keeps the ramp still.
    void SetTimeBase(uint32_t unitsPerSecond, bool relativeMode);
    void Start(uint32_t durationMs, float from, float to, int32_t curveValue);
    // True when the current value changed.
    bool Advance(int32_t newPosition);
    float Shape(float x) const;
};

}  // namespace qmsl
