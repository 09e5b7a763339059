#include "character/collision/collision_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/collision/collision_body.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"
#include "support/seed_corpus.h"

namespace {

using Collision::CollisionData;
using Collision::CollisionEntry;

// The image copied to word-aligned memory, as the resource reads it.
struct Image {
    explicit Image(const std::vector<uint8_t>& bytes) : words((bytes.size() + 3) / 4 + 1, 0), size(bytes.size())
    {
        std::memcpy(words.data(), bytes.data(), bytes.size());
    }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(words.data()); }
    std::vector<uint32_t> words;
    uint64_t size;
};

std::vector<uint8_t> SphereData()
{
    testsupport::CollisionDataSpec spec;
    spec.kinds = {1};
    spec.records = {testsupport::SphereRecord(Math::Vector4{0, 0, 0, 0}, 2.0f)};
    return testsupport::CollisionDataImage(spec);
}

std::vector<uint8_t> FlatMap()
{
    testsupport::HeightMapSpec map;
    map.cellsX = map.cellsZ = 2;
    map.cellSize = 10.0f;
    return testsupport::HeightMapImage(map);
}

// Five entries: one per shape kind and one with an unknown magic, with
// names "a" (two entries), "b", "c" and "d".
testsupport::CollisionFileSpec FourKinds()
{
    testsupport::CollisionFileSpec spec;
    testsupport::CollisionNodeSpec g1co;
    g1co.shape = SphereData();
    g1co.hasRotation = true;
    g1co.rotation = {0, 0, 0.6f, 0.8f};
    g1co.hasPosition = true;
    g1co.position = {1, 2, 3};
    g1co.hasValue = true;
    g1co.value = 42;
    testsupport::CollisionNodeSpec map;
    map.shape = FlatMap();
    map.flagList = {1, 0};
    map.faceRuns = {0x00020001u, 0x00000000u};
    testsupport::CollisionNodeSpec mesh;
    mesh.shape = testsupport::MeshBlock(testsupport::CubeMesh(1.0f, 4));
    testsupport::CollisionNodeSpec polyhedron;
    polyhedron.shape = testsupport::PolyhedronBlock(testsupport::CubePolyhedron(0.5f));
    testsupport::CollisionNodeSpec unknown;
    unknown.shape = {'X', 'Y', 'Z', 'W', 0, 0, 0, 0};
    spec.nodes = {g1co, map, mesh, polyhedron, unknown};
    spec.flagSets.push_back({{{0, true}, {5, false}}});
    spec.flagSets.push_back({{{37, true}}});
    const uint32_t a = testsupport::AddCollisionName(&spec, "a");
    const uint32_t b = testsupport::AddCollisionName(&spec, "bb");
    const uint32_t c = testsupport::AddCollisionName(&spec, "c");
    const uint32_t d = testsupport::AddCollisionName(&spec, "d");
    testsupport::AppendCollisionEntry(&spec, a, 0, 0, 7);
    testsupport::AppendCollisionEntry(&spec, a, 1, -4, 8);
    testsupport::AppendCollisionEntry(&spec, b, 2, 1, 9);
    testsupport::AppendCollisionEntry(&spec, c, 3, 0, 10);
    testsupport::AppendCollisionEntry(&spec, d, 4, 0, 11);
    return spec;
}

constexpr uint64_t kSetZero = (uint64_t{1} << 0) | (uint64_t{1} << 5);
constexpr uint64_t kSetOne = uint64_t{1} << 37;

void Collect(void* user, uint64_t mask)
{
    static_cast<std::vector<uint64_t>*>(user)->push_back(mask);
}

class CollisionDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_system = qmgl::CCollisionSystem::Create(&m_arena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        qmgl::S_COLLISION_WORLD_DESC desc;
        m_world = m_system->CreateWorld(0, &desc);
        ASSERT_NE(m_world, nullptr);
    }
    void TearDown() override
    {
        m_world->Clear();
        m_world->ReleaseReference();
        m_system->ReleaseReference();
        EXPECT_EQ(m_arena.LiveCount(), 0);
    }

    testsupport::RecordingAllocator m_arena;
    qmgl::CCollisionSystem* m_system = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
};

TEST_F(CollisionDataTest, OneEntryPerShapeKindParsesAndMakesItsBody)
{
    const Image image(testsupport::CollisionFileImage(FourKinds()));
    testsupport::RecordingAllocator temporary;
    const CollisionData data(image.data(), image.size, &temporary);
    ASSERT_EQ(data.entryCount, 5u);

    uint32_t length = 0;
    const char* name = data.GetEntryName(&data.entries[2], &length);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name, length), "bb");
    EXPECT_EQ(data.FindRunEnd(&data.entries[0]), &data.entries[2]) << "two entries share the name \"a\"";
    EXPECT_EQ(data.FindRunEnd(&data.entries[4]), data.entries + 5);
    EXPECT_EQ(data.entries[3].number, 10);

    const struct {
        int entry;
        int shapeType;  // -1: no object
    } rows[] = {{0, qmgl::kCollisionShapeSphere}, {1, qmgl::kCollisionShapeHeightMap},
                {2, qmgl::kCollisionShapeMesh},   {3, qmgl::kCollisionShapePolyhedron},
                {4, -1}};
    for (const auto& row : rows) {
        Collision::BodyRef body;
        data.MakeBody(&data.entries[row.entry], m_world, m_system, &body);
        if (row.shapeType < 0) {
            EXPECT_EQ(body.object, nullptr) << "an unknown magic gives an empty body";
            continue;
        }
        ASSERT_NE(body.object, nullptr) << "entry " << row.entry;
        EXPECT_EQ(body.object->GetShapeType(), row.shapeType) << "entry " << row.entry;
        EXPECT_EQ(body.world, m_world);
        if (row.entry == 0) {
            EXPECT_EQ(body.value, 42);
            EXPECT_FLOAT_EQ(body.rotationOffset.z, -0.6f) << "stored inverted";
            EXPECT_FLOAT_EQ(body.rotationOffset.w, 0.8f);
            EXPECT_FLOAT_EQ(body.positionOffset.y, -2.0f) << "stored negated";
        } else {
            // Missing node keys take the node table's defaults.
            EXPECT_EQ(body.value, 0);
            EXPECT_FLOAT_EQ(body.rotationOffset.w, 1.0f);
            EXPECT_FLOAT_EQ(body.positionOffset.x, 0.0f);
        }
        body.Release();
    }
}

TEST_F(CollisionDataTest, AttributesFromFlagSetsAndFaceRuns)
{
    const Image image(testsupport::CollisionFileImage(FourKinds()));
    testsupport::RecordingAllocator temporary;
    const CollisionData data(image.data(), image.size, &temporary);
    ASSERT_EQ(data.entryCount, 5u);

    // A key stored false still sets its bit: presence is what counts.
    EXPECT_EQ(data.ReadFlagSet(0), kSetZero);
    EXPECT_EQ(data.ReadFlagSet(1), kSetOne);
    EXPECT_EQ(data.ReadAttributes(&data.entries[2], nullptr, nullptr, true), kSetOne) << "whole-object row";

    // Face runs: 0x00020001 passes list element 1 three times, then 0x0 once.
    std::vector<uint64_t> faces;
    EXPECT_EQ(data.ReadAttributes(&data.entries[1], Collect, &faces, true), kSetOne) << "mask of list[0]";
    EXPECT_EQ(faces, (std::vector<uint64_t>{kSetZero, kSetZero, kSetZero, kSetOne}));
    EXPECT_EQ(data.ReadAttributes(&data.entries[1], nullptr, nullptr, false), kSetOne);
    EXPECT_EQ(temporary.LiveCount(), 0) << "the mask array is freed";

    // The temporary array that cannot be had gives mask 0 and no faces.
    faces.clear();
    temporary.FailNext(1);
    EXPECT_EQ(data.ReadAttributes(&data.entries[1], Collect, &faces, true), 0u);
    EXPECT_TRUE(faces.empty());
}

TEST_F(CollisionDataTest, MissingKeysLeaveFieldsEmpty)
{
    testsupport::CollisionFileSpec spec = FourKinds();
    spec.withNodes = false;
    spec.withNamePool = false;
    const Image image(testsupport::CollisionFileImage(spec));
    const CollisionData data(image.data(), image.size, nullptr);
    ASSERT_EQ(data.entryCount, 5u);
    EXPECT_EQ(data.nodes.block, nullptr);
    EXPECT_EQ(data.namePool, nullptr);
    uint32_t length = 9;
    EXPECT_EQ(data.GetEntryName(&data.entries[0], &length), nullptr);
    EXPECT_EQ(length, 0u);
    Collision::BodyRef body;
    data.MakeBody(&data.entries[0], m_world, m_system, &body);
    EXPECT_EQ(body.object, nullptr);
    EXPECT_EQ(data.ReadAttributes(&data.entries[1], Collect, nullptr, true), 0u) << "no node: no flag list";

    spec = FourKinds();
    spec.withEntries = false;
    spec.withFlagSets = false;
    const Image bare(testsupport::CollisionFileImage(spec));
    const CollisionData empty(bare.data(), bare.size, nullptr);
    EXPECT_EQ(empty.entryCount, 0u);
    EXPECT_EQ(empty.entries, nullptr);
    EXPECT_EQ(empty.ReadFlagSet(0), 0u);
    EXPECT_EQ(empty.FindRunEnd(nullptr), nullptr);
}

TEST_F(CollisionDataTest, CorruptOffsetsRowsIndicesAndRunsAreRefused)
{
    testsupport::CollisionFileSpec spec = FourKinds();
    spec.entryWords.clear();
    const uint32_t poolSize = static_cast<uint32_t>(spec.namePool.size());
    // Name offsets: past the pool, and a length byte that runs past it.
    testsupport::AppendCollisionEntry(&spec, poolSize, 0, 0, 0);
    spec.namePool.push_back(200);
    spec.namePool.push_back('z');
    testsupport::AppendCollisionEntry(&spec, poolSize, 99, 77, 0);  // node row, flag-set row past the tables
    testsupport::AppendCollisionEntry(&spec, 0, -3, -100, 0);       // negative node row
    testsupport::AppendCollisionEntry(&spec, 0, 5, -100, 0);        // node with bad list and runs
    testsupport::AppendCollisionEntry(&spec, 0, 6, -5, 0);          // runs longer than the faces
    spec.entryWords.push_back(12345);                               // a partial sixth entry
    testsupport::CollisionNodeSpec hostile;
    hostile.flagList = {0, 1000, -1};
    // Element 0 twice, the bad rows once each, then element 3, which is not there.
    hostile.faceRuns = {0x00010000u, 0x00000001u, 0x00000002u, 0x00000003u, 0x00000000u};
    testsupport::CollisionNodeSpec longRuns;
    longRuns.flagList = {1};
    longRuns.faceRuns = {0x00030000u, 0xFFFF0000u};
    spec.nodes.push_back(hostile);
    spec.nodes.push_back(longRuns);
    const Image image(testsupport::CollisionFileImage(spec));
    testsupport::RecordingAllocator temporary;
    const CollisionData data(image.data(), image.size, &temporary);
    ASSERT_EQ(data.entryCount, 5u) << "only whole entries are kept";

    uint32_t length = 0;
    EXPECT_EQ(data.GetEntryName(&data.entries[0], &length), nullptr) << "offset at the pool's end";
    EXPECT_EQ(data.GetEntryName(&data.entries[1], &length), nullptr) << "length byte runs past the pool";

    Collision::BodyRef body;
    data.MakeBody(&data.entries[1], m_world, m_system, &body);
    EXPECT_EQ(body.object, nullptr);
    data.MakeBody(&data.entries[2], m_world, m_system, &body);
    EXPECT_EQ(body.object, nullptr);
    EXPECT_EQ(data.ReadAttributes(&data.entries[1], nullptr, nullptr, true), 0u) << "flag-set row 77";
    EXPECT_EQ(data.ReadAttributes(&data.entries[2], Collect, nullptr, true), 0u);
    EXPECT_EQ(data.ReadFlagSet(-1), 0u);
    EXPECT_EQ(data.ReadFlagSet(2), 0u);

    // Rows 1000 and -1 read as mask 0; the run naming element 3 ends the walk.
    std::vector<uint64_t> faces;
    EXPECT_EQ(data.ReadAttributes(&data.entries[3], Collect, &faces, true), kSetZero);
    EXPECT_EQ(faces, (std::vector<uint64_t>{kSetZero, kSetZero, 0, 0}));

    // Runs stop at the face count (5), even a run of 65,536.
    faces.clear();
    EXPECT_EQ(data.ReadAttributes(&data.entries[4], Collect, &faces, true), kSetOne);
    EXPECT_EQ(faces, std::vector<uint64_t>(5, kSetOne));
    EXPECT_EQ(CollisionData::GetFaceCount(&data.entries[4]), 5u);
    const CollisionEntry lowest{0, 0, INT32_MIN, 0};
    EXPECT_EQ(CollisionData::GetFaceCount(&lowest), 0x80000000u);
    EXPECT_EQ(temporary.LiveCount(), 0);
}

// Every cut of a valid file parses without reading past the cut, and every
// operation on what it finds stays inside it.
TEST_F(CollisionDataTest, TruncationSweep)
{
    const std::vector<uint8_t> full = testsupport::CollisionFileImage(FourKinds());
    testsupport::RecordingAllocator temporary;
    for (size_t cut = 0; cut <= full.size(); cut += (cut < 64 ? 1 : 7)) {
        // Heap copy of exactly `cut` bytes, so sanitizers see any overread.
        std::vector<uint32_t> words(cut / 4 + 1);
        std::memcpy(words.data(), full.data(), cut);
        const CollisionData data(reinterpret_cast<const uint8_t*>(words.data()), cut, &temporary);
        for (uint32_t i = 0; i < data.entryCount; ++i) {
            const CollisionEntry* entry = &data.entries[i];
            ASSERT_LE(reinterpret_cast<const uint8_t*>(entry + 1), reinterpret_cast<const uint8_t*>(words.data()) + cut);
            uint32_t length = 0;
            if (const char* name = data.GetEntryName(entry, &length)) {
                ASSERT_LE(reinterpret_cast<const uint8_t*>(name) + length,
                          reinterpret_cast<const uint8_t*>(words.data()) + cut);
            }
            std::vector<uint64_t> faces;
            data.ReadAttributes(entry, Collect, &faces, true);
            EXPECT_LE(faces.size(), CollisionData::GetFaceCount(entry));
            Collision::BodyRef body;
            data.MakeBody(entry, m_world, m_system, &body);
            body.Release();
            data.FindRunEnd(entry);
        }
        if (cut == full.size()) {
            EXPECT_EQ(data.entryCount, 5u);
        }
    }
    EXPECT_EQ(temporary.LiveCount(), 0);
}

}  // namespace

namespace {

// The seeds of the stage collision fuzz target are made by the writers here.
TEST(StageCollisionCorpus, SeedsAreWhatTheWritersMake)
{
    testsupport::SeedFiles seeds;
    seeds.emplace_back("every_shape_kind", testsupport::CollisionFileImage(FourKinds()));
    testsupport::CollisionFileSpec runs;
    testsupport::CollisionNodeSpec node;
    node.flagList = {0, 1};
    node.faceRuns = {0x00020001u, 0x00010000u, 0x00000001u};
    runs.nodes = {node};
    runs.flagSets.push_back({{{0, true}, {12, false}}});
    runs.flagSets.push_back({{{31, true}, {32, true}}});
    testsupport::AppendCollisionEntry(&runs, testsupport::AddCollisionName(&runs, "floor"), 0, -6, 1);
    testsupport::AppendCollisionEntry(&runs, testsupport::AddCollisionName(&runs, "wall"), 0, 1, 2);
    seeds.emplace_back("face_runs", testsupport::CollisionFileImage(runs));
    testsupport::CheckOrWriteSeedCorpus("stage_collision", seeds);
}

}  // namespace
