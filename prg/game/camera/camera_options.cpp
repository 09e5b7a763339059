#include "game/camera/camera_options.h"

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
    return std::clamp((static_cast<float>(optionByte) - kOptionNeutralByte) / kOptionSpeedSpan, -1.0f, 1.0f);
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

void SetThirdPersonVerticalSpeed(int32_t b) { g_camOptions.thirdPersonVerticalSpeed = SpeedOfByte(b); }
void SetThirdPersonHorizontalSpeed(int32_t b) { g_camOptions.thirdPersonHorizontalSpeed = SpeedOfByte(b); }
void SetFirstPersonVerticalSpeed(int32_t b) { g_camOptions.firstPersonVerticalSpeed = SpeedOfByte(b); }
void SetFirstPersonHorizontalSpeed(int32_t b) { g_camOptions.firstPersonHorizontalSpeed = SpeedOfByte(b); }
float GetThirdPersonVerticalSpeed() { return g_camOptions.thirdPersonVerticalSpeed; }
float GetThirdPersonHorizontalSpeed() { return g_camOptions.thirdPersonHorizontalSpeed; }
float GetFirstPersonVerticalSpeed() { return g_camOptions.firstPersonVerticalSpeed; }
float GetFirstPersonHorizontalSpeed() { return g_camOptions.firstPersonHorizontalSpeed; }

void SetFirstPersonScale(int32_t b)
{
    const float scale = (static_cast<float>(b) - kOptionNeutralByte) / kOptionSpeedSpan / 3.0f + 1.0f;
    g_camOptions.firstPersonScale = std::clamp(scale, kCamScaleMin, kCamScaleMax);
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

void ResetCameraOptions()
{
    g_camOptions = CameraOptionValues{};
}

}  // namespace Game::Camera
