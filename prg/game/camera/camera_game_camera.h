// Game::Camera::GameCamera: the base of every camera mode. It owns the
// engine camera that is drawn with and three views on the way there: the
// mode's wanted view (`goal`), the shown view gliding toward it
// (`current`) and the shown view with shake and collision correction
// (`output`). One object per mode lives for the whole run.
//
// The manager drives the running camera once a frame: Update, Follow,
// ApplyView, CommitView; after the collision step PostCollision. Enter
// runs before the first Update, Leave when the next request is applied.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/character_handle.h"
#include "character/camera/camera_orbit.h"
#include "qmgl/model/camera.h"

namespace Game::Camera {

struct CameraRequest;

// followKind values.
constexpr int32_t kFollowPoints = 0;      // glide eye and target
constexpr int32_t kFollowAroundTarget = 1;  // target, angles, distance
constexpr int32_t kFollowAroundEye = 2;     // eye, angles, distance

// The view every camera starts from.
constexpr Math::Vector4 kBaseCameraEye{0.0f, 200.0f, -500.0f, 1.0f};
constexpr Math::Vector4 kBaseCameraTarget{0.0f, 130.0f, 0.0f, 0.0f};
constexpr float kCameraAspect = 1.7777778f;  // 16/9
// The clip range of a new view and after ResetClipRange.
constexpr float kDefaultNearClip = 5.0f;
constexpr float kDefaultFarClip = 100000.0f;

class GameCamera {
public:
    explicit GameCamera(int32_t mode);
    virtual ~GameCamera() = default;
    GameCamera(const GameCamera&) = delete;
    GameCamera& operator=(const GameCamera&) = delete;

    // Slot 0; `previous` is a copy of the previous camera's view or null.
    virtual void Enter(const qmgl::CCamera* previous, const CameraRequest& request);
    // Slot 1; `next` is the camera about to enter, or null.
    virtual void Leave(GameCamera* next);
    // Slot 2.
    virtual void Update(bool paused) = 0;
    // Slot 3.
    virtual void PostCollision() {}
    // Slot 4: output = current, then the camera shake.
    virtual void ApplyView();
    // Slot 5.
    virtual bool IsManualControl() const { return false; }
    // Slot 6.
    virtual bool IsEventCamera() const { return false; }
    // Slot 7.
    virtual void SetPlaybackSpeed(float speed) { playbackSpeed = speed; }

    // The glide of `current` toward `goal`; a pending snap is taken even in
    // a paused frame.
    void Follow(bool paused);
    // Writes `output` into the view and recomputes its matrices.
    void CommitView();

    // Copies the previous view's eye, target, fov and roll into `current`
    // and solves its angles (the start of a blend).
    void TakePreviousView(const qmgl::CCamera& previous);
    // Links `targetHandle` to the character (or empties it for null).
    void LinkTarget(Character::CharacterObject* character);
    void UnlinkTarget();

    qmgl::CCamera view;
    CameraOrbit goal;
    CameraOrbit current;
    CameraOrbit output;
    CameraOrbit followRate;
    CameraOrbit deadZone;
    Character::CharacterHandle targetHandle;
    int32_t followKind = kFollowPoints;
    bool snapToGoal = false;
    bool ownsPostEffectFlag = false;
    float playbackSpeed = 1.0f;
    const int32_t mode;
    int32_t requestId = 0;

private:
    void SetUpView(float nearClip, float farClip);
};

// Carries a point of the space of `m` into world space (w ignored).
Math::Vector4 CarryPoint(const Math::Matrix44& m, const Math::Vector4& p);

}  // namespace Game::Camera
