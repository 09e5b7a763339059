#include "game/camera/camera_options.h"

#include "game/camera/camera_manager.h"

#include <algorithm>

namespace Game::Camera {
namespace {

// The option byte that means "no change" for the speeds and the scale.
constexpr float kOptionNeutralByte = 20.0f;
constexpr float kOptionSpeedSpan = 20.0f;
constexpr float kCamScaleMin = 0.6666667f;
constexpr float kCamScaleMax = 1.3333334f;

struct CameraOptionValues {
    bool thirdPersonInvertVertical = false;
    bool thirdPersonInvertHorizontal = false;
    bool firstPersonInvertVertical = false;
    bool firstPersonInvertHorizontal = false;
    float thirdPersonVerticalSpeed = 0.0f;
    float thirdPersonHorizontalSpeed = 0.0f;
    float firstPersonVerticalSpeed = 0.0f;
    float firstPersonHorizontalSpeed = 0.0f;
    float firstPersonScale = 1.0f;
};

CameraOptionValues g_camOptions;

float SpeedOfByte(int32_t optionByte)
{
    return (static_cast<float>(optionByte) - kOptionNeutralByte) / kOptionSpeedSpan;
}

float ClampSpeed(float w)
{
    return std::clamp(w, -1.0f, 1.0f);
}

}  // namespace

void SetThirdPersonInvertVertical(int32_t b) { g_camOptions.thirdPersonInvertVertical = b != 0; }
void SetThirdPersonInvertHorizontal(int32_t b) { g_camOptions.thirdPersonInvertHorizontal = b != 0; }
void SetFirstPersonInvertVertical(int32_t b) { g_camOptions.firstPersonInvertVertical = b != 0; }
void SetFirstPersonInvertHorizontal(int32_t b) { g_camOptions.firstPersonInvertHorizontal = b != 0; }
bool GetThirdPersonInvertVertical() { return g_camOptions.thirdPersonInvertVertical; }
bool GetThirdPersonInvertHorizontal() { return g_camOptions.thirdPersonInvertHorizontal; }
bool GetFirstPersonInvertVertical() { return g_camOptions.firstPersonInvertVertical; }
bool GetFirstPersonInvertHorizontal() { return g_camOptions.firstPersonInvertHorizontal; }

void SetThirdPersonVerticalSpeed(int32_t b) { CameraManager::SetCameraSpeedY(SpeedOfByte(b)); }
void SetThirdPersonHorizontalSpeed(int32_t b) { CameraManager::SetCameraSpeedX(SpeedOfByte(b)); }
void SetFirstPersonVerticalSpeed(int32_t b) { CameraManager::SetFinderSpeedY(SpeedOfByte(b)); }
void SetFirstPersonHorizontalSpeed(int32_t b) { CameraManager::SetFinderSpeedX(SpeedOfByte(b)); }
float GetThirdPersonVerticalSpeed() { return g_camOptions.thirdPersonVerticalSpeed; }
float GetThirdPersonHorizontalSpeed() { return g_camOptions.thirdPersonHorizontalSpeed; }
float GetFirstPersonVerticalSpeed() { return g_camOptions.firstPersonVerticalSpeed; }
float GetFirstPersonHorizontalSpeed() { return g_camOptions.firstPersonHorizontalSpeed; }

void SetFirstPersonScale(int32_t b)
{
    CameraManager::SetFinderSpeedFactor(SpeedOfByte(b) / 3.0f + 1.0f);
}
float GetFirstPersonScale() { return g_camOptions.firstPersonScale; }

void ApplyCameraOptionBytes(const uint8_t (&record)[kCameraOptionRecordBytes])
{
    SetThirdPersonInvertVertical(record[kOptionByteThirdInvertVertical]);
    SetThirdPersonInvertHorizontal(record[kOptionByteThirdInvertHorizontal]);
    SetFirstPersonInvertVertical(record[kOptionByteFirstInvertVertical]);
    SetFirstPersonInvertHorizontal(record[kOptionByteFirstInvertHorizontal]);
    SetThirdPersonVerticalSpeed(record[kOptionByteThirdVerticalSpeed]);
    SetThirdPersonHorizontalSpeed(record[kOptionByteThirdHorizontalSpeed]);
    SetFirstPersonVerticalSpeed(record[kOptionByteFirstVerticalSpeed]);
    SetFirstPersonHorizontalSpeed(record[kOptionByteFirstHorizontalSpeed]);
    SetFirstPersonScale(record[kOptionByteFirstPersonScale]);
}

void CameraManager::SetOptionA(bool invert) { g_camOptions.thirdPersonInvertVertical = invert; }
void CameraManager::SetOptionB(bool invert) { g_camOptions.thirdPersonInvertHorizontal = invert; }
void CameraManager::SetInvertFinderY(bool invert) { g_camOptions.firstPersonInvertVertical = invert; }
void CameraManager::SetInvertFinderX(bool invert) { g_camOptions.firstPersonInvertHorizontal = invert; }
void CameraManager::SetCameraSpeedY(float w) { g_camOptions.thirdPersonVerticalSpeed = ClampSpeed(w); }
void CameraManager::SetCameraSpeedX(float w) { g_camOptions.thirdPersonHorizontalSpeed = ClampSpeed(w); }
void CameraManager::SetFinderSpeedY(float w) { g_camOptions.firstPersonVerticalSpeed = ClampSpeed(w); }
void CameraManager::SetFinderSpeedX(float w) { g_camOptions.firstPersonHorizontalSpeed = ClampSpeed(w); }
void CameraManager::SetFinderSpeedFactor(float factor)
{
    g_camOptions.firstPersonScale = std::clamp(factor, kCamScaleMin, kCamScaleMax);
}

void ResetCameraOptions()
{
    g_camOptions = CameraOptionValues{};
}

}  // namespace Game::Camera
