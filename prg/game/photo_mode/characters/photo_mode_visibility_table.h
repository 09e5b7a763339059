// The photo-mode visibility table: for the characters that photo mode hides
// when the camera looks up at them or into their faces, the elevation
// limit and the half-angle of the face cone, by character load set.
//
// Thread rules: constant data; any thread.
#pragma once
#include <cstdint>

namespace Game::PhotoMode {

struct VisibilityRow {
    int32_t characterId;
    float hideAngle;  // radians above the eye at which the character hides
    float coneAngle;  // half-angle of the cone about the face, radians
};

constexpr int32_t kVisibilityRowCount = 32;
// What a scene character without a row uses: never hidden by elevation,
// no cone.
constexpr float kSceneDefaultHideAngle = 1.5707964f;
constexpr float kSceneDefaultConeAngle = 0.0f;

// The row of `characterId`, null when it has none.
const VisibilityRow* FindVisibilityRow(int32_t characterId);

}  // namespace Game::PhotoMode
