#include <algorithm>

#include "game/camera/event/camera_basic_modes.h"
#include "character/camera/camera_request.h"

namespace Game::Camera {
namespace {

// Seconds per frame at playback speed 1.
constexpr float kSceneFrameSeconds = 0.0166666675f;

Math::Vector4 SceneDifference(const Math::Vector4& a, const Math::Vector4& b)
{
    return Math::Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

Math::Vector4 SceneAlong(const Math::Vector4& start, const Math::Vector4& delta, float f)
{
    return Math::Vector4{start.x + f * delta.x, start.y + f * delta.y, start.z + f * delta.z, start.w + f * delta.w};
}

}  // namespace

void GameCameraScene::Enter(const qmgl::CCamera* previous, const CameraRequest& request)
{
    if (!request.restart) {
        // The running move keeps its id, start and timing.
        goal = request.orbit;
        if (previous != nullptr)
            TakePreviousView(*previous);
        return;
    }
    GameCamera::Enter(previous, request);
    goal = startOrbit = request.orbit;
    elapsed = 0.0f;
    eyeDelta = SceneDifference(request.endOrbit.eye, request.orbit.eye);
    targetDelta = SceneDifference(request.endOrbit.target, request.orbit.target);
    fovDelta = request.endOrbit.fov - request.orbit.fov;
    rollDelta = request.endOrbit.roll - request.orbit.roll;
    ease = request.sceneEase;
    duration = request.sceneDuration;
    snapToGoal = true;
}

void GameCameraScene::Update(bool paused)
{
    if (paused || duration <= 0.0f)
        return;
    elapsed = std::min(std::max(elapsed + playbackSpeed * kSceneFrameSeconds, 0.0f), duration);
    const float t = elapsed / duration;
    const float f = ease * t * t + (1.0f - ease) * t;
    goal.eye = SceneAlong(startOrbit.eye, eyeDelta, f);
    goal.target = SceneAlong(startOrbit.target, targetDelta, f);
    goal.Solve(kSolveAngles);
    snapToGoal = true;
    goal.roll = startOrbit.roll + f * rollDelta;
    goal.fov = startOrbit.fov + f * fovDelta;
}

}  // namespace Game::Camera
