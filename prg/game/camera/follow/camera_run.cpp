#include "game/camera/follow/camera_run.h"

#include <cmath>

#include "character/character_manager.h"
#include "game/camera/follow/camera_follow.h"
#include "game/camera/camera_input.h"
#include "game/camera/camera_options.h"
#include "character/camera/camera_request.h"
#include "game/camera/shake/camera_shake.h"
#include "game/camera/camera_tuning.h"
#include "game/player/player_object.h"

namespace Game::Camera {
namespace {

// The shake that runs with the camera, for as long as it runs.
constexpr int32_t kRunShakePreset = 15;
constexpr int32_t kRunShakeForever = -1;
constexpr float kRunShortDirection = 1.1920929e-05f;
constexpr float kRunFovRate = 8.0f;

const RunCameraParam& RunRecord(const Player::PlayerObject* o)
{
    const bool wet = o != nullptr && o->GetWetLevel();
    const bool zone = o != nullptr && o->GetZoneCameraFlag();
    return GetRunCameraParam(ChooseRunRecord(wet, zone));
}

float RunHeightScale(const Player::PlayerObject* o)
{
    return o != nullptr ? GetStandHeightRate(GetPlayerCharacterType(o)).rate : 1.0f;
}

}  // namespace

int32_t ChooseRunRecord(bool wet, bool zoneCameraFlag)
{
    if (wet)
        return 1;
    return zoneCameraFlag ? 2 : 0;
}

GameCameraRun::GameCameraRun() : GameCamera(kCameraModeRun) {}

void GameCameraRun::Enter(const qmgl::CCamera* previous, const CameraRequest& request)
{
    AttachToStage(current.eye);
    GameCamera::Enter(previous, request);
    const Player::PlayerObject* o = Player::GetPlayerObject();
    const RunCameraParam& r = RunRecord(o);
    goal.fov = r.fov * kDegToRad;
    radius = r.cameraRadius;
    const bool blend = previous != nullptr && request.blendFromPrevious;
    if (blend)
        TakePreviousView(*previous);
    snapToGoal = !blend;
    yaw = 0.0f;
    pitch = r.pitchDefault * kDegToRad;
    // The run always starts behind the character, also when it blends.
    if (const Character::CharacterObject* c = Character::GetPlayerCharacter()) {
        const Math::Matrix44& w = c->GetWorldMatrix();
        center = CenterAbove(w, r.centerOffset, RunHeightScale(o));
        previousCenter = center;
        yaw = HeadingFromX(-w.r[2].x, -w.r[2].z);
    }
    manualControl = false;
    CameraShake::Start(kRunShakePreset, kRunShakeForever);
}

void GameCameraRun::Leave(GameCamera* next)
{
    Detach();
    GameCamera::Leave(next);
    CameraShake::StopAll();
}

void GameCameraRun::Update(bool paused)
{
    manualControl = false;
    if (paused)
        return;
    const Player::PlayerObject* o = Player::GetPlayerObject();
    const RunCameraParam& r = RunRecord(o);
    goal.fov = r.fov * kDegToRad;
    radius = r.cameraRadius;
    const Character::CharacterObject* c = Character::GetPlayerCharacter();
    if (c == nullptr)
        return;
    const Math::Matrix44& w = c->GetWorldMatrix();
    previousCenter = center;
    center = CenterAbove(w, r.centerOffset, RunHeightScale(o));
    float fx = w.r[2].x, fz = w.r[2].z;
    const float squared = fx * fx + fz * fz;
    if (squared >= kRunShortDirection) {
        const float length = std::sqrt(squared);
        fx /= length;
        fz /= length;
    }
    yaw += r.yawRevision * (std::sin(yaw) * fx - std::cos(yaw) * fz);
    const FollowStick stick = ReadFollowStick();
    yaw += r.yawSpeed * kDegToRad * CameraSpeedFactor(GetThirdPersonHorizontalSpeed()) * stick.x;
    pitch -= r.GetPitchSpeed() * stick.y;
    pitch = ClampFollowPitch(pitch, r.pitchMax, r.pitchMin);
    manualControl = IsFollowStickManual(stick);
    stickReport.Note("run", stick);
    const Math::Vector4 d{center.x - previousCenter.x, center.y - previousCenter.y, center.z - previousCenter.z,
                          0.0f};
    pitch = FollowHeightPitch(pitch, d, HeightRuleOf(r));
    yaw = WrapHalfTurn(yaw);
    radius = PlaceFollowGoal(center, pitch, yaw, ShapeOf(r), &goal);
    SetFollowSettings(this, GameCameraFollowSettings{r.interpolateEyeDiv, r.interpolateAtDiv, r.interpolateEyeLimit,
                                                     r.interpolateAtLimit, kRunFovRate});
}

void GameCameraRun::PostCollision()
{
    if (Correct(&output))
        CommitView();
}

void GameCameraRun::ApplyView()
{
    GameCamera::ApplyView();
    Probe(output.eye, nullptr);
}

}  // namespace Game::Camera
