#include "character/camera/camera_services.h"

#include "character/camera/camera_request.h"

namespace Character {
namespace {

CameraServices g_cameraServices;

}  // namespace

void SetCameraServices(const CameraServices& services) { g_cameraServices = services; }

const qmgl::CCamera* GetActiveCameraView()
{
    return g_cameraServices.activeView != nullptr ? g_cameraServices.activeView() : nullptr;
}

int32_t GetCameraMode()
{
    return g_cameraServices.currentMode != nullptr ? g_cameraServices.currentMode() : Game::Camera::kCameraModeNone;
}

int32_t GetDefaultCameraMode()
{
    return g_cameraServices.defaultMode != nullptr ? g_cameraServices.defaultMode() : Game::Camera::kCameraModeNone;
}

bool GetCameraOrbit(Game::Camera::CameraOrbit* out)
{
    return g_cameraServices.currentOrbit != nullptr && g_cameraServices.currentOrbit(out);
}

bool EndCameraMode(int32_t mode, bool blend, bool restart)
{
    return g_cameraServices.endMode != nullptr && g_cameraServices.endMode(mode, blend, restart);
}

int32_t PostCameraRequest(const Game::Camera::CameraRequest& request)
{
    return g_cameraServices.postRequest != nullptr ? g_cameraServices.postRequest(request) : request.requestId;
}

}  // namespace Character
