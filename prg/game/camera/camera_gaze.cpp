#include "game/camera/camera_gaze.h"

#include <cmath>

#include "qmgl/model/camera.h"

namespace Game::Camera {
namespace {

// Below this squared length a direction is used as it is.
constexpr float kMinSquaredLength = 1.1920929e-05f;

}  // namespace

Math::Vector4 GazePointAlongView(const qmgl::CCamera& view, float distance)
{
    const Math::Vector4& e = view.eye;
    const Math::Vector4& t = view.target;
    Math::Vector4 d{t.x - e.x, t.y - e.y, t.z - e.z, t.w - e.w};
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    if (squared >= kMinSquaredLength) {
        const float length = std::sqrt(squared);
        d.x /= length;
        d.y /= length;
        d.z /= length;
    }
    return Math::Vector4{e.x + distance * d.x, e.y + distance * d.y, e.z + distance * d.z, e.w + distance * d.w};
}

}  // namespace Game::Camera
