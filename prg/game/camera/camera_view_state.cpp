// The camera manager's view state: clip range, active view and the Fps
// assist target, kept here until the camera system takes them over.
#include <optional>

#include "game/camera/camera_request.h"

namespace Game::Camera {
namespace {

CameraClipRange g_clipRange;
std::optional<CameraView> g_activeView;
std::optional<Math::Vector4> g_assistTarget;

}  // namespace

CameraRequest CameraRequest::InitGraspFps()
{
    return CameraRequest(kCameraModeGraspFps);
}

CameraRequest CameraRequest::InitDownFps()
{
    return CameraRequest(kCameraModeDownFps);
}

CameraRequest CameraRequest::InitFps(const Math::Vector4& position, const Math::Vector4& direction)
{
    CameraRequest request(kCameraModeFps);
    request.eye = position;
    request.lookAt = direction;
    request.connect = 1;
    return request;
}

void CameraManager::SetClipRange(float nearPlane, float farPlane)
{
    g_clipRange = CameraClipRange{nearPlane, farPlane};
}

CameraClipRange CameraManager::GetClipRange()
{
    return g_clipRange;
}

const CameraView* CameraManager::GetActiveView()
{
    return g_activeView ? &*g_activeView : nullptr;
}

void CameraManager::SetActiveView(const CameraView* view)
{
    if (view != nullptr)
        g_activeView = *view;
    else
        g_activeView.reset();
}

void CameraManager::SetFpsAssistTarget(const Math::Vector4& point, bool enabled)
{
    if (enabled)
        g_assistTarget = point;
    else
        g_assistTarget.reset();
}

void CameraManager::ClearFpsAssistTarget()
{
    g_assistTarget.reset();
}

bool CameraManager::GetFpsAssistTarget(Math::Vector4* out)
{
    if (!g_assistTarget)
        return false;
    if (out != nullptr)
        *out = *g_assistTarget;
    return true;
}

}  // namespace Game::Camera
