// The camera options of the options menu as the player cameras read them:
// four invert flags, four stick speeds and the first-person scale. The
// options code hands over the bytes of its option record (7-14 and 31);
// each setter keeps the value the byte stands for.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Camera {

// The option-record bytes the camera options come from.
constexpr int32_t kOptionByteThirdInvertVertical = 7;
constexpr int32_t kOptionByteThirdInvertHorizontal = 8;
constexpr int32_t kOptionByteFirstInvertVertical = 9;
constexpr int32_t kOptionByteFirstInvertHorizontal = 10;
constexpr int32_t kOptionByteThirdVerticalSpeed = 11;
constexpr int32_t kOptionByteThirdHorizontalSpeed = 12;
constexpr int32_t kOptionByteFirstVerticalSpeed = 13;
constexpr int32_t kOptionByteFirstHorizontalSpeed = 14;
constexpr int32_t kOptionByteFirstPersonScale = 31;
constexpr int32_t kCameraOptionRecordBytes = 32;

// Flags: any non-zero byte sets them.
void SetThirdPersonInvertVertical(int32_t optionByte);
void SetThirdPersonInvertHorizontal(int32_t optionByte);
void SetFirstPersonInvertVertical(int32_t optionByte);
void SetFirstPersonInvertHorizontal(int32_t optionByte);
bool GetThirdPersonInvertVertical();
bool GetThirdPersonInvertHorizontal();
bool GetFirstPersonInvertVertical();
bool GetFirstPersonInvertHorizontal();

// Speeds: (byte - 20) / 20 clamped to [-1, 1].
void SetThirdPersonVerticalSpeed(int32_t optionByte);
void SetThirdPersonHorizontalSpeed(int32_t optionByte);
void SetFirstPersonVerticalSpeed(int32_t optionByte);
void SetFirstPersonHorizontalSpeed(int32_t optionByte);
float GetThirdPersonVerticalSpeed();
float GetThirdPersonHorizontalSpeed();
float GetFirstPersonVerticalSpeed();
float GetFirstPersonHorizontalSpeed();

// (byte - 20) / 20 / 3 + 1 clamped to [2/3, 4/3]; 1.0 before it is set.
void SetFirstPersonScale(int32_t optionByte);
float GetFirstPersonScale();

// Calls the nine setters with bytes 7-14 and 31 of an option record.
void ApplyCameraOptionBytes(const uint8_t (&record)[kCameraOptionRecordBytes]);
// Back to the start-up values: flags false, speeds 0, scale 1.
void ResetCameraOptions();

}  // namespace Game::Camera
