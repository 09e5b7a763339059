#include "qmgl/scl/render/layout_view.h"

#include <cmath>
#include <utility>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmgl::scl {

namespace {

constexpr float kQuarterTurnFov = 0.7853982f;

Math::Vector4 RotatedUnit(const Math::Quaternion& q, const Math::Vector4& unit)
{
    Math::Vector4 rotated;
    Math::QuaternionRotateVector(&rotated, q, unit);
    Math::Vector4 normalised;
    Math::Vector3Normalize(&normalised, rotated);
    normalised.w = rotated.w;
    return normalised;
}

void SetupScreenProjection(CCamera* camera, float width, float height, float zoom)
{
    const Math::Vector4 forward = RotatedUnit(Math::Quaternion{0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    camera->SetAspect(width / height);
    camera->SetOrthographic(true);
    camera->SetOrthographicScale(zoom);
    const Math::Vector4 eye{0.0f, 0.0f, 1000.0f, 1.0f};
    camera->SetEye(eye);
    camera->SetTarget(Math::WithW(eye + 0.5f * forward, 1.0f));
    camera->SetFieldOfView(2.0f * std::atan(height));
    camera->SetClipPlanes(0.001f, 10000.0f);
    camera->Update(true, true);

    const float n = camera->nearPlane;
    const float f = camera->farPlane;
    Math::Matrix44 p{};
    p.r[0].x = 2.0f / width;
    p.r[1].y = 2.0f / height;
    if ((GetProjectionMode() & kProjectionModeZeroToOne) != 0) {
        p.r[2].z = 1.0f / (n - f);
        p.r[3].z = n / (n - f);
    } else {
        p.r[2].z = 2.0f / (n - f);
        p.r[3].z = (n + f) / (n - f);
    }
    p.r[3].w = zoom != 1.0f ? 1.0f / zoom : 1.0f;
    camera->projection = p;
    camera->viewProjection = Math::MatrixMultiply(camera->rolledView, p);
}

void SetupPerspective(CCamera* camera, float width, float height)
{
    const float aspect = width / height;
    const float half = (aspect >= 1.0f ? kQuarterTurnFov : aspect * kQuarterTurnFov) * 0.5f;
    const float distance = height * 0.5f / std::tan(half);
    camera->SetFieldOfView(kQuarterTurnFov);
    camera->SetAspect(aspect);
    camera->SetOrthographic(false);
    camera->SetClipPlanes(0.1f, 20000.0f);
    camera->SetEye(Math::Vector4{0.0f, 0.0f, distance, 1.0f});
    camera->SetTarget(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    camera->Update(true, true);
}

float RoundHalfAway(float v)
{
    return std::round(v);
}

// Gauss-Jordan with partial pivoting; false for a singular matrix.
bool InvertMatrix(const Math::Matrix44& m, double out[4][4])
{
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = Math::Lane(m.r[r], c);
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        }
        if (a[pivot][c] == 0.0)
            return false;
        for (int k = 0; k < 8; ++k)
            std::swap(a[c][k], a[pivot][k]);
        const double scale = 1.0 / a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] *= scale;
        for (int r = 0; r < 4; ++r) {
            if (r == c)
                continue;
            const double f = a[r][c];
            for (int k = 0; k < 8; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            out[r][c] = a[r][c + 4];
    }
    return true;
}

}  // namespace

void ResetLayoutCamera(CCamera* camera)
{
    camera->flags = 0;
    camera->Setup(Math::Vector4{0.0f, 0.0f, 100.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f},
                  Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, kQuarterTurnFov, 0.0001f, 100000.0f, 1.7777778f,
                  0.0f);
    camera->SetOrthographic(true);
}

void SetupLayoutCamera(CCamera* camera, int32_t mode, int32_t width, int32_t height, float zoom)
{
    // A size of 0 would divide by zero in both projections.
    if (camera == nullptr || width <= 0 || height <= 0)
        return;
    if (mode == kLayoutProjectionScreen)
        SetupScreenProjection(camera, static_cast<float>(width), static_cast<float>(height), zoom);
    else if (mode == kLayoutProjectionPerspective)
        SetupPerspective(camera, static_cast<float>(width), static_cast<float>(height));
}

void SetViewCamera(CCamera* camera, const S_VIEW_CAMERA& record)
{
    camera->SetEye(record.position);
    camera->SetFieldOfView(record.fieldOfView);
    camera->SetOrthographicScale(record.zoom);
    const Math::Vector4 forward = RotatedUnit(record.orientation, {0.0f, 0.0f, 1.0f, 0.0f});
    camera->SetTarget(record.position + forward * record.distance);
    camera->SetUp(RotatedUnit(record.orientation, {0.0f, 1.0f, 0.0f, 0.0f}));
    camera->Update(false, false);
}

void SetLayoutView(S_LAYOUT_VIEW* view, int32_t mode, int32_t width, int32_t height)
{
    ResetLayoutCamera(&view->camera);
    SetupLayoutCamera(&view->camera, mode, width, height);
    view->mode = mode;
    view->width = width;
    view->height = height;
    view->tracker.Init();
    view->tracker.Attach(&view->camera);
    view->tracker.SetScreenSize(width, height);
}

float ProjectPaneQuad(int32_t rect[4], float corners[8], int16_t paneWidth, int16_t paneHeight, uint8_t alignment,
                      float viewportWidth, float viewportHeight, const Math::Matrix44& world,
                      const Math::Matrix44& viewProjection)
{
    const float hw = static_cast<float>(paneWidth) * 0.5f;
    const float hh = static_cast<float>(paneHeight) * 0.5f;
    const uint32_t horizontal = alignment >> 4;
    const uint32_t vertical = alignment & 0xFu;
    const float cx = horizontal == 0 ? hw : horizontal == 2 ? -hw : 0.0f;
    const float cy = vertical == 0 ? -hh : vertical == 2 ? hh : 0.0f;
    const Math::Vector4 local[4] = {
        {cx - hw, cy + hh, 0.0f, 1.0f},
        {cx + hw, cy + hh, 0.0f, 1.0f},
        {cx - hw, cy - hh, 0.0f, 1.0f},
        {cx + hw, cy - hh, 0.0f, 1.0f},
    };
    float px[4];
    float py[4];
    for (int i = 0; i < 4; ++i) {
        const Math::Vector4 clip = Math::Vector4Transform(Math::Vector4Transform(local[i], world), viewProjection);
        px[i] = (clip.x / clip.w + 1.0f) * viewportWidth * 0.5f;
        py[i] = (1.0f - clip.y / clip.w) * viewportHeight * 0.5f;
        corners[2 * i] = px[i] / viewportWidth;
        corners[2 * i + 1] = py[i] / viewportHeight;
    }
    rect[0] = static_cast<int32_t>(RoundHalfAway(px[0]));
    rect[1] = static_cast<int32_t>(RoundHalfAway(py[0]));
    rect[2] = static_cast<int32_t>(RoundHalfAway(px[3]));
    rect[3] = static_cast<int32_t>(RoundHalfAway(py[3]));
    return viewportWidth;
}

float PointDepth(const Math::Vector4& p, const Math::Matrix44& m, const Math::Matrix44& v)
{
    const float z = p.x * m.r[0].z + p.y * m.r[1].z + p.z * m.r[2].z + m.r[3].z;
    const float w = p.x * m.r[0].w + p.y * m.r[1].w + p.z * m.r[2].w + m.r[3].w;
    return z / w * v.r[2].z + v.r[3].z;
}

float NodeCameraDepth(float z, const S_NODE_CAMERA& camera)
{
    if ((camera.flags & S_NODE_CAMERA::kOrthographic) != 0)
        return z * camera.depthScale + camera.eyeOffset;
    const float toEye = camera.eyeOffset - z;
    const float denominator = (camera.farZ - camera.nearZ) * toEye;
    // A point at the eye or a camera without depth range would divide by 0.
    if (denominator == 0.0f)
        return 0.0f;
    return camera.farZ * (toEye - camera.nearZ) / denominator;
}

Math::Vector4 ScreenToWorld(float pixelX, float pixelY, const S_LAYOUT_VIEW& view)
{
    // The viewport is inverted in closed form and the combined matrix in
    // double precision: a perspective view with near 0.1 and far 20000
    // loses whole units of depth when its inverse is taken in floats.
    const double w = view.width;
    const double h = view.height;
    const Math::Matrix44& combined = view.camera.viewProjection;
    const double z0 = combined.r[3].z;
    const double w0 = combined.r[3].w;
    double clip[4] = {0.0, 0.0, z0, w0};
    if (w != 0.0 && h != 0.0) {
        clip[0] = (pixelX * w0 - w0 * w * 0.5) / (w * 0.5);
        clip[1] = (pixelY * w0 - w0 * h * 0.5) / (-h * 0.5);
    }
    double inverse[4][4];
    if (!InvertMatrix(combined, inverse))
        return Math::Vector4{};
    double out[4] = {};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r)
            out[c] += clip[r] * inverse[r][c];
    }
    return Math::Vector4{static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]),
                         static_cast<float>(out[3])};
}

}  // namespace qmgl::scl
