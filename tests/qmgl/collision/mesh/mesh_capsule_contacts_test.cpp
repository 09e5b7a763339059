// Contacts gathered triangle by triangle: the capsule's push-out normals and
// depths, and the world-space triangle contacts of the gatherers.
#include <gtest/gtest.h>

#include <cmath>

#include "../collision_test_util.h"
#include "../mesh_test_holder.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/mesh/mesh_shape_queries.h"

namespace {

using collisiontest::Near3;
using collisiontest::PlacedMesh;
using Math::Vector4;
using qmgl::CCollisionCapsule;
using qmgl::CCollisionMesh;

CCollisionCapsule MeshCapsuleContactsCapsule(const Vector4& centre, const Vector4& axis, float halfLength, float radius)
{
    CCollisionCapsule capsule;
    capsule.centre = centre;
    capsule.axis = axis;
    capsule.halfLength = halfLength;
    capsule.radius = radius;
    return capsule;
}

TEST(MeshCapsuleContacts, ACapsuleAcrossTwentyTrianglesGivesFifteenPushOuts)
{
    PlacedMesh strip(testsupport::StripMesh(20));
    // Lying along the strip, 0.1 deep.
    const CCollisionCapsule capsule = MeshCapsuleContactsCapsule(Vector4{5, 0.4f, 0, 0}, Vector4{1, 0, 0, 0}, 5.0f, 0.5f);
    Vector4 out[CCollisionMesh::kMaxCapsuleContacts + 1];
    out[CCollisionMesh::kMaxCapsuleContacts] = Vector4{9, 9, 9, 9};
    ASSERT_EQ(strip.mesh.CollectCapsuleContacts(out, capsule), CCollisionMesh::kMaxCapsuleContacts);
    for (int i = 0; i < CCollisionMesh::kMaxCapsuleContacts; ++i) {
        EXPECT_TRUE(Near3(out[i], Vector4{0, 1, 0, 0}, 1e-4f)) << i;
        EXPECT_NEAR(out[i].w, -0.1f, 1e-4f) << i;
    }
    EXPECT_EQ(out[CCollisionMesh::kMaxCapsuleContacts].x, 9.0f);  // nothing past the fifteenth
}

TEST(MeshCapsuleContacts, BeyondTheSegmentEndsTheNearerEndPointGivesTheNormal)
{
    // An upright capsule whose lower cap dips 0.1 into a floor turned and
    // moved: the push-out is the floor's normal in the world.
    PlacedMesh floor(testsupport::GridMesh(2, 4.0f));
    const Math::Quaternion tilt{0.0f, 0.0f, std::sin(0.25f), std::cos(0.25f)};  // 0.5 rad about z
    floor.Place(tilt, 1.0f, Vector4{1, 2, 3, 0});
    const Vector4 up = floor.ToWorld(Vector4{0, 1, 0, 0}) - floor.ToWorld(Vector4{0, 0, 0, 0});
    const Vector4 base = floor.ToWorld(Vector4{1.0f, 0, 1.2f, 0});
    const CCollisionCapsule capsule = MeshCapsuleContactsCapsule(base + up * 1.4f, up, 1.0f, 0.5f);
    Vector4 out[CCollisionMesh::kMaxCapsuleContacts];
    const int n = floor.mesh.CollectCapsuleContacts(out, capsule);
    ASSERT_GE(n, 1);
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(Near3(out[i], Math::WithW(up, out[i].w), 1e-4f)) << i;
        EXPECT_NEAR(out[i].w, -0.1f, 1e-4f) << i;
    }

    // A tilted capsule whose lower cap touches: the surface point lies
    // beyond the segment's lower end along the axis, so the push-out runs
    // to that end (straight up), not to the unclamped projection.
    const Vector4 axis{0.70710677f, 0.70710677f, 0, 0};
    const Vector4 bottom{1.0f, 0.4f, 1.0f, 0};
    const CCollisionCapsule tilted = MeshCapsuleContactsCapsule(bottom + axis * 1.0f, axis, 1.0f, 0.5f);
    PlacedMesh plain(testsupport::GridMesh(2, 4.0f));
    const int m = plain.mesh.CollectCapsuleContacts(out, tilted);
    ASSERT_GE(m, 1);
    for (int i = 0; i < m; ++i) {
        EXPECT_TRUE(Near3(out[i], Vector4{0, 1, 0, out[i].w}, 1e-4f)) << i;
        EXPECT_NEAR(out[i].w, -0.1f, 1e-4f) << i;
    }
}

TEST(MeshCapsuleContacts, ASingularMeshGivesNothing)
{
    PlacedMesh strip(testsupport::StripMesh(4));
    strip.mesh.matrix.r[2] = Vector4{};
    Vector4 out[CCollisionMesh::kMaxCapsuleContacts];
    EXPECT_EQ(strip.mesh.CollectCapsuleContacts(out, MeshCapsuleContactsCapsule(Vector4{1, 0.4f, 0, 0}, Vector4{1, 0, 0, 0}, 1, 0.5f)),
              0);
}

TEST(MeshGatherers, WorldContactsOfAPlacedMeshEqualThoseOfThePreTransformedMesh)
{
    PlacedMesh placed(testsupport::GridMesh(6, 1.0f));
    placed.Place(Math::Quaternion{0.1f, 0.3f, 0.2f, 0.9f}, 1.0f, Vector4{2, -1, 4, 0});
    PlacedMesh plain(placed.PreTransformed());
    const Vector4 onFloor = placed.ToWorld(Vector4{0.3f, 0, -0.45f, 0});
    const Vector4 up = placed.ToWorld(Vector4{0, 1, 0, 0}) - placed.ToWorld(Vector4{});
    const qmgl::CCollisionSphere sphere{onFloor + up * 0.3f, 0.5f};
    qmgl::S_TRIANGLE_CONTACT a[64];
    qmgl::S_TRIANGLE_CONTACT b[64];
    const uint64_t n = qmgl::collision::GatherMeshContacts(placed.mesh, a, sphere, 64);
    const uint64_t m = qmgl::collision::GatherMeshContacts(plain.mesh, b, sphere, 64);
    ASSERT_GT(n, 0u);
    ASSERT_EQ(n, m);
    // The trees differ, so the order may too: match each contact by its
    // triangle's centre.
    for (uint64_t i = 0; i < n; ++i) {
        const Vector4 centre = (a[i].triangle.v[0] + a[i].triangle.v[1] + a[i].triangle.v[2]) * (1.0f / 3.0f);
        bool found = false;
        for (uint64_t j = 0; j < m && !found; ++j) {
            const Vector4 other = (b[j].triangle.v[0] + b[j].triangle.v[1] + b[j].triangle.v[2]) * (1.0f / 3.0f);
            if (!Near3(centre, other, 1e-4f))
                continue;
            found = true;
            EXPECT_TRUE(Near3(a[i].pointOnShape, b[j].pointOnShape, 1e-4f)) << i;
            EXPECT_TRUE(Near3(a[i].pointOnTriangle, b[j].pointOnTriangle, 1e-4f)) << i;
            EXPECT_TRUE(Near3(a[i].triangle.plane.plane, up, 1e-4f)) << i;
        }
        EXPECT_TRUE(found) << i;
    }
    // The capacity caps the count.
    EXPECT_EQ(qmgl::collision::GatherMeshContacts(placed.mesh, a, sphere, 1), 1u);
}

TEST(MeshGatherers, ASegmentGathersOnlyWhereItCrossesThePlacedFloor)
{
    PlacedMesh placed(testsupport::GridMesh(6, 1.0f));
    placed.Place(Math::Quaternion{0.1f, 0.3f, 0.2f, 0.9f}, 1.0f, Vector4{2, -1, 4, 0});
    const Vector4 onFloor = placed.ToWorld(Vector4{0.3f, 0, -0.45f, 0});
    const Vector4 up = placed.ToWorld(Vector4{0, 1, 0, 0}) - placed.ToWorld(Vector4{});
    qmgl::S_TRIANGLE_CONTACT out[64];
    const qmgl::CCollisionSegment through{onFloor - up * 0.4f, onFloor + up * 0.6f};
    const uint64_t n = qmgl::collision::GatherMeshContacts(placed.mesh, out, through, 64);
    ASSERT_GT(n, 0u);
    for (uint64_t i = 0; i < n; ++i) {
        EXPECT_TRUE(Near3(out[i].triangle.plane.plane, up, 1e-4f)) << i;
        // The triangle's point lies on the floor under the crossing.
        EXPECT_TRUE(Near3(out[i].pointOnTriangle, onFloor, 1e-3f)) << i;
    }
    const qmgl::CCollisionSegment above{onFloor + up * 0.2f, onFloor + up * 1.5f};
    EXPECT_EQ(qmgl::collision::GatherMeshContacts(placed.mesh, out, above, 64), 0u);
}

}  // namespace
