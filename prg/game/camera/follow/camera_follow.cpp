#include "game/camera/follow/camera_follow.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "game/camera/camera_game_camera.h"
#include "game/camera/camera_input.h"
#include "game/camera/camera_options.h"
#include "character/camera/camera_orbit.h"
#include "game/camera/camera_tuning.h"
#include "game/player/player_object.h"
#include "system/milestone_report.h"

namespace Game::Camera {
namespace {

constexpr float kFollowShort = 1.1920929e-05f;
// Travel that lets the height rule ease the pitch, in cm.
constexpr float kFollowHeightTravel = 1.0f;
constexpr float kFollowHeightDivisor = 16.0f;
constexpr float kFollowHeightStepShare = 0.25f;
constexpr float kFollowAngleDeadZone = 0.0017453292f;  // 0.1 degree
constexpr float kFollowRollRate = 72.0f;
// Beyond this deflection the stick counts as manual control.
constexpr float kFollowStickManual = 0.01f;

}  // namespace

CameraMotionClass GetCameraMotionClass(const Character::CharacterObject* c)
{
    if (c == nullptr)
        return kMotionClassNone;
    if (c->animation.IsMotionKind0Or10())
        return kMotionClassStand;
    if (c->animation.IsMotionKind8To9Or14())
        return kMotionClassLow;
    if (c->animation.IsMotionKind15())
        return kMotionClassFrozen;
    return kMotionClassNone;
}

float HeadingFromX(float x, float z)
{
    const float squared = x * x + z * z;
    if (squared >= kFollowShort) {
        const float length = std::sqrt(squared);
        x /= length;
        z /= length;
    }
    const float h = std::acos(std::clamp(x, -1.0f, 1.0f));
    return z < 0.0f ? -h : h;
}

Math::Vector4 OrbitDirection(float pitch, float heading)
{
    const float cp = std::cos(pitch);
    Math::Vector4 d{cp * std::cos(heading), std::sin(pitch), cp * std::sin(heading), 0.0f};
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    if (squared >= kFollowShort) {
        const float length = std::sqrt(squared);
        d = Math::Vector4{d.x / length, d.y / length, d.z / length, 0.0f};
    }
    return d;
}

float WrapHalfTurn(float a)
{
    if (a > kCameraPi)
        return a - kCameraTwoPi;
    if (a <= -kCameraPi)
        return a + kCameraTwoPi;
    return a;
}

float StepToward(float value, float goal, float step)
{
    if (value < goal)
        return std::min(value + step, goal);
    if (value > goal)
        return std::max(value - step, goal);
    return value;
}

float NearestTurn(float goal, float reference)
{
    if (goal - reference > kCameraPi)
        return goal - kCameraTwoPi;
    if (reference - goal > kCameraPi)
        return goal + kCameraTwoPi;
    return goal;
}

Math::Vector4 CenterAbove(const Math::Matrix44& m, const Math::Vector4& o, float heightScale)
{
    const float y = o.y * heightScale;
    return Math::Vector4{m.r[3].x + m.r[0].x * o.x + m.r[1].x * y + m.r[2].x * o.z,
                         m.r[3].y + m.r[0].y * o.x + m.r[1].y * y + m.r[2].y * o.z,
                         m.r[3].z + m.r[0].z * o.x + m.r[1].z * y + m.r[2].z * o.z,
                         m.r[3].w + m.r[0].w * o.x + m.r[1].w * y + m.r[2].w * o.z};
}

FollowShape ShapeOf(const WalkCameraParam& r)
{
    return FollowShape{r.pitchDefault,     r.pitchMax,       r.pitchMin,         r.cameraRadius,
                       r.cameraRadiusUp,   r.cameraRadiusDown, r.pitchPosOffsetUp, r.pitchPosOffsetDown,
                       r.offsetHorizon,    r.offsetHorizonUp,  r.offsetHorizonDown};
}

FollowShape ShapeOf(const RunCameraParam& r)
{
    return FollowShape{r.pitchDefault,     r.pitchMax,       r.pitchMin,         r.cameraRadius,
                       r.cameraRadiusUp,   r.cameraRadiusDown, r.pitchPosOffsetUp, r.pitchPosOffsetDown,
                       r.offsetHorizon,    r.offsetHorizonUp,  r.offsetHorizonDown};
}

float PlaceFollowGoal(const Math::Vector4& center, float pitch, float yaw, const FollowShape& s, CameraOrbit* goal)
{
    const float p0 = s.pitchDefault * kDegToRad;
    const Math::Vector4 d = OrbitDirection(pitch, yaw);
    const Math::Vector4 d0 = OrbitDirection(p0, yaw);
    float radius, lift, horizon;
    if (pitch >= p0) {
        // A limit on the default pitch (the pages allow it) leaves t at 0:
        // the default pitch's values, not a division by zero.
        const float span = s.pitchMax * kDegToRad - p0;
        const float t = span != 0.0f ? (pitch - p0) / span : 0.0f;
        radius = s.cameraRadius + (s.cameraRadiusUp - s.cameraRadius) * t;
        lift = s.pitchPosOffsetUp;
        horizon = s.offsetHorizon + (s.offsetHorizonUp - s.offsetHorizon) * t;
    } else {
        const float span = s.pitchMin * kDegToRad - p0;
        const float t = span != 0.0f ? (pitch - p0) / span : 0.0f;
        radius = s.cameraRadius + (s.cameraRadiusDown - s.cameraRadius) * t;
        lift = s.pitchPosOffsetDown;
        horizon = s.offsetHorizon + (s.offsetHorizonDown - s.offsetHorizon) * t;
    }
    const Math::Vector4 target{center.x - lift * d0.x + lift * d.x, center.y - lift * d0.y + lift * d.y,
                               center.z - lift * d0.z + lift * d.z, center.w};
    const Math::Vector4 eye{target.x + radius * d.x, target.y + radius * d.y, target.z + radius * d.z, center.w};
    // side = (target - eye) x (0, 1, 0)
    const float fx = target.x - eye.x, fz = target.z - eye.z;
    Math::Vector4 side{-fz, 0.0f, fx, 0.0f};
    const float squared = side.x * side.x + side.z * side.z;
    if (squared >= kFollowShort) {
        const float length = std::sqrt(squared);
        side = Math::Vector4{side.x / length, 0.0f, side.z / length, 0.0f};
    }
    goal->eye = Math::Vector4{eye.x + horizon * side.x, eye.y, eye.z + horizon * side.z, eye.w};
    goal->target = Math::Vector4{target.x + horizon * side.x, target.y, target.z + horizon * side.z, target.w};
    goal->Solve(kSolveAngles);
    return radius;
}

float FollowHeightPitch(float pitch, const Math::Vector4& d, const FollowHeightRule& r)
{
    const float def = r.pitchDefault * kDegToRad;
    float limit;
    if (d.y >= 0.0f)
        limit = std::max(r.offsetMin * kDegToRad, def - r.moveUp * kDegToRad * d.y);
    else
        limit = std::min(r.offsetMax * kDegToRad, def - r.moveDown * kDegToRad * d.y);
    if (std::sqrt(d.x * d.x + d.z * d.z) <= kFollowHeightTravel)
        return pitch;
    const float q = kFollowHeightStepShare * r.pitchSpeed;
    return Approach(pitch, limit, q, kFollowHeightDivisor, q);
}

template <class R>
FollowHeightRule FollowRuleOf(const R& r)
{
    return FollowHeightRule{r.pitchDefault,      r.pitchDefaultOffsetMin, r.pitchDefaultOffsetMax,
                            r.moveUpPitchOffset, r.moveDownPitchOffset,   r.GetPitchSpeed()};
}

FollowHeightRule HeightRuleOf(const WalkCameraParam& r) { return FollowRuleOf(r); }
FollowHeightRule HeightRuleOf(const RunCameraParam& r) { return FollowRuleOf(r); }

float ClampFollowPitch(float pitch, float maxDegrees, float minDegrees)
{
    const float pitchMax = maxDegrees * kDegToRad;
    const float pitchMin = minDegrees * kDegToRad;
    if (pitch > pitchMax)
        return pitchMax;
    return pitch < pitchMin ? pitchMin : pitch;
}

FollowStick ReadFollowStick()
{
    const System::Input::StickVector raw = GetCameraStick(1);
    FollowStick s{raw.x, raw.y};
    if (GetThirdPersonInvertVertical())
        s.y = -s.y;
    if (GetThirdPersonInvertHorizontal())
        s.x = -s.x;
    return s;
}

bool IsFollowStickManual(const FollowStick& s)
{
    return std::fabs(s.x) > kFollowStickManual || std::fabs(s.y) > kFollowStickManual;
}

void FollowStickReport::Note(const char* camera, const FollowStick& stick)
{
    const bool manual = IsFollowStickManual(stick);
    if (manual && !turning)
        System::ReportMilestone("camera: the %s camera turns with the right stick", camera);
    turning = manual;
}

void SetFollowSettings(GameCamera* camera, const GameCameraFollowSettings& s)
{
    camera->followRate.eye = Math::Vector4{s.eyeDiv, s.eyeDiv, s.eyeDiv, 0.0f};
    camera->followRate.target = Math::Vector4{s.atDiv, s.atDiv, s.atDiv, 0.0f};
    camera->followRate.fov = s.fovRate;
    camera->followRate.roll = kFollowRollRate;
    camera->deadZone.eye = Math::Vector4{s.eyeLimit, s.eyeLimit, s.eyeLimit, 0.0f};
    camera->deadZone.target = Math::Vector4{s.atLimit, s.atLimit, s.atLimit, 0.0f};
    camera->deadZone.fov = kFollowAngleDeadZone;
    camera->deadZone.roll = kFollowAngleDeadZone;
    camera->followKind = kFollowPoints;
}

int32_t GetPlayerCharacterType(const Player::PlayerObject* object)
{
    if (object == nullptr || object->GetCharacter() == nullptr)
        return 0;
    return object->GetCharacter()->GetType();
}

}  // namespace Game::Camera
