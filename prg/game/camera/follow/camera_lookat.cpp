#include "game/camera/follow/camera_lookat.h"

#include <cmath>

#include "character/character_manager.h"
#include "game/camera/follow/camera_follow.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/camera/camera_tuning.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/basis.h"

namespace Game::Camera {
namespace {

constexpr int32_t kLookatType5 = 5;
constexpr float kLookatShort = 1.1920929e-05f;
constexpr float kLookatFovRate = 24.0f;

const LookatCameraParam& LookatRecord(const Player::PlayerObject* o, const Character::CharacterObject* c)
{
    return GetLookatCameraParam(
        ChooseLookatRecord(GetPlayerCharacterType(o), GetCameraMotionClass(c) == kMotionClassStand));
}

float LookatHeightScale(const Player::PlayerObject* o)
{
    return o != nullptr ? GetStandHeightRate(GetPlayerCharacterType(o)).rate : 1.0f;
}

// (P - point) without y, normalised in x and z unless very short.
Math::Vector4 LookatAwayFromPoint(const Math::Vector4& p, const Math::Vector4& point)
{
    Math::Vector4 v{p.x - point.x, 0.0f, p.z - point.z, 0.0f};
    const float squared = v.x * v.x + v.z * v.z;
    if (squared >= kLookatShort) {
        const float length = std::sqrt(squared);
        v = Math::Vector4{v.x / length, 0.0f, v.z / length, 0.0f};
    }
    return v;
}

}  // namespace

int32_t ChooseLookatRecord(int32_t characterType, bool standing)
{
    if (characterType == kLookatType5)
        return standing ? 2 : 3;
    return standing ? 0 : 1;
}

GameCameraLookat::GameCameraLookat() : GameCamera(kCameraModeLookat) {}

void GameCameraLookat::RefreshLookPoint()
{
    if (lookAtManagerTarget) {
        lookObject = CameraManager::GetLookObject();
        lookPoint = CameraManager::GetLookPoint();
    }
    if (lookObject != nullptr)
        lookPoint = lookObject->GetWorldMatrix().r[3];
}

void GameCameraLookat::Enter(const qmgl::CCamera* previous, const CameraRequest& request)
{
    AttachToStage(current.eye);
    // Without restart the camera resumes its last run as it left it.
    if (!request.restart)
        return;
    GameCamera::Enter(previous, request);
    lookAtManagerTarget = request.lookAtManagerTarget;
    if (!lookAtManagerTarget) {
        lookObject = request.lookObject;
        lookPoint = request.lookPoint;
    }
    RefreshLookPoint();
    const Player::PlayerObject* o = Player::GetPlayerObject();
    const Character::CharacterObject* c = Character::GetPlayerCharacter();
    const LookatCameraParam& r = LookatRecord(o, c);
    goal.fov = r.fov * kDegToRad;
    const bool blend = previous != nullptr && request.blendFromPrevious;
    if (blend)
        TakePreviousView(*previous);
    snapToGoal = !blend;
    yaw = 0.0f;
    pitch = r.pitchDefault * kDegToRad;
    radius = r.cameraRadius;
    if (c == nullptr)
        return;
    const Math::Vector4& p = c->GetWorldMatrix().r[3];
    const Math::Vector4 v = LookatAwayFromPoint(p, lookPoint);
    Math::Matrix44 b;
    qmx::math::MakeBasisFromDirection(&b, v);
    b.r[3] = p;
    center = CenterAbove(b, r.centerOffset, LookatHeightScale(o));
    yaw = HeadingFromX(v.x, v.z);
}

void GameCameraLookat::Leave(GameCamera* next)
{
    Detach();
    GameCamera::Leave(next);
}

void GameCameraLookat::Update(bool paused)
{
    if (paused)
        return;
    const Player::PlayerObject* o = Player::GetPlayerObject();
    const Character::CharacterObject* c = Character::GetPlayerCharacter();
    const LookatCameraParam& r = LookatRecord(o, c);
    goal.fov = r.fov * kDegToRad;
    radius = r.cameraRadius;
    RefreshLookPoint();
    if (c == nullptr)
        return;
    const Math::Matrix44& w = c->GetWorldMatrix();
    const Math::Vector4 aim = CenterAbove(w, r.lookAtOffset, 1.0f);
    center = CenterAbove(w, r.centerOffset, LookatHeightScale(o));
    const Math::Vector4 v = LookatAwayFromPoint(w.r[3], lookPoint);
    pointHeading = HeadingFromX(v.x, v.z);
    yaw = StepToward(yaw, NearestTurn(pointHeading, yaw), r.resetSpeed * kDegToRad);
    const Math::Vector4 d = OrbitDirection(pitch, WrapHalfTurn(yaw));
    const Math::Vector4 eye{center.x + radius * d.x, center.y + radius * d.y, center.z + radius * d.z, center.w};
    // side = (aim - eye) x (0, 1, 0)
    Math::Vector4 side{-(aim.z - eye.z), 0.0f, aim.x - eye.x, 0.0f};
    const float squared = side.x * side.x + side.z * side.z;
    if (squared >= kLookatShort) {
        const float length = std::sqrt(squared);
        side = Math::Vector4{side.x / length, 0.0f, side.z / length, 0.0f};
    }
    const float h = r.offsetHorizon;
    goal.eye = Math::Vector4{eye.x + h * side.x, eye.y, eye.z + h * side.z, eye.w};
    goal.target = Math::Vector4{aim.x + h * side.x, aim.y, aim.z + h * side.z, aim.w};
    goal.Solve(kSolveAngles);
    SetFollowSettings(this, GameCameraFollowSettings{r.interpolateEyeDiv, r.interpolateAtDiv, r.interpolateEyeLimit,
                                                     r.interpolateAtLimit, kLookatFovRate});
}

void GameCameraLookat::PostCollision()
{
    if (Correct(&output))
        CommitView();
}

void GameCameraLookat::ApplyView()
{
    GameCamera::ApplyView();
    Probe(output.eye, nullptr);
}

}  // namespace Game::Camera
