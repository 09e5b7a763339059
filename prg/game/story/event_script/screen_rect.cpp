#include "game/story/event_script/screen_rect.h"

#include <algorithm>

#include "game/camera/camera_manager.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"

namespace Game::Story::EventScript {
namespace {

constexpr float kPercent = 100.0f;  // the whole frame in percent

// A size past the frame either way tests the same as the frame itself (a
// projected point lies inside it), so the size is clamped to +-frame before
// the pixel conversions: a huge percent no longer overflows them.
float ClampToFrame(float size, int32_t frame)
{
    const float limit = static_cast<float>(frame);
    return std::clamp(size, -limit, limit);
}

}  // namespace

ScreenRect CentredScreenRect(int32_t widthPercent, int32_t heightPercent, float scale)
{
    const float width = ClampToFrame(
        static_cast<float>(widthPercent) * scale * static_cast<float>(kScreenFrameWidth) / kPercent, kScreenFrameWidth);
    const float height = ClampToFrame(
        static_cast<float>(heightPercent) * scale * static_cast<float>(kScreenFrameHeight) / kPercent,
        kScreenFrameHeight);
    ScreenRect rect;
    rect.left = static_cast<int32_t>((static_cast<float>(kScreenFrameWidth) - width) * 0.5f);
    rect.right = static_cast<int32_t>(static_cast<float>(rect.left) + width);
    rect.top = static_cast<int32_t>((static_cast<float>(kScreenFrameHeight) - height) * 0.5f);
    rect.bottom = static_cast<int32_t>(static_cast<float>(rect.top) + height);
    return rect;
}

bool ProjectToScreen(const Math::Matrix44& viewProjection, const Math::Vector4& position, float* x, float* y)
{
    const Math::Vector4 point{position.x, position.y, position.z, 1.0f};
    const Math::Vector4 clip = Math::Vector4Transform(point, viewProjection);
    if (!(clip.w > 0.0f))
        return false;
    *x = clip.x / clip.w;
    *y = clip.y / clip.w;
    return *x > -1.0f && *x < 1.0f && *y > -1.0f && *y < 1.0f;
}

bool ProjectToScreen(const Math::Vector4& position, float* x, float* y)
{
    const qmgl::CCamera* view = Camera::CameraManager::GetActiveView();
    return view != nullptr && ProjectToScreen(view->viewProjection, position, x, y);
}

bool IsOnScreenInRect(const Math::Matrix44& viewProjection, const Math::Vector4& position, int32_t left,
                      int32_t right, int32_t top, int32_t bottom)
{
    float x = 0.0f;
    float y = 0.0f;
    if (!ProjectToScreen(viewProjection, position, &x, &y))
        return false;
    const int32_t px = static_cast<int32_t>(x * kHalfScreenFrameWidth + kHalfScreenFrameWidth);
    const int32_t py = kScreenFrameHeight - static_cast<int32_t>(y * kHalfScreenFrameHeight + kHalfScreenFrameHeight);
    return left <= px && px <= right && top <= py && py <= bottom;
}

bool IsOnScreenInRect(const Math::Vector4& position, const ScreenRect& rect)
{
    return IsOnScreenInRect(position, rect.left, rect.right, rect.top, rect.bottom);
}

bool IsOnScreenInRect(const Math::Vector4& position, int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    const qmgl::CCamera* view = Camera::CameraManager::GetActiveView();
    if (view == nullptr)
        return false;
    return IsOnScreenInRect(view->viewProjection, position, left, right, top, bottom);
}

}  // namespace Game::Story::EventScript
