// Skeleton segments of mesh cloth follow their joints every frame: matrices,
// the twist limit of joint A, the bend against the parent segment and the
// segment's verticality.
#include <algorithm>
#include <cmath>

#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/solver/cloth_solver_segments.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/model_attachment.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr float kSegmentEpsilon = 1.1920929e-5f;  // shorter directions count as none
constexpr float kTwistDeadZone = 0.34906584f;     // 20 degrees of roll are left alone
constexpr float kTwistFadeStart = 0.65f;          // a joint y this much along the segment starts to fade the limit
constexpr float kTwistFadeWidth = 0.2f;
constexpr float kTwistEase = 0.25f;               // share of the remaining roll taken per 1/60 s
constexpr float kStepsPerSecond = 60.0f;
constexpr uint32_t kTwistOptionByte = 3;

Vector4 Point3(const float* p)
{
    return Vector4{p[0], p[1], p[2], 0.0f};
}

Matrix44 SegmentInverseOrIdentity(const Matrix44& m)
{
    Matrix44 out = Math::IdentityMatrix();
    if (!Matrix34InverseAffine(&out, m))
        out = Math::IdentityMatrix();
    return out;
}

// (x, y) scaled to length 1, (1, 0) when it has none.
void Normalize2(float* x, float* y)
{
    const float l2 = *x * *x + *y * *y;
    if (l2 <= kSegmentEpsilon) {
        *x = 1.0f;
        *y = 0.0f;
        return;
    }
    const float inv = 1.0f / std::sqrt(l2);
    *x *= inv;
    *y *= inv;
}

}  // namespace

void CClothNuno3Part::UpdateSegment(float dt, ClothSegment& s, const Matrix44& jointA, const Matrix44& jointB)
{
    Matrix44 root = Math::IdentityMatrix();
    if (GetAttachment() != nullptr)
        GetAttachment()->GetMatrix(GetRootJoint(), &root);
    const Matrix44 rootInverse = SegmentInverseOrIdentity(root);
    const float length = MeasureSegment(s, jointA, jointB);
    s.previous = s.current;
    s.current = Math::MatrixMultiply(jointA, rootInverse);
    s.inverse = SegmentInverseOrIdentity(s.current);
    Matrix44 a = jointA;
    ApplyTwistLimit(dt, s, root, &a);

    const Vector4 span = Point3(s.end) - Point3(s.start);
    const bool hasLength = length >= kClothShortSegment;
    if (s.parent >= 0 && m_mesh != nullptr && static_cast<uint32_t>(s.parent) < m_mesh->segmentCount) {
        ClothSegment& parent = m_mesh->segments[s.parent];
        s.bendAngle = 0.0f;
        s.bendAxis[0] = 1.0f;
        s.bendAxis[1] = s.bendAxis[2] = 0.0f;
        Vector4 d2{};
        // A segment (or parent) of no length has no direction to bend from.
        if (hasLength && parent.length >= kClothShortSegment) {
            const Vector4 d1 = span * (1.0f / length);
            d2 = (Point3(parent.end) - Point3(parent.start)) * (1.0f / parent.length);
            const Vector4 axis = Math::Cross3(d2, d1);
            const float axis2 = Math::Dot3(axis, axis);
            if (std::fabs(axis2) > kSegmentEpsilon) {
                s.bendAngle = std::acos(std::clamp(Math::Dot3(d1, d2), -1.0f, 1.0f));
                const Vector4 unit = axis * (1.0f / std::sqrt(axis2));
                s.bendAxis[0] = unit.x;
                s.bendAxis[1] = unit.y;
                s.bendAxis[2] = unit.z;
            }
        }
        s.bendNormalized = s.bendAngle / Math::kPi;
        parent.parentBendNormalized = s.bendNormalized;
        s.twistRef[0] = 1.0f;
        s.twistRef[1] = 0.0f;
        if (std::fabs(s.bendNormalized) > kSegmentEpsilon) {
            const Vector4 v = clothmath::Turn(d2, rootInverse);
            // Columns 0 and 1 of the inverse: the part axes seen from the segment.
            float x = v.x * s.inverse.r[0].x + v.y * s.inverse.r[1].x + v.z * s.inverse.r[2].x;
            float y = v.x * s.inverse.r[0].y + v.y * s.inverse.r[1].y + v.z * s.inverse.r[2].y;
            Normalize2(&x, &y);
            s.twistRef[0] = x;
            s.twistRef[1] = y;
        }
    }
    s.verticality = hasLength ? std::fabs(span.y / clothmath::Length3(span)) : 0.0f;
}

void CClothNuno3Part::ApplyTwistLimit(float dt, ClothSegment& s, const Matrix44& root, Matrix44* a)
{
    if (m_parameters.optionFlags[kTwistOptionByte] == 0)
        return;
    // Joint A's y in the root frame: x runs along the segment, (y, z) is
    // the cross-section the roll is measured in.
    const Vector4 y = clothmath::Turn(a->r[1], SegmentInverseOrIdentity(root));
    float gx = y.y;
    float gy = y.z;
    Normalize2(&gx, &gy);
    const float along = std::fabs(y.x);
    const float fade = 1.0f - std::clamp((along - kTwistFadeStart) / kTwistFadeWidth, 0.0f, 1.0f);
    float rx = s.restTwist[0];
    float ry = s.restTwist[1];
    Normalize2(&rx, &ry);
    float u = std::acos(std::clamp(rx * gx + ry * gy, -1.0f, 1.0f));
    float target = 0.0f;
    if (u > kTwistDeadZone) {
        const float cross = rx * gy - ry * gx;
        if (s.twistSign == 0.0f)
            s.twistSign = cross < 0.0f ? -1.0f : 1.0f;
        u = s.twistSign * cross < 0.0f ? Math::kTwoPi - u - kTwistDeadZone : u - kTwistDeadZone;
        if (!(s.twistSign > 0.0f))
            u = -u;
        target = std::clamp(u, -Math::kHalfPi, Math::kHalfPi);
    } else {
        s.twistSign = 0.0f;
    }
    s.twistAngle += (fade * target - s.twistAngle) * kTwistEase * (dt * kStepsPerSecond);
    if (std::fabs(s.twistAngle) <= kSegmentEpsilon)
        return;
    const Vector4 axis = clothmath::Normalize3OrZero(Math::WithW(a->r[0], 0.0f));
    const Matrix44 turn = Math::RotationMatrixFromAxisAngle(axis, s.twistAngle);
    const Vector4 translation = a->r[3];
    Matrix44 turned = Math::MatrixMultiply(*a, turn);
    turned.r[3] = translation;
    for (int row = 0; row < 3; ++row)
        turned.r[row].w = a->r[row].w;
    *a = turned;
    s.current = Math::MatrixMultiply(*a, SegmentInverseOrIdentity(root));
    s.inverse = SegmentInverseOrIdentity(s.current);
}

void CClothNuno3Part::UpdateSegmentsFromMatrices(float dt, const Matrix44* joints, uint32_t jointCount,
                                                 const Matrix44* secondary, uint32_t secondaryCount)
{
    if (m_mesh == nullptr || joints == nullptr)
        return;
    const auto pick = [&](uint32_t index, uint32_t id) -> const Matrix44* {
        const bool second = (index & kClothSegmentSecondaryBit) != 0;
        const Matrix44* list = second ? secondary : joints;
        const uint32_t count = second ? secondaryCount : jointCount;
        // The data's ids are not checked against the frame's lists: an id
        // past a list keeps the segment where it was.
        return list != nullptr && id < count ? &list[id] : nullptr;
    };
    for (uint32_t k = 0; k < m_mesh->segmentCount; ++k) {
        ClothSegment& s = m_mesh->segments[k];
        const Matrix44* a = pick(s.jointAIndex, static_cast<uint32_t>(s.jointA) & ~kClothSegmentSecondaryBit);
        const Matrix44* b = pick(s.jointBIndex, static_cast<uint32_t>(s.jointB) & ~kClothSegmentSecondaryBit);
        if (a != nullptr && b != nullptr)
            UpdateSegment(dt, s, *a, *b);
    }
}

}  // namespace qmgl
