// G1CO collision data images: primitives, mesh and polyhedron contents,
// header checks, records checked against the image's size, the stream
// reader, and the block dispatch that hands out one object.
#include "qmgl/collision/collision_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "collision_rig.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "support/collision/collision_writer.h"

namespace {

using collisiontest::CollisionRig;
using Math::Vector4;
using qmgl::CCollisionData;
using testsupport::CollisionDataSpec;

CollisionDataSpec BoxGapSphere()
{
    CollisionDataSpec spec;
    spec.kinds = {0, 7, 1};
    spec.records = {testsupport::BoxRecord(Vector4{1, 2, 3, 0}, Vector4{0.5f, 1, 1.5f, 0}),
                    testsupport::SphereRecord(Vector4{-4, 5, 6, 0}, 2.5f)};
    return spec;
}

testsupport::MeshSpec SmallMesh()
{
    testsupport::MeshSpec mesh;
    for (int i = 0; i < 6; ++i)
        mesh.vertices.push_back(Vector4{float(i / 2), 0, float(i % 2), 0});
    for (int i = 0; i < 4; ++i)
        mesh.triangles.push_back({uint16_t(i), uint16_t(i + 1), uint16_t(i + 2)});
    testsupport::BuildMeshTree(&mesh, 2, 2);
    return mesh;
}

void ExpectBoxThenSphere(const CCollisionData* data, const char* what)
{
    ASSERT_NE(data, nullptr) << what;
    EXPECT_EQ(data->GetCapacity(), 3u) << what;
    ASSERT_EQ(data->GetObjectCount(), 2u) << what << ": the unknown kind takes no record";
    ASSERT_EQ(data->GetObject(0)->GetShapeType(), qmgl::kCollisionShapeBox) << what;
    ASSERT_EQ(data->GetObject(1)->GetShapeType(), qmgl::kCollisionShapeSphere) << what;
    const auto& sphere = data->GetObject(1)->ShapeAs<qmgl::CCollisionSphere>();
    EXPECT_EQ(sphere.centre.x, -4.0f) << what;
    EXPECT_EQ(sphere.radius, 2.5f) << what;
    Vector4 extents;
    data->GetObject(0)->GetExtents(&extents);
    EXPECT_FLOAT_EQ(extents.z, 1.5f) << what;
    EXPECT_EQ(data->GetObject(0)->world, nullptr) << what;
}

TEST(CollisionData, PrimitivesFollowTheirKindBytes)
{
    CollisionRig rig;
    std::vector<uint8_t> image = testsupport::CollisionDataImage(BoxGapSphere());
    CCollisionData* data = CCollisionData::Load(rig.system, image.data(), image.size());
    ExpectBoxThenSphere(data, "plain");
    data->ReleaseReference();

    CollisionDataSpec shifted = BoxGapSphere();
    shifted.extraHeaderLength = 4;
    image = testsupport::CollisionDataImage(shifted);
    data = CCollisionData::Load(rig.system, image.data(), image.size());
    ExpectBoxThenSphere(data, "extra header length 4");

    // The stream reader makes the same objects from the same bytes.
    qmgl::CByteArrayInputStream stream;
    stream.Open(image.data(), 0, image.size());
    CCollisionData* read = CCollisionData::Read(rig.system, &stream);
    ExpectBoxThenSphere(read, "stream");
    for (uint64_t i = 0; i < 2; ++i) {
        qmgl::CCollisionAabb a;
        qmgl::CCollisionAabb b;
        read->GetObject(i)->GetWorldBounds(&a);
        data->GetObject(i)->GetWorldBounds(&b);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0) << i;
    }
    data->ReleaseReference();
    read->ReleaseReference();

    CollisionDataSpec axial;
    axial.kinds = {2, 3};
    axial.records = {testsupport::AxialRecord(Vector4{0, 1, 0, 0}, Vector4{0, 1, 0, 0}, 2, 0.5f),
                     testsupport::AxialRecord(Vector4{3, 1, 0, 0}, Vector4{1, 0, 0, 0}, 1, 0.25f)};
    image = testsupport::CollisionDataImage(axial);
    data = CCollisionData::Load(rig.system, image.data(), image.size());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetObjectCount(), 2u);
    EXPECT_EQ(data->GetObject(0)->GetShapeType(), qmgl::kCollisionShapeCylinder);
    EXPECT_EQ(data->GetObject(1)->GetShapeType(), qmgl::kCollisionShapeCapsule);
    EXPECT_EQ(data->GetObject(1)->ShapeAs<qmgl::CCollisionCapsule>().radius, 0.25f);
    data->ReleaseReference();
}

TEST(CollisionData, BadImagesAreRefusedWithNothingKept)
{
    CollisionRig rig;
    const std::vector<uint8_t> good = testsupport::CollisionDataImage(BoxGapSphere());
    struct Case {
        const char* name;
        CollisionDataSpec spec;
        int64_t cut;  // bytes taken off the end
        bool loads;
    };
    CollisionDataSpec v49 = BoxGapSphere();
    v49.version = 49;
    CollisionDataSpec v60 = BoxGapSphere();
    v60.version = 60;
    CollisionDataSpec negative = BoxGapSphere();
    negative.recordCount = -128;  // the byte 0x80
    CollisionDataSpec none = BoxGapSphere();
    none.recordCount = 0;
    CollisionDataSpec backwards = BoxGapSphere();
    backwards.extraHeaderLength = -17;
    CollisionDataSpec meshBroken;
    meshBroken.content = 1;
    meshBroken.section = testsupport::MeshBlock(SmallMesh());
    testsupport::PatchBytes32(&meshBroken.section, testsupport::kMeshTriangleCountField, 5000);
    const Case cases[] = {
        {"as written", BoxGapSphere(), 0, true},
        {"version 49", v49, 0, false},
        {"version 60", v60, 0, true},
        {"record count byte 0x80", negative, 0, false},
        {"record count 0", none, 0, false},
        {"body before the image", backwards, 0, false},
        {"last record cut short", BoxGapSphere(), 1, false},
        {"kind bytes cut short", BoxGapSphere(), int64_t(good.size()) - 18, false},
        {"header only", BoxGapSphere(), int64_t(good.size()) - 15, false},
        {"mesh section refused", meshBroken, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image = testsupport::CollisionDataImage(c.spec);
        image.resize(image.size() - static_cast<size_t>(c.cut));
        CCollisionData* data = CCollisionData::Load(rig.system, image.data(), image.size());
        EXPECT_EQ(data != nullptr, c.loads) << c.name;
        if (data != nullptr)
            data->ReleaseReference();
        qmgl::CByteArrayInputStream stream;
        stream.Open(image.data(), 0, image.size());
        data = CCollisionData::Read(rig.system, &stream);
        EXPECT_EQ(data != nullptr, c.loads) << c.name << " (stream)";
        if (data != nullptr)
            data->ReleaseReference();
        EXPECT_EQ(rig.system->GetPool().CountUsed(), 0u) << c.name;
    }
    // A stream whose total size is below the header would wrap the rest.
    std::vector<uint8_t> small = good;
    testsupport::PatchBytes32(&small, 12, 15);
    qmgl::CByteArrayInputStream stream;
    stream.Open(small.data(), 0, small.size());
    EXPECT_EQ(CCollisionData::Read(rig.system, &stream), nullptr);
    EXPECT_EQ(CCollisionData::Load(rig.system, good.data(), 0), nullptr);
    EXPECT_EQ(CCollisionData::Load(rig.system, nullptr, 100), nullptr);
}

TEST(CollisionData, MeshAndPolyhedronImagesKeepTheirResourceThroughTheObject)
{
    CollisionRig rig;
    CollisionDataSpec meshSpec;
    meshSpec.content = CCollisionData::kContentMesh;
    meshSpec.section = testsupport::MeshBlock(SmallMesh());
    std::vector<uint8_t> image = testsupport::CollisionDataImage(meshSpec);
    CCollisionData* data = CCollisionData::Load(rig.system, image.data(), image.size());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetObjectCount(), 1u);
    ASSERT_NE(data->GetMesh(), nullptr);
    qmgl::CCollisionObject* mesh = data->GetObject(0);
    EXPECT_EQ(mesh->GetShapeType(), qmgl::kCollisionShapeMesh);
    EXPECT_EQ(mesh->ShapeAs<qmgl::CCollisionMesh>().data, data->GetMesh());
    mesh->AddReference();
    qmgl::CMeshResource* resource = data->GetMesh();
    data->ReleaseReference();
    EXPECT_EQ(resource->GetReferenceCount(), 1) << "held by the object alone";
    EXPECT_EQ(mesh->GetReferenceCount(), 1);
    mesh->ReleaseReference();

    CollisionDataSpec polySpec;
    polySpec.content = CCollisionData::kContentPolyhedron;
    polySpec.section = testsupport::PolyhedronBlock(testsupport::CubePolyhedron(0.5f));
    image = testsupport::CollisionDataImage(polySpec);
    data = CCollisionData::Load(rig.system, image.data(), image.size());
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->GetPolyhedron(), nullptr);
    EXPECT_EQ(data->GetObject(0)->GetShapeType(), qmgl::kCollisionShapePolyhedron);
    data->ReleaseReference();
}

TEST(CollisionData, BlockDispatchHandsOutOneObjectOrNone)
{
    CollisionRig rig(1);
    const std::vector<uint8_t> g1co = testsupport::CollisionDataImage(BoxGapSphere());
    const std::vector<uint8_t> mesh = testsupport::MeshBlock(SmallMesh());
    const std::vector<uint8_t> cube = testsupport::PolyhedronBlock(testsupport::CubePolyhedron(1.0f));
    testsupport::HeightMapSpec flat;
    flat.samples.assign(4, 0);
    const std::vector<uint8_t> map = testsupport::HeightMapImage(flat);
    // The image's first object could not get a pool slot: no object rather
    // than a null one kept as if it were one. (The pool's one free slot is
    // taken first; the holder and its array are allocated, then the box's
    // new pool block fails.)
    qmgl::CCollisionObject* filler = rig.system->CreateSphere(Vector4{0, 0, 0, 0}, 1.0f);
    rig.arena.FailAfter(2, 1);
    EXPECT_EQ(qmgl::collision::CreateObjectFromBlock(rig.system, g1co.data(), g1co.size()), nullptr);
    EXPECT_EQ(rig.system->GetPool().CountUsed(), 1u);
    filler->ReleaseReference();

    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        uint8_t type;
    } cases[] = {{"G1CO", &g1co, qmgl::kCollisionShapeBox},
                 {"_BVH", &mesh, qmgl::kCollisionShapeMesh},
                 {"_PLH", &cube, qmgl::kCollisionShapePolyhedron},
                 {"QHM_", &map, qmgl::kCollisionShapeHeightMap}};
    for (const Case& c : cases) {
        qmgl::CCollisionObject* object = qmgl::collision::CreateObjectFromBlock(rig.system, c.bytes->data(), c.bytes->size());
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_EQ(object->GetShapeType(), c.type) << c.name;
        EXPECT_EQ(object->GetReferenceCount(), 1) << c.name;
        object->ReleaseReference();
    }
    const uint8_t other[8] = {'X', 'X', 'X', 'X'};
    EXPECT_EQ(qmgl::collision::CreateObjectFromBlock(rig.system, other, sizeof(other)), nullptr);
}

}  // namespace
