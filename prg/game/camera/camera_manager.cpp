#include "game/camera/camera_manager.h"

#include "game/camera/event/camera_basic_modes.h"
#include "game/camera/first_person/camera_fps.h"
#include "game/camera/first_person/camera_fps_variants.h"
#include "game/camera/camera_input.h"
#include "game/camera/follow/camera_lookat.h"
#include "game/camera/camera_photo_mode.h"
#include "character/camera/camera_request.h"
#include "character/camera/camera_services.h"
#include "game/camera/shake/camera_shake.h"
#include "game/camera/event/camera_timed_modes.h"
#include "game/camera/camera_viewer.h"
#include "game/camera/follow/camera_run.h"
#include "game/camera/follow/camera_walk.h"
#include "game/input_configuration.h"
#include "system/input/input.h"
#include "system/milestone_report.h"

namespace Game::Camera {
namespace {

// The configuration value under which the viewer is not driven from the pad.
constexpr int32_t kViewerPadOffConfiguration = 2;
// Photo mode waits for this action to be released before it moves.
constexpr int32_t kPhotoHoldAction = 7;
constexpr float kViewerFallbackEyeZ = -500.0f;

// The cameras built with the manager; the other modes are registered.
struct CamBuiltCameras {
    GameCameraTest test;
    GameCameraFixed fixed;
    GameCameraScene scene;
    GameCameraMotion motion;
    GameCameraCutMove cutMove;
    GameCameraSequence sequence;
    GameCameraWalk walk;
    GameCameraRun run;
    GameCameraFps fps;
    GameCameraLookat lookat;
    GameCameraGraspFps graspFps;
    GameCameraDownFps downFps;
    GameCameraPhotoMode photo;
};

struct CamManagerState {
    CamManagerState() : viewerCamera(false)
    {
        int32_t id = kAutomaticRequestId;
        pendingRequest.Initialize(kCameraModeNone, id);
        cameras[kCameraModeTest] = &built.test;
        cameras[kCameraModeFixed] = &built.fixed;
        cameras[kCameraModeScene] = &built.scene;
        cameras[kCameraModeMotion] = &built.motion;
        cameras[kCameraModeCutMove] = &built.cutMove;
        cameras[kCameraModeSequence] = &built.sequence;
        cameras[kCameraModeWalk] = &built.walk;
        cameras[kCameraModeRun] = &built.run;
        cameras[kCameraModeFps] = &built.fps;
        cameras[kCameraModeLookat] = &built.lookat;
        cameras[kCameraModeGraspFps] = &built.graspFps;
        cameras[kCameraModeDownFps] = &built.downFps;
        // Built with mode 7; the manager keeps it apart from the running camera.
        cameras[kCameraModePhotoMode] = &built.photo;
    }

    CameraRequest pendingRequest;
    int32_t endMode = 0;
    int32_t endRequestId = kAutomaticRequestId;
    bool endBlendFromPrevious = false;
    bool endRestart = true;
    ViewerCamera viewerCamera;
    bool viewerEnabled = false;
    int32_t defaultMode = kCameraModeTest;
    const Character::CharacterObject* lookObject = nullptr;
    Math::Vector4 lookPoint;
    GameCamera* runningCamera = nullptr;
    bool photoActive = false;
    bool photoFrozen = false;
    bool photoWaitRelease = false;
    float photoFrameTime = 0.0f;
    GameCamera* photoCamera = nullptr;
    float nearClip = kDefaultNearClip;
    float farClip = kDefaultFarClip;
    qmgl::CCollisionWorld* collisionWorld = nullptr;
    // The aim point handed to the first-person camera.
    Math::Vector4 fpsAimPoint;
    bool fpsAimSmooth = false;
    bool fpsAimSet = false;

    CamBuiltCameras built;
    GameCamera* cameras[kCameraModeCount] = {};
};

CamManagerState& CamState()
{
    static CamManagerState state;
    return state;
}

// The characters' view of the camera: the manager's own static operations.
bool InstallCharacterCameraServices()
{
    Character::CameraServices services;
    services.activeView = &CameraManager::GetActiveView;
    services.currentMode = &CameraManager::GetCurrentMode;
    services.defaultMode = &CameraManager::GetDefaultMode;
    services.currentOrbit = &CameraManager::GetCurrentOrbit;
    services.endMode = &CameraManager::EndMode;
    services.postRequest = &CameraManager::PostRequest;
    Character::SetCameraServices(services);
    return true;
}

// Built at start-up, before any frame runs; the characters reach it from
// then on.
[[maybe_unused]] const bool g_cameraManagerBuilt = (CamState(), InstallCharacterCameraServices());

void CamClearEndMarkers(CamManagerState& s)
{
    s.endMode = 0;
    s.endRequestId = kAutomaticRequestId;
    s.endBlendFromPrevious = false;
    s.endRestart = true;
}

void CamEmptyPending(CamManagerState& s)
{
    int32_t id = kAutomaticRequestId;
    s.pendingRequest.Initialize(kCameraModeNone, id);
}

CameraRequest CamDefaultModeRequest(const CamManagerState& s, bool blend, bool restart)
{
    CameraRequest request(s.defaultMode);
    request.blendFromPrevious = blend;
    request.restart = restart;
    return request;
}

}  // namespace

int32_t CameraManager::PostRequest(const CameraRequest& request)
{
    CamManagerState& s = CamState();
    if (s.pendingRequest.mode == kCameraModeCutMove && !request.restart) {
        for (int32_t k = 0; k < kCameraCutPointCount; ++k) {
            if (!request.cutPointValid[k])
                continue;
            s.pendingRequest.cutPoints[k] = request.cutPoints[k];
            s.pendingRequest.cutPoints[k].channel = k;
            s.pendingRequest.cutPointValid[k] = true;
        }
        return s.pendingRequest.requestId;
    }
    s.pendingRequest = request;
    return s.pendingRequest.requestId;
}

const CameraRequest& CameraManager::GetPendingRequest()
{
    return CamState().pendingRequest;
}

bool CameraManager::EndRequest(const int32_t& id, bool blend, bool restart)
{
    CamManagerState& s = CamState();
    if (s.runningCamera == nullptr || s.runningCamera->requestId != id)
        return false;
    s.endMode = 0;
    s.endRequestId = id;
    s.endBlendFromPrevious = blend;
    s.endRestart = restart;
    return true;
}

bool CameraManager::EndMode(int32_t mode, bool blend, bool restart)
{
    CamManagerState& s = CamState();
    if (s.runningCamera == nullptr || s.runningCamera->mode != mode)
        return false;
    s.endMode = mode;
    s.endRequestId = kAutomaticRequestId;
    s.endBlendFromPrevious = blend;
    s.endRestart = restart;
    return true;
}

void CameraManager::ApplyPendingRequest(bool paused)
{
    CamManagerState& s = CamState();
    const int32_t runningMode = s.runningCamera != nullptr ? s.runningCamera->mode : 0;
    const int32_t runningId = s.runningCamera != nullptr ? s.runningCamera->requestId : kAutomaticRequestId;
    if (s.pendingRequest.mode == kCameraModeNone &&
        (s.runningCamera == nullptr || runningMode == s.endMode || runningId == s.endRequestId)) {
        s.pendingRequest = CamDefaultModeRequest(s, s.endBlendFromPrevious, s.endRestart);
    } else if (s.pendingRequest.mode == kCameraModeDefault) {
        s.pendingRequest = CamDefaultModeRequest(s, s.pendingRequest.blendFromPrevious, s.pendingRequest.restart);
    }
    if (s.pendingRequest.mode != kCameraModeNone) {
        GameCamera* next = GetCameraForMode(s.pendingRequest.mode);
        qmgl::CCamera previous;
        const qmgl::CCamera* previousView = nullptr;
        if (s.runningCamera != nullptr) {
            s.runningCamera->Leave(next);
            previous = s.runningCamera->view;
            previousView = &previous;
        }
        s.runningCamera = next;
        if (next != nullptr) {
            next->Enter(previousView, s.pendingRequest);
            if (next->IsEventCamera())
                System::ReportMilestone("camera: event camera of mode %d takes the view", next->mode);
        }
    }
    CamEmptyPending(s);
    CamClearEndMarkers(s);
    CameraShake::Update(paused ? 0.0f : 1.0f);
    if (s.runningCamera == nullptr)
        return;
    if (!paused) {
        s.runningCamera->Update(false);
    } else if (s.viewerEnabled && GetInputConfiguration() != kViewerPadOffConfiguration) {
        s.viewerCamera.UpdateFromPad(System::Input::GetPad(0));
    }
    s.runningCamera->Follow(paused);
    s.runningCamera->ApplyView();
    s.runningCamera->CommitView();
}

void CameraManager::PostCollision()
{
    CamManagerState& s = CamState();
    if (s.photoCamera != nullptr && s.photoActive)
        s.photoCamera->PostCollision();
    else if (s.runningCamera != nullptr)
        s.runningCamera->PostCollision();
}

void CameraManager::UpdatePhotoModeCamera(bool paused)
{
    CamManagerState& s = CamState();
    if (s.photoFrozen || s.photoCamera == nullptr)
        return;
    if (s.photoWaitRelease && !IsCameraActionHeld(kPhotoHoldAction))
        s.photoWaitRelease = false;
    if (!s.photoWaitRelease)
        s.photoCamera->Update(paused);
    s.photoCamera->ApplyView();
    s.photoCamera->CommitView();
}

const qmgl::CCamera* CameraManager::GetActiveView()
{
    CamManagerState& s = CamState();
    if (s.runningCamera == nullptr)
        return nullptr;
    if (s.viewerEnabled)
        return &s.viewerCamera;
    return &s.runningCamera->view;
}

int32_t CameraManager::GetCurrentMode()
{
    const GameCamera* running = CamState().runningCamera;
    return running != nullptr ? running->mode : 0;
}

bool CameraManager::GetCurrentOrbit(CameraOrbit* out)
{
    const GameCamera* running = CamState().runningCamera;
    if (running == nullptr)
        return false;
    if (out != nullptr) {
        out->eye = running->view.eye;
        out->target = running->view.target;
        out->fov = running->view.fieldOfView;
        out->roll = running->view.roll;
        out->Solve(kSolveAngles);
    }
    return true;
}

GameCamera* CameraManager::GetRunningCamera()
{
    return CamState().runningCamera;
}

GameCamera* CameraManager::GetCameraForMode(int32_t mode)
{
    if (mode < kCameraModeTest || mode > kCameraModePhotoMode)
        return nullptr;
    return CamState().cameras[mode];
}

GameCamera* CameraManager::SetCameraForMode(int32_t mode, GameCamera* camera)
{
    if (mode < kCameraModeTest || mode > kCameraModePhotoMode)
        return nullptr;
    GameCamera* before = CamState().cameras[mode];
    CamState().cameras[mode] = camera;
    return before;
}

bool CameraManager::IsRunningManualControl()
{
    const GameCamera* running = CamState().runningCamera;
    return running != nullptr && running->IsManualControl();
}

bool CameraManager::IsRunningEventCamera()
{
    const GameCamera* running = CamState().runningCamera;
    return running != nullptr && running->IsEventCamera();
}

bool CameraManager::IsOutsidePlayerModes()
{
    switch (GetCurrentMode()) {
    case kCameraModeFps:
    case kCameraModeGraspFps:
    case kCameraModeDownFps:
    case kCameraModeWalk:
    case kCameraModeRun:
        return false;
    default:
        return true;
    }
}

void CameraManager::SetDefaultMode(int32_t mode) { CamState().defaultMode = mode; }
int32_t CameraManager::GetDefaultMode() { return CamState().defaultMode; }

void CameraManager::SetClipRange(float nearClip, float farClip)
{
    CamManagerState& s = CamState();
    s.nearClip = nearClip;
    s.farClip = farClip;
    if (s.runningCamera != nullptr)
        s.runningCamera->view.SetClipPlanes(nearClip, farClip);
}

void CameraManager::ResetClipRange() { SetClipRange(kDefaultNearClip, kDefaultFarClip); }
float CameraManager::GetNearClip() { return CamState().nearClip; }
float CameraManager::GetFarClip() { return CamState().farClip; }
void CameraManager::SetCollisionWorld(qmgl::CCollisionWorld* world) { CamState().collisionWorld = world; }
qmgl::CCollisionWorld* CameraManager::GetCollisionWorld() { return CamState().collisionWorld; }
void CameraManager::SetLookObject(const Character::CharacterObject* object) { CamState().lookObject = object; }
const Character::CharacterObject* CameraManager::GetLookObject() { return CamState().lookObject; }
void CameraManager::SetLookPoint(const Math::Vector4& point) { CamState().lookPoint = point; }
const Math::Vector4& CameraManager::GetLookPoint() { return CamState().lookPoint; }

void CameraManager::SetRunningPlaybackSpeed(float speed)
{
    if (GameCamera* running = CamState().runningCamera)
        running->SetPlaybackSpeed(speed);
}

void CameraManager::SetFpsAimPoint(const Math::Vector4& point, bool smooth)
{
    if (GetCurrentMode() != kCameraModeFps)
        return;
    CamManagerState& s = CamState();
    s.fpsAimPoint = point;
    s.fpsAimSmooth = smooth;
    s.fpsAimSet = true;
    if (s.runningCamera == &s.built.fps)
        s.built.fps.SetAimTarget(point, smooth);
}

void CameraManager::ClearFpsAimPoint()
{
    if (GetCurrentMode() != kCameraModeFps)
        return;
    CamManagerState& s = CamState();
    s.fpsAimSet = false;
    if (s.runningCamera == &s.built.fps)
        s.built.fps.ClearAimTarget();
}

bool CameraManager::GetFpsAimPoint(Math::Vector4* point, bool* smooth)
{
    const CamManagerState& s = CamState();
    if (!s.fpsAimSet || GetCurrentMode() != kCameraModeFps)
        return false;
    if (point != nullptr)
        *point = s.fpsAimPoint;
    if (smooth != nullptr)
        *smooth = s.fpsAimSmooth;
    return true;
}

bool CameraManager::IsFpsPitchAtLimit()
{
    const CamManagerState& s = CamState();
    return s.runningCamera == &s.built.fps && s.built.fps.IsPitchAtLimit();
}

void CameraManager::BeginPhotoModeCamera()
{
    CamManagerState& s = CamState();
    if (s.photoCamera != nullptr)
        s.photoCamera->Leave(nullptr);
    CameraRequest request;
    request.InitPhotoMode(true);
    s.photoCamera = GetCameraForMode(kCameraModePhotoMode);
    if (s.photoCamera != nullptr)
        s.photoCamera->Enter(s.runningCamera != nullptr ? &s.runningCamera->view : nullptr, request);
    s.photoActive = true;
    s.photoWaitRelease = true;
}

void CameraManager::EndPhotoModeCamera()
{
    CamManagerState& s = CamState();
    if (s.photoCamera != nullptr)
        s.photoCamera->Leave(nullptr);
    s.photoActive = false;
}

bool CameraManager::IsPhotoModeActive() { return CamState().photoActive; }
void CameraManager::SetPhotoModeFrozen(bool frozen) { CamState().photoFrozen = frozen; }
bool CameraManager::IsPhotoModeFrozen() { return CamState().photoFrozen; }
void CameraManager::SetPhotoModeFrameTime(float time) { CamState().photoFrameTime = time; }
float CameraManager::GetPhotoModeFrameTime() { return CamState().photoFrameTime; }

CameraOrbit CameraManager::GetPhotoModeOrbit()
{
    const GameCamera* photo = CamState().photoCamera;
    return photo != nullptr ? photo->current : CameraOrbit{};
}

const qmgl::CCamera* CameraManager::GetPhotoModeView()
{
    const GameCamera* photo = CamState().photoCamera;
    return photo != nullptr ? &photo->view : nullptr;
}

void CameraManager::Clear()
{
    CamManagerState& s = CamState();
    s.viewerEnabled = false;
    CamClearEndMarkers(s);
    CamEmptyPending(s);
    if (s.runningCamera != nullptr) {
        s.runningCamera->Leave(nullptr);
        s.runningCamera = nullptr;
    }
    if (s.photoCamera != nullptr) {
        s.photoCamera->Leave(nullptr);
        s.photoCamera = nullptr;
    }
    s.collisionWorld = nullptr;
    s.fpsAimSet = false;
    CameraShake::StopAll();
}

void CameraManager::Reset()
{
    CamManagerState& s = CamState();
    // Lets the running and the photo-mode cameras go, and empties the
    // requests, the viewer and the collision world.
    Clear();
    s.defaultMode = kCameraModeTest;
    s.nearClip = kDefaultNearClip;
    s.farClip = kDefaultFarClip;
    // Photo mode's switches go too: a run or a program that ends inside
    // photo mode (its quit question freezes the camera) must not start the
    // next photo camera frozen, or waiting for a release it saw before.
    s.photoActive = false;
    s.photoFrozen = false;
    s.photoWaitRelease = false;
    s.photoFrameTime = 0.0f;
    s.lookObject = nullptr;
    s.lookPoint = Math::Vector4{};
}

void CameraManager::SetViewer(bool on, bool initialise, const CameraOrbit* from)
{
    CamManagerState& s = CamState();
    if (!on) {
        s.viewerEnabled = false;
        return;
    }
    s.viewerEnabled = true;
    if (!initialise)
        return;
    Math::Vector4 eye{0.0f, 0.0f, kViewerFallbackEyeZ, 0.0f};
    Math::Vector4 target;
    float fov = kDefaultCameraFov;
    float roll = 0.0f;
    if (from != nullptr) {
        eye = from->eye;
        target = from->target;
        fov = from->fov;
        roll = from->roll;
    } else if (s.runningCamera != nullptr) {
        const qmgl::CCamera& view = s.runningCamera->view;
        eye = view.eye;
        target = view.target;
        fov = view.fieldOfView;
        roll = view.roll;
    }
    s.viewerCamera.SetEye(eye);
    s.viewerCamera.SetTarget(target);
    s.viewerCamera.SetFieldOfView(fov);
    s.viewerCamera.SetRoll(roll);
    s.viewerCamera.Update(false, false);
    SetViewerFovDegrees(fov * 180.0f / kCameraPi);
    SetViewerRollDegrees(roll * 180.0f / kCameraPi);
}

bool CameraManager::IsViewerOn() { return CamState().viewerEnabled; }

void CameraManager::SetViewerEye(float x, float y, float z)
{
    ViewerCamera& v = CamState().viewerCamera;
    v.SetEye(Math::Vector4{x, y, z, v.eye.w});
}

void CameraManager::SetViewerTarget(float x, float y, float z)
{
    ViewerCamera& v = CamState().viewerCamera;
    v.SetTarget(Math::Vector4{x, y, z, v.target.w});
}

Math::Vector4 CameraManager::GetViewerEye() { return CamState().viewerCamera.eye; }
Math::Vector4 CameraManager::GetViewerTarget() { return CamState().viewerCamera.target; }
const ViewerCamera& CameraManager::GetViewerCamera() { return CamState().viewerCamera; }

}  // namespace Game::Camera
