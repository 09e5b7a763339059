#include "game/camera/camera_viewer.h"

#include <algorithm>
#include <cmath>

#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

#include "game/camera/camera_game_camera.h"
#include "character/camera/camera_orbit.h"

namespace Game::Camera {
namespace {

constexpr float kViewerStartFovDegrees = 42.0f;
constexpr Math::Vector4 kViewerEye{0.0f, 100.0f, 500.0f, 1.0f};
constexpr Math::Vector4 kViewerTarget{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Math::Vector4 kViewerUp{0.0f, 1.0f, 0.0f, 0.0f};

float g_viewerFovDegrees = kViewerStartFovDegrees;
float g_viewerRollDegrees = 0.0f;

// Cubed stick values at or inside this do not move the view.
constexpr float kViewerStickCut = 0.1f;
// Speed per frame: distance / 50 within [10, 2000].
constexpr float kViewerSpeedDivisor = 50.0f;
constexpr float kViewerSpeedMin = 10.0f;
constexpr float kViewerSpeedMax = 2000.0f;
constexpr float kViewerTurnStep = 0.0872664601f;    // 5 degrees
constexpr float kViewerElevationMax = 1.55334306f;  // 89 degrees
constexpr float kViewerShort = 1.1920929e-05f;
constexpr int32_t kViewerResetAction = 3;
constexpr int32_t kViewerPanAction = 5;
constexpr int32_t kViewerDollyAction = 7;
constexpr int32_t kViewerFastAction = 8;
constexpr int32_t kViewerFasterAction = 13;

bool ViewerHeld(const System::Input::PadEntry* pad, int32_t action)
{
    return System::Input::IsActionInMask(pad, action, System::Input::kQueryHeld);
}

float ViewerStickResponse(float v)
{
    const float c = v * v * v;
    return std::fabs(c) <= kViewerStickCut ? 0.0f : c;
}

}  // namespace

ViewerCamera::ViewerCamera(bool reset) : allowReset(reset)
{
    Setup(kViewerEye, kViewerTarget, kViewerUp, g_viewerRollDegrees, g_viewerFovDegrees * kCameraPi / 180.0f,
          kDefaultNearClip, kDefaultFarClip, kCameraAspect, 0.0f);
}

void ViewerCamera::UpdateFromPad(const System::Input::PadEntry* pad)
{
    Math::Vector4 e = eye;
    Math::Vector4 t = target;
    const float dx = e.x - t.x, dy = e.y - t.y, dz = e.z - t.z;
    float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    float h = std::atan2(dx, dz);
    float v = std::atan2(dy, std::sqrt(dx * dx + dz * dz));
    float sx = 0.0f, sy = 0.0f;
    if (pad != nullptr && pad->pad != nullptr) {
        sx = ViewerStickResponse(pad->pad->GetCurrentState().leftStickX);
        sy = ViewerStickResponse(pad->pad->GetCurrentState().leftStickY);
    }
    float s = std::clamp(d / kViewerSpeedDivisor, kViewerSpeedMin, kViewerSpeedMax);
    if (ViewerHeld(pad, kViewerFastAction))
        s *= 2.0f;
    if (ViewerHeld(pad, kViewerFasterAction))
        s *= 2.0f;
    const bool pan = ViewerHeld(pad, kViewerPanAction);
    const bool dolly = ViewerHeld(pad, kViewerDollyAction);
    if (pan && dolly) {
        controlMode = 1;
        t.x += std::cos(h) * sx * s - std::sin(h) * sy * s;
        t.z -= std::sin(h) * sx * s + std::cos(h) * sy * s;
    } else if (pan) {
        controlMode = 2;
        t.x += std::cos(h) * sx * s;
        t.z -= std::sin(h) * sx * s;
        t.y += s * sy;
    } else {
        controlMode = 0;
        h += sx * kViewerTurnStep;
        if (!dolly)
            v += sy * kViewerTurnStep;
        else
            d -= s * sy;
    }
    v = std::clamp(v, -kViewerElevationMax, kViewerElevationMax);
    Math::Vector4 dir{std::sin(h) * std::cos(v), std::sin(v), std::cos(h) * std::cos(v), 0.0f};
    const float squared = dir.x * dir.x + dir.y * dir.y + dir.z * dir.z;
    if (squared >= kViewerShort) {
        const float length = std::sqrt(squared);
        dir = Math::Vector4{dir.x / length, dir.y / length, dir.z / length, 0.0f};
    }
    SetTarget(t);
    SetEye(Math::Vector4{t.x + dir.x * d, t.y + dir.y * d, t.z + dir.z * d, t.w});
    SetFieldOfView(g_viewerFovDegrees * kCameraPi / 180.0f);
    SetRoll(g_viewerRollDegrees * kCameraPi / 180.0f);
    if (ViewerHeld(pad, kViewerResetAction) && allowReset) {
        g_viewerFovDegrees = kViewerStartFovDegrees;
        g_viewerRollDegrees = 0.0f;
        Setup(kViewerEye, kViewerTarget, kViewerUp, g_viewerRollDegrees, g_viewerFovDegrees * kCameraPi / 180.0f,
              kDefaultNearClip, kDefaultFarClip, kCameraAspect, 0.0f);
    }
    Update(false, false);
}

float GetViewerFovDegrees() { return g_viewerFovDegrees; }
void SetViewerFovDegrees(float degrees) { g_viewerFovDegrees = degrees; }
float GetViewerRollDegrees() { return g_viewerRollDegrees; }
void SetViewerRollDegrees(float degrees) { g_viewerRollDegrees = degrees; }

}  // namespace Game::Camera
