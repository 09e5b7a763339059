#include "game/camera/event/camera_timed_modes.h"

namespace Game::Camera {
namespace {

constexpr float kSequenceFrameSeconds = 0.033333335f;

}  // namespace

void GameCameraSequence::Enter(const qmgl::CCamera* previous, const CameraRequest& request)
{
    sequence = request.sequence;
    // Callers fill the count of the shared buffer; more than its ten keys
    // would be read past its end.
    if (CameraSequence::IsShared(sequence) && sequence->count > kSequenceKeyCapacity)
        sequence->count = kSequenceKeyCapacity;
    onFinish = request.onFinish;
    keyIndex = 0;
    keyElapsed = 0.0f;
    GameCamera::Enter(previous, request);
    if (sequence != nullptr && sequence->count > 0 && sequence->keys != nullptr) {
        const CameraSequenceKey& key = sequence->keys[0];
        // Without a previous view the channels start from the base view.
        if (key.eyeCurve == kCurveAtStart)
            goal.eye = key.orbit.eye;
        else if (previous != nullptr)
            goal.eye = previous->eye;
        if (key.targetCurve == kCurveAtStart)
            goal.target = key.orbit.target;
        else if (previous != nullptr)
            goal.target = previous->target;
        if (key.fovCurve == kCurveAtStart)
            goal.fov = key.orbit.fov;
        else if (previous != nullptr)
            goal.fov = previous->fieldOfView;
        if (key.rollCurve == kCurveAtStart)
            goal.roll = key.orbit.roll;
        else if (previous != nullptr)
            goal.roll = previous->roll;
        if (key.eyeCurve == kCurveAtStart || key.targetCurve == kCurveAtStart || key.fovCurve == kCurveAtStart ||
            key.rollCurve == kCurveAtStart)
            keyIndex = 1;  // the first key is the start key
    }
    goal.Solve(kSolveAngles);
    snapToGoal = snapEveryFrame = !(previous != nullptr && request.blendFromPrevious);
    stepStart = goal;
}

void GameCameraSequence::Update(bool paused)
{
    if (paused)
        return;
    snapToGoal = snapEveryFrame;
    const int64_t count = sequence != nullptr && sequence->keys != nullptr ? int64_t{sequence->count} : 0;
    bool stepped = false;
    while (keyIndex < count) {
        if (!stepped) {
            keyElapsed += playbackSpeed * kSequenceFrameSeconds;
            stepped = true;
        }
        const CameraSequenceKey& key = sequence->keys[keyIndex];
        const float t = keyElapsed;
        const float d = key.duration;
        goal.eye = EvaluateCameraCurve(key.eyeCurve, goal.eye, stepStart.eye, key.orbit.eye, t, d);
        goal.target = EvaluateCameraCurve(key.targetCurve, goal.target, stepStart.target, key.orbit.target, t, d);
        goal.fov = EvaluateCameraCurve(key.fovCurve, goal.fov, stepStart.fov, key.orbit.fov, t, d);
        goal.roll = EvaluateCameraCurve(key.rollCurve, goal.roll, stepStart.roll, key.orbit.roll, t, d);
        if (keyElapsed < d) {
            goal.Solve(kSolveAngles);
            return;
        }
        ++keyIndex;
        if (keyIndex < count) {
            stepStart = goal;
            keyElapsed -= d;
            continue;
        }
        goal.Solve(kSolveAngles);
    }
    CameraSequence::Release();
    ApplyCameraFinish(*this, onFinish, false, false, Math::Vector4{});
}

void GameCameraSequence::Leave(GameCamera* next)
{
    CameraSequence::Release();
    GameCamera::Leave(next);
}

}  // namespace Game::Camera
