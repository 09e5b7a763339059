#include "qmgl/model/camera.h"

#include <cmath>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/animation/frame_animation.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/world_up_vector.h"

namespace qmgl {
namespace {

// Direct3D's clip depth (0..1) until the application says otherwise.
constexpr int32_t kDefaultProjectionMode = 2;

int32_t& ProcessProjectionMode()
{
    static int32_t mode = kDefaultProjectionMode;
    return mode;
}

Math::Matrix44 CameraIdentity()
{
    Math::Matrix44 m{};
    m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = 1.0f;
    return m;
}

// The upper 3x3 of m (row 3 and the w column those of the identity).
Math::Matrix44 CameraUpper3x3(const Math::Matrix44& m)
{
    Math::Matrix44 out = CameraIdentity();
    for (int i = 0; i < 3; ++i)
        out.r[i] = Math::Vector4{m.r[i].x, m.r[i].y, m.r[i].z, 0.0f};
    return out;
}

// v (x, y, z) transformed by the 3x3 of m; w kept.
Math::Vector4 CameraTransform3(const Math::Vector4& v, const Math::Matrix44& m)
{
    Math::Vector4 out = v.x * m.r[0] + v.y * m.r[1] + v.z * m.r[2];
    out.w = v.w;
    return out;
}

}  // namespace

int32_t GetProjectionMode()
{
    return ProcessProjectionMode();
}

void SetProjectionMode(int32_t mode)
{
    ProcessProjectionMode() = mode;
}

CCamera::CCamera(const S_CAMERA& parameters) : S_CAMERA(parameters), m_viewDirty(1), m_projectionDirty(1) {}

void CCamera::Set(const Math::Vector4& eyePosition, const Math::Vector4& targetPosition, const Math::Vector4& upVector,
                  float rollAngle, float fov, float nearDistance, float farDistance, float aspectRatio)
{
    eye = eyePosition;
    target = targetPosition;
    up = upVector;
    roll = rollAngle;
    fieldOfView = fov;
    nearPlane = nearDistance;
    farPlane = farDistance;
    aspect = aspectRatio;
    m_viewDirty = m_projectionDirty = 1;
}

void CCamera::Setup(const Math::Vector4& eyePosition, const Math::Vector4& targetPosition,
                    const Math::Vector4& upVector, float rollAngle, float fov, float nearDistance, float farDistance,
                    float aspectRatio, float additional)
{
    Set(eyePosition, targetPosition, upVector, rollAngle, fov, nearDistance, farDistance, aspectRatio);
    orthographicScale = 1.0f;
    additionalValue = additional;
    Update(false, false);
}

void CCamera::SetView(const Math::Vector4& e, const Math::Vector4& t, const Math::Vector4& u, float r)
{
    eye = e;
    target = t;
    up = u;
    roll = r;
    m_viewDirty = 1;
}

void CCamera::SetClipPlanes(float nearDistance, float farDistance)
{
    nearPlane = nearDistance;
    farPlane = farDistance;
    m_projectionDirty = 1;
}

void CCamera::SetOrthographic(bool on)
{
    flags = on ? flags | kCameraOrthographic : flags & ~kCameraOrthographic;
    m_projectionDirty = 1;
}

void CCamera::BuildView()
{
    Math::Vector4 z;
    Math::Vector4 x;
    Math::Vector3Normalize(&z, eye - target);
    Math::Vector3Normalize(&x, Math::Vector3Cross(up, z));
    const Math::Vector4 y = Math::Vector3Cross(z, x);
    view.r[0] = Math::Vector4{x.x, y.x, z.x, 0.0f};
    view.r[1] = Math::Vector4{x.y, y.y, z.y, 0.0f};
    view.r[2] = Math::Vector4{x.z, y.z, z.z, 0.0f};
    view.r[3] = Math::Vector4{-Math::Vector3Dot(x, eye), -Math::Vector3Dot(y, eye), -Math::Vector3Dot(z, eye), 1.0f};
    if (roll == 0.0f) {
        rolledView = view;
        return;
    }
    float s = 0.0f;
    float c = 1.0f;
    Math::SinCos(roll, &s, &c);
    for (int i = 0; i < 4; ++i) {
        const Math::Vector4& row = view.r[i];
        rolledView.r[i] = Math::Vector4{row.x * c + row.y * s, row.y * c - row.x * s, row.z, row.w};
    }
}

void CCamera::BuildProjection()
{
    float n = nearPlane;
    float f = farPlane;
    if ((flags & kCameraReversedDepth) != 0) {
        n = farPlane;
        f = nearPlane;
    }
    const bool zeroToOne = (GetProjectionMode() & kProjectionModeZeroToOne) != 0;
    projection = Math::Matrix44{};
    Math::Matrix44& p = projection;
    if ((flags & kCameraOrthographic) != 0) {
        // The perspective frustum's height at the target's distance, so that
        // switching projections keeps the target's framing.
        const float d = std::sqrt(Math::Vector3LengthSquared(target - eye));
        const float h = 2.0f * d * std::tan(fieldOfView * 0.5f);
        const float w = h * aspect;
        p.r[0].x = 2.0f / w;
        p.r[1].y = 2.0f / h;
        if (zeroToOne) {
            p.r[2].z = 1.0f / (n - f);
            p.r[3].z = n / (n - f);
        } else {
            p.r[2].z = 2.0f / (n - f);
            p.r[3].z = (n + f) / (n - f);
        }
        p.r[3].w = orthographicScale == 1.0f ? 1.0f : 1.0f / orthographicScale;
        return;
    }
    const float y = 1.0f / std::tan(fieldOfView * 0.5f);
    p.r[1].y = y;
    p.r[0].x = y / aspect;
    if (zeroToOne) {
        p.r[2].z = f / (n - f);
        p.r[3].z = n * f / (n - f);
    } else {
        p.r[2].z = (n + f) / (n - f);
        p.r[3].z = 2.0f * n * f / (n - f);
    }
    p.r[2].w = -1.0f;
}

void CCamera::Update(bool forceView, bool forceProjection)
{
    bool changed = false;
    if (m_viewDirty != 0 || forceView) {
        m_viewDirty = 0;
        BuildView();
        changed = true;
    }
    if (m_projectionDirty != 0 || forceProjection) {
        m_projectionDirty = 0;
        BuildProjection();
        changed = true;
    }
    if (changed)
        viewProjection = Math::MatrixMultiply(rolledView, projection);
}

bool CCamera::GetDepthRange(float* nearValue, float* farValue) const
{
    const bool reversed = (flags & kCameraReversedDepth) != 0;
    float n = 0.0f;
    float f = 1.0f;
    bool known = true;
    switch (GetProjectionMode()) {
    case 0:
        n = -1.0f;
        break;
    case 4:
        n = -1.0f;
        f = 0.0f;
        break;
    case 2:
        break;
    default:
        known = false;  // other modes keep 0 and 1 whatever the flag
        break;
    }
    if (reversed && known) {
        const float t = n;
        n = f;
        f = t;
    }
    if (nearValue != nullptr)
        *nearValue = n;
    if (farValue != nullptr)
        *farValue = f;
    return reversed;
}

void CCamera::Pan(float dx, float dy)
{
    Update(false, false);
    const Math::Matrix44& v = rolledView;
    const Math::Vector4 right{v.r[0].x, v.r[1].x, v.r[2].x, 0.0f};
    const Math::Vector4 upAxis{v.r[0].y, v.r[1].y, v.r[2].y, 0.0f};
    const Math::Vector4 step = dx * right + dy * upAxis;
    eye = eye + step;
    target = target + step;
    m_viewDirty = 1;
}

void CCamera::MoveForward(float distance)
{
    Update(false, false);
    const Math::Matrix44& v = rolledView;
    const Math::Vector4 forward{-v.r[0].z, -v.r[1].z, -v.r[2].z, 0.0f};
    const Math::Vector4 step = distance * forward;
    if (distance > 0.0f && distance * distance >= Math::Vector3LengthSquared(target - eye))
        target = target + step;
    eye = eye + step;
    m_viewDirty = 1;
}

Math::Matrix44 RotateMatrixXY(const Math::Matrix44& m, float angleX, float angleY)
{
    float sx = 0.0f;
    float cx = 1.0f;
    float sy = 0.0f;
    float cy = 1.0f;
    Math::SinCos(angleX, &sx, &cx);
    Math::SinCos(angleY, &sy, &cy);
    Math::Matrix44 rx = CameraIdentity();
    rx.r[1] = Math::Vector4{0.0f, cx, sx, 0.0f};
    rx.r[2] = Math::Vector4{0.0f, -sx, cx, 0.0f};
    Math::Matrix44 ry = CameraIdentity();
    ry.r[0] = Math::Vector4{cy, 0.0f, -sy, 0.0f};
    ry.r[2] = Math::Vector4{sy, 0.0f, cy, 0.0f};
    Math::Matrix44 out = Math::MatrixMultiply(Math::MatrixMultiply(m, rx), ry);
    for (int i = 0; i < 4; ++i)
        out.r[i].w = m.r[i].w;
    return out;
}

void CCamera::LookAround(float angleX, float angleY)
{
    Update(false, false);
    const Math::Matrix44 v = CameraUpper3x3(view);
    Math::Matrix44 w;
    Math::MatrixTranspose(&w, v);
    const Math::Matrix44 m = Math::MatrixMultiply(RotateMatrixXY(w, angleX, angleY), v);
    const Math::Vector4 turned = CameraTransform3(target - eye, m);
    const float targetW = target.w;
    target = eye + turned;
    target.w = targetW;
    m_viewDirty = 1;
}

void CCamera::Orbit(float angleX, float angleY, int32_t)
{
    Update(false, false);
    const Math::Matrix44 v = CameraUpper3x3(view);
    Math::Matrix44 w;
    Math::MatrixTranspose(&w, v);
    const Math::Matrix44 m = Math::MatrixMultiply(RotateMatrixXY(w, angleX, angleY), v);
    const Math::Vector4 turned = CameraTransform3(eye - target, m);
    const float eyeW = eye.w;
    eye = target + turned;
    eye.w = eyeW;
    m_viewDirty = 1;
}

void CCamera::ApplyG1AAnimation(uint32_t group, const CG1AAnimation* animation, uint32_t entry, float time)
{
    if (animation == nullptr)
        return;
    animation->EvaluateCamera(group, &eye.x, &target.x, &roll, &fieldOfView, &additionalValue, entry,
                              animation->ClampTime(time));
    m_viewDirty = m_projectionDirty = 1;
}

void CCamera::ApplyFrameAnimation(uint32_t entry, const CFrameAnimation* animation, uint32_t index, float time)
{
    if (animation == nullptr)
        return;
    // In double: frame counts up to 65535 times 65536 do not fit a float's mantissa.
    const double limit = static_cast<double>(animation->GetFrameCount()) * 65536.0;
    double position = (time > 0.0f ? static_cast<double>(time) : 0.0) * animation->GetFrameRate() * 65536.0;
    if (!(position < limit))
        position = limit;
    if (position < 0.0)
        position = 0.0;
    animation->EvaluateCamera(entry, &eye.x, &target.x, &roll, &fieldOfView, &additionalValue, index,
                              static_cast<uint32_t>(position));
    m_viewDirty = m_projectionDirty = 1;
}

void CCamera::GetMatrix(int32_t, Math::Matrix44* out) const
{
    const Math::Matrix44& v = rolledView;
    for (int i = 0; i < 3; ++i)
        out->r[i] = Math::Vector4{Math::Lane(v.r[0], i), Math::Lane(v.r[1], i), Math::Lane(v.r[2], i), 0.0f};
    out->r[3] = eye;
}

void CCamera::GetInverseMatrix(int32_t, Math::Matrix44* out) const
{
    *out = rolledView;
}

void CCamera::MultiplyMatrix(int32_t index, Math::Matrix44* out, const Math::Matrix44& in) const
{
    Math::Matrix44 world;
    GetMatrix(index, &world);
    *out = Math::MatrixMultiply(in, world);
}

CCameraSettingsScope::CCameraSettingsScope() : m_mode(GetProjectionMode()), m_up(*GetWorldUpVector()) {}

CCameraSettingsScope::~CCameraSettingsScope()
{
    SetProjectionMode(m_mode);
    SetWorldUpVector(m_up);
}

}  // namespace qmgl
