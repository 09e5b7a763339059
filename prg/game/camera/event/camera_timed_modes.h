// The timed event cameras: Motion (mode 10) plays an authored camera
// track, CutMove (mode 11) moves eye, target, field of view and roll each
// on its own to a given value with a curve, Sequence (mode 12) plays a list
// of such keys one after another. All advance with the playback speed and
// at their end act by the request's onFinish rule.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/camera/camera_collision_check.h"
#include "game/camera/camera_game_camera.h"
#include "character/camera/camera_request.h"

namespace qmgl {
class ICameraAnimation;
}

namespace Game::Camera {

// Curve kinds of cut points and sequence keys.
constexpr int32_t kCurveNone = 0;       // unchanged
constexpr int32_t kCurveAtStart = 1;    // the value is taken at Enter
constexpr int32_t kCurveJump = 2;       // the end value at once
constexpr int32_t kCurveLinear = 3;
constexpr int32_t kCurveEaseIn = 4;
constexpr int32_t kCurveEaseOut = 5;
// Keys in the shared sequence buffer.
constexpr uint32_t kSequenceKeyCapacity = 10;

// The value of a move at `time`: `now` for curves 0, 1 and any other.
float EvaluateCameraCurve(int32_t curve, float now, float start, float end, float time, float duration);
Math::Vector4 EvaluateCameraCurve(int32_t curve, const Math::Vector4& now, const Math::Vector4& start,
                                  const Math::Vector4& end, float time, float duration);

struct CameraSequenceKey {
    CameraOrbit orbit;  // eye, target, fov and roll are used
    float duration = 0.0f;
    int32_t eyeCurve = 0;
    int32_t targetCurve = 0;
    int32_t fovCurve = 0;
    int32_t rollCurve = 0;
};

struct CameraSequence {
    uint32_t count = 0;
    CameraSequenceKey* keys = nullptr;

    // The shared buffer of ten zeroed keys, or null while it is in use.
    static CameraSequence* Acquire();
    // Answers whether it was in use.
    static bool Release();
    static bool IsShared(const CameraSequence* sequence);
};

namespace Decorator {

class MotionPlayer {
public:
    void Start(const qmgl::ICameraAnimation* animation, int32_t frameCount, const Math::Matrix44* placement,
               float startTime);
    // True while the track runs; false (orbit untouched) without a camera
    // animation.
    bool Update(float speed, CameraOrbit* orbit);
    void Reset();

    const qmgl::ICameraAnimation* motion = nullptr;
    int32_t frames = kDefaultCameraMotionFrames;
    Math::Matrix44 matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    float time = 0.0f;
    float lastSpeed = 0.0f;
};

}  // namespace Decorator

class GameCameraMotion : public GameCamera, public Decorator::MotionPlayer, public Decorator::SimpleCollisionCheck {
public:
    GameCameraMotion() : GameCamera(kCameraModeMotion) {}
    void Enter(const qmgl::CCamera* previous, const CameraRequest& request) override;
    void Leave(GameCamera* next) override;
    void Update(bool paused) override;
    void PostCollision() override;
    void ApplyView() override;
    bool IsEventCamera() const override { return true; }

    int32_t onFinish = kFinishEndOwnMode;
    bool snapEveryFrame = false;
    bool collisionCheck = false;
    Math::Vector4 localProbeOrigin;
    Math::Vector4 probeOrigin;
};

class GameCameraCutMove : public GameCamera, public Decorator::SimpleCollisionCheck {
public:
    GameCameraCutMove() : GameCamera(kCameraModeCutMove) {}
    void Enter(const qmgl::CCamera* previous, const CameraRequest& request) override;
    void Leave(GameCamera* next) override;
    void Update(bool paused) override;
    void PostCollision() override;
    bool IsEventCamera() const override { return true; }

    CameraCutPoint activeCuts[kCameraCutPointCount];
    float cutElapsed[kCameraCutPointCount] = {};
    int32_t onFinish = kFinishEndOwnMode;
    bool snapEveryFrame = false;
    CameraOrbit moveStart;  // eye and target in attach space
    CameraOrbit moveNow;
    Math::Matrix44 attachMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    bool collisionCheck = false;
    Math::Vector4 localProbeOrigin;
    Math::Vector4 probeOrigin;
};

class GameCameraSequence : public GameCamera {
public:
    GameCameraSequence() : GameCamera(kCameraModeSequence) {}
    void Enter(const qmgl::CCamera* previous, const CameraRequest& request) override;
    void Leave(GameCamera* next) override;
    void Update(bool paused) override;
    bool IsEventCamera() const override { return true; }

    CameraSequence* sequence = nullptr;
    int32_t onFinish = kFinishEndOwnMode;
    bool snapEveryFrame = false;
    CameraOrbit stepStart;
    int32_t keyIndex = 0;
    float keyElapsed = 0.0f;
};

// What a timed camera does at its end (the rule of `onFinish`). With
// `ownId` the Fixed hand-over keeps the camera's request id.
void ApplyCameraFinish(const GameCamera& camera, int32_t onFinish, bool ownId, bool collisionCheck,
                       const Math::Vector4& probeOrigin);

}  // namespace Game::Camera
