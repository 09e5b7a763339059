// Character::PositionGlide: moves a character by an offset spread over
// several passes of its update, each pass covering 1/divisor of what is
// left (the whole rest for a divisor of 1 or less). The first pass after
// Start only arms the glide; the glide ends in the pass that brings the
// rest below 0.01, which still applies its piece.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {

class CharacterObject;

struct PositionGlide {
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kArmed = 1;
    static constexpr int32_t kGliding = 2;

    int32_t state = kIdle;
    float divisor = 5.0f;
    Math::Vector4 target{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 applied{0.0f, 0.0f, 0.0f, 0.0f};

    void Start(const Math::Vector4& offset, float value);
    // Stops where it is: what was applied stays applied (the divisor too).
    void Reset();
    void Clear() { Reset(); }
    // One pass; the step is not used.
    void Update(float step, CharacterObject* character);
};

}  // namespace Character
