// Game::Camera::CameraRequest: what a script, a behaviour, an event or a
// scene asks of the game camera. A plain value record: posting copies it
// into the camera manager, which applies it at its next frame step.
//
// Ids: a request initialized with the id -1 takes the next automatic id,
// 101 up to 2147483546 and then 101 again; 0 to 100 are never automatic.
// Every such initialization takes a number, so keep the id PostRequest
// answers rather than predicting it.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/camera/camera_orbit.h"
#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}
namespace qmgl {
class ICameraAnimation;
}

namespace Game::Camera {

struct CameraSequence;

// Camera modes, the same numbers in requests, cameras and EndMode.
constexpr int32_t kCameraModeNone = 0;
constexpr int32_t kCameraModeTest = 1;
constexpr int32_t kCameraModeFixed = 2;
constexpr int32_t kCameraModeScene = 3;
constexpr int32_t kCameraModeFps = 4;
constexpr int32_t kCameraModeGraspFps = 5;  // while a ghost holds the player
constexpr int32_t kCameraModeDownFps = 6;   // while the player is down
constexpr int32_t kCameraModeWalk = 7;
constexpr int32_t kCameraModeLookat = 8;
constexpr int32_t kCameraModeRun = 9;
constexpr int32_t kCameraModeMotion = 10;
constexpr int32_t kCameraModeCutMove = 11;
constexpr int32_t kCameraModeSequence = 12;
constexpr int32_t kCameraModePhotoMode = 13;
constexpr int32_t kCameraModeDefault = 14;  // request only: back to the default camera
constexpr int32_t kCameraModeCount = 15;

constexpr int32_t kCameraCutPointCount = 4;
// Cut-point channels.
constexpr int32_t kCutChannelEye = 0;
constexpr int32_t kCutChannelTarget = 1;
constexpr int32_t kCutChannelFov = 2;
constexpr int32_t kCutChannelRoll = 3;
// The field of view a request starts with: 42 degrees.
constexpr float kDefaultCameraFov = 0.733038306f;
constexpr int32_t kDefaultCameraMotionFrames = 30;
// The id that asks for an automatic one.
constexpr int32_t kAutomaticRequestId = -1;

// onFinish values of the timed cameras.
constexpr int32_t kFinishEndOwnMode = 0;
constexpr int32_t kFinishHoldFixed = 1;
constexpr int32_t kFinishDefaultNoBlend = 2;
constexpr int32_t kFinishDefaultBlend = 3;

struct CameraCutPoint {
    CameraCutPoint() = default;
    // A cleared point of channel k.
    static CameraCutPoint MakeIndexed(int32_t k);

    Math::Vector4 value;     // a position, or the fov or roll in x
    float duration = -1.0f;  // seconds; -1: no move
    int32_t channel = 0;
    int32_t curve = 0;
};

struct CameraRequest {
    CameraRequest() = default;
    // The defaults with an automatic id; blendFromPrevious false.
    explicit CameraRequest(int32_t mode);

    // Fills every field with its default; an id of -1 is replaced by the
    // automatic one taken.
    void Initialize(int32_t mode, int32_t& id);
    void InitTest(bool restart);
    void InitFixed(int32_t& id);
    void InitScene(const CameraOrbit& start, const CameraOrbit& end, float duration);
    void InitFps();
    void InitGraspFps();
    void InitDownFps();
    void InitWalk(bool restart, bool blend);
    void InitLookat(const Math::Vector4& point, bool restart, bool blend);
    void InitLookatObject(const Character::CharacterObject* object, bool restart, bool blend);
    void InitLookatManagerTarget(bool restart, bool blend);
    void InitRun(bool blend);
    void InitMotion(const qmgl::ICameraAnimation* object, int32_t frames);
    void InitCutMove(bool restart);
    void InitSequence(CameraSequence* sequence);
    void InitPhotoMode(bool blend);

    // The automatic id counter: the last id given (100 at start-up).
    static void SetIdCounter(int32_t value);
    static int32_t GetIdCounter();

    int32_t mode = 0;
    int32_t requestId = 0;
    CameraOrbit orbit;
    bool restart = true;
    bool blendFromPrevious = false;
    bool collisionCheck = false;
    Math::Vector4 probeOrigin;
    int32_t onFinish = kFinishEndOwnMode;
    bool postEffectFlag = false;
    Math::Matrix44 matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Character::CharacterObject* attachCharacter = nullptr;
    CameraOrbit endOrbit;
    float sceneDuration = 0.0f;
    float sceneEase = 0.0f;
    bool lookAtManagerTarget = false;
    const Character::CharacterObject* lookObject = nullptr;
    Math::Vector4 lookPoint;
    const qmgl::ICameraAnimation* motionObject = nullptr;
    int32_t motionFrames = kDefaultCameraMotionFrames;
    float motionStart = 0.0f;
    bool fpsAimAtTarget = false;
    bool fpsAimAlongEye = false;
    bool fpsKeepPreviousDirection = false;
    CameraSequence* sequence = nullptr;
    CameraCutPoint cutPoints[kCameraCutPointCount];
    bool cutPointValid[kCameraCutPointCount] = {};
};

}  // namespace Game::Camera
