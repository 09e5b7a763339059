#include "game/camera/follow/camera_walk.h"

#include <cmath>

#include "character/character_manager.h"
#include "game/camera/camera_input.h"
#include "game/camera/camera_options.h"
#include "character/camera/camera_request.h"
#include "game/camera/camera_tuning.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/basis.h"

namespace Game::Camera {
namespace {

constexpr int32_t kWalkResetAction = 38;
// Beyond this deflection the stick counts toward the faster ramp.
constexpr float kWalkStickFast = 0.9f;
constexpr float kWalkShortDirection = 1.1920929e-05f;
// The centre-height factors of player kind 3 (with and without the zone
// camera flag).
constexpr float kWalkKind3ZoneFactor = 0.75f;
constexpr float kWalkKind3Factor = 0.88f;
// While an action code is set, the fov of these look-at records (type 5
// uses the second) and this fov follow rate.
constexpr int32_t kWalkActionLookatRecord = 1;
constexpr int32_t kWalkActionLookatRecordType5 = 3;
constexpr int32_t kWalkType5 = 5;
constexpr float kWalkActionFovRate = 20.0f;
constexpr float kWalkFovRate = 24.0f;

struct WalkContext {
    Player::PlayerObject* object;
    Character::CharacterObject* character;
    int32_t record;
};

WalkContext WalkSituation()
{
    WalkContext c{Player::GetPlayerObject(), Character::GetPlayerCharacter(), 0};
    const bool wet = c.object != nullptr && c.object->GetWetLevel();
    const bool zone = c.object != nullptr && c.object->GetZoneCameraFlag();
    c.record = ChooseWalkRecord(wet, GetCameraMotionClass(c.character), zone);
    return c;
}

float WalkHeightScale(const Player::PlayerObject* object)
{
    const float rate = object != nullptr ? GetStandHeightRate(GetPlayerCharacterType(object)).rate : 1.0f;
    return rate * WalkCenterHeightFactor(object);
}

// The heading of the negated facing direction the player object keeps.
float WalkBehindFacing(const Player::PlayerObject* object)
{
    const Math::Vector4& f = object->GetTurnTarget();
    return HeadingFromX(-f.x, -f.z);
}

bool WalkFrozen(const Character::CharacterObject* character)
{
    return GetCameraMotionClass(character) == kMotionClassFrozen;
}

}  // namespace

int32_t ChooseWalkRecord(bool wet, CameraMotionClass motion, bool zoneCameraFlag)
{
    if (wet)
        return motion == kMotionClassStand ? 2 : 3;
    switch (motion) {
    case kMotionClassStand:
        return zoneCameraFlag ? 4 : 0;
    case kMotionClassLow:
        return 6;
    case kMotionClassFrozen:
        return 7;
    default:
        return zoneCameraFlag ? 5 : 1;
    }
}

float WalkCenterHeightFactor(const Player::PlayerObject* o)
{
    if (o == nullptr || o->GetCharacterKind() != 3)
        return 1.0f;
    if (o->IsSearchBlocked() || (o->IsLookActionActive() && !o->IsActionCodeAbove34()))
        return o->GetZoneCameraFlag() ? kWalkKind3ZoneFactor : kWalkKind3Factor;
    return 1.0f;
}

GameCameraWalk::GameCameraWalk() : GameCamera(kCameraModeWalk) {}

void GameCameraWalk::Enter(const qmgl::CCamera* previous, const CameraRequest& request)
{
    AttachToStage(current.eye);
    GameCamera::Enter(previous, request);
    const WalkContext c = WalkSituation();
    const WalkCameraParam& r = GetWalkCameraParam(c.record);
    accelCounter = 0;
    yawVelocity = 0.0f;
    pitchVelocity = 0.0f;
    const float scale = WalkHeightScale(c.object);
    goal.fov = r.fov * kDegToRad;
    const bool blend = previous != nullptr && request.blendFromPrevious;
    if (blend)
        TakePreviousView(*previous);
    snapToGoal = !blend;
    yaw = 0.0f;
    pitch = r.pitchDefault * kDegToRad;
    radius = r.cameraRadius;
    if (c.character != nullptr) {
        const Math::Matrix44& w = c.character->GetWorldMatrix();
        resetting = 0;
        if (blend && !request.restart) {
            // Continue from the previous view: the centre in the frame of
            // its viewing direction, the heading behind that direction.
            Math::Vector4 v{previous->target.x - previous->eye.x, previous->target.y - previous->eye.y,
                            previous->target.z - previous->eye.z, 0.0f};
            const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
            if (squared >= kWalkShortDirection) {
                const float length = std::sqrt(squared);
                v = Math::Vector4{v.x / length, v.y / length, v.z / length, 0.0f};
            }
            Math::Matrix44 b;
            qmx::math::MakeBasisFromDirection(&b, v);
            b.r[3] = w.r[3];
            center = CenterAbove(b, r.centerOffset, scale);
            yaw = HeadingFromX(-v.x, -v.z);
        } else {
            center = CenterAbove(w, r.centerOffset, scale);
            yaw = HeadingFromX(-w.r[2].x, -w.r[2].z);
        }
        previousCenter = center;
    }
    const Math::Vector4 d = OrbitDirection(pitch, yaw);
    goal.eye = Math::Vector4{center.x + radius * d.x, center.y + radius * d.y, center.z + radius * d.z, center.w};
    goal.target = center;
    goal.Solve(kSolveAngles);
    manualControl = false;
}

void GameCameraWalk::Leave(GameCamera* next)
{
    Detach();
    GameCamera::Leave(next);
}

void GameCameraWalk::Update(bool paused)
{
    manualControl = false;
    if (paused)
        return;
    const WalkContext c = WalkSituation();
    const WalkCameraParam& r = GetWalkCameraParam(c.record);
    if (c.character == nullptr) {
        UpdateFieldOfView();
        return;
    }
    Player::PlayerObject* o = c.object;
    previousCenter = center;
    center = CenterAbove(c.character->GetWorldMatrix(), r.centerOffset, WalkHeightScale(o));
    const bool locked = o != nullptr && o->IsLookActionActive();
    const bool resetAsked = IsCameraActionPressed(kWalkResetAction) || (o != nullptr && o->GetCameraResetRequest());
    if (resetAsked) {
        if (resetting == 0) {
            resetting = 1;
            resetPitch = r.pitchDefault * kDegToRad;
            resetYaw = o != nullptr ? WalkBehindFacing(o) : yaw;
        }
        if (o != nullptr)
            o->SetCameraResetRequest(0);
    } else if (locked) {
        resetYaw = WalkBehindFacing(o);
    }
    const Math::Vector4 d{center.x - previousCenter.x, center.y - previousCenter.y, center.z - previousCenter.z,
                          0.0f};
    if (resetting != 0) {
        const float step = r.resetSpeed * kDegToRad;
        pitch = StepToward(pitch, resetPitch, step);
        yaw = StepToward(yaw, NearestTurn(resetYaw, yaw), step);
        if (pitch == resetPitch && yaw == resetYaw)
            resetting = 0;
    } else {
        yaw += r.yawRevision * (std::sin(yaw) * d.x - std::cos(yaw) * d.z);
        FollowStick stick = ReadFollowStick();
        if (WalkFrozen(c.character))
            stick = FollowStick{0.0f, 0.0f};
        float rate = r.accelRate1;
        if (std::fabs(stick.x) > kWalkStickFast || std::fabs(stick.y) > kWalkStickFast) {
            if (accelCounter < r.accelChangeFrame)
                ++accelCounter;
            else
                rate = r.accelRate2;
        } else {
            accelCounter = 0;
        }
        if (locked) {
            yaw = resetYaw;
            yawVelocity = 0.0f;
        } else if (stick.x == 0.0f) {
            yawVelocity = 0.0f;
        } else {
            const float v = r.yawSpeed * kDegToRad * CameraSpeedFactor(GetThirdPersonHorizontalSpeed()) * stick.x;
            yawVelocity = CameraRamp(stick.x, v, rate, yawVelocity);
            yaw += yawVelocity;
        }
        if (stick.y == 0.0f) {
            pitchVelocity = 0.0f;
        } else {
            pitchVelocity = CameraRamp(stick.y, r.GetPitchSpeed() * stick.y, rate, pitchVelocity);
            pitch -= pitchVelocity;
        }
        pitch = ClampFollowPitch(pitch, r.pitchMax, r.pitchMin);
        manualControl = IsFollowStickManual(stick);
        stickReport.Note("walk", stick);
        pitch = FollowHeightPitch(pitch, d, HeightRuleOf(r));
    }
    yaw = WrapHalfTurn(yaw);
    radius = PlaceFollowGoal(center, pitch, yaw, ShapeOf(r), &goal);
    SetFollowSettings(this, GameCameraFollowSettings{r.interpolateEyeDiv, r.interpolateAtDiv, r.interpolateEyeLimit,
                                                     r.interpolateAtLimit, kWalkFovRate});
    UpdateFieldOfView();
}

void GameCameraWalk::UpdateFieldOfView()
{
    const WalkContext c = WalkSituation();
    float fovDegrees = GetWalkCameraParam(c.record).fov;
    followRate.fov = kWalkFovRate;
    const Player::PlayerObject* o = c.object;
    if (o != nullptr && (o->IsActionCodeInFirstRange() || o->IsActionCodeAbove34())) {
        const bool type5 = c.character != nullptr && c.character->GetType() == kWalkType5;
        fovDegrees = GetLookatCameraParam(type5 ? kWalkActionLookatRecordType5 : kWalkActionLookatRecord).fov;
        followRate.fov = kWalkActionFovRate;
    }
    goal.fov = fovDegrees * kDegToRad;
}

void GameCameraWalk::PostCollision()
{
    if (WalkFrozen(Character::GetPlayerCharacter()))
        return;
    if (Correct(&output))
        CommitView();
}

void GameCameraWalk::ApplyView()
{
    GameCamera::ApplyView();
    if (!WalkFrozen(Character::GetPlayerCharacter()))
        Probe(output.eye, nullptr);
}

}  // namespace Game::Camera
