// The light and wind areas a character stands in.
//
// Game::LightArea::LightAreaState: the character's two current light areas
// and the blend between them. The preset choice reads its first three
// floats: the level inside the current area, the blend, and the level at
// which the character counts as being in the dark ("DEFAULT2" while the
// first is above the third).
//
// Game::WindArea::WindAreaState: the wind acting on the character, applied
// to its models after their matrices are set.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::LightArea {

struct LightAreaState {
    float level = 0.0f;
    float blend = 0.0f;
    float darkLevel = 0.0f;
    int32_t areas[2] = {-1, -1};
    Math::Vector4 colours[2] = {};

    // Inside the area by more than the dark level.
    bool IsAboveDarkLevel() const { return level > darkLevel; }
    // The colour between the two areas' colours at the blend (clamped to
    // 0-1); black outside every area.
    Math::Vector4 GetColour() const;
    // Leaves every area.
    void Release();
};

}  // namespace Game::LightArea

namespace Game::WindArea {

struct WindAreaState {
    Math::Vector4 direction{0.0f, 0.0f, 0.0f, 0.0f};
    float strength = 0.0f;
    int32_t area = -1;

    bool IsActive() const { return area >= 0 && strength != 0.0f; }
    void Release() { *this = WindAreaState{}; }
};

}  // namespace Game::WindArea
