// Game::Story::EventScript::IsOnScreenInRect: whether a world position
// shows inside a rectangle of the 1920 x 1080 frame, as the screen
// conditions ask. The position is projected with a view-projection matrix
// (row vectors); behind the eye (w not above 0) or outside the open clip
// square (-1, 1) it is not on screen.
//
// Thread rules: update thread (the active camera's view is read there).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Story::EventScript {

// With the active game camera's view; false when there is none.
bool IsOnScreenInRect(const Math::Vector4& position, int32_t left, int32_t right, int32_t top, int32_t bottom);
// With a given view-projection matrix.
bool IsOnScreenInRect(const Math::Matrix44& viewProjection, const Math::Vector4& position, int32_t left,
                      int32_t right, int32_t top, int32_t bottom);

}  // namespace Game::Story::EventScript
