#include "game/story/event_script/screen_rect.h"

#include "game/camera/camera_manager.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"

namespace Game::Story::EventScript {
namespace {

// The frame the rectangles are given in.
constexpr float kHalfFrameWidth = 960.0f;
constexpr float kHalfFrameHeight = 540.0f;
constexpr int32_t kFrameHeight = 1080;

}  // namespace

bool IsOnScreenInRect(const Math::Matrix44& viewProjection, const Math::Vector4& position, int32_t left,
                      int32_t right, int32_t top, int32_t bottom)
{
    const Math::Vector4 point{position.x, position.y, position.z, 1.0f};
    const Math::Vector4 clip = Math::Vector4Transform(point, viewProjection);
    if (!(clip.w > 0.0f))
        return false;
    const float x = clip.x / clip.w;
    const float y = clip.y / clip.w;
    if (!(x > -1.0f && x < 1.0f && y > -1.0f && y < 1.0f))
        return false;
    const int32_t px = static_cast<int32_t>(x * kHalfFrameWidth + kHalfFrameWidth);
    const int32_t py = kFrameHeight - static_cast<int32_t>(y * kHalfFrameHeight + kHalfFrameHeight);
    return left <= px && px <= right && top <= py && py <= bottom;
}

bool IsOnScreenInRect(const Math::Vector4& position, int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    const qmgl::CCamera* view = Camera::CameraManager::GetActiveView();
    if (view == nullptr)
        return false;
    return IsOnScreenInRect(view->viewProjection, position, left, right, top, bottom);
}

}  // namespace Game::Story::EventScript
