// Layout views and the cameras they draw through. A view set up in mode 1
// is a 2D screen projection whose units are pixels (origin at the screen
// centre, Y up); mode 0 is a perspective view that shows the screen size at
// depth 0. The helpers project a pane quad to pixels, give the depth of a
// point, and take a pixel of a view back to the world.
//
// Thread rules: a view and its camera belong to the layout system's thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/model/camera.h"
#include "qmgl/scl/render/camera_tracker.h"

namespace qmgl::scl {

enum LayoutProjectionMode : int32_t {
    kLayoutProjectionPerspective = 0,
    kLayoutProjectionScreen = 1,
};

// One of the layout system's eight views.
struct S_LAYOUT_VIEW {
    int32_t mode = kLayoutProjectionScreen;
    CCamera camera;
    S_CAMERA_TRACKER tracker{};
    int32_t width = 0;
    int32_t height = 0;

    S_LAYOUT_VIEW() { tracker.Init(); }
};

// Where a view camera is placed from (16-byte aligned): position,
// orientation, two values free for the caller, field of view, zoom and the
// distance from the eye to the target.
struct alignas(16) S_VIEW_CAMERA {
    Math::Vector4 position;
    Math::Quaternion orientation;
    Math::Vector4 user[2];
    float fieldOfView;
    float zoom;
    float distance;
};

// Eye (0, 0, 100), target 0, up +Y, a quarter-turn field of view, 16:9,
// near 0.0001, far 100000, zoom 1; updated, then switched to orthographic.
void ResetLayoutCamera(CCamera* camera);
// Mode 1: the pixel projection of a width x height screen with `zoom` (the
// clip w of every point is divided by it); mode 0: a perspective view whose
// depth-0 plane shows the screen size. Other modes change nothing.
void SetupLayoutCamera(CCamera* camera, int32_t mode, int32_t width, int32_t height, float zoom = 1.0f);
// Places the camera from a view camera record and updates it.
void SetViewCamera(CCamera* camera, const S_VIEW_CAMERA& record);

// Resets the camera, sets it up for the mode and size, stores both and
// re-attaches the view's tracker.
void SetLayoutView(S_LAYOUT_VIEW* view, int32_t mode, int32_t width, int32_t height);

// The pixel rectangle {left, top, right, bottom} and the four normalised
// corners (x, y pairs: top-left, top-right, bottom-left, bottom-right) of a
// pane quad of `paneWidth` x `paneHeight` with an alignment code (high
// nibble horizontal, low vertical; 1 centred), moved by `world` and
// projected by `viewProjection` into a viewport. Answers the viewport width.
float ProjectPaneQuad(int32_t rect[4], float corners[8], int16_t paneWidth, int16_t paneHeight, uint8_t alignment,
                      float viewportWidth, float viewportHeight, const Math::Matrix44& world,
                      const Math::Matrix44& viewProjection);
// The depth of p under a projection, mapped by a viewport matrix's depth scale and offset.
float PointDepth(const Math::Vector4& p, const Math::Matrix44& projection, const Math::Matrix44& viewport);
// What the depth of a 3D node's camera needs: its projection kind and
// depth range.
struct S_NODE_CAMERA {
    static constexpr uint32_t kOrthographic = 0x1;  // flags: parallel projection
    uint32_t flags = 0;
    float depthScale = 1.0f;
    float eyeOffset = 0.0f;
    float nearZ = 0.0f;
    float farZ = 1.0f;
};
// The depth value of z under a node camera: linear for an orthographic
// camera, else the perspective depth far(e - z - n) / ((f - n)(e - z)),
// 0 where that has no value (z at the eye, or no depth range).
float NodeCameraDepth(float z, const S_NODE_CAMERA& camera);
// The world point under a pixel of a view, on the plane of the world
// origin's depth; not divided by w.
Math::Vector4 ScreenToWorld(float pixelX, float pixelY, const S_LAYOUT_VIEW& view);

}  // namespace qmgl::scl
