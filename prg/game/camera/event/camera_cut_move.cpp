#include "character/character_manager.h"
#include "game/camera/event/camera_timed_modes.h"
#include "qmgl/core/math/matrix_ops.h"

namespace Game::Camera {
namespace {

// Seconds per frame at playback speed 1 for the cut moves and sequences.
constexpr float kCutFrameSeconds = 0.033333335f;

CameraCutPoint CutIdle(int32_t k)
{
    return CameraCutPoint::MakeIndexed(k);
}

}  // namespace

void GameCameraCutMove::Enter(const qmgl::CCamera* previous, const CameraRequest& request)
{
    GameCamera::Enter(previous, request);
    onFinish = request.onFinish;
    attachMatrix = request.matrix;
    LinkTarget(request.attachCharacter);
    if (targetHandle.character != nullptr)
        attachMatrix = targetHandle.character->GetWorldMatrix();
    const Math::Matrix44 inv = Math::MatrixInverse(nullptr, attachMatrix);
    // Without a previous view the moves start from the base view.
    CameraOrbit from = goal;
    if (previous != nullptr) {
        from.eye = previous->eye;
        from.target = previous->target;
        from.fov = previous->fieldOfView;
        from.roll = previous->roll;
    }
    from.eye = CarryPoint(inv, from.eye);
    from.target = CarryPoint(inv, from.target);
    if (request.restart) {
        for (int32_t k = 0; k < kCameraCutPointCount; ++k) {
            activeCuts[k] = CutIdle(k);
            cutElapsed[k] = 0.0f;
        }
        moveNow.eye = from.eye;
        moveNow.target = from.target;
        moveNow.fov = from.fov;
        moveNow.roll = from.roll;
        moveStart = moveNow;
    }
    for (int32_t k = 0; k < kCameraCutPointCount; ++k) {
        if (!request.cutPointValid[k])
            continue;
        const CameraCutPoint& cut = request.cutPoints[k];
        activeCuts[k] = cut;
        const bool atStart = cut.curve == kCurveAtStart;
        switch (k) {
        case kCutChannelEye:
            moveNow.eye = atStart ? cut.value : from.eye;
            moveStart.eye = moveNow.eye;
            break;
        case kCutChannelTarget:
            moveNow.target = atStart ? cut.value : from.target;
            moveStart.target = moveNow.target;
            break;
        case kCutChannelFov:
            moveNow.fov = atStart ? cut.value.x : from.fov;
            moveStart.fov = moveNow.fov;
            break;
        default:
            moveNow.roll = atStart ? cut.value.x : from.roll;
            moveStart.roll = moveNow.roll;
            break;
        }
        cutElapsed[k] = 0.0f;
    }
    if (targetHandle.character != nullptr)
        attachMatrix = targetHandle.character->GetWorldMatrix();
    goal = moveNow;
    goal.eye = CarryPoint(attachMatrix, moveNow.eye);
    goal.target = CarryPoint(attachMatrix, moveNow.target);
    current = goal;
    collisionCheck = request.collisionCheck;
    localProbeOrigin = CarryPoint(Math::MatrixInverse(nullptr, attachMatrix), request.probeOrigin);
    probeOrigin = request.probeOrigin;
    goal.Solve(kSolveAngles);
    snapToGoal = snapEveryFrame = !(previous != nullptr && request.blendFromPrevious);
}

void GameCameraCutMove::Update(bool paused)
{
    if (paused)
        return;
    snapToGoal = snapEveryFrame;
    const float dt = playbackSpeed * kCutFrameSeconds;
    bool running = false;
    for (int32_t k = 0; k < kCameraCutPointCount; ++k) {
        CameraCutPoint& cut = activeCuts[k];
        if (!(cut.duration >= cutElapsed[k]))
            continue;
        cutElapsed[k] += dt;
        const float t = cutElapsed[k];
        switch (k) {
        case kCutChannelEye:
            moveNow.eye = EvaluateCameraCurve(cut.curve, moveNow.eye, moveStart.eye, cut.value, t, cut.duration);
            break;
        case kCutChannelTarget:
            moveNow.target =
                EvaluateCameraCurve(cut.curve, moveNow.target, moveStart.target, cut.value, t, cut.duration);
            break;
        case kCutChannelFov:
            moveNow.fov = EvaluateCameraCurve(cut.curve, moveNow.fov, moveStart.fov, cut.value.x, t, cut.duration);
            break;
        default:
            moveNow.roll = EvaluateCameraCurve(cut.curve, moveNow.roll, moveStart.roll, cut.value.x, t, cut.duration);
            break;
        }
        if (cut.duration > cutElapsed[k])
            running = true;
        else
            cut = CutIdle(k);
    }
    if (targetHandle.character != nullptr)
        attachMatrix = targetHandle.character->GetWorldMatrix();
    goal = moveNow;
    goal.eye = CarryPoint(attachMatrix, moveNow.eye);
    goal.target = CarryPoint(attachMatrix, moveNow.target);
    probeOrigin = CarryPoint(attachMatrix, localProbeOrigin);
    goal.Solve(kSolveAngles);
    if (!running)
        ApplyCameraFinish(*this, onFinish, true, collisionCheck, probeOrigin);
}

void GameCameraCutMove::PostCollision()
{
    if (collisionCheck && Correct(&output))
        CommitView();
}

void GameCameraCutMove::Leave(GameCamera* next)
{
    GameCamera::Leave(next);
    // The cut move never attaches a sphere, so this probe has no effect;
    // it is kept so that a sphere attached here later would be placed.
    if (collisionCheck)
        Probe(output.eye, &probeOrigin);
}

}  // namespace Game::Camera
