// Game::Camera::ViewerCamera: the free camera the manager can show in
// place of the running game camera (the mission-select preview uses it at
// a fixed position). Its pad control comes with the other pad-driven
// cameras; here are the record and its two angle settings in degrees.
//
// Thread rules: update thread only.
#pragma once

#include "qmgl/model/camera.h"

namespace Game::Camera {

class ViewerCamera : public qmgl::CCamera {
public:
    // Eye (0, 100, 500), target at the origin, the two settings' fov and
    // roll, clip 5 to 100000, aspect 16/9.
    explicit ViewerCamera(bool allowReset);

    int32_t controlMode = 0;  // 0 orbit, 1 horizontal pan, 2 pan with height
    bool allowReset = false;
};

float GetViewerFovDegrees();
void SetViewerFovDegrees(float degrees);
float GetViewerRollDegrees();
void SetViewerRollDegrees(float degrees);

}  // namespace Game::Camera
