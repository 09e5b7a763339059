#include "game/camera/first_person/camera_fps.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "game/camera/camera_input.h"
#include "game/camera/camera_manager.h"
#include "game/camera/camera_options.h"
#include "character/camera/camera_request.h"
#include "game/camera/camera_tuning.h"
#include "game/player/player_aim.h"
#include "game/player/player_object.h"

namespace Game::Camera {
namespace {

// How far along a direction the initial aim point lies.
constexpr float kFpsAimReach = 1000.0f;
// The tangent length when the aim point is inside the eye's lateral offset.
constexpr float kFpsShortTangent = 0.1f;
// The dead zone of a smooth aim glide.
constexpr float kFpsAimGlideDeadZone = 0.001f;

}  // namespace

int32_t ChooseFpsRecord(const Player::PlayerObject* o)
{
    if (o == nullptr)
        return 0;
    if (o->GetCharacterKind() == 3)
        return 2;
    return o->IsSpecialChainActive() ? 1 : 0;
}

GameCameraFps::GameCameraFps() : GameCamera(kCameraModeFps) {}

void GameCameraFps::ComputeAimAngles(const Math::Matrix44& w, const Math::Vector4& position, const Math::Vector4& aim,
                                     float* heading, float* pitchOut)
{
    const Player::PlayerObject* o = Player::GetPlayerObject();
    const FpsCameraParam& r = GetFpsCameraParam(o != nullptr && o->IsSpecialChainActive() ? 1 : 0);
    const Math::Vector4 e = PlaceFirstPerson(w, r.jointOffset, r.eyeOffset, r.lookAtOffset, 0.0f).eye;
    const Math::Vector4 d = NormalisedUnlessShort(Math::Vector4{aim.x - e.x, aim.y - e.y, aim.z - e.z, 0.0f});
    *pitchOut = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z));
    // The character's horizontal frame: its axes at (P.x, 0, P.z).
    const Math::Vector4& X = w.r[0];
    const Math::Vector4& Z = w.r[2];
    const auto local = [&](const Math::Vector4& q, float* lx, float* lz) {
        const Math::Vector4 v{q.x - position.x, q.y, q.z - position.z, 0.0f};
        *lx = v.x * X.x + v.y * X.y + v.z * X.z;
        *lz = v.x * Z.x + v.y * Z.y + v.z * Z.z;
    };
    float ax, az, ex, ez;
    local(aim, &ax, &az);
    local(e, &ex, &ez);
    const float r2 = ax * ax + az * az;
    const float c = r2 - ex * ex > 0.0f ? std::sqrt(r2 - ex * ex) : kFpsShortTangent;
    const float g = std::atan2(c, ex) - std::atan2(az, ax);
    const float s = std::sin(g), k = std::cos(g);
    const Math::Vector4 f{s * X.x + k * Z.x, s * X.y + k * Z.y, s * X.z + k * Z.z, 0.0f};
    const float length = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
    const float h = std::acos(std::clamp(length > 0.0f ? f.z / length : 1.0f, -1.0f, 1.0f));
    *heading = f.x < 0.0f ? -h : h;
}

void GameCameraFps::AimAt(Character::CharacterObject* c, Player::PlayerObject* o, const Math::Vector4& point)
{
    float h = 0.0f, p = 0.0f;
    const Math::Vector4 position = c->GetWorldMatrix().r[3];
    ComputeAimAngles(c->GetWorldMatrix(), position, point, &h, &p);
    pitchTotal = p;
    pitch = p;
    Character::CharacterObject::SetWorldMatrix(c, YawMatrixAt(h, position));
    if (o != nullptr)
        o->AddLookYaw(h - o->GetLookYaw());
}

void GameCameraFps::Enter(const qmgl::CCamera* previous, const CameraRequest& request)
{
    CameraSensorPad::Clear();
    Player::PlayerObject* o = Player::GetPlayerObject();
    Character::CharacterObject* c = Character::GetPlayerCharacter();
    GameCamera::Enter(previous, request);
    const FpsCameraParam& r = GetFpsCameraParam(ChooseFpsRecord(o));
    if (o != nullptr && o->GetCharacterKind() == 3)
        AttachToStage(current.eye);
    pitchTotal = sensorPitch = pitch = rollSum = roll = 0.0f;
    accelCounter = 0;
    yawVelocity = pitchVelocity = rollVelocity = 0.0f;
    fov = r.fov * kDegToRad;
    const FirstPersonPlacement entry = SetFirstPersonEntryGoal(this, r.eyeOffset, r.lookAtOffset, fov);
    if (c != nullptr) {
        const Math::Vector4& position = c->GetWorldMatrix().r[3];
        bool haveAim = true;
        Math::Vector4 aim;
        if (request.fpsAimAtTarget) {
            aim = request.orbit.target;
        } else if (request.fpsAimAlongEye) {
            const Math::Vector4 d = NormalisedUnlessShort(request.orbit.eye);
            aim = Math::Vector4{request.orbit.target.x + kFpsAimReach * d.x, request.orbit.target.y + kFpsAimReach * d.y,
                                request.orbit.target.z + kFpsAimReach * d.z, 1.0f};
        } else if (request.fpsKeepPreviousDirection && previous != nullptr) {
            const Math::Vector4 d = NormalisedUnlessShort(Math::Vector4{previous->target.x - previous->eye.x,
                                                                previous->target.y - previous->eye.y,
                                                                previous->target.z - previous->eye.z, 0.0f});
            aim = Math::Vector4{position.x + kFpsAimReach * d.x, position.y + kFpsAimReach * d.y,
                                position.z + kFpsAimReach * d.z, 1.0f};
        } else {
            haveAim = false;
        }
        if (haveAim)
            AimAt(c, o, aim);
    }
    snapToGoal = true;
    view.Setup(entry.eye, entry.target, kFirstPersonUp, 0.0f, fov, CameraManager::GetNearClip(),
               CameraManager::GetFarClip(), kCameraAspect, 0.0f);
}

void GameCameraFps::Leave(GameCamera* next)
{
    Detach();
    GameCamera::Leave(next);
    ClearAimTarget();
}

void GameCameraFps::SetAimTarget(const Math::Vector4& point, bool smooth)
{
    aimPoint = point;
    aimSmooth = smooth;
    resetRequest = true;
}

void GameCameraFps::ClearAimTarget()
{
    aimPoint = Math::Vector4{};
    aimSmooth = false;
    resetRequest = false;
}

bool GameCameraFps::IsPitchAtLimit() const
{
    return pitchTotal >= GetFpsCameraParam(0).pitchMax * kDegToRad;
}

void GameCameraFps::Update(bool paused)
{
    if (paused)
        return;
    Player::PlayerObject* o = Player::GetPlayerObject();
    Character::CharacterObject* c = Character::GetPlayerCharacter();
    if (c == nullptr)
        return;
    const FpsCameraParam& r = GetFpsCameraParam(ChooseFpsRecord(o));
    CameraSensorPad::Update(o);
    Math::Vector4 f = c->GetWorldMatrix().r[2];
    FirstPersonStick stick = ReadFirstPersonStick();
    const bool sensorMode = Player::GetControlTypeOption() != 0;
    const float k = FirstPersonSensorScale(sensorMode);
    const bool fast = IsCameraActionHeld(kFirstPersonHighSpeedAction);
    const bool lockOn = o != nullptr && o->IsFinderLockOnMode();
    const float rate = FirstPersonRate(stick, &accelCounter, r.accelRate1, r.accelRate2, r.accelChangeFrame, fast);
    const float yawSpeed = FirstPersonSpeed(r.yawSpeed, GetFirstPersonHorizontalSpeed(), r.highSpeedRate, fast);
    if (RampFirstPersonTurn(stick.x, lockOn, yawSpeed, rate, &yawVelocity) && o != nullptr)
        o->AddLookYaw(-yawVelocity);
    // The body follows the look yaw (or the sensor's) by a share of the gap.
    const float h = HeadingFromZ(f);
    float d = 0.0f;
    if (!sensorMode)
        d = (o != nullptr ? o->GetLookYaw() : h) - h;
    else if (o != nullptr && o->IsSensorActive())
        d = sensorSum[1] - h;
    f = TurnAboutY(f, FirstPersonBodyTurn(WrapToHalfTurns(d), yawSpeed * k));
    // The buttons roll as fast as the stick turns.
    if (RampFirstPersonTurn(ReadRollInput(), lockOn, yawSpeed, rate, &rollVelocity))
        rollSum += rollVelocity;
    roll = rollSum;
    fov = StepFirstPersonFov(fov, lockOn, r.fovSpeed * kDegToRad, r.lockonFov * kDegToRad, r.fov * kDegToRad);
    if (resetRequest) {
        AimAt(c, o, aimPoint);
        const FirstPersonPlacement v =
            PlaceFirstPerson(c->GetWorldMatrix(), r.jointOffset, r.eyeOffset, r.lookAtOffset, pitchTotal);
        goal.eye = v.eye;
        goal.target = v.target;
        if (o != nullptr)
            o->SetFinderRoll(roll);
        goal.fov = fov;
        goal.roll = 0.0f;
        goal.Solve(kSolveAngles);
        if (aimSmooth) {
            // Kept until the next Enter, so the glide does not stop short.
            deadZone.eye = Math::Vector4{kFpsAimGlideDeadZone, kFpsAimGlideDeadZone, kFpsAimGlideDeadZone, 0.0f};
            deadZone.target = deadZone.eye;
            snapToGoal = false;
        } else {
            snapToGoal = true;
        }
        return;
    }
    const Math::Vector4 position = c->GetWorldMatrix().r[3];
    Character::CharacterObject::SetWorldMatrix(c, BasisAt(f, position));
    const float pitchSpeed = FirstPersonSpeed(r.pitchSpeed, GetFirstPersonVerticalSpeed(), r.highSpeedRate, fast);
    StepFirstPersonPitch(FirstPersonPitchInput{stick.y, rate, pitchSpeed, r.pitchMax * kDegToRad, k, sensorSum[0],
                                               sensorMode, lockOn},
                         this);
    FirstPersonPlacement v =
        PlaceFirstPerson(c->GetWorldMatrix(), r.jointOffset, r.eyeOffset, r.lookAtOffset, pitchTotal);
    goal.eye = v.eye;
    goal.target = v.target;
    ShowFirstPersonGoal(this, o, roll, fov);
    float g = 0.0f;
    if (TakeFirstPersonAimTurn(this, o, position, sensorMode, this, &g)) {
        const Math::Vector4 turned = TurnAboutY(c->GetWorldMatrix().r[2], g);
        Character::CharacterObject::SetWorldMatrix(c, BasisAt(turned, position));
        v = PlaceFirstPerson(c->GetWorldMatrix(), r.jointOffset, r.eyeOffset, r.lookAtOffset, pitchTotal);
        goal.target = v.target;
    }
    goal.Solve(kSolveAngles);
    snapToGoal = true;
}

void GameCameraFps::PostCollision()
{
    const Player::PlayerObject* o = Player::GetPlayerObject();
    if (o != nullptr && o->GetCharacterKind() == 3 && Correct(&output))
        CommitView();
}

void GameCameraFps::ApplyView()
{
    GameCamera::ApplyView();
    const Player::PlayerObject* o = Player::GetPlayerObject();
    if (o != nullptr && o->GetCharacterKind() == 3)
        Probe(output.eye, nullptr);
}

}  // namespace Game::Camera
