// The controller's collide-and-slide move: contact planes refreshed by the
// world's contact loop, new planes noted by its motion test, the
// displacement clipped along the planes, penetration pushed out.
#include <cfloat>
#include <cmath>

#include "qmgl/collision/pair/capsule_cylinder_pairs.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/collision_controller.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/collision_memory.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/collision/pair/shape_pair_dispatch.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {

using Math::Vector4;
using collision::Dot3;

namespace {

// Two normals whose dot product exceeds this are one plane.
constexpr float kSamePlane = collision::kUnitLow;
// Lengths below this count as no length.
constexpr float kNoLength = kCollisionFineTolerance;
// A motion along a hit normal above this does not move into the surface.
constexpr float kNotInto = -kCollisionFineTolerance;
// Closing speeds below this share of the displacement never arrive.
constexpr float kClosingShare = 0.04f;
// The plane list grows by whole blocks.
constexpr uint64_t kPlaneBlock = 64;
// Contacts taken from one obstacle at most.
constexpr int kMaxContactsPerObstacle = 16;
// Shallow penetration is pushed out by this share of its depth.
constexpr float kPushOutShare = 0.8f;
// Deeper penetration keeps this share of the skin.
constexpr float kDeepSkinShare = 0.2f;
// A motion test ending before this fraction tries a second slide.
constexpr float kSecondSlideFraction = 0.2f;

float PlaneLength3(const Vector4& v)
{
    return std::sqrt(Dot3(v, v));
}

// In double precision, so that 90 degrees gives a cosine of +0 and not the
// small negative value of a float pi, which would count walls as ground.
float CosDegrees(float degrees)
{
    return static_cast<float>(std::cos(static_cast<double>(degrees) * (3.14159265358979323846 / 180.0)));
}

// The angle between two directions in degrees (0 when either has none).
float AngleDegrees(const Vector4& a, const Vector4& b)
{
    const float la = PlaneLength3(a);
    const float lb = PlaneLength3(b);
    if (!(la > 0.0f) || !(lb > 0.0f))
        return 0.0f;
    float c = Dot3(a, b) / (la * lb);
    c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
    return std::acos(c) * (180.0f / Math::kPi);
}

// The point of the capsule's core nearest p, the parameter clamped.
Vector4 NearestCorePoint(const CCollisionCapsule& capsule, const Vector4& p)
{
    return capsule.GetSegment().ClosestPoint(p);
}

}  // namespace

Vector4 CCollisionController::ClipVelocity(S_CONTROLLER_PLANE* planes, uint64_t count, const Vector4& v,
                                           const Vector4& up, float groundAngle, uint8_t* grounded)
{
    *grounded = 0;
    const float ground = CosDegrees(groundAngle);
    for (uint64_t i = 0; i < count; ++i) {
        if (Dot3(planes[i].normal, up) > ground)
            *grounded = 1;
        planes[i].key = Dot3(v, planes[i].normal);
    }
    if (count == 0)
        return v;
    uint64_t p = 0;
    for (uint64_t i = 1; i < count; ++i) {
        if (planes[i].key < planes[p].key)
            p = i;
    }
    if (planes[p].key > -kCollisionTolerance)
        return v;
    const Vector4& n = planes[p].normal;
    const Vector4 slid = v - n * planes[p].key;
    if (PlaneLength3(slid) < kNoLength || Dot3(slid, v) < 0.0f)
        return Vector4{};
    if (count == 1)
        return slid;
    for (uint64_t q = 0; q < count; ++q) {
        if (q == p || Dot3(planes[q].normal, slid) > -kCollisionTolerance)
            continue;
        const Vector4 crease = Math::WithW(collision::Cross3(n, planes[q].normal), 0.0f);
        const float length = PlaneLength3(crease);
        // Nearly parallel planes have no crease to follow: normalising it
        // would give NaN, so the capsule stops.
        if (length < kNoLength)
            return Vector4{};
        const Vector4 k = crease * (1.0f / length);
        const Vector4 along = k * Dot3(k, slid);
        return Dot3(along, v) >= 0.0f ? along : Vector4{};
    }
    return slid;
}

bool CCollisionController::NormalComponent(Vector4* out, const Vector4& v, const Vector4& normal,
                                           const Vector4& displacement)
{
    *out = Math::WithW(normal * Dot3(v, normal), 0.0f);
    return Dot3(*out, displacement) >= 0.0f;
}

bool CCollisionController::DirectionOnPlane(Vector4* out, const Vector4& v, const Vector4& normal,
                                            const Vector4& displacement)
{
    *out = Math::WithW(v - normal * Dot3(v, normal), 0.0f);
    if (PlaneLength3(*out) < kNoLength)
        return false;
    return Dot3(*out, displacement) >= 0.0f;
}

bool CCollisionController::ClipAgainstPlanes(const Vector4& v, const S_CONTROLLER_PLANE* planes, uint64_t first,
                                             uint64_t count)
{
    for (uint64_t i = first; i < count; ++i) {
        if (Dot3(v, planes[i].normal) < -kCollisionTolerance)
            return false;
    }
    return true;
}

bool CCollisionController::SolveTwoPlanes(Vector4* out, S_CONTROLLER_PLANE* planes, uint64_t count, const Vector4& v)
{
    for (uint64_t i = 0; i < count; ++i)
        planes[i].key = Dot3(v, planes[i].normal);
    // Only the two smallest keys need their places.
    for (uint64_t slot = 0; slot < 2 && slot < count; ++slot) {
        uint64_t least = slot;
        for (uint64_t i = slot + 1; i < count; ++i) {
            if (planes[i].key < planes[least].key)
                least = i;
        }
        if (least != slot) {
            const S_CONTROLLER_PLANE t = planes[slot];
            planes[slot] = planes[least];
            planes[least] = t;
        }
    }
    if (count == 0 || planes[0].key > -kCollisionTolerance) {
        *out = v;
        return true;
    }
    Vector4 onPlane;
    if (DirectionOnPlane(&onPlane, v, planes[0].normal, v) && ClipAgainstPlanes(onPlane, planes, 2, count)) {
        *out = onPlane;
        return true;
    }
    *out = Vector4{};
    if (count < 2)
        return false;
    const Vector4 crease = Math::WithW(collision::Cross3(planes[0].normal, planes[1].normal), 0.0f);
    const float length = PlaneLength3(crease);
    // Parallel planes have no crease (normalising would give NaN).
    if (length < kNoLength)
        return false;
    const Vector4 k = crease * (1.0f / length);
    const Vector4 along = k * Dot3(k, v);
    if (Dot3(along, v) < 0.0f || !ClipAgainstPlanes(along, planes, 2, count))
        return false;
    *out = along;
    return true;
}

bool CCollisionController::Skips(const CCollisionObject* obstacle) const
{
    return obstacle == m_object || (obstacle->categoryBits & m_object->ignoreMask) != 0 ||
           (obstacle->ignoreMask & m_object->categoryBits) != 0;
}

void CCollisionController::MoveObjectTo(const Vector4& position)
{
    m_position = Math::WithW(position, 1.0f);
    m_object->SetPosition(m_position);
}

bool CCollisionController::AppendPlane(const Vector4& normal, float depth)
{
    if (m_planes.count == m_planes.capacity) {
        const uint64_t capacity = m_planes.capacity + kPlaneBlock;
        auto* storage = static_cast<S_CONTROLLER_PLANE*>(
            m_allocator->AllocateAligned(capacity * sizeof(S_CONTROLLER_PLANE), 16, &kCollisionSystemTag));
        if (storage == nullptr)
            return false;
        for (uint64_t i = 0; i < m_planes.count; ++i)
            storage[i] = m_planes.storage[i];
        m_allocator->Free(m_planes.storage);
        m_planes.storage = storage;
        m_planes.capacity = capacity;
    }
    S_CONTROLLER_PLANE& plane = m_planes.storage[m_planes.count++];
    plane.normal = Math::WithW(normal, 0.0f);
    plane.depth = depth;
    plane.key = 0.0f;
    plane.refreshed = 0;
    return true;
}

void CCollisionController::AppendNewPlane(const S_NEW_PLANE& plane)
{
    AppendPlane(plane.normal, plane.distance);
}

void CCollisionController::MatchContact(const Vector4& normal, float depth)
{
    bool matched = false;
    for (uint64_t i = 0; i < m_planes.count; ++i) {
        S_CONTROLLER_PLANE& plane = m_planes.storage[i];
        if (!(Dot3(plane.normal, normal) > kSamePlane))
            continue;
        if (plane.refreshed == 0 || depth < plane.depth) {
            plane.depth = depth;
            plane.normal = Math::WithW(normal, 0.0f);
        }
        plane.refreshed = 1;
        matched = true;
        break;
    }
    if (depth < m_deepest.distance) {
        m_deepest.normal = Math::WithW(normal, 0.0f);
        m_deepest.distance = depth;
        m_deepest.isNew = matched ? 0 : 1;
    }
}

void CCollisionController::CollectContacts(CCollisionObject* obstacle, uint32_t)
{
    if (obstacle == nullptr || Skips(obstacle))
        return;
    CCollisionSpinLockScope scope(&m_lock);
    const CCollisionCapsule& capsule = m_object->ShapeAs<CCollisionCapsule>();
    if (obstacle->GetShapeType() == kCollisionShapeMesh) {
        Vector4 contacts[CCollisionMesh::kMaxCapsuleContacts];
        const int n = obstacle->ShapeAs<CCollisionMesh>().CollectCapsuleContacts(contacts, capsule);
        for (int i = 0; i < n; ++i)
            MatchContact(Math::WithW(contacts[i], 0.0f), contacts[i].w);
        return;
    }
    CCollisionAabb mine;
    CCollisionAabb theirs;
    m_object->GetWorldBounds(&mine);
    obstacle->GetWorldBounds(&theirs);
    if (!mine.Overlaps(theirs))
        return;
    // A contact from its points: the depth their distance (negative), the
    // normal from the capsule's point to the obstacle's, or from the
    // capsule's surface towards its core when the points coincide.
    const auto take = [&](const Vector4& a, const Vector4& b) {
        const Vector4 gap = Math::WithW(b - a, 0.0f);
        const float length = PlaneLength3(gap);
        Vector4 normal;
        if (length < kCollisionTolerance)
            normal = collision::Normalized3(Math::WithW(NearestCorePoint(capsule, a) - a, 0.0f));
        else
            normal = gap * (1.0f / length);
        MatchContact(normal, -length);
    };
    if (obstacle->GetShapeType() == kCollisionShapeHeightMap) {
        const CCollisionHeightMap& map = obstacle->ShapeAs<CCollisionHeightMap>();
        if (map.resource == nullptr)
            return;
        CCollisionTriangle around[18];
        map.resource->GetTrianglesAround(around, capsule.centre.x, capsule.centre.z);
        int taken = 0;
        for (const CCollisionTriangle& triangle : around) {
            Vector4 a;
            Vector4 b;
            if (taken >= kMaxContactsPerObstacle || !collision::CapsuleTriangleContact(&a, &b, capsule, triangle, nullptr))
                continue;
            // A capsule point above the ground's point met the triangle from
            // beside: its depth is taken again from the core's closest points.
            if (a.y > b.y && !collision::RefineCapsuleContact(&a, &b, capsule, triangle, 0))
                continue;
            take(a, b);
            ++taken;
        }
        return;
    }
    Vector4 a;
    Vector4 b;
    if (collision::ComputeContact(&a, &b, *m_object, *obstacle, nullptr))
        take(a, b);
}

void CCollisionController::ComputeTimeOfImpact(float* fraction, CCollisionObject* obstacle, uint32_t)
{
    *fraction = 1.0f;
    if (obstacle == nullptr || Skips(obstacle))
        return;
    CCollisionSpinLockScope scope(&m_lock);
    CCollisionCapsule& capsule = m_object->ShapeAs<CCollisionCapsule>();
    const Vector4 v = Math::WithW(m_displacement, 0.0f);
    float f = 1.0f;
    Vector4 normal = v;
    bool hit = false;
    const uint8_t type = obstacle->GetShapeType();
    if (type == kCollisionShapeMesh) {
        hit = obstacle->ShapeAs<CCollisionMesh>().SweepCapsule(&f, &normal, capsule, v);
    } else if (type == kCollisionShapeHeightMap) {
        hit = obstacle->ShapeAs<CCollisionHeightMap>().SweepCapsule(&f, &normal, capsule, v);
    } else {
        // Conservative advancement of the capsule itself, put back after.
        const Vector4 start = capsule.centre;
        const float speedFloor = kClosingShare * PlaneLength3(v) + kCollisionTolerance;
        Vector4 onCapsule;
        Vector4 onObstacle;
        Vector4 previous;
        obstacle->GetPosition(&previous);
        f = 0.0f;
        for (uint64_t advance = 0; advance < m_maxAdvances; ++advance) {
            if (!collision::ComputeClosestPoints(&onCapsule, &onObstacle, *m_object, *obstacle)) {
                Vector4 onOther;
                if (!collision::ComputeContact(&onCapsule, &onOther, *m_object, *obstacle, nullptr))
                    onCapsule = previous;
                hit = true;
                break;
            }
            const Vector4 gap = Math::WithW(onObstacle - onCapsule, 0.0f);
            const float t = PlaneLength3(gap);
            if (t < kCollisionTolerance) {
                hit = true;
                break;
            }
            const float s = Dot3(gap * (1.0f / t), v);
            if (s < speedFloor)
                break;
            f += t / s;
            if (f > 1.0f)
                break;
            capsule.centre = start + v * f;
            previous = onObstacle;
        }
        if (hit)
            normal = collision::Normalized3(Math::WithW(NearestCorePoint(capsule, onCapsule) - onCapsule, 0.0f));
        capsule.centre = start;
        if (hit && Dot3(normal, v) > kNotInto)
            hit = false;
    }
    if (!hit)
        return;
    *fraction = f;

    const float distance = PlaneLength3(v) * f;
    for (uint64_t i = 0; i < m_planes.count; ++i) {
        S_CONTROLLER_PLANE& plane = m_planes.storage[i];
        if (plane.refreshed == 0 || !(Dot3(plane.normal, normal) > kSamePlane))
            continue;
        plane.normal = Math::WithW(normal, 0.0f);
        if (distance < m_nearestMotion.distance)
            m_nearestMotion = S_NEW_PLANE{Math::WithW(normal, 0.0f), distance, 0};
        return;
    }
    if (m_deepest.isNew != 0 && Dot3(m_deepest.normal, normal) > kSamePlane) {
        m_deepest.normal = Math::WithW(normal, 0.0f);
        if (distance < m_nearestMotion.distance)
            m_nearestMotion = S_NEW_PLANE{Math::WithW(normal, 0.0f), distance, 0};
        return;
    }
    if (distance < m_nearestMotion.distance)
        m_nearestMotion = S_NEW_PLANE{Math::WithW(normal, 0.0f), distance, 1};
}

float CCollisionController::MotionTest(uint32_t flags)
{
    return m_world == nullptr ? 1.0f : m_world->RunControllerMotionTest(this, flags);
}

void CCollisionController::UpdateContacts(uint32_t flags)
{
    for (uint64_t i = 0; i < m_planes.count; ++i)
        m_planes.storage[i].refreshed = 0;
    m_deepest = S_NEW_PLANE{Vector4{}, FLT_MAX, 0};
    m_nearestMotion = S_NEW_PLANE{Vector4{}, FLT_MAX, 0};
    if (m_world != nullptr) {
        // The skin lets contacts just short of touching count.
        CCollisionCapsule& capsule = m_object->ShapeAs<CCollisionCapsule>();
        const float radius = capsule.radius;
        capsule.radius = radius * (1.0f + m_skin);
        m_world->RunControllerContacts(this, flags);
        capsule.radius = radius;
    }
    MotionTest(flags);
    uint64_t kept = 0;
    for (uint64_t i = 0; i < m_planes.count; ++i) {
        if (m_planes.storage[i].refreshed != 0)
            m_planes.storage[kept++] = m_planes.storage[i];
    }
    m_planes.count = kept;
    if (m_deepest.isNew != 0)
        AppendNewPlane(m_deepest);
    if (m_nearestMotion.isNew != 0)
        AppendNewPlane(m_nearestMotion);
}

void CCollisionController::Slide(uint32_t flags)
{
    const Vector4 wanted = Math::WithW(m_displacement, 0.0f);
    const Vector4 direction = collision::Normalized3(wanted);
    Vector4 v = ClipVelocity(m_planes.storage, m_planes.count, wanted, m_up, m_groundAngle, &m_grounded);
    if (PlaneLength3(v) > kNoLength && m_grounded != 0 && AngleDegrees(v, direction) > m_maxSlideAngle)
        v = Vector4{};

    Vector4 push{};
    for (uint64_t i = 0; i < m_planes.count; ++i) {
        const S_CONTROLLER_PLANE& plane = m_planes.storage[i];
        const float g = plane.depth;
        if (!(g < -m_tolerance))
            continue;
        push = push - plane.normal * (g >= -m_skin ? g * kPushOutShare : g + kDeepSkinShare * m_skin);
    }
    MoveObjectTo(m_position + Math::WithW(push, 0.0f));

    m_displacement = v;
    m_nearestMotion = S_NEW_PLANE{Vector4{}, FLT_MAX, 0};
    float f = MotionTest(flags);
    if (f < kSecondSlideFraction) {
        if (m_nearestMotion.isNew != 0)
            AppendNewPlane(m_nearestMotion);
        uint8_t grounded = 0;
        const Vector4 r = ClipVelocity(m_planes.storage, m_planes.count, v, m_up, m_groundAngle, &grounded);
        m_grounded = grounded;
        if (Dot3(r, direction) > 0.0f) {
            m_displacement = v * f + r * (1.0f - f);
            const Vector4 now = m_displacement;
            if (AngleDegrees(now, direction) > m_maxSlideAngle &&
                Dot3(collision::Normalized3(now), m_up) > CosDegrees(90.0f - m_maxSlideAngle) && m_grounded != 0)
                m_displacement = Vector4{};
        }
        f = MotionTest(flags);
    }
    m_displacement = m_displacement * f;
}

void CCollisionController::Move(uint32_t flags)
{
    UpdateContacts(flags);
    if (m_planes.count != 0)
        Slide(flags);
    else
        m_grounded = 0;
    MoveObjectTo(m_position + Math::WithW(m_displacement, 0.0f));
}

}  // namespace qmgl
