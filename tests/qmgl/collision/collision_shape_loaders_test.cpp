// The collision system's shape-section loaders, built height maps and the
// creators of objects from shape resources.
#include "qmgl/collision/collision_shape_loaders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "collision_rig.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/collision/collision_writer.h"

namespace {

using collisiontest::CollisionRig;
using Math::Vector4;
using qmgl::CMeshResource;
using qmgl::CPolyhedronResource;

testsupport::MeshSpec CollisionShapeLoadersSmallMesh()
{
    testsupport::MeshSpec mesh;
    for (int i = 0; i < 9; ++i)
        mesh.vertices.push_back(Vector4{float(i / 2), 0.2f * float(i % 3), float(i % 2), 0});
    for (int i = 0; i < 7; ++i)
        mesh.triangles.push_back({uint16_t(i), uint16_t(i + 1), uint16_t(i + 2)});
    testsupport::BuildMeshTree(&mesh, 2, 2);
    return mesh;
}

uint32_t CollisionShapeLoadersWord(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A stream over the first `size` bytes.
struct StreamOver : qmgl::CByteArrayInputStream {
    StreamOver(const std::vector<uint8_t>& bytes, uint64_t size) { Open(bytes.data(), 0, size); }
};

TEST(ShapeLoaders, MeshSectionsAreCheckedAndPlanesFollowTheSection)
{
    CollisionRig rig;
    std::vector<uint8_t> section = testsupport::MeshBlock(CollisionShapeLoadersSmallMesh());
    const auto size = static_cast<uint32_t>(section.size());
    // Whatever the file held where the loader writes the plane offset.
    testsupport::PatchBytes32(&section, testsupport::kMeshPlaneOffsetField, 0xDEAD);

    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
        uint64_t available;
        bool loads;
    } cases[] = {
        {"as written", 4, 50, size, true},
        {"version 49", 4, 49, size, false},
        {"version 51", 4, 51, size, true},
        {"other magic", 0, 0x5F504C48, size, false},
        {"size beyond what is there", 12, size + 1, size, false},
        {"size below the header", 12, 47, size, false},
        {"fewer bytes than a header", 4, 50, 47, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = section;
        testsupport::PatchBytes32(&bytes, c.at, c.value);
        CMeshResource* mesh = rig.system->LoadMesh(bytes.data(), c.available);
        EXPECT_EQ(mesh != nullptr, c.loads) << c.name;
        if (mesh != nullptr)
            mesh->ReleaseReference();
    }

    rig.system->SetComputeMeshPlanes(0);
    CMeshResource* plain = rig.system->LoadMesh(section.data(), section.size());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(CollisionShapeLoadersWord(plain->GetBlock() + testsupport::kMeshPlaneOffsetField), 0u);
    EXPECT_EQ(plain->GetBlockSize(), size);

    rig.system->SetComputeMeshPlanes(1);
    CMeshResource* planes = rig.system->LoadMesh(section.data(), section.size());
    ASSERT_NE(planes, nullptr);
    EXPECT_EQ(CollisionShapeLoadersWord(planes->GetBlock() + testsupport::kMeshPlaneOffsetField), size);
    const testsupport::MeshSpec mesh = CollisionShapeLoadersSmallMesh();
    for (size_t i = 0; i < mesh.triangles.size(); ++i) {
        const auto& t = mesh.triangles[i];
        Vector4 expected;
        Math::PlaneFromPoints(&expected, mesh.vertices[t[0]], mesh.vertices[t[1]], mesh.vertices[t[2]]);
        EXPECT_EQ(std::memcmp(planes->GetBlock() + size + 16 * i, &expected, 16), 0) << "plane " << i;
    }

    // The stream reader never appends planes and equals the memory reader.
    StreamOver stream(section, section.size());
    CMeshResource* read = rig.system->ReadMesh(&stream);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetBlockSize(), plain->GetBlockSize());
    EXPECT_EQ(std::memcmp(read->GetBlock(), plain->GetBlock(), size), 0);
    for (const uint64_t cut : {uint64_t{0}, uint64_t{47}, uint64_t{size - 1}}) {
        StreamOver shortStream(section, cut);
        EXPECT_EQ(rig.system->ReadMesh(&shortStream), nullptr) << cut;
    }
    std::vector<uint8_t> tiny = section;
    testsupport::PatchBytes32(&tiny, 12, 16);
    StreamOver tinyStream(tiny, tiny.size());
    EXPECT_EQ(rig.system->ReadMesh(&tinyStream), nullptr) << "a size below the header never wraps";
    for (CMeshResource* r : {plain, planes, read})
        r->ReleaseReference();
}

// A valid polyhedron section padded to `size` bytes.
std::vector<uint8_t> PaddedCube(uint32_t size)
{
    std::vector<uint8_t> bytes = testsupport::PolyhedronBlock(testsupport::CubePolyhedron(1.0f));
    bytes.resize(size, 0);
    testsupport::PatchBytes32(&bytes, 12, size);
    return bytes;
}

TEST(ShapeLoaders, PolyhedronSectionsStopAt65535BytesAndRecordVersion51)
{
    CollisionRig rig;
    const std::vector<uint8_t> largest = PaddedCube(65535);
    CPolyhedronResource* loaded = rig.system->LoadPolyhedron(largest.data(), largest.size());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetBlockSize(), 65535u);
    std::vector<uint8_t> tooLarge = PaddedCube(65536);
    EXPECT_EQ(rig.system->LoadPolyhedron(tooLarge.data(), tooLarge.size()), nullptr);
    StreamOver tooLargeStream(tooLarge, tooLarge.size());
    EXPECT_EQ(rig.system->ReadPolyhedron(&tooLargeStream), nullptr);

    std::vector<uint8_t> newer = testsupport::PolyhedronBlock(testsupport::CubePolyhedron(1.0f));
    testsupport::PatchBytes32(&newer, 4, 60);
    CPolyhedronResource* stamped = rig.system->LoadPolyhedron(newer.data(), newer.size());
    ASSERT_NE(stamped, nullptr);
    EXPECT_EQ(CollisionShapeLoadersWord(stamped->GetBlock() + 4), 51u);
    StreamOver stream(newer, newer.size());
    CPolyhedronResource* read = rig.system->ReadPolyhedron(&stream);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetBlockSize(), stamped->GetBlockSize());
    EXPECT_EQ(std::memcmp(read->GetBlock(), stamped->GetBlock(), read->GetBlockSize()), 0);

    std::vector<uint8_t> old = newer;
    testsupport::PatchBytes32(&old, 4, 50);
    EXPECT_EQ(rig.system->LoadPolyhedron(old.data(), old.size()), nullptr);
    StreamOver shortStream(newer, newer.size() - 1);
    EXPECT_EQ(rig.system->ReadPolyhedron(&shortStream), nullptr);
    for (CPolyhedronResource* r : {loaded, stamped, read})
        r->ReleaseReference();
}

int AlwaysOne()
{
    return 1;
}

TEST(ShapeLoaders, BuiltHeightMapsQuantiseBetweenTheLowestAndHighestHeight)
{
    CollisionRig rig;
    const float heights[] = {0.0f, 1.0f, 2.0f, 1.0f};
    qmgl::S_HEIGHT_GRID_DESC desc;
    desc.samplesX = 2;
    desc.samplesZ = 2;
    desc.cellSize = 0.5f;
    desc.heights = heights;
    qmgl::CHeightMapResource* map = rig.system->BuildHeightMap(desc);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->CellsX(), 1);
    EXPECT_EQ(map->Header().fileSize, 32u + 16u);
    EXPECT_EQ(map->MinHeight(), 0.0f);
    EXPECT_EQ(map->MaxHeight(), 2.0f);
    EXPECT_EQ(map->Samples()[0], 0u);
    EXPECT_EQ(map->Samples()[1], 8388607u * 256u);
    EXPECT_EQ(map->Samples()[2], 16777215u * 256u);
    // The built image passes the file loader's own checks.
    EXPECT_TRUE(qmgl::CCollisionHeightMap::IsHeaderAccepted(map->Image(), map->Header().fileSize));

    qmgl::SetHeightMapRandomFunction(&AlwaysOne);
    desc.randomAttributes = 1;
    qmgl::CHeightMapResource* flagged = rig.system->BuildHeightMap(desc);
    qmgl::SetHeightMapRandomFunction(nullptr);
    ASSERT_NE(flagged, nullptr);
    EXPECT_EQ(flagged->Samples()[1], 8388607u * 256u + 1u);

    const float flat[] = {3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f};
    desc = qmgl::S_HEIGHT_GRID_DESC{3, 2, 1.0f, flat, 0};
    qmgl::CHeightMapResource* level = rig.system->BuildHeightMap(desc);
    ASSERT_NE(level, nullptr) << "equal heights have no range but are a valid map";
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(level->Samples()[i], 0u) << i;
    EXPECT_FLOAT_EQ(level->GetGroundHeight(0.5f, 0.5f), 3.0f);

    const float nan[] = {0.0f, NAN};
    const qmgl::S_HEIGHT_GRID_DESC refused[] = {
        {0, 2, 1.0f, heights, 0}, {2, 0, 1.0f, heights, 0},    {2, 2, 1.0f, nullptr, 0},
        {2, 2, 0.0f, heights, 0}, {2, 2, -1.0f, heights, 0},   {2, 2, NAN, heights, 0},
        {2, 1, 1.0f, nan, 0},     {65537, 1, 1.0f, heights, 0},
    };
    for (const auto& r : refused)
        EXPECT_EQ(rig.system->BuildHeightMap(r), nullptr) << r.samplesX << "x" << r.samplesZ << " " << r.cellSize;
    for (qmgl::CHeightMapResource* m : {map, flagged, level})
        m->ReleaseReference();
}

TEST(ShapeLoaders, ObjectsFromResourcesShareThemAndGiveBackFailedReferences)
{
    CollisionRig rig(1);
    const testsupport::MeshSpec spec = CollisionShapeLoadersSmallMesh();
    const std::vector<uint8_t> meshBytes = testsupport::MeshBlock(spec);
    CMeshResource* mesh = rig.system->LoadMesh(meshBytes.data(), meshBytes.size());
    const std::vector<uint8_t> cubeBytes = testsupport::PolyhedronBlock(testsupport::CubePolyhedron(1.0f));
    CPolyhedronResource* cube = rig.system->LoadPolyhedron(cubeBytes.data(), cubeBytes.size());
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(cube, nullptr);

    qmgl::CCollisionObject* meshObject = rig.system->CreateMeshFromResource(mesh);
    ASSERT_NE(meshObject, nullptr);
    EXPECT_EQ(meshObject->GetShapeType(), qmgl::kCollisionShapeMesh);
    EXPECT_EQ(mesh->GetReferenceCount(), 2);
    qmgl::CCollisionAabb bounds;
    meshObject->GetWorldBounds(&bounds);
    EXPECT_FLOAT_EQ(bounds.max.x, spec.nodes[0].max.x);
    EXPECT_FLOAT_EQ(bounds.min.y, spec.nodes[0].min.y);

    qmgl::CCollisionObject* cubeObject = rig.system->CreatePolyhedronFromResource(cube);
    ASSERT_NE(cubeObject, nullptr);
    cubeObject->GetWorldBounds(&bounds);
    EXPECT_NEAR(bounds.max.x, 1.0f, 0.01f);
    EXPECT_NEAR(bounds.min.z, -1.0f, 0.01f);
    qmgl::CCollisionObject* shared = rig.system->CreatePolyhedronShared(cubeObject->ShapeAs<qmgl::CCollisionPolyhedron>());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(cube->GetReferenceCount(), 3);

    // No pool slot: no object, and the reference taken for it is given back.
    rig.arena.FailNext(1);
    EXPECT_EQ(rig.system->CreateMeshFromResource(mesh), nullptr);
    EXPECT_EQ(mesh->GetReferenceCount(), 2);
    rig.arena.FailNext(1);
    EXPECT_EQ(rig.system->CreatePolyhedronShared(cubeObject->ShapeAs<qmgl::CCollisionPolyhedron>()), nullptr);
    EXPECT_EQ(cube->GetReferenceCount(), 3);

    // The objects keep the resources alive after the loader's reference goes.
    mesh->ReleaseReference();
    cube->ReleaseReference();
    EXPECT_EQ(meshObject->ShapeAs<qmgl::CCollisionMesh>().data->GetReferenceCount(), 1);

    const float heights[] = {0, 1, 2, 3};
    qmgl::CHeightMapResource* map = rig.system->BuildHeightMap(qmgl::S_HEIGHT_GRID_DESC{2, 2, 2.0f, heights, 0});
    ASSERT_NE(map, nullptr);
    qmgl::CCollisionObject* ground = rig.system->MakeHeightMap(map);
    ASSERT_NE(ground, nullptr);
    const auto& record = ground->ShapeAs<qmgl::CCollisionHeightMap>();
    EXPECT_EQ(record.resource, map);
    EXPECT_FLOAT_EQ(record.extentX, 2.0f);
    EXPECT_FLOAT_EQ(record.maxHeight, 3.0f);
    EXPECT_EQ(map->GetReferenceCount(), 2);
    map->ReleaseReference();
    for (qmgl::CCollisionObject* o : {meshObject, cubeObject, shared, ground})
        o->ReleaseReference();
}

}  // namespace
