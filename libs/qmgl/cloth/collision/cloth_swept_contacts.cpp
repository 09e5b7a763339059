// The swept point tests share one frame: find the end point in the shape's
// current unit space (or a deeper point an earlier shape left in the
// record), decide where the motion met the surface (already inside at the
// start, entering during the sub-step, or the end point after an earlier
// contact), then turn the unit-space contact into the world record with
// friction and the shape's own motion (FinishContact).
#include "qmgl/cloth/collision/cloth_swept_contacts.h"

#include <algorithm>
#include <cmath>

#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr float kShortMotionSq = 1e-6f;       // shorter motions count as standing still
constexpr float kSweptGrazingApproach = 0.001f;    // slower approaches keep the full friction share
constexpr float kPlaneCrossingEpsilon = 1e-6f;  // smaller normal speeds count as a start inside
constexpr float kBackCrossingEpsilon = 1e-6f; // smaller speeds towards an earlier plane are ignored
constexpr float kPlaneSteepZ = 0.7071f;       // directions flatter than 45 degrees are steepened
constexpr float kPlaneSteepXY = 0.50000966f;  // the squared in-plane length of the steepened direction

using Math::Dot3;

Vector4 SweptTransform(const Vector4& p, const Matrix44& m)
{
    return m.r[0] * p.x + m.r[1] * p.y + m.r[2] * p.z + m.r[3] * p.w;
}

Vector4 SweptRotate(const Vector4& d, const Matrix44& m)
{
    return m.r[0] * d.x + m.r[1] * d.y + m.r[2] * d.z;
}

// The unit direction of p's x, y, z with w 0. A point at the very centre has
// no direction; it leaves along +y instead of turning into NaNs.
Vector4 SweptDirection(const Vector4& p)
{
    const float lengthSq = Dot3(p, p);
    if (!(lengthSq > 0.0f))
        return Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    const float inv = 1.0f / std::sqrt(lengthSq);
    return Vector4{p.x * inv, p.y * inv, p.z * inv, 0.0f};
}

// A unit-space contact: the point on the surface (w carried from the
// motion), the unit-space normal or, for planes, the world normal.
struct UnitContact {
    Vector4 point;
    Vector4 normal;
    float hit = 0.0f;
};

bool FinishContact(ClothContact* record, const Vector4& from, const Vector4& to, float friction,
                   const ClothShapeStep& shape, const UnitContact& c, const Vector4& worldNormal, bool held)
{
    const Vector4 p1 = SweptTransform(c.point, shape.CurrentWorld());
    const Vector4 p0 = SweptTransform(c.point, shape.PreviousWorld());
    const Vector4 shapeMotion = p1 - p0;
    const Vector4 r = (to - from) - shapeMotion;
    const float approach = -Dot3(r, worldNormal);
    if (approach > kSweptGrazingApproach) {
        const float k = approach / std::sqrt(Dot3(r, r));
        friction *= std::max(0.0f, 1.0f - k * k);
    }
    const Vector4 g = (r + worldNormal * approach) * friction + shapeMotion;
    float remaining = 1.0f - c.hit;
    if (held) {
        // The point may not cross back through an earlier contact plane.
        const Vector4 np = Math::WithW(record->normal, 0.0f);
        const float j = -Dot3(g, np);
        if (j > kBackCrossingEpsilon) {
            const float l = Dot3(p1 - record->position, np);
            if (j * remaining > l)
                remaining = std::max(l, 0.0f) / j;
        }
    }
    record->position = p1 + g * remaining;
    record->normal = Math::WithW(worldNormal, c.hit);
    record->displacement = g;
    return true;
}

Vector4 WorldNormal(const Vector4& unitNormal, const ClothShapeStep& shape)
{
    return SweptDirection(SweptRotate(unitNormal, shape.normalMatrix));
}

float CylinderDepth(const Vector4& p)
{
    return std::max(p.x * p.x, p.y * p.y + p.z * p.z);
}

// The nearest cylinder surface point of a point inside (or at a cap).
void CylinderSurface(const Vector4& p, UnitContact* c)
{
    const float radialSq = p.y * p.y + p.z * p.z;
    if (p.x * p.x >= radialSq) {
        const float side = std::copysign(1.0f, p.x);
        c->point = Vector4{side, p.y, p.z, p.w};
        c->normal = Vector4{side, 0.0f, 0.0f, 0.0f};
    } else {
        const float inv = 1.0f / std::sqrt(radialSq);
        c->point = Vector4{p.x, p.y * inv, p.z * inv, p.w};
        c->normal = Vector4{0.0f, p.y * inv, p.z * inv, 0.0f};
    }
}

}  // namespace

bool SweptSphereContact(ClothContact* record, const Vector4& from, const Vector4& to, float friction,
                        const ClothShapeStep& shape)
{
    Vector4 b = SweptTransform(to, shape.CurrentInverse());
    float e = Dot3(b, b);
    float limit = 1.0f;
    const bool held = record->HasContact();
    if (held) {
        const Vector4 c = SweptTransform(record->position, shape.CurrentInverse());
        if (e > Dot3(c, c)) {
            b = c;
            e = Dot3(c, c);
        } else {
            limit = record->HitFraction();
        }
    }
    if (e > 1.0f)
        return false;
    const Vector4 a = SweptTransform(from, shape.PreviousInverse());
    const float m = Dot3(a, a);
    const Vector4 d = b - a;
    const float dd = Dot3(d, d);
    const float ad = Dot3(a, d);
    const float disc = ad * ad + (1.0f - m) * dd;
    UnitContact c;
    if (e > m && limit < 1.0f) {
        c.normal = SweptDirection(b);
        c.point = Math::WithW(c.normal, b.w);
        c.hit = 1.0f;
    } else if (m <= 1.0f || dd < kShortMotionSq || disc < 0.0f) {
        c.normal = SweptDirection(a);
        c.point = Math::WithW(c.normal, a.w);
        c.hit = 0.0f;
    } else {
        const float s = (-ad - std::sqrt(disc)) / dd;
        if (limit < s)
            return false;  // an earlier contact wins
        c.point = a + d * s;
        c.normal = SweptDirection(c.point);
        c.hit = s;
    }
    return FinishContact(record, from, to, friction, shape, c, WorldNormal(c.normal, shape), held);
}

bool SweptCylinderContact(ClothContact* record, const Vector4& from, const Vector4& to, float friction,
                          const ClothShapeStep& shape)
{
    Vector4 b = SweptTransform(to, shape.CurrentInverse());
    float e = CylinderDepth(b);
    float limit = 1.0f;
    const bool held = record->HasContact();
    if (held) {
        const Vector4 c = SweptTransform(record->position, shape.CurrentInverse());
        if (e > CylinderDepth(c)) {
            b = c;
            e = CylinderDepth(c);
        } else {
            limit = record->HitFraction();
        }
    }
    if (e >= 1.0f)
        return false;
    const Vector4 a = SweptTransform(from, shape.PreviousInverse());
    const float m = CylinderDepth(a);
    const Vector4 d = b - a;
    UnitContact c;
    if (e > m && limit < 1.0f) {
        CylinderSurface(b, &c);
        c.hit = 1.0f;
        return FinishContact(record, from, to, friction, shape, c, WorldNormal(c.normal, shape), held);
    }
    const float dyz = d.y * d.y + d.z * d.z;
    const float ad = a.y * d.y + a.z * d.z;
    const float disc = ad * ad + (1.0f - (a.y * a.y + a.z * a.z)) * dyz;
    if (m <= 1.0f || dyz < kShortMotionSq || disc < 0.0f) {
        CylinderSurface(a, &c);
        c.hit = 0.0f;
        return FinishContact(record, from, to, friction, shape, c, WorldNormal(c.normal, shape), held);
    }
    float s = (-ad - std::sqrt(disc)) / dyz;
    Vector4 q = a + d * s;
    if (std::fabs(d.x) > kShortMotionSq && (q.x < -1.0f || q.x > 1.0f)) {
        // The side is met beyond a cap: the motion enters through the cap.
        s = std::max(0.0f, (std::fabs(a.x) - 1.0f) / std::fabs(d.x));
        q = a + d * s;
        c.normal = Vector4{std::copysign(1.0f, a.x), 0.0f, 0.0f, 0.0f};
    } else {
        c.normal = SweptDirection(Vector4{0.0f, q.y, q.z, 0.0f});
    }
    if (limit < s)
        return false;
    c.point = q;
    c.hit = s;
    return FinishContact(record, from, to, friction, shape, c, WorldNormal(c.normal, shape), held);
}

bool SweptPlaneContact(ClothContact* record, const Vector4& from, const Vector4& to, float friction,
                       const ClothShapeStep& shape)
{
    Vector4 b = SweptTransform(to, shape.CurrentInverse());
    float limit = 1.0f;
    const bool held = record->HasContact();
    if (held) {
        const Vector4 c = SweptTransform(record->position, shape.CurrentInverse());
        if (b.z > c.z)
            b = c;
        else
            limit = record->HitFraction();
    }
    if (b.z >= 0.0f)
        return false;
    const Vector4 a = SweptTransform(from, shape.PreviousInverse());
    UnitContact c;
    if (b.z > a.z && limit < 1.0f) {
        c.point = Vector4{b.x, b.y, 0.0f, b.w};
        c.hit = 1.0f;
    } else if (a.z <= 0.0f || b.z - a.z > -kPlaneCrossingEpsilon) {
        c.point = Vector4{a.x, a.y, 0.0f, a.w};
        c.hit = 0.0f;
    } else {
        const float s = -a.z / (b.z - a.z);
        if (limit < s)
            return false;
        c.point = a + (b - a) * s;
        c.hit = s;
    }
    const Vector4 normal = SweptDirection(Math::WithW(shape.CurrentWorld().r[2], 0.0f));
    return FinishContact(record, from, to, friction, shape, c, normal, held);
}

bool SweptSphereInsideContact(ClothContact* record, const Vector4& from, const Vector4& to, float friction,
                              const ClothShapeStep& shape)
{
    Vector4 b = SweptTransform(to, shape.CurrentInverse());
    float e = Dot3(b, b);
    float limit = 1.0f;
    const bool held = record->HasContact();
    if (held) {
        const Vector4 c = SweptTransform(record->position, shape.CurrentInverse());
        if (e < Dot3(c, c)) {
            b = c;
            e = Dot3(c, c);
        } else {
            limit = record->HitFraction();
        }
    }
    if (e < 1.0f)
        return false;
    const Vector4 a = SweptTransform(from, shape.PreviousInverse());
    const float m = Dot3(a, a);
    const Vector4 d = b - a;
    const float dd = Dot3(d, d);
    UnitContact c;
    if (e < m && limit < 1.0f) {
        c.normal = SweptDirection(b);
        c.point = Math::WithW(c.normal, b.w);
        c.hit = 1.0f;
    } else if (m >= 1.0f || dd < kShortMotionSq) {
        c.normal = SweptDirection(a);
        c.point = Math::WithW(c.normal, a.w);
        c.hit = 0.0f;
    } else {
        const float ad = Dot3(a, d);
        const float s = (std::sqrt(ad * ad + (1.0f - m) * dd) - ad) / dd;
        if (limit < s)
            return false;
        c.point = a + d * s;
        c.normal = SweptDirection(c.point);
        c.hit = s;
    }
    return FinishContact(record, from, to, friction, shape, c, WorldNormal(c.normal, shape), held);
}

bool SweptShapeContact(ClothContact* record, const Vector4& from, const Vector4& to, float friction,
                       const ClothShapeStep& shape)
{
    switch (shape.type) {
    case kClothShapeSphere: return SweptSphereContact(record, from, to, friction, shape);
    case kClothShapeCylinder: return SweptCylinderContact(record, from, to, friction, shape);
    case kClothShapePlane: return SweptPlaneContact(record, from, to, friction, shape);
    case kClothShapeInsideSphere: return SweptSphereInsideContact(record, from, to, friction, shape);
    default: return false;
    }
}

void PushOutOfCylinder(Vector4* point, const Vector4& direction, const ClothShapeStep& shape)
{
    const Vector4 p = SweptTransform(*point, shape.CurrentInverse());
    if (!(p.x > -1.0f && p.x < 1.0f))
        return;
    const Vector4 d = SweptRotate(direction, shape.CurrentInverse());
    const float b = d.y * d.y + d.z * d.z;
    if (b <= kShortMotionSq)
        return;  // along the axis: no way out through the side
    const float c = p.y * p.y + p.z * p.z;
    const float dot = p.y * d.y + p.z * d.z;
    const float e = (1.0f - c) * b + dot * dot;
    if (!(e > b * 0.25f || c < 1.0f))
        return;
    const float s = (std::sqrt(e) - dot) / b;
    if (!(s > 0.0f))
        return;
    Vector4 q = p + d * s;
    if (q.x < -1.0f)
        q = p + d * ((-1.0f - p.x) / d.x);
    else if (q.x > 1.0f)
        q = p + d * ((1.0f - p.x) / d.x);
    *point = SweptTransform(q, shape.CurrentWorld());
}

void PushOutOfPlane(Vector4* point, const Vector4& direction, const ClothShapeStep& shape)
{
    Vector4 p = SweptTransform(*point, shape.CurrentInverse());
    if (!(p.z < 0.0f))
        return;
    Vector4 d = SweptRotate(direction, shape.CurrentInverse());
    if (d.z < -kPlaneSteepZ) {
        d = Vector4{-d.x, -d.y, -d.z, 0.0f};
    } else if (d.z < kPlaneSteepZ) {
        const float flatSq = d.x * d.x + d.y * d.y;
        if (flatSq > 0.0f) {
            if (d.z < 0.0f)
                p = p + d * (p.z * d.z / flatSq);
            const float r = std::sqrt(kPlaneSteepXY / flatSq);
            d = Vector4{d.x * r, d.y * r, kPlaneSteepZ, 0.0f};
        } else {
            // No direction at all: straight up out of the half space.
            d = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
        }
    }
    p = p - d * (p.z / d.z);
    *point = SweptTransform(p, shape.CurrentWorld());
}

}  // namespace qmgl
