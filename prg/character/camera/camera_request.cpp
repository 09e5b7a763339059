#include "character/camera/camera_request.h"

namespace Game::Camera {
namespace {

// Automatic ids run from 101; the value that would reach this wraps.
constexpr int32_t kCamFirstAutomaticId = 101;
constexpr int32_t kCamAutomaticIdLimit = 0x7FFFFF9B;
constexpr int32_t kCamIdCounterStart = 100;

int32_t g_camIdCounter = kCamIdCounterStart;

const Math::Matrix44 kCamIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

int32_t CamTakeAutomaticId()
{
    // Widened so that the counter at INT32_MAX cannot overflow.
    const int64_t next = int64_t{g_camIdCounter} + 1;
    g_camIdCounter = next >= kCamAutomaticIdLimit ? kCamFirstAutomaticId : static_cast<int32_t>(next);
    return g_camIdCounter;
}

}  // namespace

CameraCutPoint CameraCutPoint::MakeIndexed(int32_t k)
{
    CameraCutPoint point;
    point.channel = k;
    return point;
}

void CameraRequest::SetIdCounter(int32_t value)
{
    g_camIdCounter = value;
}

int32_t CameraRequest::GetIdCounter()
{
    return g_camIdCounter;
}

CameraRequest::CameraRequest(int32_t requestMode)
{
    int32_t id = kAutomaticRequestId;
    Initialize(requestMode, id);
    blendFromPrevious = false;
}

void CameraRequest::Initialize(int32_t requestMode, int32_t& id)
{
    if (id == kAutomaticRequestId)
        id = CamTakeAutomaticId();
    *this = CameraRequest();
    mode = requestMode;
    requestId = id;
    orbit.fov = kDefaultCameraFov;
    for (int32_t k = 0; k < kCameraCutPointCount; ++k)
        cutPoints[k] = CameraCutPoint::MakeIndexed(k);
}

void CameraRequest::InitTest(bool restartCamera)
{
    *this = CameraRequest(kCameraModeTest);
    restart = restartCamera;
}

void CameraRequest::InitFixed(int32_t& id)
{
    Initialize(kCameraModeFixed, id);
    blendFromPrevious = false;
    collisionCheck = false;
    matrix = kCamIdentity;
    attachCharacter = nullptr;
}

void CameraRequest::InitScene(const CameraOrbit& start, const CameraOrbit& end, float duration)
{
    *this = CameraRequest(kCameraModeScene);
    orbit = start;
    restart = true;
    endOrbit = end;
    sceneDuration = duration;
    sceneEase = 0.0f;
}

void CameraRequest::InitFps()
{
    *this = CameraRequest(kCameraModeFps);
    fpsAimAtTarget = fpsAimAlongEye = fpsKeepPreviousDirection = false;
}

void CameraRequest::InitGraspFps()
{
    *this = CameraRequest(kCameraModeGraspFps);
}

void CameraRequest::InitDownFps()
{
    *this = CameraRequest(kCameraModeDownFps);
    fpsAimAtTarget = fpsKeepPreviousDirection = false;
}

void CameraRequest::InitWalk(bool restartCamera, bool blend)
{
    *this = CameraRequest(kCameraModeWalk);
    restart = restartCamera;
    blendFromPrevious = blend;
}

void CameraRequest::InitLookat(const Math::Vector4& point, bool restartCamera, bool blend)
{
    *this = CameraRequest(kCameraModeLookat);
    lookPoint = point;
    restart = restartCamera;
    blendFromPrevious = blend;
}

void CameraRequest::InitLookatObject(const Character::CharacterObject* object, bool restartCamera, bool blend)
{
    *this = CameraRequest(kCameraModeLookat);
    lookObject = object;
    restart = restartCamera;
    blendFromPrevious = blend;
}

void CameraRequest::InitLookatManagerTarget(bool restartCamera, bool blend)
{
    *this = CameraRequest(kCameraModeLookat);
    restart = restartCamera;
    blendFromPrevious = blend;
    lookAtManagerTarget = true;
}

void CameraRequest::InitRun(bool blend)
{
    *this = CameraRequest(kCameraModeRun);
    blendFromPrevious = blend;
}

void CameraRequest::InitMotion(const qmgl::ICameraAnimation* object, int32_t frames)
{
    *this = CameraRequest(kCameraModeMotion);
    motionObject = object;
    motionFrames = frames;
    motionStart = 0.0f;
    onFinish = kFinishEndOwnMode;
    matrix = kCamIdentity;
    blendFromPrevious = false;
}

void CameraRequest::InitCutMove(bool restartCamera)
{
    *this = CameraRequest(kCameraModeCutMove);
    restart = restartCamera;
    onFinish = kFinishEndOwnMode;
    matrix = kCamIdentity;
    attachCharacter = nullptr;
    blendFromPrevious = false;
    for (int32_t k = 0; k < kCameraCutPointCount; ++k) {
        cutPoints[k] = CameraCutPoint::MakeIndexed(k);
        cutPointValid[k] = false;
    }
}

void CameraRequest::InitSequence(CameraSequence* keys)
{
    *this = CameraRequest(kCameraModeSequence);
    sequence = keys;
    onFinish = kFinishEndOwnMode;
    matrix = kCamIdentity;
    blendFromPrevious = false;
}

void CameraRequest::InitPhotoMode(bool blend)
{
    *this = CameraRequest(kCameraModePhotoMode);
    blendFromPrevious = blend;
}

}  // namespace Game::Camera
