// A game camera for tests: it logs every Enter, Leave and Update with its
// arguments, takes the request's orbit as its goal and snaps to it. A
// ModeCameraScope installs one for a mode in the camera manager (for the
// modes whose cameras a test does not build) and puts back what was there.
#pragma once
#include <cstdint>
#include <vector>

#include "game/camera/camera_game_camera.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"

namespace testsupport {

struct CameraCall {
    enum Kind { kEnter, kLeave, kUpdate };
    Kind kind = kEnter;
    bool hadPrevious = false;
    Math::Vector4 previousEye;
    int32_t requestId = 0;
    bool blend = false;
    bool restart = false;
    const Game::Camera::GameCamera* next = nullptr;
    bool paused = false;
};

class RecordingCamera : public Game::Camera::GameCamera {
public:
    explicit RecordingCamera(int32_t mode) : GameCamera(mode) {}

    void Enter(const qmgl::CCamera* previous, const Game::Camera::CameraRequest& request) override
    {
        CameraCall call;
        call.kind = CameraCall::kEnter;
        call.hadPrevious = previous != nullptr;
        if (previous != nullptr)
            call.previousEye = previous->eye;
        call.requestId = request.requestId;
        call.blend = request.blendFromPrevious;
        call.restart = request.restart;
        calls.push_back(call);
        GameCamera::Enter(previous, request);
        goal = request.orbit;
        snapToGoal = true;
    }
    void Leave(GameCamera* nextCamera) override
    {
        CameraCall call;
        call.kind = CameraCall::kLeave;
        call.next = nextCamera;
        calls.push_back(call);
        GameCamera::Leave(nextCamera);
    }
    void Update(bool paused) override
    {
        CameraCall call;
        call.kind = CameraCall::kUpdate;
        call.paused = paused;
        calls.push_back(call);
    }

    // What the camera answers when asked whether the pad steers it and
    // whether it is an event camera.
    bool IsManualControl() const override { return manualControl; }
    bool IsEventCamera() const override { return eventCamera; }

    std::vector<CameraCall> calls;
    bool manualControl = false;
    bool eventCamera = false;
};

class ModeCameraScope {
public:
    ModeCameraScope(int32_t mode, Game::Camera::GameCamera* camera)
        : m_mode(mode), m_camera(camera), m_before(Game::Camera::CameraManager::SetCameraForMode(mode, camera))
    {
    }
    // A camera that still runs is let go before it is destroyed.
    ~ModeCameraScope()
    {
        if (Game::Camera::CameraManager::GetRunningCamera() == m_camera ||
            Game::Camera::CameraManager::GetPhotoModeView() == &m_camera->view)
            Game::Camera::CameraManager::Clear();
        Game::Camera::CameraManager::SetCameraForMode(m_mode, m_before);
    }
    ModeCameraScope(const ModeCameraScope&) = delete;
    ModeCameraScope& operator=(const ModeCameraScope&) = delete;

private:
    int32_t m_mode;
    Game::Camera::GameCamera* m_camera;
    Game::Camera::GameCamera* m_before;
};

// Posts a request and applies it, as one frame of the in-game step would.
inline int32_t EnterCamera(const Game::Camera::CameraRequest& request, bool paused = false)
{
    const int32_t id = Game::Camera::CameraManager::PostRequest(request);
    Game::Camera::CameraManager::ApplyPendingRequest(paused);
    return id;
}

}  // namespace testsupport
