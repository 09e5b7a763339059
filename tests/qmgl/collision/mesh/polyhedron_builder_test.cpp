// The convex-polyhedron builder: the section layout, the centre rule, the
// octant lists over the direction grid, prisms, and a round trip through
// the section loader.
#include "qmgl/collision/mesh/polyhedron_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "../collision_rig.h"
#include "qmgl/collision/mesh/collision_index_list.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "support/recording_allocator.h"

namespace {

using collisiontest::CollisionRig;
using Math::Vector4;
using qmgl::CPolyhedronResource;

struct Geometry {
    std::vector<Vector4> vertices;
    std::vector<uint16_t> indices;
};

// A cube of half size 1 about `offset`, outward-facing triangles.
Geometry Cube(const Vector4& offset = Vector4{0, 0, 0, 0})
{
    Geometry g;
    for (int i = 0; i < 8; ++i) {
        g.vertices.push_back(Vector4{(i & 1 ? 1.0f : -1.0f) + offset.x, (i & 2 ? 1.0f : -1.0f) + offset.y,
                                     (i & 4 ? 1.0f : -1.0f) + offset.z, 0});
    }
    // Faces as corner quads (counter-clockwise seen from outside).
    const uint16_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        for (uint16_t k : {q[0], q[1], q[2], q[0], q[2], q[3]})
            g.indices.push_back(k);
    }
    return g;
}

template <typename T>
T At(const CPolyhedronResource* r, uint64_t offset)
{
    T value;
    std::memcpy(&value, r->GetBlock() + offset, sizeof(T));
    return value;
}

std::vector<uint16_t> VertexList(const CPolyhedronResource* r, int octant)
{
    const auto offset = At<uint16_t>(r, 32 + 4 * octant);
    const auto count = At<uint16_t>(r, 32 + 4 * octant + 2);
    std::vector<uint16_t> out(count);
    std::memcpy(out.data(), r->GetBlock() + offset, 2u * count);
    return out;
}

std::vector<uint16_t> FaceList(const CPolyhedronResource* r, int octant)
{
    const auto table = At<uint16_t>(r, 30);
    const auto offset = At<uint16_t>(r, table + 4 * octant);
    const auto count = At<uint16_t>(r, table + 4 * octant + 2);
    std::vector<uint16_t> out(count);
    std::memcpy(out.data(), r->GetBlock() + table + offset, 2u * count);
    return out;
}

bool AscendingDistinct(const std::vector<uint16_t>& list)
{
    for (size_t i = 1; i < list.size(); ++i) {
        if (list[i - 1] >= list[i])
            return false;
    }
    return true;
}

CPolyhedronResource* Build(CollisionRig& rig, const Geometry& g, bool lists)
{
    return rig.system->BuildPolyhedron(&rig.arena, g.vertices.data(), uint32_t(g.vertices.size()), g.indices.data(),
                                       uint32_t(g.indices.size()), lists, 0, 72);
}

TEST(PolyhedronBuilder, CubeListsHoldEachOctantsCornerAscendingWithoutRepeats)
{
    CollisionRig rig;
    Geometry cube = Cube();
    // A copy of corner 0 after the others: it ties with corner 0 for every
    // direction and so never wins.
    cube.vertices.push_back(cube.vertices[0]);
    CPolyhedronResource* built = Build(rig, cube, true);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(At<uint32_t>(built, 0), 0x5F504C48u);
    EXPECT_EQ(At<uint32_t>(built, 4), 51u);
    EXPECT_EQ(At<uint32_t>(built, 16), 12u);
    EXPECT_EQ(At<uint32_t>(built, 20), 80u);
    EXPECT_EQ(At<uint16_t>(built, 28), (6 * 12 + 95) / 16 * 16);
    ASSERT_NE(At<uint16_t>(built, 30), 0) << "a face table";
    for (int octant = 0; octant < 8; ++octant) {
        const std::vector<uint16_t> vertices = VertexList(built, octant);
        EXPECT_TRUE(AscendingDistinct(vertices)) << octant;
        EXPECT_NE(std::find(vertices.begin(), vertices.end(), uint16_t(octant)), vertices.end())
            << "octant " << octant << " lists its own corner";
        EXPECT_EQ(std::find(vertices.begin(), vertices.end(), uint16_t(8)), vertices.end()) << "ties go to the first";
        const std::vector<uint16_t> faces = FaceList(built, octant);
        EXPECT_FALSE(faces.empty()) << octant;
        EXPECT_TRUE(AscendingDistinct(faces)) << octant;
        for (uint16_t t : faces)
            EXPECT_LT(t, 12) << octant;
    }
    // The section passes the loader's checks as it stands.
    EXPECT_TRUE(qmgl::collision::IsValidPolyhedronBlock(built->GetBlock(), built->GetBlockSize()));
    built->ReleaseReference();

    CPolyhedronResource* bare = Build(rig, Cube(), false);
    ASSERT_NE(bare, nullptr);
    for (int octant = 0; octant < 8; ++octant)
        EXPECT_EQ(At<uint16_t>(bare, 32 + 4 * octant + 2), 0) << octant;
    EXPECT_EQ(At<uint16_t>(bare, 30), 0) << "no face table";
    bare->ReleaseReference();
}

TEST(PolyhedronBuilder, CentresNearTheOriginAreKept)
{
    CollisionRig rig;
    struct Case {
        float offset;
        bool shifted;
    } cases[] = {{0.0f, false}, {0.001f, false}, {-0.0011f, false}, {0.002f, true}, {5.0f, true}};
    for (const Case& c : cases) {
        const Geometry cube = Cube(Vector4{c.offset, 0, 0, 0});
        CPolyhedronResource* built = Build(rig, cube, false);
        ASSERT_NE(built, nullptr) << c.offset;
        const auto centre = At<Vector4>(built, 64);
        EXPECT_NEAR(centre.x, c.offset, 1e-6f);
        const auto vertex0 = At<Vector4>(built, At<uint16_t>(built, 28));
        EXPECT_NEAR(vertex0.x, c.shifted ? -1.0f : -1.0f + c.offset, 1e-6f) << c.offset;
        built->ReleaseReference();
    }
}

TEST(PolyhedronBuilder, PrismsHaveTwoVerticesAndFourTrianglesLessTwoPerSide)
{
    CollisionRig rig;
    for (uint32_t n : {3u, 8u, 24u}) {
        CPolyhedronResource* prism = rig.system->BuildPrismPolyhedron(n, 2.0f, 0.5f, n == 8);
        ASSERT_NE(prism, nullptr) << n;
        EXPECT_EQ(At<uint32_t>(prism, 24), 2 * n);
        EXPECT_EQ(At<uint32_t>(prism, 16) * 3, 12 * n - 12) << n;
        prism->ReleaseReference();
    }
    for (uint32_t n : {0u, 1u, 2u, 257u})
        EXPECT_EQ(rig.system->BuildPrismPolyhedron(n, 1.0f, 1.0f, false), nullptr) << n;
    qmgl::CCollisionObject* object = rig.system->CreatePrismPolyhedron(8, 2.0f, 0.5f, true);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->ShapeAs<qmgl::CCollisionPolyhedron>().data->GetReferenceCount(), 1);
    EXPECT_TRUE(object->ContainsPoint(Vector4{1.5f, 0.25f, 0, 0}));
    EXPECT_FALSE(object->ContainsPoint(Vector4{0, 0.75f, 0, 0}));
    object->ReleaseReference();
}

TEST(PolyhedronBuilder, ABuiltSectionLoadsAndQueriesAsBuilt)
{
    CollisionRig rig;
    CPolyhedronResource* built = rig.system->BuildPrismPolyhedron(8, 2.0f, 0.5f, true);
    ASSERT_NE(built, nullptr);
    const uint32_t size = At<uint32_t>(built, 12);
    ASSERT_EQ(built->GetBlockSize(), size);
    const std::vector<uint8_t> bytes(built->GetBlock(), built->GetBlock() + size);
    CPolyhedronResource* loaded = rig.system->LoadPolyhedron(bytes.data(), bytes.size());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::memcmp(loaded->GetBlock(), built->GetBlock(), size), 0);
    qmgl::CCollisionObject* a = rig.system->CreatePolyhedronFromResource(built);
    qmgl::CCollisionObject* b = rig.system->CreatePolyhedronFromResource(loaded);
    CPolyhedronResource* bare = rig.system->BuildPrismPolyhedron(8, 2.0f, 0.5f, false);
    qmgl::CCollisionObject* c = rig.system->CreatePolyhedronFromResource(bare);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    std::mt19937 random(8);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    const auto& pa = a->ShapeAs<qmgl::CCollisionPolyhedron>();
    const auto& pb = b->ShapeAs<qmgl::CCollisionPolyhedron>();
    const auto& pc = c->ShapeAs<qmgl::CCollisionPolyhedron>();
    for (int i = 0; i < 500; ++i) {
        const Vector4 d{u(random), u(random), u(random), 0};
        const Vector4 sa = pa.SupportPoint(d);
        const Vector4 sb = pb.SupportPoint(d);
        EXPECT_EQ(std::memcmp(&sa, &sb, 12), 0) << i;
        // The lists only narrow the search: the support value stays that of
        // all vertices, within the grid's spacing.
        const Vector4 sc = pc.SupportPoint(d);
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        EXPECT_NEAR((sa.x * d.x + sa.y * d.y + sa.z * d.z) / length, (sc.x * d.x + sc.y * d.y + sc.z * d.z) / length,
                    0.02f)
            << i;
        const Vector4 p{u(random), u(random) * 0.3f, u(random), 0};
        EXPECT_EQ(pa.ContainsPoint(p), pb.ContainsPoint(p)) << i;
        EXPECT_EQ(pa.ContainsPoint(p), pc.ContainsPoint(p)) << i;
    }
    for (qmgl::CCollisionObject* o : {a, b, c})
        o->ReleaseReference();
    for (CPolyhedronResource* r : {built, loaded, bare})
        r->ReleaseReference();
}

TEST(PolyhedronBuilder, RefusedInputAndFailedMemoryLeaveNothing)
{
    CollisionRig rig;
    testsupport::RecordingAllocator arena;
    const Geometry cube = Cube(Vector4{1, 2, 3, 0});
    const auto build = [&](const Geometry& g, bool lists) {
        return rig.system->BuildPolyhedron(&arena, g.vertices.data(), uint32_t(g.vertices.size()), g.indices.data(),
                                           uint32_t(g.indices.size()), lists, 0, 72);
    };
    Geometry beyond = cube;
    beyond.indices[4] = 8;
    EXPECT_EQ(build(beyond, false), nullptr) << "an index past the vertices";
    Geometry large = cube;
    for (int i = 0; i < 4100; ++i)
        large.vertices.push_back(Vector4{float(i % 7), float(i % 5), float(i % 3), 0});
    EXPECT_EQ(build(large, false), nullptr) << "a section above 65,535 bytes";
    EXPECT_EQ(rig.system->BuildPolyhedron(&arena, cube.vertices.data(), 0, cube.indices.data(), 36, false, 0, 72),
              nullptr);
    EXPECT_EQ(arena.LiveCount(), 0);

    int failures = 0;
    for (int passes = 0; passes < 64; ++passes) {
        arena.FailAfter(passes, 1);
        CPolyhedronResource* built = build(cube, true);
        if (built == nullptr) {
            ++failures;
            EXPECT_EQ(arena.LiveCount(), 0) << "failure after " << passes;
            continue;
        }
        built->ReleaseReference();
        EXPECT_EQ(arena.LiveCount(), 0);
        break;
    }
    EXPECT_GT(failures, 5) << "every allocation of the build was made to fail once";
    arena.FailNext(0);
}

TEST(PolyhedronBuilder, IndexListsInsertInOrderOnce)
{
    testsupport::RecordingAllocator arena;
    {
        qmgl::CCollisionIndexList list(&arena);
        uint64_t position = 0;
        EXPECT_TRUE(list.Insert(5, &position));
        EXPECT_TRUE(list.Insert(2, &position));
        EXPECT_EQ(position, 0u);
        EXPECT_FALSE(list.Insert(5, &position));
        EXPECT_EQ(position, 1u);
        for (uint16_t v = 100; v < 200; ++v)
            list.Insert(v, &position);
        EXPECT_EQ(list.GetCount(), 102u);
        EXPECT_EQ(list.GetCapacity(), 128u);
        EXPECT_TRUE(AscendingDistinct(std::vector<uint16_t>(list.GetData(), list.GetData() + list.GetCount())));
        arena.FailNext(1);
        for (uint16_t v = 300; v < 330; ++v)
            list.Insert(v, &position);
        EXPECT_TRUE(list.HasFailed());
    }
    EXPECT_EQ(arena.LiveCount(), 0);
}

TEST(PolyhedronBuilder, GridTrigonometryIsExactAtZeroAndOdd)
{
    EXPECT_EQ(qmgl::collision::BuilderSin(0.0f), 0.0f);
    EXPECT_EQ(qmgl::collision::BuilderCos(0.0f), 1.0f);
    for (float x : {0.3f, 1.2f, 2.0f, 3.0f, 4.5f, 6.0f}) {
        EXPECT_NEAR(qmgl::collision::BuilderSin(x), std::sin(x), 0.005f) << x;
        EXPECT_NEAR(qmgl::collision::BuilderCos(x), std::cos(x), 0.005f) << x;
    }
    const Vector4 d = qmgl::collision::BuilderDirection(0, 0);
    EXPECT_EQ(d.x, 1.0f);
    EXPECT_EQ(d.y, 0.0f);
    EXPECT_EQ(d.z, 0.0f);
}

}  // namespace
