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

// The frame the screen tests measure in.
constexpr int32_t kScreenFrameWidth = 1920;
constexpr int32_t kScreenFrameHeight = 1080;
// Half the frame, from the centre to an edge in pixels.
constexpr float kHalfScreenFrameWidth = static_cast<float>(kScreenFrameWidth) / 2.0f;
constexpr float kHalfScreenFrameHeight = static_cast<float>(kScreenFrameHeight) / 2.0f;
// The Finder frame's share of the screen (854 x 480 pixels at 100 %).
constexpr float kFinderFrameScale = 0.44479167f;

// A rectangle of the frame in whole pixels.
struct ScreenRect {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

// The centred rectangle of w % x h % of the frame, the percentages first
// scaled by `scale` (1 for the frame, kFinderFrameScale for the Finder's).
// Single precision throughout: the Finder's at 100 % starts at pixel 533.
ScreenRect CentredScreenRect(int32_t widthPercent, int32_t heightPercent, float scale);

// The position's normalised device coordinates with a view-projection
// matrix, or with the active game camera's view; false behind the eye (w
// not above 0), outside the open clip square (-1, 1), or without a view.
bool ProjectToScreen(const Math::Matrix44& viewProjection, const Math::Vector4& position, float* x, float* y);
bool ProjectToScreen(const Math::Vector4& position, float* x, float* y);

// Whether a projected position lies in `rect` (bounds inclusive).
bool IsOnScreenInRect(const Math::Vector4& position, const ScreenRect& rect);
// With the active game camera's view; false when there is none.
bool IsOnScreenInRect(const Math::Vector4& position, int32_t left, int32_t right, int32_t top, int32_t bottom);
// With a given view-projection matrix.
bool IsOnScreenInRect(const Math::Matrix44& viewProjection, const Math::Vector4& position, int32_t left,
                      int32_t right, int32_t top, int32_t bottom);

}  // namespace Game::Story::EventScript
