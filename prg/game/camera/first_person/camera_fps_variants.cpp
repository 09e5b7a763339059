#include "game/camera/first_person/camera_fps_variants.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "game/camera/camera_input.h"
#include "game/camera/camera_manager.h"
#include "game/camera/camera_options.h"
#include "character/camera/camera_request.h"
#include "game/camera/camera_tuning.h"
#include "character/target_set/target_entry.h"
#include "character/target_set/target_set.h"
#include "game/player/player_aim.h"
#include "game/player/player_object.h"

namespace Game::Camera {
namespace {

// The joint of the player's model the grasped view looks from.
constexpr int32_t kGraspEyeJoint = 12;
// The look point on the grasper when its joint is unknown.
constexpr Math::Vector4 kGraspDefaultPoint{0.0f, 3.0f, 0.0f, 0.0f};
// The grasped roll: 3 degrees a frame at factor 1, at a fixed ramp rate.
constexpr float kGraspRollSpeed = 0.05235988f;
constexpr float kGraspRollRate = 0.12f;
// The down view's roll speed in radians per frame.
constexpr float kDownRollSpeed = 0.052f;
constexpr float kVariantTargetNudge = 0.01f;

// The matrix of joint n of a character's model; the world matrix for a
// joint the model does not have.
Math::Matrix44 VariantJointMatrix(const Character::CharacterObject& c, int32_t n)
{
    Math::Matrix44 m = c.GetWorldMatrix();
    if (n >= 0)
        Character::ReadJointMatrix(Character::ModelOf(c), n, &m);
    return m;
}

void SetUpFirstPersonView(qmgl::CCamera* view, const Math::Vector4& eyeOffset, const Math::Vector4& lookAtOffset,
                          float fov)
{
    const FirstPersonPlacement entry = FirstPersonEntryView(eyeOffset, lookAtOffset);
    Math::Vector4 target = entry.target;
    if (target.x == entry.eye.x && target.y == entry.eye.y && target.z == entry.eye.z)
        target.z += kVariantTargetNudge;
    view->Setup(entry.eye, target, kFirstPersonUp, 0.0f, fov, CameraManager::GetNearClip(),
                CameraManager::GetFarClip(), kCameraAspect, 0.0f);
}

const DownFpsCameraParam& DownRecord(const Player::PlayerObject* o, const Character::CharacterObject* c)
{
    if (c == nullptr)
        return GetDownFpsCameraParam(0);
    const bool finder = o != nullptr && o->IsInDownFinderMotion();
    const bool setA = o != nullptr && o->IsInDownMotionOfSetA();
    const bool setB = o != nullptr && o->IsInDownMotionOfSetB();
    return GetDownFpsCameraParam(ChooseDownFpsRecord(finder, setA, setB, c->animation.IsMotionKind15()));
}

}  // namespace

Character::CharacterObject* GetGraspingCharacter(const Character::CharacterObject* c)
{
    if (c == nullptr)
        return nullptr;
    const Character::ActLink& link = const_cast<Character::CharacterObject*>(c)->GetActLink();
    if (link.partner == nullptr || link.linked == 0 || link.attackerSide != 0)
        return nullptr;
    return link.partner;
}

GameCameraGraspFps::GameCameraGraspFps() : GameCamera(kCameraModeGraspFps) {}

void GameCameraGraspFps::PlaceFromGrasp(const Character::CharacterObject* c, const Character::CharacterObject* g)
{
    GraspFpsCameraParam& r = GetGraspFpsCameraParam();
    const Character::ActLink& link = const_cast<Character::CharacterObject*>(c)->GetActLink();
    r.lookAtObjectId = link.forcedTargetId;
    r.lookAtOffset = link.forcedTargetPosition;
    r.eyeOffset = link.graspOffset;
    const Math::Matrix44 h = VariantJointMatrix(*c, kGraspEyeJoint);
    Math::Vector4 q = kGraspDefaultPoint;
    int32_t n = r.lookAtObjectId;
    if (n < 0 || Character::FindModelJoint(Character::ModelOf(*g), n) < 0) {
        n = -1;
        if (const Battle::TargetEntry* first = g->targetSet.GetEntry(0)) {
            n = first->GetId();
            q = first->GetOffset();
        }
    }
    const Math::Matrix44 k = VariantJointMatrix(*g, n);
    goal.eye = CarryPoint(h, r.eyeOffset);
    goal.eye.w = 1.0f;
    goal.target = CarryPoint(k, Math::Vector4{q.x + r.lookAtOffset.x, q.y + r.lookAtOffset.y,
                                              q.z + r.lookAtOffset.z, 1.0f});
}

void GameCameraGraspFps::Enter(const qmgl::CCamera* previous, const CameraRequest& request)
{
    GameCamera::Enter(previous, request);
    const GraspFpsCameraParam& r = GetGraspFpsCameraParam();
    fov = r.fov * kDegToRad;
    roll = rollSum = rollVelocity = 0.0f;
    const Character::CharacterObject* c = Character::GetPlayerCharacter();
    if (const Character::CharacterObject* g = GetGraspingCharacter(c)) {
        PlaceFromGrasp(c, g);
        goal.fov = fov;
        goal.roll = roll;
    }
    goal.Solve(kSolveAngles);
    snapToGoal = true;
    SetUpFirstPersonView(&view, r.eyeOffset, r.lookAtOffset, fov);
}

void GameCameraGraspFps::Update(bool paused)
{
    if (paused)
        return;
    const Character::CharacterObject* c = Character::GetPlayerCharacter();
    if (c == nullptr) {
        snapToGoal = true;
        return;
    }
    Player::PlayerObject* o = Player::GetPlayerObject();
    const GraspFpsCameraParam& r = GetGraspFpsCameraParam();
    const bool lockOn = o != nullptr && o->IsFinderLockOnMode();
    const float rollSpeed = CameraSpeedFactor(GetFirstPersonHorizontalSpeed()) * kGraspRollSpeed;
    if (RampFirstPersonTurn(ReadRollInput(), lockOn, rollSpeed, kGraspRollRate, &rollVelocity))
        rollSum += rollVelocity;
    roll = rollSum;
    fov = StepFirstPersonFov(fov, lockOn, r.fovSpeed * kDegToRad, r.lockonFov * kDegToRad, r.fov * kDegToRad);
    if (const Character::CharacterObject* g = GetGraspingCharacter(c)) {
        PlaceFromGrasp(c, g);
        if (o != nullptr) {
            o->SetFinderRoll(roll);
            o->SetFinderRollOffset(0.0f);
        }
        goal.fov = fov;
        goal.roll = 0.0f;
        goal.Solve(kSolveAngles);
    }
    // The stick is not read: a grasped view cannot be turned.
    snapToGoal = true;
}

int32_t ChooseDownFpsRecord(bool downFinderMotion, bool setA, bool setB, bool motionKind15)
{
    if (downFinderMotion || setB)
        return 2;
    if (setA)
        return 3;
    return motionKind15 ? 1 : 0;
}

GameCameraDownFps::GameCameraDownFps() : GameCamera(kCameraModeDownFps) {}

void GameCameraDownFps::Enter(const qmgl::CCamera* previous, const CameraRequest& request)
{
    CameraSensorPad::Clear();
    GameCamera::Enter(previous, request);
    const Player::PlayerObject* o = Player::GetPlayerObject();
    const Character::CharacterObject* c = Character::GetPlayerCharacter();
    const DownFpsCameraParam& r = DownRecord(o, c);
    if (c != nullptr)
        basis = c->GetWorldMatrix();
    pitchTotal = sensorPitch = pitch = roll = rollSum = rollVelocity = 0.0f;
    // accelCounter and the yaw and pitch velocities carry over from the
    // last run; they drop to 0 at the first frame without input.
    fov = r.fov * kDegToRad;
    SetFirstPersonEntryGoal(this, r.eyeOffset, r.lookAtOffset, fov);
    snapToGoal = true;
    SetUpFirstPersonView(&view, r.eyeOffset, r.lookAtOffset, fov);
}

void GameCameraDownFps::Update(bool paused)
{
    if (paused)
        return;
    const Character::CharacterObject* c = Character::GetPlayerCharacter();
    if (c == nullptr)
        return;
    const Math::Vector4 position = c->GetWorldMatrix().r[3];
    basis.r[3] = position;
    Player::PlayerObject* o = Player::GetPlayerObject();
    const DownFpsCameraParam& r = DownRecord(o, c);
    CameraSensorPad::Update(o);
    FirstPersonStick stick = ReadFirstPersonStick();
    const bool sensorMode = Player::GetControlTypeOption() != 0;
    const float k = FirstPersonSensorScale(sensorMode);
    const bool fast = IsCameraActionHeld(kFirstPersonHighSpeedAction);
    const bool lockOn = o != nullptr && o->IsFinderLockOnMode();
    const bool sensorActive = o != nullptr && o->IsSensorActive();
    const float rate = FirstPersonRate(stick, &accelCounter, r.accelRate1, r.accelRate2, r.accelChangeFrame, fast);
    const float yawSpeed = FirstPersonSpeed(r.yawSpeed, GetFirstPersonHorizontalSpeed(), r.highSpeedRate, fast);
    if (RampFirstPersonTurn(stick.x, lockOn, yawSpeed, rate, &yawVelocity) && o != nullptr)
        o->AddLookYaw(-yawVelocity);
    // The turn relative to the view's own forward; the look yaw is held
    // within yawMax of the body while the sensor is live.
    Math::Vector4 f = basis.r[2];
    const float look = sensorMode ? sensorSum[1] : (o != nullptr ? o->GetLookYaw() : 0.0f);
    float d = 0.0f;
    if (!sensorMode || sensorActive)
        d = WrapToHalfTurns(look - HeadingFromZ(f));
    const float e = sensorActive ? WrapToHalfTurns(look - HeadingFromZ(c->GetWorldMatrix().r[2])) : 0.0f;
    const float limit = r.yawMax * kDegToRad;
    if (e > limit) {
        if (o != nullptr)
            o->AddLookYaw(-(e - limit));
        d -= e - limit;
    } else if (e < -limit) {
        if (o != nullptr)
            o->AddLookYaw(-(e + limit));
        d -= e + limit;
    }
    f = TurnAboutY(f, FirstPersonBodyTurn(d, yawSpeed * k));
    if (RampFirstPersonTurn(ReadRollInput(), lockOn, kDownRollSpeed, rate, &rollVelocity))
        rollSum += rollVelocity;
    roll = rollSum;
    fov = StepFirstPersonFov(fov, lockOn, r.fovSpeed * kDegToRad, r.lockonFov * kDegToRad, r.fov * kDegToRad);
    basis = BasisAt(f, position);
    const float pitchSpeed = FirstPersonSpeed(r.pitchSpeed, GetFirstPersonVerticalSpeed(), r.highSpeedRate, fast);
    StepFirstPersonPitch(FirstPersonPitchInput{stick.y, rate, pitchSpeed, r.pitchMax * kDegToRad, k, sensorSum[0],
                                               sensorMode, lockOn},
                         this);
    // The eye sits at the offset in the basis; only the look is pitched.
    const auto place = [&]() {
        goal.eye = CarryPoint(basis, r.eyeOffset);
        goal.eye.w = 1.0f;
        Math::Matrix44 at = basis;
        at.r[3] = goal.eye;
        goal.target = PlaceFirstPerson(at, Math::Vector4{}, Math::Vector4{}, r.lookAtOffset, pitchTotal).target;
    };
    place();
    ShowFirstPersonGoal(this, o, roll, fov);
    float g = 0.0f;
    if (TakeFirstPersonAimTurn(this, o, position, sensorMode, this, &g)) {
        basis = BasisAt(TurnAboutY(basis.r[2], g), position);
        const Math::Vector4 keptEye = goal.eye;
        place();
        goal.eye = keptEye;
    }
    goal.Solve(kSolveAngles);
    snapToGoal = true;
}

}  // namespace Game::Camera
