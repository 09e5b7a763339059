#include "game/camera/camera_tuning.h"

#include "game/camera/camera_options.h"

namespace Game::Camera {
namespace {

// The speed factor at option -1 and at option +1.
constexpr float kSpeedRateAtMinus = 0.5f;
constexpr float kSpeedRateAtPlus = 2.0f;

constexpr Math::Vector4 V(float x, float y, float z)
{
    return Math::Vector4{x, y, z, 0.0f};
}

FpsCameraParam g_fpsParams[kFpsRecordCount] = {
    {V(0, 0, 500), V(0, 150, 25), V(0, 0, 0), 42, 36, 2, 3, 3, 3.5f, 0.04f, 0.12f, 15, 23, 89.9f, 115, nullptr,
     nullptr},
    {V(0, 0, 500), V(0, 150, 25), V(0, 0, 0), 33, 30, 2, 3, 3, 3.5f, 0.04f, 0.12f, 15, 23, 89.9f, 115, nullptr,
     nullptr},
    {V(0, 2, 6), V(1, 90, 0), V(-47, 14, -70), 37, 36, 2, 3, 3, 3.5f, 0.04f, 0.12f, 15, 23, 71, 115, nullptr,
     nullptr},
};

DownFpsCameraParam g_downFpsParams[kDownFpsRecordCount] = {
    {V(0, 0, 500), V(0, 50, 25), 42, 36, 2, 3, 3, 3.5f, 0.04f, 0.12f, 15, 23, 89.9f, 45, 115},
    {V(0, 0, 500), V(0, 50, 25), 42, 36, 2, 3, 0, 3.5f, 0.04f, 0.12f, 15, 23, 89.9f, 0, 115},
    {V(0, 0, 500), V(0, 81, 0), 42, 36, 2, 3, 3, 3.5f, 0.04f, 0.12f, 15, 23, 33.9f, 20, 115},
    {V(0, 0, 500), V(0, 170, 25), 42, 36, 2, 3, 3, 3.5f, 0.04f, 0.12f, 15, 23, 35, 30, 115},
};

GraspFpsCameraParam g_graspFpsParam = {42, 36, 2, 23, 115, -1, V(0, 0, 0), V(0, 0, 0), nullptr, {}};

// centerOffset, pitchPosOffsetUp/Down, offsetHorizon/Up/Down,
// cameraRadius/Up/Down, yawSpeed, pitchSpeed, accelRate1/2,
// accelChangeFrame, pitchMax/Min/Default, pitchDefaultOffsetMax/Min,
// yawRevision, fov, resetSpeed, interpolateEyeLimit/AtLimit/EyeDiv/AtDiv,
// moveUp/DownPitchOffset.
WalkCameraParam g_walkParams[kWalkRecordCount] = {
    {V(0, 105, 0), 60, -30, 40, 35, 30, 180, 90, 80, 2.9f, 2.9f, 0.04f, 0.3f, 20, 60, -65, 12, 25, 3, 0.01f, 42, 15,
     0, 0, 8, 3, 20, 5},
    {V(0, 105, 0), 60, -30, 40, 40, 30, 180, 130, 80, 1.8f, 1.8f, 0.04f, 0.3f, 20, 60, -55, 12, 25, 3, 0.005f, 42,
     15, 0, 0, 10, 3, 20, 5},
    {V(0, 130, 0), 50, -30, 35, 35, 35, 165, 100, 80, 1, 1, 1, 1, 15, 45, -45, 6.5f, 25, 3, 0.005f, 30, 15, 5, 10, 8,
     8, 20, 5},
    {V(0, 130, 0), 50, -10, 20, 35, 20, 165, 100, 90, 1, 1, 1, 1, 15, 30, -30, 6.5f, 25, 3, 0.005f, 30, 15, 5, 10, 4,
     4, 20, 5},
    {V(0, 140, 0), 20, -30, 25, 25, 25, 80, 70, 120, 3.2f, 3.2f, 1, 1, 15, 65, -65, 12, 25, 3, 0.02f, 45, 50, 5, 10,
     10, 6, 20, 5},
    {V(0, 140, 0), 20, -30, 25, 25, 25, 100, 70, 120, 3, 2.5f, 1, 1, 15, 65, -65, 8, 25, 3, 0.005f, 50, 15, 0, 0, 10,
     3, 20, 5},
    {V(0, 40, 0), 25, -10, 40, 40, 40, 150, 100, 80, 2.9f, 2.9f, 1, 1, 15, 10, -10, 15, 25, 3, 0.01f, 42, 15, 5, 10,
     8, 8, 20, 5},
    {V(0, 75, 0), 0, 0, 20, 20, 20, 60, 60, 60, 2.9f, 2.9f, 1, 1, 15, 10, -10, 15, 25, 3, 0.01f, 35, 10, 0, 0, 8, 8,
     20, 5},
};

// The centre offsets are the ones the game sets up at start-up.
LookatCameraParam g_lookatParams[kLookatRecordCount] = {
    {V(0, 148, 0), V(0, 133, 0), 30, 100, 1.8f, 60, 1.8f, 60, 15, 35, 15, 5, 0, 10, 10},
    {V(0, 148, 0), V(0, 133, 0), 30, 100, 1.8f, 60, 1.8f, 60, 15, 35, 15, 20, 0, 3, 10},
    {V(32, 135, 51), V(0, 122, 0), 61, 130, 1.8f, 60, 1.8f, 60, 15, 27, 15, 0, 0, 10, 10},
    {V(0, 148, 0), V(0, 133, 0), 30, 100, 1.8f, 60, 1.8f, 60, 15, 35, 15, 20, 0, 3, 10},
};

// centerOffset, pitchPosOffsetUp/Down, offsetHorizon/Up/Down,
// cameraRadius/Up/Down, yawSpeed, pitchSpeed, pitchMax/Min/Default,
// pitchDefaultOffsetMax/Min, yawRevision, fov, interpolateEyeLimit/AtLimit/
// EyeDiv/AtDiv, moveUp/DownPitchOffset.
RunCameraParam g_runParams[kRunRecordCount] = {
    {V(0, 100, 0), 90, -70, 40, 40, 40, 185, 90, 90, 1.7f, 1, 45, -35, 15, 25, 3, 0.1f, 50, 1, 1, 4, 4, 30, 5},
    {V(0, 130, 0), 30, 0, 40, 25, 20, 150, 80, 80, 1.7f, 1.7f, 35, -30, 15, 25, 3, 0.1f, 40, 1, 1, 4, 4, 30, 5},
    {V(0, 120, 0), 70, -60, 40, 25, 25, 185, 80, 110, 1, 1, 45, -25, 10, 25, 3, 0.1f, 50, 1, 1, 4, 4, 30, 5},
};

StandHeightRate g_standHeightRates[kStandHeightRateCount] = {{1, 1.0f}, {3, 0.98f}, {4, 1.09f}, {5, 0.98f}};
const StandHeightRate kDefaultStandHeightRate = {0, 1.0f};

}  // namespace

FpsCameraParam& GetFpsCameraParam(int32_t index) { return g_fpsParams[index]; }
DownFpsCameraParam& GetDownFpsCameraParam(int32_t index) { return g_downFpsParams[index]; }
GraspFpsCameraParam& GetGraspFpsCameraParam() { return g_graspFpsParam; }
WalkCameraParam& GetWalkCameraParam(int32_t index) { return g_walkParams[index]; }
LookatCameraParam& GetLookatCameraParam(int32_t index) { return g_lookatParams[index]; }
RunCameraParam& GetRunCameraParam(int32_t index) { return g_runParams[index]; }
StandHeightRate& GetStandHeightRateEntry(int32_t index) { return g_standHeightRates[index]; }

const StandHeightRate& GetStandHeightRate(int32_t characterType)
{
    for (const StandHeightRate& entry : g_standHeightRates) {
        if (entry.characterType == characterType)
            return entry;
    }
    return kDefaultStandHeightRate;
}

float CameraSpeedFactor(float g)
{
    if (g > 0.0f)
        return 1.0f + g * (kSpeedRateAtPlus - 1.0f);
    return 1.0f - g * (kSpeedRateAtMinus - 1.0f);
}

float CameraRamp(float input, float target, float rate, float w)
{
    if (input > 0.0f) {
        w = (w > 0.0f ? w : 0.0f) + target * rate;
        return w > target ? target : w;
    }
    w = (w < 0.0f ? w : 0.0f) + target * rate;
    return w < target ? target : w;
}

float WalkCameraParam::GetPitchSpeed() const
{
    return pitchSpeed * kDegToRad * CameraSpeedFactor(GetThirdPersonVerticalSpeed());
}

float RunCameraParam::GetPitchSpeed() const
{
    return pitchSpeed * kDegToRad * CameraSpeedFactor(GetThirdPersonVerticalSpeed());
}

}  // namespace Game::Camera
