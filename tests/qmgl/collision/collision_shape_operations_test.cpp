// The shape-type operations over all eight shape types, reached through the
// collision object's setters and getters.
#include "qmgl/collision/collision_shape_operations.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <vector>

#include "collision_rig.h"
#include "collision_test_util.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/collision/collision_writer.h"

namespace {

using collisiontest::CollisionRig;
using collisiontest::Drop;
using collisiontest::Near3;
using collisiontest::ShapeRandom;
using Math::Vector4;
using qmgl::CCollisionAabb;
using qmgl::CCollisionObject;

// One object of every shape type, each with a way to find points of its
// surface near a query point.
class ShapeOperationsTest : public ::testing::Test {
protected:
    struct Shape {
        const char* name;
        CCollisionObject* object;
        std::function<Vector4(const Vector4&)> pointNear;
    };

    void SetUp() override
    {
        ShapeRandom random(7);
        qmgl::CCollisionBox box;
        box.SetFromTransform(Vector4{1, 2, 3, 0}, random.Rotation(), Vector4{1, 2, 0.5f, 0});
        Add("box", rig.system->CreateBox(box), [](const CCollisionObject* o, const Vector4& p) {
            return o->ShapeAs<qmgl::CCollisionBox>().ClosestPoint(p);
        });
        Add("sphere", rig.system->CreateSphere(Vector4{-2, 1, 0, 0}, 1.5f), [](const CCollisionObject* o, const Vector4& p) {
            return o->ShapeAs<qmgl::CCollisionSphere>().ClosestPoint(p);
        });
        Add("cylinder", rig.system->CreateCylinder(Vector4{0, 0, 4, 0}, random.UnitVector(), 2.0f, 0.5f),
            [](const CCollisionObject* o, const Vector4& p) { return o->ShapeAs<qmgl::CCollisionCylinder>().ClosestPoint(p); });
        Add("capsule", rig.system->CreateCapsule(Vector4{3, -1, 0, 0}, random.UnitVector(), 1.0f, 0.75f),
            [](const CCollisionObject* o, const Vector4& p) { return o->ShapeAs<qmgl::CCollisionCapsule>().ClosestPoint(p); });
        qmgl::CCollisionTriangle triangle;
        triangle.v[0] = Vector4{0, 0, 0, 0};
        triangle.v[1] = Vector4{2, 1, 0, 0};
        triangle.v[2] = Vector4{0, 1, 3, 0};
        triangle.UpdatePlane();
        Add("triangle", rig.system->CreateTriangle(triangle), [](const CCollisionObject* o, const Vector4& p) {
            return o->ShapeAs<qmgl::CCollisionTriangle>().ClosestPoint(p);
        });

        const std::vector<uint8_t> block = testsupport::PolyhedronBlock(testsupport::IcosahedronPolyhedron());
        qmgl::CPolyhedronResource* polyhedronData = qmgl::CPolyhedronResource::Create(block.data(), block.size(), &rig.arena);
        ASSERT_NE(polyhedronData, nullptr);
        qmgl::CCollisionPolyhedron polyhedron;
        polyhedron.data = polyhedronData;
        polyhedron.scale = 1.5f;
        polyhedron.Rotate(random.Rotation());
        polyhedron.matrix.r[3] = Vector4{0, 3, -3, 1};
        ASSERT_TRUE(qmgl::CCollisionPolyhedron::ComputeAabb(polyhedronData, &polyhedron.localBounds));
        Add("polyhedron", rig.system->CreatePolyhedron(polyhedron), [](const CCollisionObject* o, const Vector4& p) {
            return o->ShapeAs<qmgl::CCollisionPolyhedron>().ClosestPoint(p);
        });

        testsupport::MeshSpec spec;
        for (int i = 0; i < 8; ++i)
            spec.vertices.push_back(Vector4{float(i % 2) * 2 - 1, float(i / 2 % 2) * 2 - 1, float(i / 4) * 2 - 1, 0});
        spec.triangles = {{0, 1, 2}, {1, 3, 2}, {4, 6, 5}, {5, 6, 7}, {0, 4, 1}, {1, 4, 5}};
        testsupport::BuildMeshTree(&spec, 2, 2);
        m_meshVertices = spec.vertices;
        const std::vector<uint8_t> section = testsupport::MeshBlock(spec);
        qmgl::CMeshResource* meshData = qmgl::CMeshResource::Create(section.data(), section.size(), &rig.arena, false);
        ASSERT_NE(meshData, nullptr);
        qmgl::CCollisionMesh mesh;
        mesh.data = meshData;
        mesh.scale = 2.0f;
        reinterpret_cast<qmgl::CCollisionPolyhedron&>(mesh).Rotate(random.Rotation());
        mesh.matrix.r[3] = Vector4{-4, 0, 2, 1};
        mesh.localBounds = CCollisionAabb{spec.nodes[0].max, spec.nodes[0].min};
        const std::vector<Vector4> vertices = m_meshVertices;
        Add("mesh", rig.system->CreateMesh(mesh), [vertices](const CCollisionObject* o, const Vector4&) {
            static size_t next = 0;
            const Math::Matrix44& m = o->ShapeAs<qmgl::CCollisionMesh>().matrix;
            return Math::Vector4Transform(Math::WithW(vertices[next++ % vertices.size()], 1.0f), m);
        });

        m_heightMapImage = testsupport::HeightMapImage(
            testsupport::HeightMapFromHeights(3, 2, 2.0f, {0, 1, 2, 1, 1, 3, 0, 0, 2, 2, 1, 0}, {}));
        qmgl::CHeightMapResource* mapData =
            qmgl::CCollisionHeightMap::Load(m_heightMapImage.data(), m_heightMapImage.size(), &rig.arena);
        ASSERT_NE(mapData, nullptr);
        qmgl::CCollisionHeightMap map;
        map.resource = mapData;
        map.RefreshCache();
        Add("height map", rig.system->CreateHeightMap(map), [](const CCollisionObject* o, const Vector4& p) {
            const auto& m = o->ShapeAs<qmgl::CCollisionHeightMap>();
            const float x = std::fmin(std::fmax(p.x, -m.offsetX), m.extentX - m.offsetX);
            const float z = std::fmin(std::fmax(p.z, -m.offsetZ), m.extentZ - m.offsetZ);
            return Vector4{x, m.resource->GetGroundHeight(x, z), z, 1.0f};
        });
    }

    void TearDown() override
    {
        for (Shape& shape : shapes)
            Drop(shape.object);
    }

    template <typename F>
    void Add(const char* name, CCollisionObject* object, F pointNear)
    {
        ASSERT_NE(object, nullptr) << name;
        shapes.push_back(Shape{name, object, [object, pointNear](const Vector4& p) { return pointNear(object, p); }});
    }

    static bool Inside(const CCollisionAabb& b, const Vector4& p, float slack)
    {
        return p.x <= b.max.x + slack && p.y <= b.max.y + slack && p.z <= b.max.z + slack &&
               p.x >= b.min.x - slack && p.y >= b.min.y - slack && p.z >= b.min.z - slack;
    }

    CollisionRig rig;
    std::vector<Shape> shapes;
    std::vector<Vector4> m_meshVertices;
    std::vector<uint8_t> m_heightMapImage;
};

TEST_F(ShapeOperationsTest, WorldBoundsHoldEveryShapePointAndPositionsRoundTrip)
{
    ASSERT_EQ(shapes.size(), 8u);
    ShapeRandom random(11);
    for (size_t t = 0; t < shapes.size(); ++t) {
        Shape& shape = shapes[t];
        EXPECT_EQ(shape.object->GetShapeType(), t) << shape.name;
        for (int move = 0; move < 2; ++move) {
            CCollisionAabb bounds;
            shape.object->GetWorldBounds(&bounds);
            for (int i = 0; i < 1000; ++i) {
                const Vector4 p = shape.pointNear(random.Point(10.0f));
                ASSERT_TRUE(Inside(bounds, p, 1e-4f)) << shape.name << " point " << i << " (" << p.x << ", "
                                                      << p.y << ", " << p.z << ")";
            }
            const Vector4 target = random.Point(5.0f);
            EXPECT_TRUE(shape.object->SetPosition(target));
            Vector4 position;
            EXPECT_EQ(shape.object->GetPosition(&position), &position);
            EXPECT_TRUE(Near3(position, target, 1e-4f)) << shape.name;
            EXPECT_EQ(position.w, 1.0f) << shape.name;
        }
    }
}

TEST_F(ShapeOperationsTest, ExtentRulesOfTheRoundShapes)
{
    CCollisionObject* sphere = shapes[1].object;
    CCollisionObject* capsule = shapes[3].object;
    Vector4 extents;
    sphere->SetExtents(Vector4{1, 1, 1, 0});
    sphere->GetExtents(&extents);
    EXPECT_EQ(extents.x, 1.5f) << "(1, 1, 1) leaves the radius";
    sphere->SetExtents(Vector4{1, 2, 3, 0});
    sphere->GetExtents(&extents);
    EXPECT_EQ(extents.x, 2.0f) << "the first component that is not 1";

    capsule->SetExtents(Vector4{1, 5, 0.5f, 0});
    EXPECT_EQ(capsule->ShapeAs<qmgl::CCollisionCapsule>().radius, 0.5f);
    EXPECT_EQ(capsule->ShapeAs<qmgl::CCollisionCapsule>().halfLength, 5.0f);
    qmgl::GetShapeTypeOperations(qmgl::kCollisionShapeCapsule).scaleExtents(capsule, Vector4{2, 3, 1, 0});
    EXPECT_EQ(capsule->ShapeAs<qmgl::CCollisionCapsule>().radius, 1.0f);
    EXPECT_EQ(capsule->ShapeAs<qmgl::CCollisionCapsule>().halfLength, 15.0f);
    capsule->GetExtents(&extents);
    EXPECT_EQ(extents.w, 0.0f);

    CCollisionObject* dot = rig.system->CreateSphere(Vector4{}, 0.0f);
    ASSERT_NE(dot, nullptr);
    CCollisionAabb local;
    dot->GetLocalBounds(&local);
    EXPECT_EQ(local.max.x, 0.0f);
    EXPECT_EQ(local.min.x, -qmgl::kCollisionTolerance);
    EXPECT_EQ(local.min.y, -qmgl::kCollisionTolerance);
    EXPECT_EQ(local.min.z, -qmgl::kCollisionTolerance);
    Drop(dot);
}

TEST_F(ShapeOperationsTest, TriangleKeepsItsCentroidOnTheTargetWithAFreshPlane)
{
    CCollisionObject* triangle = shapes[4].object;
    const auto& record = triangle->ShapeAs<qmgl::CCollisionTriangle>();
    const Vector4 target{10.0f, -3.0f, 7.5f, 0.0f};
    triangle->SetPosition(target);
    Vector4 centroid;
    triangle->GetPosition(&centroid);
    EXPECT_TRUE(Near3(centroid, target, 1e-5f));
    for (const Vector4& v : record.v)
        EXPECT_NEAR(Math::Vector3Dot(record.plane.plane, v) + record.plane.plane.w, 0.0f, 1e-4f);

    const qmgl::CCollisionPlane before = record.plane;
    triangle->SetExtents(Vector4{2, 2, 2, 0});
    EXPECT_EQ(record.plane.plane.w, before.plane.w) << "set extents keeps the old plane";
    triangle->GetPosition(&centroid);
    EXPECT_TRUE(Near3(centroid, target, 1e-4f)) << "scaled about the centroid";
}

TEST_F(ShapeOperationsTest, HeightMapsSharingAResourceMoveTogether)
{
    CCollisionObject* map = shapes[7].object;
    CCollisionObject* twin = rig.system->CloneObject(map);
    ASSERT_NE(twin, nullptr);
    map->SetPosition(Vector4{20, 5, -20, 0});
    Vector4 position;
    twin->GetPosition(&position);
    EXPECT_TRUE(Near3(position, Vector4{20, 5, -20, 0}, 1e-4f));
    const Math::Quaternion before = twin->ShapeAs<qmgl::CCollisionHeightMap>().resource == nullptr
                                        ? Math::Quaternion{}
                                        : twin->GetRotation();
    twin->SetRotation(Math::Quaternion{0, 1, 0, 0});
    twin->GetPosition(&position);
    EXPECT_TRUE(Near3(position, Vector4{20, 5, -20, 0}, 1e-4f)) << "a height map does not rotate";
    EXPECT_EQ(before.w, 1.0f);
    Drop(twin);
}

TEST_F(ShapeOperationsTest, RaysHitThroughTheTableAndMeshesContainNothingYet)
{
    for (Shape& shape : shapes) {
        Vector4 centre;
        shape.object->GetPosition(&centre);
        CCollisionAabb bounds;
        shape.object->GetWorldBounds(&bounds);
        const Vector4 surface = shape.pointNear(Vector4{centre.x, bounds.max.y + 5.0f, centre.z, 0});
        const qmgl::CCollisionRay ray{Vector4{surface.x, bounds.max.y + 5.0f, surface.z, 0}, Vector4{0, -1, 0, 0}};
        Vector4 point;
        Vector4 normal;
        if (shape.object->GetShapeType() != qmgl::kCollisionShapeMesh) {
            EXPECT_TRUE(shape.object->RayCast(&point, &normal, ray, nullptr)) << shape.name;
            EXPECT_EQ(point.w, 1.0f) << shape.name;
        }
    }
    Vector4 centre;
    shapes[6].object->GetPosition(&centre);
    EXPECT_FALSE(shapes[6].object->ContainsPoint(centre));
    shapes[1].object->GetPosition(&centre);
    EXPECT_TRUE(shapes[1].object->ContainsPoint(centre));
}

}  // namespace
