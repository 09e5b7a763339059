// What the follow cameras (Walk, Run, Lookat) share: their angle
// conventions, the player's motion class, the centre above the character
// and the follow placement that turns centre, pitch and heading into a goal
// orbit with a pitch-dependent radius, lift and side shift.
//
// Conventions: the heading of (x, z) is measured from +X toward +Z; the
// orbit direction of pitch p and heading h is (cos p cos h, sin p,
// cos p sin h), so a positive pitch puts the eye above the centre.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}
namespace Game::Player {
class PlayerObject;
}

namespace Game::Camera {

struct CameraOrbit;
struct WalkCameraParam;
struct RunCameraParam;

// The motion kinds the follow cameras tell apart.
enum CameraMotionClass : int32_t {
    kMotionClassNone = 0,    // no character, or any other kind
    kMotionClassStand = 1,   // kinds 0 and 10
    kMotionClassLow = 2,     // kinds 8, 9 and 14
    kMotionClassFrozen = 3,  // kind 15
};
CameraMotionClass GetCameraMotionClass(const Character::CharacterObject* character);

// The signed angle of (x, z) from +X (normalised first unless very short).
float HeadingFromX(float x, float z);
Math::Vector4 OrbitDirection(float pitch, float heading);
// Wraps once into (-pi, pi].
float WrapHalfTurn(float a);
// Steps `value` toward `goal` by at most `step`, stopping on it.
float StepToward(float value, float goal, float step);
// Brings `goal` within pi of `reference` by one turn.
float NearestTurn(float goal, float reference);

// P + X o.x + Y (o.y heightScale) + Z o.z with the character's rows.
Math::Vector4 CenterAbove(const Math::Matrix44& world, const Math::Vector4& offset, float heightScale);

// The record values the follow placement reads.
struct FollowShape {
    float pitchDefault;  // degrees, as all three pitches
    float pitchMax;
    float pitchMin;
    float cameraRadius, cameraRadiusUp, cameraRadiusDown;
    float pitchPosOffsetUp, pitchPosOffsetDown;
    float offsetHorizon, offsetHorizonUp, offsetHorizonDown;
};
FollowShape ShapeOf(const WalkCameraParam& r);
FollowShape ShapeOf(const RunCameraParam& r);

// Writes the goal's eye and target (solved with kind 0); answers the radius.
float PlaceFollowGoal(const Math::Vector4& center, float pitch, float yaw, const FollowShape& shape,
                      CameraOrbit* goal);

// The default pitch that height changes ask for, eased into `pitch` only
// after more than 1 cm of horizontal travel (d = centre - previous centre).
struct FollowHeightRule {
    float pitchDefault, offsetMin, offsetMax;  // degrees
    float moveUp, moveDown;                    // degrees per cm
    float pitchSpeed;                          // rad per frame
};
float FollowHeightPitch(float pitch, const Math::Vector4& d, const FollowHeightRule& rule);
FollowHeightRule HeightRuleOf(const WalkCameraParam& r);
FollowHeightRule HeightRuleOf(const RunCameraParam& r);
// The pitch clamped to the record's limits (degrees), the maximum first.
float ClampFollowPitch(float pitch, float maxDegrees, float minDegrees);

// The right stick (dead zone, input locks) with the third-person inverts.
struct FollowStick {
    float x;
    float y;
};
FollowStick ReadFollowStick();
// More than a hair's deflection on either axis.
bool IsFollowStickManual(const FollowStick& stick);
// Tells the log when the stick starts to turn a follow camera (named
// "walk", "run"), once for each turn; the camera's own manual flag is reset
// every update, so the turn is remembered here.
struct FollowStickReport {
    bool turning = false;
    void Note(const char* camera, const FollowStick& stick);
};

// The follow settings of the follow cameras: eye and target divisors and
// limits, fov and roll rates, dead zones of 0.1 degree, followKind 0.
struct GameCameraFollowSettings {
    float eyeDiv, atDiv, eyeLimit, atLimit, fovRate;
};
class GameCamera;
void SetFollowSettings(GameCamera* camera, const GameCameraFollowSettings& s);

// The character type of the player object's character (0 without one).
int32_t GetPlayerCharacterType(const Player::PlayerObject* object);

}  // namespace Game::Camera
