#include "game/camera/camera_game_camera.h"

#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/camera/shake/camera_shake.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_manager.h"

namespace Game::Camera {
namespace {

constexpr Math::Vector4 kBaseCameraUp{0.0f, 1.0f, 0.0f, 0.0f};
// Largest steps of the glide per frame.
constexpr float kFollowMaxPoint = 40.0f;
constexpr float kFollowMaxFov = 0.0349065848f;     // 2 degrees
constexpr float kFollowMaxRoll = 0.0174532924f;    // 1 degree
constexpr float kFollowMaxAngle = 0.0279252678f;   // 1.6 degrees
constexpr float kFollowMaxDistance = 60.0000038f;  // the float one step above 60
// Where the target goes when it equals the eye, so the view stays defined.
constexpr float kCommitTargetNudge = 0.01f;

CameraOrbit CamDefaultFollowRate()
{
    CameraOrbit r;
    r.eye = Math::Vector4{8.0f, 8.0f, 8.0f, 0.0f};
    r.target = Math::Vector4{8.0f, 8.0f, 8.0f, 0.0f};
    r.pitch = 16.0f;
    r.yaw = 16.0f;
    r.distance = 72.0f;
    r.fov = 8.0f;
    r.roll = 72.0f;
    return r;
}

CameraOrbit CamDefaultDeadZone()
{
    CameraOrbit d;
    d.eye = Math::Vector4{10.0f, 10.0f, 10.0f, 0.0f};
    d.target = Math::Vector4{10.0f, 10.0f, 10.0f, 0.0f};
    d.pitch = 0.0174532924f;
    d.yaw = 0.0174532924f;
    d.distance = 10.0f;
    d.fov = 0.00174532924f;
    d.roll = 0.00174532924f;
    return d;
}

void CamApproachPoint(Math::Vector4* c, const Math::Vector4& g, const Math::Vector4& dz, const Math::Vector4& rate)
{
    c->x = Approach(c->x, g.x, dz.x, rate.x, kFollowMaxPoint);
    c->y = Approach(c->y, g.y, dz.y, rate.y, kFollowMaxPoint);
    c->z = Approach(c->z, g.z, dz.z, rate.z, kFollowMaxPoint);
    c->w = 1.0f;
}

}  // namespace

Math::Vector4 CarryPoint(const Math::Matrix44& m, const Math::Vector4& p)
{
    return Math::Vector4{p.x * m.r[0].x + p.y * m.r[1].x + p.z * m.r[2].x + m.r[3].x,
                         p.x * m.r[0].y + p.y * m.r[1].y + p.z * m.r[2].y + m.r[3].y,
                         p.x * m.r[0].z + p.y * m.r[1].z + p.z * m.r[2].z + m.r[3].z,
                         p.x * m.r[0].w + p.y * m.r[1].w + p.z * m.r[2].w + m.r[3].w};
}

GameCamera::GameCamera(int32_t cameraMode)
    : followRate(CamDefaultFollowRate()), deadZone(CamDefaultDeadZone()), mode(cameraMode)
{
    // The cameras are built with the manager, before it answers its clip
    // range: they start with its initial one.
    SetUpView(kDefaultNearClip, kDefaultFarClip);
}

void GameCamera::SetUpView(float nearClip, float farClip)
{
    view.Setup(kBaseCameraEye, kBaseCameraTarget, kBaseCameraUp, 0.0f, kDefaultCameraFov, nearClip, farClip,
               kCameraAspect, 0.0f);
}

void GameCamera::Enter(const qmgl::CCamera*, const CameraRequest& request)
{
    requestId = request.requestId;
    goal.target = kBaseCameraTarget;
    goal.fov = kDefaultCameraFov;
    goal.roll = 0.0f;
    goal.eye = kBaseCameraEye;
    current = goal;
    output = goal;
    snapToGoal = false;
    followKind = kFollowPoints;
    UnlinkTarget();
    followRate = CamDefaultFollowRate();
    deadZone = CamDefaultDeadZone();
    playbackSpeed = 1.0f;
    SetUpView(CameraManager::GetNearClip(), CameraManager::GetFarClip());
    ownsPostEffectFlag = request.postEffectFlag;
    if (ownsPostEffectFlag)
        Graphics::PostEffect::SetDepthOfFieldSuppressed(true);
}

void GameCamera::Leave(GameCamera*)
{
    if (ownsPostEffectFlag)
        Graphics::PostEffect::SetDepthOfFieldSuppressed(false);
}

void GameCamera::ApplyView()
{
    output = current;
    CameraShake::ApplyIfActive(&output);
}

void GameCamera::Follow(bool paused)
{
    if (snapToGoal) {
        current = goal;
        snapToGoal = false;
        return;
    }
    if (paused)
        return;
    const CameraOrbit& r = followRate;
    const CameraOrbit& dz = deadZone;
    CameraOrbit& c = current;
    const CameraOrbit& g = goal;
    switch (followKind) {
    case kFollowPoints:
        CamApproachPoint(&c.eye, g.eye, dz.eye, r.eye);
        CamApproachPoint(&c.target, g.target, dz.target, r.target);
        c.fov = Approach(c.fov, g.fov, dz.fov, r.fov, kFollowMaxFov);
        c.roll = Approach(c.roll, g.roll, dz.roll, r.roll, kFollowMaxRoll);
        c.Solve(kSolveAngles);
        break;
    case kFollowAroundTarget:
    case kFollowAroundEye:
        if (followKind == kFollowAroundTarget)
            CamApproachPoint(&c.target, g.target, dz.target, r.target);
        else
            CamApproachPoint(&c.eye, g.eye, dz.eye, r.eye);
        c.pitch = ApproachAngle(c.pitch, g.pitch, dz.pitch, r.pitch, kFollowMaxAngle);
        c.yaw = ApproachAngle(c.yaw, g.yaw, dz.yaw, r.yaw, kFollowMaxAngle);
        c.distance = Approach(c.distance, g.distance, dz.distance, r.distance, kFollowMaxDistance);
        c.fov = Approach(c.fov, g.fov, dz.fov, r.fov, kFollowMaxFov);
        c.roll = Approach(c.roll, g.roll, dz.roll, r.roll, kFollowMaxRoll);
        c.Solve(followKind == kFollowAroundTarget ? kSolveEye : kSolveTarget);
        break;
    default:
        break;
    }
    snapToGoal = false;
}

void GameCamera::CommitView()
{
    view.SetEye(output.eye);
    view.SetTarget(output.target);
    view.SetRoll(output.roll);
    view.SetFieldOfView(output.fov);
    const Math::Vector4& e = output.eye;
    const Math::Vector4& t = output.target;
    if (e.x == t.x && e.y == t.y && e.z == t.z && e.w == t.w)
        view.SetTarget(Math::Vector4{t.x, t.y, t.z + kCommitTargetNudge, t.w});
    view.Update(false, false);
}

void GameCamera::TakePreviousView(const qmgl::CCamera& previous)
{
    current.eye = previous.eye;
    current.target = previous.target;
    current.fov = previous.fieldOfView;
    current.roll = previous.roll;
    current.Solve(kSolveAngles);
}

void GameCamera::LinkTarget(Character::CharacterObject* character)
{
    UnlinkTarget();
    targetHandle.character = character;
    if (character != nullptr)
        Character::CharacterHandle::Link(&targetHandle);
}

void GameCamera::UnlinkTarget()
{
    if (targetHandle.character != nullptr)
        Character::CharacterHandle::Unlink(&targetHandle);
    targetHandle.character = nullptr;
}

}  // namespace Game::Camera
