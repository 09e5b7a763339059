#include "qmgl/shader/shadow/fit/shadow_projection.h"

#include <cmath>

#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/shader/shadow/fit/view_volume.h"

namespace qmgl {

using Math::Matrix44;
using Math::Vector4;

namespace {

Vector4 Normalised3(const Vector4& v)
{
    Vector4 out;
    Math::Vector3NormalizeOrZero(&out, v);
    return out;
}

using Math::Dot3;

}  // namespace

void CShadowDepthParams::SetOrthographic(float nearZ, float farZ)
{
    rows[0] = {0.0f, 0.0f, nearZ - farZ, -nearZ};
    rows[1] = {0.0f, 0.0f, 0.0f, 1.0f};
}

void CShadowDepthParams::SetPerspective(float nearZ, float farZ)
{
    rows[0] = {0.0f, 0.0f, 0.0f, -1.0f};
    rows[1] = {0.0f, 0.0f, (nearZ - farZ) / (farZ * nearZ), 1.0f / nearZ};
}

Vector4 ShadowUpFor(const Vector4& direction)
{
    const float y = std::fabs(direction.y);
    if (y >= kShadowUpSwitchLow && y <= kShadowUpSwitchHigh)
        return {0.0f, 0.0f, 1.0f, 0.0f};
    return {0.0f, 1.0f, 0.0f, 0.0f};
}

void BuildShadowPerspective(const CFrustumParams& f, Matrix44* out, float scale)
{
    const float k = IsShadowTiny(f.tanY) ? 1.0f : f.tanX / f.tanY;
    *out = Matrix44{};
    out->r[0].x = -1.0f / (k * scale * f.tanY);
    out->r[1].y = 1.0f / f.tanY;
    out->r[2].z = f.farZ / (f.farZ - f.nearZ);
    out->r[2].w = 1.0f;
    out->r[3].z = f.farZ * f.nearZ / (f.nearZ - f.farZ);
}

void BuildShadowOrthographic(Matrix44* out, float hx, float hy, float nearZ, float farZ)
{
    if (IsShadowTiny(hx) || IsShadowTiny(hy))
        return;
    float d = farZ - nearZ;
    if (IsShadowTiny(d))
        d = kShadowMinDepthSpan;
    *out = Matrix44{};
    out->r[0].x = -1.0f / hx;
    out->r[1].y = 1.0f / hy;
    out->r[2].z = 1.0f / d;
    out->r[3].z = -nearZ / d;
    out->r[3].w = 1.0f;
}

void BuildBasisMatrix(Matrix44* out, const Vector4& direction, const Vector4& up, const Vector4& position)
{
    Vector4 right = Normalised3(Math::Cross3(up, direction));
    right.w = 0.0f;
    Vector4 up2 = Normalised3(Math::Cross3(direction, right));
    up2.w = 0.0f;
    out->r[0] = right;
    out->r[1] = up2;
    out->r[2] = direction;
    out->r[3] = position;
}

void BuildLookAtView(Matrix44* out, const Vector4& direction, const Vector4& up, const Vector4& eye)
{
    const Vector4 right = Normalised3(Math::Cross3(up, direction));
    const Vector4 up2 = Normalised3(Math::Cross3(direction, right));
    out->r[0] = {right.x, up2.x, direction.x, 0.0f};
    out->r[1] = {right.y, up2.y, direction.y, 0.0f};
    out->r[2] = {right.z, up2.z, direction.z, 0.0f};
    out->r[3] = {-Dot3(right, eye), -Dot3(up2, eye), -Dot3(direction, eye), 1.0f};
}

void InvertRigidMatrix(Matrix44* out, const Matrix44& m)
{
    const Matrix44 in = m;
    out->r[0] = {in.r[0].x, in.r[1].x, in.r[2].x, 0.0f};
    out->r[1] = {in.r[0].y, in.r[1].y, in.r[2].y, 0.0f};
    out->r[2] = {in.r[0].z, in.r[1].z, in.r[2].z, 0.0f};
    const Vector4& t = in.r[3];
    out->r[3] = {-Dot3(t, in.r[0]), -Dot3(t, in.r[1]), -Dot3(t, in.r[2]), 1.0f};
}

}  // namespace qmgl
