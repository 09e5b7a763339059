#include "game/camera/camera_viewer.h"

#include "game/camera/camera_game_camera.h"
#include "game/camera/camera_orbit.h"

namespace Game::Camera {
namespace {

constexpr float kViewerStartFovDegrees = 42.0f;
constexpr Math::Vector4 kViewerEye{0.0f, 100.0f, 500.0f, 1.0f};
constexpr Math::Vector4 kViewerTarget{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Math::Vector4 kViewerUp{0.0f, 1.0f, 0.0f, 0.0f};

float g_viewerFovDegrees = kViewerStartFovDegrees;
float g_viewerRollDegrees = 0.0f;

}  // namespace

ViewerCamera::ViewerCamera(bool reset) : allowReset(reset)
{
    Setup(kViewerEye, kViewerTarget, kViewerUp, g_viewerRollDegrees, g_viewerFovDegrees * kCameraPi / 180.0f,
          kDefaultNearClip, kDefaultFarClip, kCameraAspect, 0.0f);
}

float GetViewerFovDegrees() { return g_viewerFovDegrees; }
void SetViewerFovDegrees(float degrees) { g_viewerFovDegrees = degrees; }
float GetViewerRollDegrees() { return g_viewerRollDegrees; }
void SetViewerRollDegrees(float degrees) { g_viewerRollDegrees = degrees; }

}  // namespace Game::Camera
