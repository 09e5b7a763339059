#include "character/camera_directions.h"

#include <cmath>

#include "game/camera/camera_manager.h"
#include "qmgl/model/camera.h"

namespace Character {

Math::Vector4 GetCameraForward()
{
    const qmgl::CCamera* view = Game::Camera::CameraManager::GetActiveView();
    if (view == nullptr)
        return Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    Math::Vector4 d{view->target.x - view->eye.x, view->target.y - view->eye.y, view->target.z - view->eye.z,
                    view->target.w - view->eye.w};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length > 0.0f) {
        d.x /= length;
        d.y /= length;
        d.z /= length;
    }
    return d;
}

Math::Vector4 GetCameraRelativePoint(float angle, float distance)
{
    // Directions shorter than this (squared) are used as they are.
    constexpr float kNormalizeFloor = 0.0000119f;
    const qmgl::CCamera* view = Game::Camera::CameraManager::GetActiveView();
    if (view == nullptr)
        return Math::Vector4{};
    Math::Vector4 d{view->target.x - view->eye.x, view->target.y - view->eye.y, view->target.z - view->eye.z, 0.0f};
    if (angle != 0.0f) {
        const float s = std::sin(angle);
        const float c = std::cos(angle);
        const float x = d.z * s + d.x * c;
        d.z = d.z * c - d.x * s;
        d.x = x;
    }
    const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
    if (lengthSq >= kNormalizeFloor) {
        const float length = std::sqrt(lengthSq);
        d.x /= length;
        d.y /= length;
        d.z /= length;
    }
    return Math::Vector4{view->eye.x + d.x * distance, view->eye.y + d.y * distance, view->eye.z + d.z * distance,
                         view->eye.w};
}

}  // namespace Character
