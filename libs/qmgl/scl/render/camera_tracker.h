// Follows an engine camera for a layout renderer or view: remembers the
// camera's state when it was attached, the screen size layouts are laid out
// for, and how far the camera has zoomed since (the ratio of its eye-target
// distances, or its orthographic size), and can put the attach-time state back.
//
// Thread rules: belongs to the thread of its owner.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/model/camera_parameters.h"

namespace qmgl {
class CCamera;
}

namespace qmgl::scl {

struct S_CAMERA_TRACKER {
    CCamera* camera;
    int32_t width;
    int32_t height;
    Math::Vector4 offset;  // eye - target at the last update
    float zoom;            // accumulated zoom, or the orthographic size
    uint8_t orthographic;  // orthographic at attach; the next update starts a new measurement
    S_CAMERA saved;        // the camera's state at attach

    // No camera, 1280 x 720, offset w 0, zoom 1, nothing saved.
    void Init();
    // The same, leaving the offset alone.
    void InitShort();
    void SetScreenSize(int32_t w, int32_t h)
    {
        width = w;
        height = h;
    }
    // Stores the camera and its state; true.
    bool Attach(CCamera* tracked);
    // Measures the zoom since the last update; with `restore` the
    // attach-time state goes back into the camera afterwards.
    void Update(bool restore);
    // Puts the attach-time state back with zoom and orthographic size 1 and
    // recomputes the camera's matrices.
    void Restore();
};

}  // namespace qmgl::scl
