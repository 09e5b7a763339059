#include "qmgl/cloth/part/cloth_node_passes.h"

#include <algorithm>
#include <cmath>

#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/cloth/solver/cloth_step_forces.h"
#include "qmgl/cloth/collision/cloth_swept_contacts.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/gradient_noise.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {
namespace {

using Math::Vector4;
using clothmath::Cross3;
using clothmath::Dot3;

constexpr float kPassCalmWindSq = 1e-6f;         // weaker wind is not modulated
constexpr float kPassNoiseUnits = 0.01f;         // noise frequency per unit length
constexpr float kPassShortDirectionSq = 1e-6f;   // a push-out needs a longer direction
constexpr float kPassSteepDown = -0.7071f;       // a half-space direction steeper down is reversed
constexpr float kPassSteepUp = 0.7071f;          // one flatter than this is raised to 45 degrees
constexpr float kPassHalfSqrtFactor = 0.50000966f;
constexpr float kPassCylinderReach = 0.25f;      // a cylinder push-out from outside needs this much reach
constexpr float kPassRejectNormalDot = 0.8f;     // capsule contacts this alike may be rejected...
constexpr float kPassRejectMoveSq = 400.0f;      // ...when the contact point jumps farther than 20

bool PassShapeInUse(const ClothShapeStep& shape)
{
    return shape.IsActive();
}

}  // namespace

float ClothNodeDragWeight(const ClothDragCurve& part, uint32_t node)
{
    if (part.samples == nullptr || part.sampleCount < 2)
        return part.scale;
    uint32_t depth = 0;
    if (part.parents != nullptr && node < part.nodeCount) {
        int32_t at = part.parents[node];
        while (at >= 0 && static_cast<uint32_t>(at) < part.nodeCount && depth < part.nodeCount) {
            ++depth;
            at = part.parents[at];
        }
    }
    return part.scale * part.samples[std::min(depth, part.sampleCount - 1)];
}

void ClothNodeDragWeights(const ClothDragCurve& part, float* weights)
{
    if (weights == nullptr)
        return;
    for (uint32_t i = 0; i < part.nodeCount; ++i)
        weights[i] = ClothNodeDragWeight(part, i);
}

void ComputeNodeAccelerations(uint32_t first, uint32_t end, Vector4* accelerations, const Vector4* positions,
                              const Vector4* velocities, const Vector4* normals, const ClothStepForces& forces,
                              float normalDrag, float tangentDrag, float noiseAmplitude, float noiseFrequency,
                              const Math::Matrix44& partMatrix, float time, const ClothNodeForceSource& source)
{
    const Vector4 baseWind = forces.wind;
    const Vector4 scroll = clothmath::Transform4(baseWind, partMatrix) * -time;
    const float windSq = Dot3(baseWind, baseWind);
    const bool modulate = windSq > kPassCalmWindSq && noiseAmplitude > 0.0f;
    const float inverseWind = modulate ? 1.0f / std::sqrt(windSq) : 0.0f;
    const Vector4& w = forces.angularVelocity;
    const Vector4& e = forces.angularAcceleration;
    for (uint32_t i = first; i < end; ++i) {
        const Vector4 p = positions[i];
        Vector4 wind = baseWind;
        if (modulate) {
            const Vector4 c = (clothmath::TransformPoint(p, partMatrix) + scroll) * (noiseFrequency * kPassNoiseUnits);
            const float n = GradientNoise3(c.x, c.y, c.z);
            // A negative value never turns the wind round.
            const float amplitude = (n < 0.0f && noiseAmplitude >= 1.0f) ? 1.0f : noiseAmplitude;
            wind = wind * (1.0f + Dot3(normals[i], baseWind) * inverseWind * amplitude * n);
        }
        if (source.air != nullptr && source.air->callback != nullptr) {
            Vector4 air{};
            source.air->callback(source.air->user, i, &air);
            const Vector4 turned = clothmath::Turn(air, source.worldToPart);
            wind.x += turned.x;
            wind.y += turned.y;
            wind.z += turned.z;
        }
        const float k = source.dragWeights != nullptr ? source.dragWeights[i] : 1.0f;
        const Vector4 r = Math::WithW(p, 0.0f);
        const Vector4 v = velocities[i];
        const Vector4 u = Cross3(w, r);
        const Vector4 s{u.x + v.x + forces.velocity.x - wind.x, u.y + v.y + forces.velocity.y - wind.y,
                        u.z + v.z + forces.velocity.z - wind.z, v.w + forces.velocity.w - wind.w};
        const Vector4& n = normals[i];
        const Vector4 sn = n * Dot3(s, n);
        const Vector4 frame = Math::WithW(Cross3(e, r) + Cross3(w, u) + Cross3(w, v) * 2.0f, 0.0f);
        accelerations[i] = (forces.gravity - frame) * k - sn * (k * normalDrag) - (s - sn) * (k * tangentDrag);
    }
}

void CollideNodes(uint32_t first, uint32_t end, Vector4* previous, Vector4* positions, uint32_t shapeCount,
                  ClothShapeStep* shapes, ClothContact* contacts, const ClothNodeCollideOptions& options)
{
    if (options.clearContacts) {
        for (uint32_t i = first; i < end; ++i)
            contacts[i].position = Vector4{};
    }
    for (uint32_t s = 0; s < shapeCount; ++s) {
        ClothShapeStep& shape = shapes[s];
        if (!PassShapeInUse(shape))
            continue;
        if (options.refreshShapes)
            shape.Advance();
        const uint32_t kind = shape.type;
        for (uint32_t i = first; i < end; ++i) {
            ClothContact& contact = contacts[i];
            if (options.onlyUncontacted && contact.HasContact())
                continue;
            const Vector4 from = Math::WithW(previous[i], 1.0f);
            const Vector4 to = Math::WithW(positions[i], 1.0f);
            if (kind != kClothShapeCapsule) {
                (void)SweptShapeContact(&contact, from, to, 1.0f, shape);
                continue;
            }
            const bool held = contact.HasContact();
            const ClothContact saved = contact;
            if (!shape.SweptCapsuleContact(&contact, to, from, options.capsuleFriction, options.capsuleMargin) ||
                !held)
                continue;
            // A capsule hit that throws a held contact far back against its
            // own, similar normal is a contact through the far side: keep
            // the earlier one.
            const Vector4 moved = Math::WithW(contact.position - saved.position, 0.0f);
            if (Dot3(contact.normal, saved.normal) > kPassRejectNormalDot && Dot3(moved, moved) > kPassRejectMoveSq &&
                Dot3(moved, contact.normal) < 0.0f)
                contact = saved;
        }
    }
    for (uint32_t i = first; i < end; ++i) {
        const ClothContact& contact = contacts[i];
        if (!contact.HasContact())
            continue;
        if (!options.keepPrevious)
            previous[i] = contact.position - contact.displacement;
        positions[i] = Math::WithW(contact.position, 1.0f);
    }
}

bool PushOutOfUnitShape(uint32_t kind, Vector4* point, Vector4 d)
{
    Vector4& q = *point;
    switch (kind) {
    case kClothShapeSphere:
    case kClothShapeInsideSphere: {
        const float qq = Dot3(q, q);
        const float dd = Dot3(d, d);
        const bool inside = kind == kClothShapeSphere;
        if ((inside ? !(qq < 1.0f) : !(qq > 1.0f)) || !(dd > kPassShortDirectionSq))
            return false;
        // |q + lambda d| = 1: dd lambda^2 + 2 h lambda + qq - 1 = 0. Out of
        // the sphere: the positive root. Back into it: the nearer crossing
        // ahead, none when the direction misses the sphere or leads away.
        const float h = Dot3(q, d);
        const float root = (1.0f - qq) * dd + h * h;
        if (!(root >= 0.0f))
            return false;
        const float lambda = inside ? (std::sqrt(root) - h) / dd : (-h - std::sqrt(root)) / dd;
        if (!(lambda > 0.0f))
            return false;
        q.x += lambda * d.x;
        q.y += lambda * d.y;
        q.z += lambda * d.z;
        return true;
    }
    case kClothShapeCylinder: {
        if (!(q.x > -1.0f && q.x < 1.0f))
            return false;
        const float big = q.y * q.y + q.z * q.z;
        const float o = d.y * d.y + d.z * d.z;
        const float h = q.y * d.y + q.z * d.z;
        const float reach = (1.0f - big) * o + h * h;
        if (!(o > kPassShortDirectionSq) || !(reach > kPassCylinderReach * o || big < 1.0f))
            return false;
        float lambda = (std::sqrt(std::max(reach, 0.0f)) - h) / o;
        if (!(lambda > 0.0f))
            return false;
        const float x = q.x + lambda * d.x;
        if (x < -1.0f)
            lambda = (-1.0f - q.x) / d.x;
        else if (x > 1.0f)
            lambda = (1.0f - q.x) / d.x;
        q.x += lambda * d.x;
        q.y += lambda * d.y;
        q.z += lambda * d.z;
        return true;
    }
    case kClothShapePlane: {
        if (!(q.z < 0.0f))
            return false;
        if (d.z < kPassSteepDown) {
            d = -d;
        } else if (d.z < kPassSteepUp) {
            const float flat = d.x * d.x + d.y * d.y;
            if (!(flat > 0.0f))
                return false;
            const float k = 1.0f / flat;
            if (d.z < 0.0f) {
                const float t = d.z * k * q.z;
                q.x += t * d.x;
                q.y += t * d.y;
                q.z += t * d.z;
            }
            const float scale = std::sqrt(kPassHalfSqrtFactor * k);
            d.x *= scale;
            d.y *= scale;
            d.z = kPassSteepUp;
        }
        const float t = q.z / d.z;
        q.x -= t * d.x;
        q.y -= t * d.y;
        q.z -= t * d.z;
        return true;
    }
    default:
        return false;
    }
}

void PushNodesOutOfShapes(uint32_t first, uint32_t end, Vector4* positions, const Vector4* directions,
                          uint32_t shapeCount, ClothShapeStep* shapes)
{
    for (uint32_t s = 0; s < shapeCount; ++s) {
        ClothShapeStep& shape = shapes[s];
        if (!PassShapeInUse(shape))
            continue;
        shape.Advance();
        const Math::Matrix44& toLocal = shape.CurrentInverse();
        for (uint32_t i = first; i < end; ++i) {
            Vector4 q = clothmath::TransformPoint(positions[i], toLocal);
            const Vector4 d = Math::WithW(clothmath::Turn(directions[i], toLocal), directions[i].w);
            if (PushOutOfUnitShape(shape.type, &q, d))
                positions[i] = clothmath::TransformPoint(q, shape.CurrentWorld());
        }
    }
}

void CollideNodesSwept(uint32_t first, uint32_t end, Vector4* positions, uint32_t shapeCount, ClothShapeStep* shapes)
{
    for (uint32_t s = 0; s < shapeCount; ++s) {
        const ClothShapeStep& shape = shapes[s];
        if (!PassShapeInUse(shape) || shape.type != kClothShapeCapsule)
            continue;
        for (uint32_t i = first; i < end; ++i) {
            const Vector4 local = clothmath::TransformPoint(positions[i], shape.CurrentInverse());
            if (!(CapsuleSegmentDistanceSq(shape.halfLength, local) < shape.radius * shape.radius))
                continue;
            Vector4 point;
            Vector4 normal;
            CapsuleSurfacePoint(shape.radius, shape.halfLength, local, &point, &normal, 0.0f);
            positions[i] = Math::WithW(clothmath::TransformPoint(point, shape.CurrentWorld()), positions[i].w);
        }
    }
}

bool ProbeNodeContacts(uint32_t first, uint32_t end, const Vector4* positions, const ClothContact* contacts,
                       uint32_t shapeCount, const ClothShapeStep* shapes, float radius, ClothProbeResult* result)
{
    bool any = false;
    for (uint32_t s = 0; s < shapeCount; ++s) {
        const ClothShapeStep& shape = shapes[s];
        if (!PassShapeInUse(shape) || shape.type != kClothShapeCapsule)
            continue;
        const float reach = shape.radius + std::max(radius, 0.0f);
        for (uint32_t i = first; i < end; ++i) {
            if (!(shape.CapsuleDistanceSq(positions[i]) < reach * reach))
                continue;
            any = true;
            if (contacts != nullptr && contacts[i].HasContact()) {
                result->contactedRadius = std::max(result->contactedRadius, radius);
                result->contactedNode = static_cast<int32_t>(i);
            } else {
                result->freeRadius = std::max(result->freeRadius, radius);
                result->freeNode = static_cast<int32_t>(i);
            }
        }
    }
    return any;
}

}  // namespace qmgl
