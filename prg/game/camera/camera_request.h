// Game::Camera::CameraRequest and the pending-request part of the camera
// manager: what a script or a scene asks of the game camera, kept until the
// camera's next per-frame step turns it into a switch. Only the pending
// request, the running mode, the default mode and the running orbit live
// here; the cameras themselves belong to the camera system.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}

namespace Game::Camera {

// Request modes.
constexpr int32_t kCameraModeFixed = 2;
// The first-person modes of the raised Finder.
constexpr int32_t kCameraModeFps = 4;
constexpr int32_t kCameraModeGraspFps = 5;  // while a ghost holds the player
constexpr int32_t kCameraModeDownFps = 6;   // while the player is down
constexpr int32_t kCameraModeMotion = 10;
constexpr int32_t kCameraModeCutMove = 11;
constexpr int32_t kCameraModeDefault = 14;  // return to the default camera
constexpr int32_t kCameraCutPointCount = 4;
// The field of view a request starts with, radians.
constexpr float kDefaultCameraFov = 0.7330383f;
constexpr int32_t kDefaultCameraMotionFrames = 30;

struct CameraCutPoint {
    Math::Vector4 value{0.0f, 0.0f, 0.0f, 0.0f};
    float time = -1.0f;  // seconds; -1: empty
    int32_t index = 0;
    int32_t interpolationType = 0;
};

struct CameraRequest {
    // The defaults, with an automatic id.
    explicit CameraRequest(int32_t mode);
    static CameraRequest InitFixed();
    static CameraRequest InitMotion(const void* motion, int32_t frames);
    static CameraRequest InitCutMove(bool forced);
    static CameraRequest InitGraspFps();
    static CameraRequest InitDownFps();
    // Starts at `position` looking along `direction` (the start-from-view
    // flag is the request's connect byte).
    static CameraRequest InitFps(const Math::Vector4& position, const Math::Vector4& direction);

    int32_t mode = 0;
    int32_t id = 0;
    Math::Vector4 eye{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 lookAt{0.0f, 0.0f, 0.0f, 0.0f};
    float fov = kDefaultCameraFov;
    float roll = 0.0f;
    uint8_t forced = 1;
    uint8_t connect = 0;
    uint8_t collision = 0;
    Math::Vector4 anchor{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t returnType = 0;
    uint8_t keepAfterReturn = 0;  // the flag after the return type
    Math::Matrix44 baseMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const Character::CharacterObject* baseObject = nullptr;
    const void* motion = nullptr;
    int32_t motionFrames = kDefaultCameraMotionFrames;
    CameraCutPoint cutPoints[kCameraCutPointCount];
    uint8_t cutPointValid[kCameraCutPointCount] = {};
};

// The active camera view as the move basis reads it.
struct CameraView {
    Math::Matrix44 viewMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // Where the view looks from and towards.
    Math::Vector4 eye{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 target{0.0f, 0.0f, 1.0f, 1.0f};
};

// Near and far planes of the game camera.
struct CameraClipRange {
    float nearPlane = 5.0f;
    float farPlane = 100000.0f;
};

// The running camera's view, as scripts read it for their defaults.
struct CameraOrbit {
    Math::Vector4 eye{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 lookAt{0.0f, 0.0f, 0.0f, 0.0f};
    float fov = 0.0f;   // radians
    float roll = 0.0f;  // as delivered
};

class CameraManager {
public:
    // An unforced request merges its valid cut points into a pending cut
    // move; any other request replaces the pending one. Answers the pending
    // request's id.
    static int32_t PostRequest(const CameraRequest& request);
    // The pending request, null when none.
    static const CameraRequest* GetPendingRequest();
    // Hands the pending request to the camera step and clears it.
    static bool TakePendingRequest(CameraRequest* out);
    // Mode of the running camera, 0 without one; and the default mode.
    static int32_t GetCurrentMode();
    static int32_t GetDefaultMode();
    static void SetModes(int32_t current, int32_t defaultMode);
    // Asks the camera of `mode` to end (the return flags say whether to go
    // back to the previous camera and to its view). Recorded for the camera
    // system, which acts on it in its step.
    struct EndRequest {
        int32_t mode = 0;
        bool returnToPrevious = false;
        bool returnView = false;
    };
    static void EndMode(int32_t mode, bool returnToPrevious, bool returnView);
    // The end requests so far, oldest first, until ClearEndRequests.
    static const std::vector<EndRequest>& GetEndRequests();
    static void ClearEndRequests();
    // False when no camera runs.
    static bool GetCurrentOrbit(CameraOrbit* out);
    static void SetCurrentOrbit(const CameraOrbit* orbit);  // null: no camera

    // The camera system fills these; until it exists they are recorded.
    static void SetClipRange(float nearPlane, float farPlane);
    static CameraClipRange GetClipRange();
    // The view the player looks through; null while no view is active.
    static const CameraView* GetActiveView();
    static void SetActiveView(const CameraView* view);  // copied; null: none
    // The point the first-person camera is drawn towards, and whether set.
    static void SetFpsAssistTarget(const Math::Vector4& point, bool enabled);
    static void ClearFpsAssistTarget();
    static bool GetFpsAssistTarget(Math::Vector4* out);
};

}  // namespace Game::Camera
