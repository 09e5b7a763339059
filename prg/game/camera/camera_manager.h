// Game::Camera::CameraManager: the one switch between the camera modes.
// Code that wants another view posts a CameraRequest; once a frame
// ApplyPendingRequest leaves the running camera, enters the requested one
// (or the default mode's when a camera's end was asked for) and drives the
// running camera through its frame. The manager is a single object built
// at start-up; these static operations act on it.
//
// Frame order (the in-game scene drives it): characters post; then
// ApplyPendingRequest; then the collision step; then PostCollision.
// A mode outside 1-13 after the default-mode rules gives one frame without
// a camera: GetActiveView answers null then, and callers check it.
//
// Thread rules: update thread only; no locks.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCamera;
class CCollisionWorld;
}  // namespace qmgl
namespace Character {
class CharacterObject;
}

namespace Game::Camera {

class GameCamera;
class ViewerCamera;
struct CameraOrbit;
struct CameraRequest;

class CameraManager {
public:
    // Merges a non-restarting request into a pending CutMove request, else
    // replaces the pending request; answers the pending request's id.
    static int32_t PostRequest(const CameraRequest& request);
    // The request the next apply takes (mode 0: none).
    static const CameraRequest& GetPendingRequest();
    // Schedule the running camera's end for the next apply; false (and no
    // change) when the running camera has another id or mode.
    static bool EndRequest(const int32_t& id, bool blend, bool restart);
    static bool EndMode(int32_t mode, bool blend, bool restart);
    static void ApplyPendingRequest(bool paused);
    static void PostCollision();
    static void UpdatePhotoModeCamera(bool paused);

    static const qmgl::CCamera* GetActiveView();
    static int32_t GetCurrentMode();
    // False without a running camera; else its view as an orbit.
    static bool GetCurrentOrbit(CameraOrbit* out);
    static GameCamera* GetRunningCamera();
    // The camera object of modes 1-13 (null for any other value, and for
    // modes whose camera has not been registered).
    static GameCamera* GetCameraForMode(int32_t mode);
    // Installs the object of a mode (1-13); answers the one it replaces.
    // The built-in modes can be replaced too; null restores nothing.
    static GameCamera* SetCameraForMode(int32_t mode, GameCamera* camera);
    static bool IsRunningManualControl();
    static bool IsRunningEventCamera();
    // False while mode 4, 5, 6, 7 or 9 runs; true otherwise.
    static bool IsOutsidePlayerModes();

    static void SetDefaultMode(int32_t mode);
    static int32_t GetDefaultMode();
    // Also sets the running camera's view at once.
    static void SetClipRange(float nearClip, float farClip);
    static void ResetClipRange();
    static float GetNearClip();
    static float GetFarClip();
    static void SetCollisionWorld(qmgl::CCollisionWorld* world);
    static qmgl::CCollisionWorld* GetCollisionWorld();
    static void SetLookObject(const Character::CharacterObject* object);
    static const Character::CharacterObject* GetLookObject();
    static void SetLookPoint(const Math::Vector4& point);
    static const Math::Vector4& GetLookPoint();
    static void SetRunningPlaybackSpeed(float speed);

    static void BeginPhotoModeCamera();
    static void EndPhotoModeCamera();
    static bool IsPhotoModeActive();
    static void SetPhotoModeFrozen(bool frozen);
    static bool IsPhotoModeFrozen();
    static void SetPhotoModeFrameTime(float time);
    static float GetPhotoModeFrameTime();
    static CameraOrbit GetPhotoModeOrbit();
    static const qmgl::CCamera* GetPhotoModeView();

    // Only while mode 4 runs: the aim point handed to the first-person
    // camera and whether it glides there; GetFpsAimPoint answers it.
    static void SetFpsAimPoint(const Math::Vector4& point, bool smooth);
    static void ClearFpsAimPoint();
    static bool GetFpsAimPoint(Math::Vector4* point, bool* smooth);
    static bool IsFpsPitchAtLimit();

    // `from` null: the running view, else a fixed fallback position.
    static void SetViewer(bool on, bool initialise, const CameraOrbit* from);
    static bool IsViewerOn();
    static void SetViewerEye(float x, float y, float z);
    static void SetViewerTarget(float x, float y, float z);
    static Math::Vector4 GetViewerEye();
    static Math::Vector4 GetViewerTarget();
    static const ViewerCamera& GetViewerCamera();

    // Reset: back to the start state (no cameras, the default mode and clip
    // range, photo mode off and not frozen). Clear: the running and photo
    // cameras let go, the requests and the viewer off.
    static void Reset();
    static void Clear();

    // The option record's camera settings (camera_options.h keeps them):
    // the invert switches of the normal cameras (A vertical, B horizontal)
    // and of the Finder and photo-mode cameras; the turning-speed settings
    // w, clamped to -1..1; the further Finder factor, clamped to 2/3..4/3.
    static void SetOptionA(bool invert);
    static void SetOptionB(bool invert);
    static void SetInvertFinderY(bool invert);
    static void SetInvertFinderX(bool invert);
    static void SetCameraSpeedY(float w);
    static void SetCameraSpeedX(float w);
    static void SetFinderSpeedY(float w);
    static void SetFinderSpeedX(float w);
    static void SetFinderSpeedFactor(float factor);
};

}  // namespace Game::Camera
