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

}  // namespace Character
