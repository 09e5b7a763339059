// The shape-pair tables reached through collision objects: rows without an
// entry, the order exchange for a first object of the higher type, and the
// manifold's flags.
#include "qmgl/collision/pair/shape_pair_dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "../collision_rig.h"
#include "../collision_test_util.h"
#include "qmgl/collision/collision_aliases.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "support/collision/collision_writer.h"

namespace {

using collisiontest::CollisionRig;
using collisiontest::Drop;
using collisiontest::Near3;
using Math::Vector4;
using qmgl::CCollisionObject;
using qmgl::S_CONTACT_RESULT;
namespace collision = qmgl::collision;

const Vector4 kShapePairDispatchSentinel{7.0f, -8.0f, 9.0f, 3.0f};

bool ShapePairDispatchIsSentinel(const Vector4& v)
{
    return std::memcmp(&v, &kShapePairDispatchSentinel, sizeof v) == 0;
}

// One object of each convex type near the origin, so that most pairs meet.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmgl::CCollisionBox box = collisiontest::UnitAxesBox(Vector4{0.8f, 0.6f, 0.7f, 0});
        box.centre = Vector4{0.1f, -0.2f, 0.05f, 0};
        objects.push_back(rig.system->CreateBox(box));
        objects.push_back(rig.system->CreateSphere(Vector4{0.4f, 0.3f, 0.1f, 0}, 0.7f));
        objects.push_back(rig.system->CreateCylinder(Vector4{-0.3f, 0.2f, 0.2f, 0},
                                                     Vector4{0.0f, 0.8f, 0.6f, 0}, 0.9f, 0.5f));
        objects.push_back(rig.system->CreateCapsule(Vector4{0.2f, 0.5f, -0.3f, 0},
                                                    Vector4{0.6f, 0.0f, 0.8f, 0}, 0.7f, 0.4f));
        qmgl::CCollisionTriangle triangle;
        triangle.v[0] = Vector4{-1.0f, 0.1f, -1.0f, 0};
        triangle.v[1] = Vector4{1.2f, 0.3f, -0.6f, 0};
        triangle.v[2] = Vector4{0.0f, -0.2f, 1.3f, 0};
        triangle.UpdatePlane();
        objects.push_back(rig.system->CreateTriangle(triangle));
        objects.push_back(rig.system->CreatePrismPolyhedron(6, 0.8f, 0.5f, false));
        for (CCollisionObject* object : objects)
            ASSERT_NE(object, nullptr);
    }
    void TearDown() override
    {
        for (CCollisionObject* object : objects)
            Drop(object);
    }

    CollisionRig rig;
    std::vector<CCollisionObject*> objects;
};

TEST_F(DispatchTest, PairsWithoutARowAnswerNothingAndWriteNothing)
{
    for (uint8_t type : {qmgl::kCollisionShapeMesh, qmgl::kCollisionShapeHeightMap}) {
        // Only the stored type decides the row; the shapes are never read.
        CCollisionObject* a = rig.system->CreateSphere(Vector4{}, 1.0f);
        CCollisionObject* b = rig.system->CreateSphere(Vector4{}, 1.0f);
        a->shapeType = type;
        b->shapeType = type;
        Vector4 p = kShapePairDispatchSentinel;
        Vector4 q = kShapePairDispatchSentinel;
        Vector4 n = kShapePairDispatchSentinel;
        EXPECT_FALSE(collision::TestOverlap(*a, *b));
        EXPECT_FALSE(collision::ComputeContact(&p, &q, *a, *b, &n));
        EXPECT_FALSE(collision::ComputeClosestPoints(&p, &q, *a, *b));
        S_CONTACT_RESULT result;
        std::memset(static_cast<void*>(&result), 0xAB, sizeof result);
        S_CONTACT_RESULT before = result;
        EXPECT_EQ(collision::ComputeManifold(&result, *a, *b), 0);
        EXPECT_TRUE(ShapePairDispatchIsSentinel(p) && ShapePairDispatchIsSentinel(q) && ShapePairDispatchIsSentinel(n));
        EXPECT_EQ(std::memcmp(&result, &before, sizeof result), 0) << "type " << int(type);
        a->shapeType = qmgl::kCollisionShapeSphere;
        b->shapeType = qmgl::kCollisionShapeSphere;
        Drop(a);
        Drop(b);
    }
}

TEST_F(DispatchTest, KeysCoverEveryPairButMeshMeshAndHeightMapHeightMap)
{
    int rows = 0;
    for (uint32_t a = 0; a < 8; ++a) {
        for (uint32_t b = a; b < 8; ++b) {
            const int row = collision::FindPairRow(collision::MakePairKey(b, a));
            if ((a == 6 && b == 6) || (a == 7 && b == 7)) {
                EXPECT_EQ(row, -1);
                continue;
            }
            EXPECT_EQ(row, rows) << a << "," << b;
            ++rows;
        }
    }
    EXPECT_EQ(rows, 34);
}

TEST_F(DispatchTest, SecondIsStaticExactlyForMeshAndHeightMapRows)
{
    const std::vector<int> expected = {6, 7, 13, 14, 19, 20, 24, 25, 28, 29, 31, 32, 33};
    CCollisionObject* a = rig.system->CreateSphere(Vector4{}, 1.0f);
    CCollisionObject* b = rig.system->CreateSphere(Vector4{50, 0, 0, 0}, 1.0f);
    for (int row = 0; row < 34; ++row) {
        const uint32_t key = collision::PairKeys[row];
        const bool isStatic = std::find(expected.begin(), expected.end(), row) != expected.end();
        EXPECT_EQ(collision::PairRowIsStatic(row), isStatic ? 1 : 0) << "row " << row;
        const uint32_t lower = key & 0xFFFF;
        const uint32_t higher = key >> 16;
        if (lower != 1 || higher != 1)
            continue;  // sphere records only; the mesh and height-map rows read real shapes
        a->shapeType = static_cast<uint8_t>(key & 0xFFFF);
        b->shapeType = static_cast<uint8_t>(key >> 16);
        S_CONTACT_RESULT result;
        result.secondIsStatic = 9;
        EXPECT_EQ(collision::ComputeManifold(&result, *a, *b), 0);
        EXPECT_EQ(result.secondIsStatic, isStatic ? 1 : 0);
        EXPECT_EQ(result.hasContacts, 0);
    }
    a->shapeType = b->shapeType = qmgl::kCollisionShapeSphere;
    Drop(a);
    Drop(b);
}

TEST_F(DispatchTest, SwappingTheObjectsMirrorsEveryResult)
{
    int manifolds = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        for (size_t j = i + 1; j < objects.size(); ++j) {
            const CCollisionObject& low = *objects[i];
            const CCollisionObject& high = *objects[j];
            SCOPED_TRACE(testing::Message() << "types " << int(low.GetShapeType()) << "," << int(high.GetShapeType()));
            EXPECT_EQ(collision::TestOverlap(low, high), collision::TestOverlap(high, low));

            Vector4 p1, q1, n1, p2, q2, n2;
            const bool c1 = collision::ComputeContact(&p1, &q1, low, high, &n1);
            const bool c2 = collision::ComputeContact(&p2, &q2, high, low, &n2);
            ASSERT_EQ(c1, c2);
            if (c1) {
                EXPECT_TRUE(Near3(p1, q2, 0.0f));
                EXPECT_TRUE(Near3(q1, p2, 0.0f));
                EXPECT_TRUE(Near3(n1, -n2, 0.0f));
            }
            const bool d1 = collision::ComputeClosestPoints(&p1, &q1, low, high);
            const bool d2 = collision::ComputeClosestPoints(&p2, &q2, high, low);
            ASSERT_EQ(d1, d2);
            if (d1) {
                EXPECT_TRUE(Near3(p1, q2, 0.0f));
                EXPECT_TRUE(Near3(q1, p2, 0.0f));
            }
            S_CONTACT_RESULT r1, r2;
            const int m1 = collision::ComputeManifold(&r1, low, high);
            const int m2 = collision::ComputeManifold(&r2, high, low);
            ASSERT_EQ(m1, m2);
            EXPECT_EQ(r1.count, m1);
            EXPECT_EQ(r1.hasContacts, m1 != 0 ? 1 : 0);
            for (int k = 0; k < m1; ++k) {
                ++manifolds;
                EXPECT_TRUE(Near3(r1.contacts[k].pointOnFirst, r2.contacts[k].pointOnSecond, 0.0f));
                EXPECT_TRUE(Near3(r1.contacts[k].pointOnSecond, r2.contacts[k].pointOnFirst, 0.0f));
                EXPECT_TRUE(Near3(r1.contacts[k].normal, -r2.contacts[k].normal, 0.0f));
                EXPECT_EQ(r1.contacts[k].firstFeature, r2.contacts[k].secondFeature);
                EXPECT_EQ(r1.contacts[k].secondFeature, r2.contacts[k].firstFeature);
                qmgl::S_COLLISION_CONTACT flipped = r2.contacts[k];
                collision::FlipContact(&flipped);
                EXPECT_EQ(std::memcmp(&flipped, &r1.contacts[k], sizeof flipped), 0);
            }
        }
    }
    EXPECT_GT(manifolds, 5) << "the scene should make most pairs touch";
}

// Every convex type and the mesh against a flat height map at y = 0: sunk
// 0.3 it overlaps and touches, lifted 3 it is apart; either order mirrors.
TEST_F(DispatchTest, HeightMapRowsAnswerThroughTheTerrainRoutines)
{
    std::vector<float> heights(17 * 17, 0.0f);
    heights.back() = 1.0f;
    const std::vector<uint8_t> image =
        testsupport::HeightMapImage(testsupport::HeightMapFromHeights(16, 16, 1.0f, heights, {}));
    qmgl::CCollisionHeightMap record;
    record.resource = rig.system->LoadHeightMap(image.data(), image.size());
    ASSERT_NE(record.resource, nullptr);
    record.RefreshCache();
    CCollisionObject* ground = rig.system->CreateHeightMap(record);
    ASSERT_NE(ground, nullptr);

    const std::vector<uint8_t> cube = testsupport::MeshBlock(testsupport::CubeMesh(0.5f, 4));
    qmgl::CCollisionMesh mesh;
    mesh.data = rig.system->LoadMesh(cube.data(), cube.size());
    ASSERT_NE(mesh.data, nullptr);
    mesh.matrix = Math::IdentityMatrix();
    mesh.localBounds = qmgl::CCollisionAabb{Vector4{0.5f, 0.5f, 0.5f, 0}, Vector4{-0.5f, -0.5f, -0.5f, 0}};
    std::vector<CCollisionObject*> shapes = objects;
    // A smaller, steeper triangle than the fixture's: sunk by its lowest
    // point it must cross the surface (a triangle wholly below it does not
    // meet it), and the crossing must lie in the 3 x 3 cells gathered
    // around that point.
    qmgl::CCollisionTriangle small;
    small.v[0] = Vector4{-0.5f, 0.0f, -0.4f, 0};
    small.v[1] = Vector4{0.5f, 0.6f, -0.3f, 0};
    small.v[2] = Vector4{0.0f, -0.1f, 0.5f, 0};
    small.UpdatePlane();
    CCollisionObject* triangle = rig.system->CreateTriangle(small);
    ASSERT_NE(triangle, nullptr);
    shapes[4] = triangle;
    shapes.push_back(rig.system->CreateMesh(mesh));
    ASSERT_NE(shapes.back(), nullptr);
    // Lowest points below each shape's position (the triangle is flat-ish).
    for (CCollisionObject* shape : shapes) {
        SCOPED_TRACE(testing::Message() << "type " << int(shape->GetShapeType()));
        const uint32_t key = collision::MakePairKey(shape->GetShapeType(), qmgl::kCollisionShapeHeightMap);
        ASSERT_GE(collision::FindPairRow(key), 0);
        Vector4 lowest;
        collision::GetSupportPoint(&lowest, *shape, Vector4{0, -1, 0, 0});
        Vector4 position;
        shape->GetPosition(&position);
        for (const float gap : {-0.3f, 3.0f}) {
            SCOPED_TRACE(gap);
            ASSERT_TRUE(shape->SetPosition(Vector4{8.3f, position.y - lowest.y + gap, 7.6f, 1}));
            const bool apart = gap > 0.0f;
            EXPECT_EQ(collision::TestOverlap(*shape, *ground), !apart);
            EXPECT_EQ(collision::TestOverlap(*ground, *shape), !apart);
            Vector4 p1 = kShapePairDispatchSentinel, q1 = kShapePairDispatchSentinel, n1 = kShapePairDispatchSentinel, p2, q2, n2;
            const bool c1 = collision::ComputeContact(&p1, &q1, *shape, *ground, &n1);
            ASSERT_EQ(c1, collision::ComputeContact(&p2, &q2, *ground, *shape, &n2));
            EXPECT_EQ(c1, !apart);
            if (c1) {
                EXPECT_TRUE(Near3(p1, q2, 0.0f));
                EXPECT_TRUE(Near3(q1, p2, 0.0f));
                EXPECT_TRUE(Near3(n1, -n2, 0.0f));
                EXPECT_GT(n1.y, 0.0f) << "the shape-first normal points out of the terrain";
            }
            p1 = q1 = kShapePairDispatchSentinel;
            const bool d1 = collision::ComputeClosestPoints(&p1, &q1, *shape, *ground);
            ASSERT_EQ(d1, collision::ComputeClosestPoints(&p2, &q2, *ground, *shape));
            EXPECT_EQ(d1, apart);
            if (d1) {
                EXPECT_TRUE(Near3(p1, q2, 0.0f));
                EXPECT_TRUE(Near3(q1, p2, 0.0f));
                EXPECT_NEAR(p1.y - q1.y, gap, 2e-3f);
            } else {
                EXPECT_TRUE(ShapePairDispatchIsSentinel(p1) && ShapePairDispatchIsSentinel(q1));
            }
            // Manifolds: one record of the deepest point, the normal from the
            // shape toward the terrain; the mesh row gives none by design.
            S_CONTACT_RESULT r1, r2;
            const int m1 = collision::ComputeManifold(&r1, *shape, *ground);
            ASSERT_EQ(m1, collision::ComputeManifold(&r2, *ground, *shape));
            const bool mesh = shape->GetShapeType() == qmgl::kCollisionShapeMesh;
            EXPECT_EQ(m1, apart || mesh ? 0 : 1);
            EXPECT_EQ(r1.secondIsStatic, 1);
            for (int k = 0; k < m1; ++k) {
                EXPECT_NEAR(r1.contacts[k].normal.y, -1.0f, 1e-5f);
                EXPECT_NEAR(r1.contacts[k].pointOnSecond.y, 0.0f, 1e-5f) << "on the flat terrain";
                EXPECT_NEAR(r1.contacts[k].pointOnFirst.y, -0.3f, 1e-4f) << "the deepest point";
                EXPECT_EQ(r1.contacts[k].secondFeature & 0xFF, 3u) << "a terrain cell triangle";
                EXPECT_EQ(r1.contacts[k].firstFeature & 0xFF, 2u);
                qmgl::S_COLLISION_CONTACT flipped = r2.contacts[k];
                collision::FlipContact(&flipped);
                EXPECT_EQ(std::memcmp(&flipped, &r1.contacts[k], sizeof flipped), 0);
            }
        }
    }
    Drop(shapes.back());
    Drop(triangle);
    Drop(ground);
}

TEST_F(DispatchTest, ASwappedContactNegatesTheNormalEvenWithoutPenetration)
{
    CCollisionObject* sphere = rig.system->CreateSphere(Vector4{20, 0, 0, 0}, 1.0f);
    Vector4 p = kShapePairDispatchSentinel;
    Vector4 q = kShapePairDispatchSentinel;
    Vector4 n{1.0f, 2.0f, 3.0f, 0.0f};
    EXPECT_FALSE(collision::ComputeContact(&p, &q, *sphere, *objects[0], &n));
    EXPECT_TRUE(Near3(n, Vector4{-1, -2, -3, 0}, 0.0f));
    EXPECT_TRUE(ShapePairDispatchIsSentinel(p) && ShapePairDispatchIsSentinel(q));
    Drop(sphere);
}

TEST_F(DispatchTest, SphereBeforeBoxGetsTheSpherePointFirstAndANormalTowardsTheBox)
{
    CCollisionObject* box = rig.system->CreateBox(collisiontest::UnitAxesBox(Vector4{1, 1, 1, 0}));
    CCollisionObject* sphere = rig.system->CreateSphere(Vector4{0, 1.5f, 0, 0}, 1.0f);
    Vector4 p, q, n;
    ASSERT_TRUE(collision::ComputeContact(&p, &q, *sphere, *box, &n));
    EXPECT_TRUE(Near3(p, Vector4{0, 0.5f, 0, 1}, 1e-5f));  // the sphere's deepest point
    EXPECT_TRUE(Near3(q, Vector4{0, 1.0f, 0, 1}, 1e-5f));  // on the box face
    EXPECT_TRUE(Near3(n, Vector4{0, -1, 0, 0}, 1e-6f));
    Drop(box);
    Drop(sphere);
}

TEST_F(DispatchTest, PerTypeOperationsUseTheShapeRecords)
{
    // A sphere's support point; a plane that cuts only some shapes.
    CCollisionObject* sphere = rig.system->CreateSphere(Vector4{1, 2, 3, 0}, 2.0f);
    Vector4 s;
    collision::GetSupportPoint(&s, *sphere, Vector4{0, 0, 1, 5});
    EXPECT_TRUE(Near3(s, Vector4{1, 2, 5, 1}, 1e-6f));
    EXPECT_EQ(s.w, 1.0f);
    const Vector4 plane{0, 1, 0, -3.5f};  // y = 3.5, front above
    EXPECT_TRUE(collision::TestPlaneOverlap(*sphere, plane));
    EXPECT_FALSE(collision::TestPlaneOverlap(*sphere, Vector4{0, 1, 0, 0.5f}));
    Vector4 onShape, onPlane, n;
    ASSERT_TRUE(collision::ComputePlaneContact(&onShape, &onPlane, *sphere, plane, &n));
    EXPECT_TRUE(Near3(onShape, Vector4{1, 0, 3, 1}, 1e-5f));
    EXPECT_TRUE(Near3(onPlane, Vector4{1, 3.5f, 3, 1}, 1e-5f));
    qmgl::S_COLLISION_FEATURE_QUERY query;
    query.radius = 5.0f;
    query.object = sphere;
    EXPECT_EQ(collision::GetFeatureGeometry(&query), query.count);
    EXPECT_EQ(query.radius, 2.0f);
    // The height map's plane rows answer false for every plane.
    sphere->shapeType = qmgl::kCollisionShapeHeightMap;
    EXPECT_FALSE(collision::TestPlaneOverlap(*sphere, plane));
    sphere->shapeType = qmgl::kCollisionShapeSphere;
    Drop(sphere);
}

}  // namespace
