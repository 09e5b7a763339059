// Game::Camera::ViewerCamera: the free camera the manager can show in
// place of the running game camera (the mission-select preview uses it at
// a fixed position). Its pad control flies around the target: orbit, pan
// and dolly on the left stick and the shoulder buttons.
//
// Thread rules: update thread only.
#pragma once

#include "qmgl/model/camera.h"

namespace System::Input {
struct PadEntry;
}

namespace Game::Camera {

class ViewerCamera : public qmgl::CCamera {
public:
    // Eye (0, 100, 500), target at the origin, the two settings' fov and
    // roll, clip 5 to 100000, aspect 16/9.
    explicit ViewerCamera(bool allowReset);

    // One step of pad control: orbit (no button), horizontal pan (actions
    // 5 and 7), pan with height (action 5), dolly (action 7); actions 8 and
    // 13 double the speed; action 3 resets when allowReset is set.
    void UpdateFromPad(const System::Input::PadEntry* pad);

    int32_t controlMode = 0;  // 0 orbit, 1 horizontal pan, 2 pan with height
    bool allowReset = false;
};

float GetViewerFovDegrees();
void SetViewerFovDegrees(float degrees);
float GetViewerRollDegrees();
void SetViewerRollDegrees(float degrees);

}  // namespace Game::Camera
