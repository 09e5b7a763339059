// Capsule helpers of the shape step records: distances to the axis
// segment, the surface point, the push-out and the swept contact of a node
// with a moving capsule. A capsule record's halves hold rigid transforms;
// its size is the record's radius and half length along local y.
#include <algorithm>
#include <cmath>

#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr float kMovedSq = 0.1f;                   // a longer motion gives the push-out direction
constexpr float kOffAxisSq = 0.0011920929f;        // else a point this far from the origin gives it
constexpr float kPushOutStepDivisor = 8.0f;        // the push-out advances by radius / 8
constexpr float kDeepShare = 0.01f;                // deeper than 1/10 of the radius: push out instead
constexpr float kMarginBand = 4.0f;                // contacts begin 4 margins outside the surface
constexpr float kGrazingApproach = 0.001f;

using Math::Dot3;

Vector4 Transform(const Vector4& p, const Matrix44& m)
{
    return m.r[0] * p.x + m.r[1] * p.y + m.r[2] * p.z + m.r[3] * p.w;
}

Vector4 Rotate(const Vector4& d, const Matrix44& m)
{
    return m.r[0] * d.x + m.r[1] * d.y + m.r[2] * d.z;
}

Vector4 CapsuleUnit(const Vector4& v)
{
    const float inv = 1.0f / std::sqrt(Dot3(v, v));
    return Vector4{v.x * inv, v.y * inv, v.z * inv, 0.0f};
}

}  // namespace

float CapsuleSegmentDistanceSq(float halfLength, const Vector4& p)
{
    const float y = p.y - std::clamp(p.y, -halfLength, halfLength);
    return p.x * p.x + y * y + p.z * p.z;
}

void CapsuleSurfacePoint(float radius, float halfLength, const Vector4& p, Vector4* point, Vector4* normal,
                         float margin)
{
    const Vector4 centre{0.0f, std::clamp(p.y, -halfLength, halfLength), 0.0f, 1.0f};
    Vector4 away = p - centre;
    if (p.y > -halfLength && p.y < halfLength)
        away.y = 0.0f;  // on the cylinder: the normal has no y
    away.w = 0.0f;
    if (Dot3(away, away) > 0.0f)
        *normal = CapsuleUnit(away);
    else  // on the axis: leave sideways on the cylinder, through the nearer pole at the ends
        *normal = p.y >= halfLength ? Vector4{0, 1, 0, 0} : p.y <= -halfLength ? Vector4{0, -1, 0, 0} : Vector4{1, 0, 0, 0};
    *point = Math::WithW(centre + *normal * (radius - margin), 1.0f);
}

void CapsulePushOut(float radius, float halfLength, const Vector4& p, const Vector4& previous, Vector4* point,
                    Vector4* normal, const Vector4& offset)
{
    Vector4 direction = Math::WithW(p - previous - offset, 0.0f);
    if (!(Dot3(direction, direction) > kMovedSq)) {
        direction = Math::WithW(p, 0.0f);
        if (!(Dot3(direction, direction) > kOffAxisSq))
            direction = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    }
    direction = CapsuleUnit(direction);
    const Vector4 step = direction * (radius / kPushOutStepDivisor);
    Vector4 q = Math::WithW(p + direction * radius, 1.0f);
    while (CapsuleSegmentDistanceSq(halfLength, q) < radius * radius) {
        const Vector4 next = q + step;
        // Far from the origin a step of r/8 is lost in the rounding; stop
        // there instead of looping for ever.
        if (next.x == q.x && next.y == q.y && next.z == q.z)
            break;
        q = next;
    }
    *point = q;
    *normal = direction;
}

bool ClothShapeStep::IsOutsideUnitSphere(float* lengthSq, const Vector4& position) const
{
    const Vector4 p = Transform(position, CurrentInverse());
    *lengthSq = Dot3(p, p);
    return *lengthSq > 1.0f;
}

float ClothShapeStep::CapsuleDistanceSq(const Vector4& point) const
{
    return CapsuleSegmentDistanceSq(halfLength, Transform(point, CurrentInverse()));
}

bool ClothShapeStep::CapsuleDepth(float* depth, const Vector4& position) const
{
    const float distanceSq = CapsuleDistanceSq(position);
    *depth = std::max(radius - std::sqrt(distanceSq), 0.0f);
    return distanceSq < radius * radius;
}

bool ClothShapeStep::SweptCapsuleContact(ClothContact* record, const Vector4& node, const Vector4& previousNode,
                                         float friction, float margin) const
{
    const Matrix44& world = CurrentWorld();
    const Matrix44& inv = CurrentInverse();
    const float r2 = radius * radius;
    const Vector4 local = Transform(Math::WithW(node, 1.0f), inv);
    const Vector4 startLocal = Transform(Math::WithW(previousNode, 1.0f), inv);
    const float current = CapsuleSegmentDistanceSq(halfLength, local);
    const float before = CapsuleSegmentDistanceSq(halfLength, Transform(Math::WithW(node, 1.0f), PreviousInverse()));
    const float band = kMarginBand * margin + radius;
    if (current >= r2 && current >= band * band)
        return false;
    const bool deep = current < kDeepShare * r2;
    Vector4 point;
    Vector4 normal;
    float hit = 1.0f;
    if (current >= r2) {
        // Near the surface: onto it along the outward normal of the segment.
        CapsuleSurfacePoint(radius, halfLength, local, &point, &normal, 0.0f);
    } else if (before < r2) {
        // Inside before and after: the shape moved onto the node.
        hit = kDeepShare;
        if (current >= before * 0.5f) {
            if (deep)
                CapsulePushOut(radius, halfLength, local, startLocal, &point, &normal, Vector4{});
            else
                CapsuleSurfacePoint(radius, halfLength, local, &point, &normal, margin);
        } else if (before < kDeepShare * r2) {
            CapsulePushOut(radius, halfLength, startLocal, startLocal, &point, &normal, Vector4{});
        } else {
            CapsuleSurfacePoint(radius, halfLength, startLocal, &point, &normal, margin);
        }
    } else if (deep) {
        CapsulePushOut(radius, halfLength, local, startLocal, &point, &normal, Vector4{});
    } else {
        CapsuleSurfacePoint(radius, halfLength, local, &point, &normal, margin);
    }
    const Vector4 p1 = Transform(point, world);
    const Vector4 p0 = Transform(point, PreviousWorld());
    const Vector4 worldNormal = CapsuleUnit(Rotate(normal, world));
    const Vector4 shapeMotion = Math::WithW(p1 - p0, 0.0f);
    const Vector4 r = Math::WithW(node - previousNode, 0.0f) - shapeMotion;
    const float d = -Dot3(r, worldNormal);
    float keep = friction;
    if (d > kGrazingApproach) {
        const float k = d / std::sqrt(Dot3(r, r));
        keep *= std::max(0.0f, 1.0f - k * k);
    }
    const Vector4 g = (r + worldNormal * d) * keep + shapeMotion;
    if (record->HasContact() && Dot3(p1 - record->position, Math::WithW(record->normal, 0.0f)) < 0.0f) {
        // Behind the earlier contact plane: that contact's normal and fraction stay.
        record->position = Math::WithW(p1, 1.0f);
        record->displacement = g;
        return true;
    }
    record->position = Math::WithW(p1, 1.0f);
    record->normal = Math::WithW(worldNormal, hit);
    record->displacement = g;
    return true;
}

}  // namespace qmgl
