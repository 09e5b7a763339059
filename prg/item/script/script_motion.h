// Item::ScriptMotion: the small rigid-body state an item script steers.
// Velocities and accelerations count per reference frame of 1/30 s; each
// step converts its time into reference frames, integrates the velocity
// (with gravity along -up and air friction) and the position by the
// trapezoid rule, and turns the rotation by the angular velocity.
//
// Rotations combine as Hamilton products step * rotation (and facing *
// rotation for the pose).
//
// Thread rules: owned by one item script; update thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Item {

// Seconds of one reference frame.
constexpr float kScriptReferenceFrame = 0.033333335f;
// A life time of this value never runs out.
constexpr float kScriptUnlimitedLife = 3.4028235e38f;
// Components strictly inside +-this count as zero.
constexpr float kScriptZeroEpsilon = 0.0011920929f;

struct ScriptMotion {
    float lifeTime = kScriptUnlimitedLife;
    float gravity = 0.0f;
    float airFriction = 0.0f;
    uint8_t directional = 0;
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 velocity{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 acceleration{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 angularVelocity{0.0f, 0.0f, 0.0f, 1.0f};

    // One step of dt seconds; false (nothing moved) once the life time is used up.
    bool Step(float dt);
    // The pose: rows 0-2 from the rotation (facing the velocity when
    // directional), row 3 the position with w = 1.
    Math::Matrix44 GetWorldMatrix() const;
    // Position and rotation from a matrix's last row and upper 3x3.
    void SetPose(const Math::Matrix44& matrix);
    void Reset() { *this = ScriptMotion{}; }
};

// The vector's x, y and z all count as zero.
bool IsNearlyZero(const Math::Vector4& v);

}  // namespace Item
