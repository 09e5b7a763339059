// Game::Camera::CameraOrbit: one view told two ways, as points (eye and
// target) and as angles around the target, kept consistent by Solve; and
// the per-frame glide helpers that move a shown value toward a wanted one.
//
// Conventions: radians; pitch is negative when the eye is above the target;
// the direction (sin yaw cos pitch, -sin pitch, cos yaw cos pitch) points
// from the target to the eye. Thread rules: none (plain values).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Camera {

constexpr float kCameraPi = 3.1415927f;
constexpr float kCameraTwoPi = 6.2831855f;

// Solve kinds.
constexpr int32_t kSolveAngles = 0;  // angles and distance from the points
constexpr int32_t kSolveEye = 1;     // eye from target, angles and distance
constexpr int32_t kSolveTarget = 2;  // target from eye, angles and distance

struct CameraOrbit {
    Math::Vector4 eye;
    Math::Vector4 target;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float distance = 0.0f;
    float fov = 0.0f;
    float roll = 0.0f;

    // Any other kind does nothing.
    void Solve(int32_t kind);
    // The unit-ish direction from the target to the eye.
    Math::Vector4 Direction() const;
};

// a - floor(a / 2pi) x 2pi, in [0, 2pi).
float WrapAngle(float a);

// Closes the gap beyond the dead zone by 1/rate of itself, at most `max`; a
// rate below 1 leaves the value.
float Approach(float current, float goal, float deadZone, float rate, float max);
// The same on angles, the short way round; answers a value in [0, 2pi)
// (unchanged when the rate is below 1 or the two are equal).
float ApproachAngle(float current, float goal, float deadZone, float rate, float max);

}  // namespace Game::Camera
