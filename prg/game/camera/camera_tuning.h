// The tuning records of the cameras that follow the player: offsets in cm,
// angles in degrees, speeds per 1/60-s frame. They are mutable globals with
// fixed defaults; the cameras read them every frame, so the tuning pages
// (camera_tuning_pages.h) and tests may edit them while the game runs.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Debug {
template <class T>
class DebugMenuValueProperty;
}

namespace Game::Camera {

// Degrees to radians as the cameras convert their tuning angles.
constexpr float kDegToRad = 0.017453292f;

constexpr int32_t kFpsRecordCount = 3;
constexpr int32_t kDownFpsRecordCount = 4;
constexpr int32_t kWalkRecordCount = 8;
constexpr int32_t kLookatRecordCount = 4;
constexpr int32_t kRunRecordCount = 3;
constexpr int32_t kStandHeightRateCount = 4;
constexpr int32_t kGraspOffsetPropertyCount = 6;

struct FpsCameraParam {
    Math::Vector4 lookAtOffset;
    Math::Vector4 jointOffset;
    Math::Vector4 eyeOffset;
    float fov;
    float lockonFov;
    float fovSpeed;
    float pitchSpeed;
    float yawSpeed;
    float highSpeedRate;
    float accelRate1;
    float accelRate2;
    int32_t accelChangeFrame;
    float rollSpeed;  // edited by the page, read by no camera
    float pitchMax;
    float rollMax;  // edited by the page, read by no camera
    // The page's properties of lockonFov and fovSpeed while the page lives.
    Debug::DebugMenuValueProperty<float>* lockonFovProperty;
    Debug::DebugMenuValueProperty<float>* fovSpeedProperty;
};

struct DownFpsCameraParam {
    Math::Vector4 lookAtOffset;
    Math::Vector4 eyeOffset;
    float fov;
    float lockonFov;
    float fovSpeed;
    float pitchSpeed;
    float yawSpeed;
    float highSpeedRate;
    float accelRate1;
    float accelRate2;
    int32_t accelChangeFrame;
    float rollSpeed;
    float pitchMax;
    float yawMax;
    float rollMax;
};

struct GraspFpsCameraParam {
    float fov;
    float lockonFov;
    float fovSpeed;
    float rollSpeed;
    float rollMax;
    // Copied from the grasp at every grasped frame.
    int32_t lookAtObjectId;
    Math::Vector4 lookAtOffset;
    Math::Vector4 eyeOffset;
    // The page's unbound properties while the page lives.
    Debug::DebugMenuValueProperty<int32_t>* lookAtObjectIdProperty;
    Debug::DebugMenuValueProperty<float>* offsetProperties[kGraspOffsetPropertyCount];
};

struct WalkCameraParam {
    Math::Vector4 centerOffset;
    float pitchPosOffsetUp;
    float pitchPosOffsetDown;
    float offsetHorizon;
    float offsetHorizonUp;
    float offsetHorizonDown;
    float cameraRadius;
    float cameraRadiusUp;
    float cameraRadiusDown;
    float yawSpeed;
    float pitchSpeed;
    float accelRate1;
    float accelRate2;
    int32_t accelChangeFrame;
    float pitchMax;
    float pitchMin;
    float pitchDefault;
    float pitchDefaultOffsetMax;
    float pitchDefaultOffsetMin;
    float yawRevision;  // rad per cm of sideways travel
    float fov;
    float resetSpeed;
    float interpolateEyeLimit;
    float interpolateAtLimit;
    float interpolateEyeDiv;
    float interpolateAtDiv;
    float moveUpPitchOffset;    // degrees per cm climbed
    float moveDownPitchOffset;  // degrees per cm descended

    // pitchSpeed in radians per frame times the pitch speed factor.
    float GetPitchSpeed() const;
};

struct LookatCameraParam {
    Math::Vector4 lookAtOffset;
    Math::Vector4 centerOffset;
    float offsetHorizon;
    float cameraRadius;
    float yawSpeed;      // not read by the camera
    float yawOffsetMax;  // not read by the camera
    float pitchSpeed;    // not read by the camera
    float pitchMax;      // not read by the camera
    float pitchDefault;
    float fov;
    float resetSpeed;
    float interpolateEyeLimit;
    float interpolateAtLimit;
    float interpolateEyeDiv;
    float interpolateAtDiv;
};

struct RunCameraParam {
    Math::Vector4 centerOffset;
    float pitchPosOffsetUp;
    float pitchPosOffsetDown;
    float offsetHorizon;
    float offsetHorizonUp;
    float offsetHorizonDown;
    float cameraRadius;
    float cameraRadiusUp;
    float cameraRadiusDown;
    float yawSpeed;
    float pitchSpeed;
    float pitchMax;
    float pitchMin;
    float pitchDefault;
    float pitchDefaultOffsetMax;
    float pitchDefaultOffsetMin;
    float yawRevision;  // rad per frame per unit of heading error
    float fov;
    float interpolateEyeLimit;
    float interpolateAtLimit;
    float interpolateEyeDiv;
    float interpolateAtDiv;
    float moveUpPitchOffset;
    float moveDownPitchOffset;

    float GetPitchSpeed() const;
};

struct StandHeightRate {
    int32_t characterType;
    float rate;
};

// The records by index (out-of-range indices are the caller's fault).
FpsCameraParam& GetFpsCameraParam(int32_t index);
DownFpsCameraParam& GetDownFpsCameraParam(int32_t index);
GraspFpsCameraParam& GetGraspFpsCameraParam();
WalkCameraParam& GetWalkCameraParam(int32_t index);
LookatCameraParam& GetLookatCameraParam(int32_t index);
RunCameraParam& GetRunCameraParam(int32_t index);
StandHeightRate& GetStandHeightRateEntry(int32_t index);
// The entry of the character type, else {0, 1.0}.
const StandHeightRate& GetStandHeightRate(int32_t characterType);

// The speed factor of a camera speed option g in [-1, 1]: 0.5 at -1, 1 at
// 0, 2 at +1, linear on each side. The Fps family, Walk and Run share it.
float CameraSpeedFactor(float option);

// The Ramp of the first-person and walk cameras: the velocity climbs toward
// `target` by `rate` of it per frame, never passes it, and restarts from 0
// when the input changes side.
float CameraRamp(float input, float target, float rate, float velocity);

}  // namespace Game::Camera
