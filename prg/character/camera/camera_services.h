// Character::CameraServices: what the characters ask of the game camera:
// the active view (a character looks, faces and steers by it), the mode that
// runs and the default one, the running orbit, and the requests their
// scripts post or the end of a mode their motions ask for. The camera
// manager installs them as it is built, before any frame runs. Not
// installed, there is no view, no mode (kCameraModeNone) nor orbit, and
// requests and ends go nowhere.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace qmgl {
class CCamera;
}
namespace Game::Camera {
struct CameraOrbit;
struct CameraRequest;
}

namespace Character {

struct CameraServices {
    const qmgl::CCamera* (*activeView)() = nullptr;
    int32_t (*currentMode)() = nullptr;
    int32_t (*defaultMode)() = nullptr;
    // False (out untouched) while no camera runs.
    bool (*currentOrbit)(Game::Camera::CameraOrbit* out) = nullptr;
    bool (*endMode)(int32_t mode, bool blend, bool restart) = nullptr;
    // The request's id.
    int32_t (*postRequest)(const Game::Camera::CameraRequest& request) = nullptr;
};

void SetCameraServices(const CameraServices& services);

// The services as the characters call them, each with its answer when it
// is not installed.
const qmgl::CCamera* GetActiveCameraView();  // null
int32_t GetCameraMode();                     // kCameraModeNone
int32_t GetDefaultCameraMode();              // kCameraModeNone
bool GetCameraOrbit(Game::Camera::CameraOrbit* out);  // false
bool EndCameraMode(int32_t mode, bool blend, bool restart);  // false
int32_t PostCameraRequest(const Game::Camera::CameraRequest& request);  // the request's own id

}  // namespace Character
