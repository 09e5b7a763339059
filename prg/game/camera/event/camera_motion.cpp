#include "game/camera/event/camera_timed_modes.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/animation/camera_track.h"

namespace Game::Camera {
namespace {

// The track advances by half the playback speed a game frame: 30 track
// frames a second.
constexpr float kMotionTimePerSpeed = 0.5f;
constexpr Math::Matrix44 kMotionIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

}  // namespace

namespace Decorator {

void MotionPlayer::Start(const qmgl::ICameraAnimation* animation, int32_t frameCount, const Math::Matrix44* placement,
                         float startTime)
{
    motion = animation;
    frames = frameCount;
    matrix = placement != nullptr ? *placement : kMotionIdentity;
    time = startTime;
    lastSpeed = 0.0f;
}

bool MotionPlayer::Update(float speed, CameraOrbit* orbit)
{
    if (motion == nullptr || motion->GetTypeByte() != qmgl::kCameraAnimationType)
        return false;
    time += lastSpeed * kMotionTimePerSpeed;
    lastSpeed = speed;
    float t = time;
    if ((motion->GetTimeUnit() & 0x0F) == qmgl::kCameraTimeUnitNormalised) {
        // Normalised times need a frame count to divide by: without one the
        // track does not run.
        if (frames <= 0)
            return false;
        t /= static_cast<float>(frames);
    }
    const float length = motion->GetLength();
    t = t > 0.0f ? (t < length ? t : length) : 0.0f;
    qmgl::S_CAMERA_TRACK_SAMPLE sample;
    qmgl::EvaluateCameraTrack(motion, 0, t, &sample);
    orbit->eye = CarryPoint(matrix, Math::Vector4{sample.eye[0], sample.eye[1], sample.eye[2], 1.0f});
    orbit->target = CarryPoint(matrix, Math::Vector4{sample.target[0], sample.target[1], sample.target[2], 1.0f});
    orbit->fov = sample.fieldOfView;
    orbit->roll = sample.roll;
    orbit->Solve(kSolveAngles);
    return t < length;
}

void MotionPlayer::Reset()
{
    motion = nullptr;
    frames = 0;
    time = lastSpeed = 0.0f;
}

}  // namespace Decorator

void GameCameraMotion::Enter(const qmgl::CCamera* previous, const CameraRequest& request)
{
    AttachToStage(current.eye);
    Start(request.motionObject, request.motionFrames, &request.matrix,
          static_cast<float>(request.motionFrames) * request.motionStart);
    onFinish = request.onFinish;
    GameCamera::Enter(previous, request);
    collisionCheck = request.collisionCheck;
    localProbeOrigin = CarryPoint(Math::MatrixInverse(nullptr, request.matrix), request.probeOrigin);
    probeOrigin = request.probeOrigin;
    MotionPlayer::Update(0.0f, &goal);
    const bool blend = previous != nullptr && request.blendFromPrevious;
    if (blend)
        TakePreviousView(*previous);
    snapToGoal = snapEveryFrame = !blend;
}

void GameCameraMotion::Update(bool paused)
{
    if (paused)
        return;
    snapToGoal = snapEveryFrame;
    const bool running = MotionPlayer::Update(playbackSpeed, &goal);
    probeOrigin = CarryPoint(matrix, localProbeOrigin);
    if (!running)
        ApplyCameraFinish(*this, onFinish, true, collisionCheck, probeOrigin);
}

void GameCameraMotion::ApplyView()
{
    GameCamera::ApplyView();
    if (collisionCheck)
        Probe(output.eye, &probeOrigin);
}

void GameCameraMotion::PostCollision()
{
    if (collisionCheck && Correct(&output))
        CommitView();
}

void GameCameraMotion::Leave(GameCamera* next)
{
    MotionPlayer::Reset();
    GameCamera::Leave(next);
    Detach();
}

}  // namespace Game::Camera
