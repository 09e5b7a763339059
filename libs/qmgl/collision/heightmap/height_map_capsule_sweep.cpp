// A capsule moving along a motion vector against the ground around its
// start cell, by conservative advancement towards each triangle that faces
// the motion.
#include <cmath>

#include "qmgl/collision/pair/capsule_cylinder_pairs.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Vector4;
using collision::Dot3;

namespace {

float SweepLength(const Vector4& v)
{
    return std::sqrt(Dot3(v, v));
}

// Advancement steps per triangle before it counts as missed.
constexpr int kSweepSteps = 5;
// Closing speeds below this share of the motion's length never arrive.
constexpr float kGrazingShare = 0.04f;

// The first fraction of the motion at which the capsule (centred at the
// origin) touches the triangle, with the contact point on the capsule.
bool AdvanceToTriangle(float* fraction, Vector4* onCapsule, const CCollisionCapsule& start,
                       const CCollisionTriangle& triangle, const Vector4& motion, float motionLength)
{
    float t = 0.0f;
    CCollisionCapsule moving = start;
    for (int steps = 0;;) {
        Vector4 a;
        Vector4 b;
        if (!collision::CapsuleTriangleClosestPoints(&a, &b, moving, triangle)) {
            if (!collision::CapsuleTriangleContact(&a, &b, moving, triangle, nullptr))
                return false;
        } else {
            const Vector4 gap = Math::WithW(b - a, 0.0f);
            const float distance = SweepLength(gap);
            if (!(distance < kCollisionTolerance)) {
                const float speed = Dot3(gap * (1.0f / distance), motion);
                if (speed < kGrazingShare * motionLength + kCollisionTolerance)
                    return false;
                t += distance / speed;
                if (t > 1.0f || ++steps >= kSweepSteps)
                    return false;
                moving.centre = start.centre + motion * t;
                continue;
            }
        }
        *onCapsule = a;
        *fraction = t;
        return true;
    }
}

}  // namespace

bool CHeightMapResource::SweepCapsule(float* fraction, Vector4* normal, const CCollisionCapsule& capsule,
                                      const Vector4& motion) const
{
    *fraction = 1.0f;
    // Zero motion has no direction: no hit, and the normal says nothing.
    *normal = Vector4{};
    const Vector4 move = Math::WithW(motion, 0.0f);
    const float motionLength = SweepLength(move);
    if (!(motionLength > 0.0f))
        return false;
    const Vector4 direction = move * (1.0f / motionLength);

    CCollisionTriangle triangles[18];
    GetTrianglesAround(triangles, capsule.centre.x, capsule.centre.z);
    const Vector4 offset{-capsule.centre.x, -capsule.centre.y, -capsule.centre.z, 0.0f};
    CCollisionCapsule start = capsule;
    start.centre = Vector4{0.0f, 0.0f, 0.0f, capsule.centre.w};

    bool hit = false;
    Vector4 best;
    for (CCollisionTriangle& triangle : triangles) {
        triangle.Translate(offset);
        if (Dot3(direction, triangle.plane.plane) > -kCollisionTolerance)
            continue;
        float t = 0.0f;
        Vector4 a;
        if (!AdvanceToTriangle(&t, &a, start, triangle, move, motionLength))
            continue;
        CCollisionCapsule moved = start;
        moved.centre = start.centre + move * t;
        const CCollisionSegment core = moved.GetSegment();
        const float s = core.GetParameter(a);
        const Vector4 q = s < 0.0f ? core.p0 : s > 1.0f ? core.p1 : core.p0 * (1.0f - s) + core.p1 * s;
        const Vector4 n = collision::Normalized3(Math::WithW(q - a, 0.0f));
        if (t < *fraction && Dot3(n, direction) < -kCollisionTolerance) {
            *fraction = t;
            best = n;
            hit = true;
        }
    }
    if (hit)
        *normal = Math::WithW(best, 0.0f);
    return hit;
}

bool CCollisionHeightMap::SweepCapsule(float* fraction, Vector4* normal, const CCollisionCapsule& capsule,
                                       const Vector4& motion) const
{
    return resource->SweepCapsule(fraction, normal, capsule, motion);
}

}  // namespace qmgl
