#include "game/stage/stage_object_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "character/collision/collision_data.h"
#include "character/collision/collision_probe.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmx/math/murmur_hash.h"
#include "game/stage/stage_collision_set.h"
#include "game/stage/model/stage_model_entry.h"
#include "game/stage/model/stage_model_node.h"
#include "stage_collision_fixture.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"

namespace {

using Stage::CollisionSet;
using Stage::StageModelEntry;
using Stage::StageObject;
using Stage::StageObjectRecord;
using Stage::StageObjectTable;

constexpr uint32_t kStageId = 0x0BC0C100u;  // any id: the last key word

// A key of `words` words (at least 2) whose home slot in a table of `n`
// records is `slot`; `seed` picks among them.
std::vector<uint32_t> KeyHomedAt(uint32_t words, uint64_t slot, uint64_t n, uint32_t seed)
{
    for (uint32_t i = seed;; ++i) {
        std::vector<uint32_t> key(words, 0u);
        key[0] = (words << 27) | (i & 0x07FFFFFFu);
        key[words - 1] = kStageId;
        const uint32_t h = qmx::math::MurmurHash2Words(key.data(), words, words ^ qmx::math::kMurmurHashSeed);
        if (h % n == slot)
            return key;
    }
}

uint64_t HomeOf(const uint32_t* key, uint64_t n)
{
    const uint32_t words = key[0] >> 27;
    return qmx::math::MurmurHash2Words(key, words, words ^ qmx::math::kMurmurHashSeed) % n;
}

// Counts what the stage does to its models.
struct ModelLog {
    int prepares = 0;
    int worldMatrices = 0;
    Math::Matrix44 lastWorld{};
};
ModelLog g_stageObjectTableLog;

void Prepare(qmgl::CModelObject*)
{
    ++g_stageObjectTableLog.prepares;
}
void SetWorld(qmgl::CModelObject*, const Math::Matrix44& m)
{
    ++g_stageObjectTableLog.worldMatrices;
    g_stageObjectTableLog.lastWorld = m;
}
// Joint 3 exists and sits at (0, 7, 0).
bool Joint(qmgl::CModelObject*, int32_t joint, Math::Matrix44* out)
{
    if (joint != 3)
        return false;
    *out = Stage::ScaledTransform(nullptr);
    out->r[3] = Math::Vector4{0.0f, 7.0f, 0.0f, 1.0f};
    return true;
}
const Stage::StageModelOperations kStageObjectTableFakeOps = [] {
    Stage::StageModelOperations ops;
    ops.prepareFrame = &Prepare;
    ops.setWorldMatrix = &SetWorld;
    ops.getJointMatrix = &Joint;
    return ops;
}();

Stage::StageTransformRecord StageObjectTablePlaced(float x, float scale)
{
    Stage::StageTransformRecord t{};
    t.scale[0] = t.scale[1] = t.scale[2] = scale;
    t.scale[3] = 1.0f;
    for (int k = 0; k < 16; ++k)
        t.matrix[k] = k % 5 == 0 ? 1.0f : 0.0f;
    t.matrix[12] = x;
    return t;
}

class StageObjectTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_stageObjectTableLog = ModelLog{};
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        qmgl::S_COLLISION_WORLD_DESC desc;
        m_world = m_system->CreateWorld(0, &desc);
        ASSERT_NE(m_world, nullptr);
        m_table = std::make_unique<StageObjectTable>(&m_stageArena);
        for (int i = 0; i < 4; ++i)
            m_transforms.push_back(StageObjectTablePlaced(10.0f * static_cast<float>(i), 2.0f));
        m_entries.resize(4);
        for (int i = 0; i < 4; ++i)
            m_entries[i].transform = &m_transforms[i];
    }
    void TearDown() override
    {
        m_table.reset();
        EXPECT_EQ(m_stageArena.LiveCount(), 0) << "the table kept stage memory";
        m_world->Clear();
        m_world->ReleaseReference();
        m_system->ReleaseReference();
        EXPECT_EQ(m_collisionArena.LiveCount(), 0) << "a collision reference was kept";
    }

    uint64_t WorldObjects() const { return m_world->GetObjectCount(); }

    testsupport::RecordingAllocator m_collisionArena;
    testsupport::RecordingAllocator m_stageArena;
    qmgl::CCollisionSystem* m_system = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
    std::unique_ptr<StageObjectTable> m_table;
    std::vector<Stage::StageTransformRecord> m_transforms;
    std::vector<StageModelEntry> m_entries;
};

// The chain of the BOCHI_00 array: record 4 heads its bucket and links on
// to 0, 1 and 9; 2 and 3 head empty chains of their own.
TEST_F(StageObjectTableTest, FindRecordWalksTheChainFromItsHead)
{
    constexpr uint64_t n = 25;
    std::vector<StageObjectRecord> records(n, StageObjectRecord{0xFFFFFFFFu, 0, nullptr, ""});
    std::vector<std::vector<uint32_t>> keys;
    uint32_t seed = 1;
    for (int i = 0; i < 4; ++i) {
        keys.push_back(KeyHomedAt(3 + i, 4, n, seed));
        seed = (keys.back()[0] & 0x07FFFFFFu) + 1;
    }
    const uint64_t members[4] = {4, 0, 1, 9};
    const uint32_t chain[4] = {0x80000000u, 0x00000001u, 0x00000009u, 0x7FFFFFFFu};
    for (int i = 0; i < 4; ++i) {
        records[members[i]].chain = chain[i];
        records[members[i]].key = keys[i].data();
    }
    ASSERT_TRUE(m_table->SetRecords(1, records.data(), n));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_table->FindRecord(keys[i].data()), &records[members[i]]) << "member " << i;

    // Homed at 4 but in no record: the walk ends at 9.
    const std::vector<uint32_t> stranger = KeyHomedAt(5, 4, n, seed + 100);
    EXPECT_EQ(m_table->FindRecord(stranger.data()), nullptr);
}

TEST_F(StageObjectTableTest, ASlotThatHeadsNoChainIsNeverAStart)
{
    // Record 0 does not head a chain but links to 1, which holds a key
    // homed at slot 0: the key is not found.
    constexpr uint64_t n = 7;
    const std::vector<uint32_t> key = KeyHomedAt(3, 0, n, 1);
    std::vector<StageObjectRecord> records(n, StageObjectRecord{0xFFFFFFFFu, 0, nullptr, ""});
    records[0].chain = 0x00000001u;
    records[1].chain = 0x7FFFFFFFu;
    records[1].key = key.data();
    ASSERT_TRUE(m_table->SetRecords(1, records.data(), n));
    EXPECT_EQ(m_table->FindRecord(key.data()), nullptr);
    records[0].chain = 0x80000001u;
    EXPECT_EQ(m_table->FindRecord(key.data()), &records[1]);
}

TEST_F(StageObjectTableTest, WordCountsAreComparedBeforeTheWords)
{
    // A zero-word key finds only a zero-word key, and a one-word record key
    // is never read past its single word (the sanitizer watches).
    constexpr uint64_t n = 5;
    const uint32_t zeroKey[1] = {0u};
    const uint64_t zeroHome = HomeOf(zeroKey, n);
    auto shortKey = std::make_unique<uint32_t[]>(1);
    shortKey[0] = 1u << 27;
    auto zeroRecordKey = std::make_unique<uint32_t[]>(1);
    zeroRecordKey[0] = 0u;
    const std::vector<uint32_t> longKey = KeyHomedAt(4, zeroHome, n, 1);

    std::vector<StageObjectRecord> records(n, StageObjectRecord{0xFFFFFFFFu, 0, nullptr, ""});
    const uint64_t next = (zeroHome + 1) % n;
    records[zeroHome].chain = 0x80000000u | static_cast<uint32_t>(next);
    records[zeroHome].key = shortKey.get();
    records[next].chain = 0x7FFFFFFFu;
    records[next].key = zeroRecordKey.get();
    ASSERT_TRUE(m_table->SetRecords(1, records.data(), n));

    EXPECT_EQ(m_table->FindRecord(zeroKey), &records[next]);
    EXPECT_EQ(m_table->FindRecord(longKey.data()), nullptr);
    records[next].key = longKey.data();
    EXPECT_EQ(m_table->FindRecord(zeroKey), nullptr);
    EXPECT_EQ(m_table->FindRecord(longKey.data()), &records[next]);
}

TEST_F(StageObjectTableTest, HandlesSlotsAndFind)
{
    std::vector<StageObjectRecord> records(3, StageObjectRecord{0xFFFFFFFFu, 0, nullptr, ""});
    ASSERT_TRUE(m_table->SetRecords(5, records.data(), records.size()));

    StageObject* fixed = m_table->CreateStaticObject(&records[2], &m_entries[0]);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->handle, 0x0000000200050002ull);
    EXPECT_EQ(m_table->Find(&records[2]), fixed);
    EXPECT_EQ(m_table->Find(&records[1]), nullptr);
    const StageObjectRecord outside{};
    EXPECT_EQ(m_table->Find(&outside), nullptr);

    StageObject* dynamic[3];
    for (int i = 0; i < 3; ++i)
        dynamic[i] = m_table->CreateDynamicObject(&m_entries[1 + i]);
    ASSERT_NE(dynamic[2], nullptr);
    EXPECT_EQ(dynamic[2]->handle, 0x000300020005FFFFull);
    EXPECT_EQ(m_table->GetDynamicCount(), 3u);
    EXPECT_EQ(m_table->NextDynamic(nullptr), dynamic[2]) << "dynamic objects are linked at the head";

    // The object took its entry's transform and answers for the entry.
    EXPECT_EQ(m_entries[1].owner, dynamic[0]);
    EXPECT_FLOAT_EQ(dynamic[0]->scale.x, 2.0f);
    EXPECT_FLOAT_EQ(dynamic[0]->GetPosition().x, 10.0f);
    dynamic[0]->alpha = 0.25f;
    EXPECT_FLOAT_EQ(m_entries[1].ownerInterface->alpha(m_entries[1].owner), 0.25f);
    Math::Matrix44 world;
    dynamic[0]->SetRotation(Math::Matrix44{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {5, 5, 5, 1}}});
    m_entries[1].GetTransform(&world);
    EXPECT_FLOAT_EQ(world.r[0].z, -2.0f) << "rotation times the scale";
    EXPECT_FLOAT_EQ(world.r[3].x, 10.0f) << "SetRotation keeps the translation";

    m_table->Clear();
    EXPECT_EQ(m_table->GetTableNumber(), 0u);
    EXPECT_EQ(m_entries[1].owner, nullptr);
    EXPECT_EQ(m_entries[1].ownerInterface, &Stage::kUnboundEntryOwner);
}

TEST_F(StageObjectTableTest, SetAxesNormalisesRowsIntoTheScale)
{
    StageObject* object = m_table->CreateDynamicObject(&m_entries[0]);
    ASSERT_NE(object, nullptr);
    const Math::Vector4 rows[3] = {{3, 0, 4, 0}, {0, 2, 0, 0}, {0.001f, 0, 0, 0}};
    object->SetAxes(rows);
    EXPECT_FLOAT_EQ(object->matrix.r[0].x, 0.6f);
    EXPECT_FLOAT_EQ(object->matrix.r[0].z, 0.8f);
    EXPECT_FLOAT_EQ(object->matrix.r[2].x, 0.001f) << "a short row is stored as given";
    EXPECT_FLOAT_EQ(object->scale.x, 5.0f);
    EXPECT_FLOAT_EQ(object->scale.y, 2.0f);
    EXPECT_FLOAT_EQ(object->scale.w, 0.0f);
}

struct MarkerCase {
    const char* name;
    float kind;
    bool body;
    uint8_t shape;
    uint32_t attribute;
};

TEST_F(StageObjectTableTest, MarkerKindsGiveTheirShapesAndAttributes)
{
    const MarkerCase cases[] = {
        {"box", 0.0f, true, qmgl::kCollisionShapeBox, 0},
        {"cylinder", 1.0f, true, qmgl::kCollisionShapeCylinder, 0},
        {"sphere", 5.9f, true, qmgl::kCollisionShapeSphere, 0},
        {"kind 7", 7.0f, false, 0, 0},
        {"kind 15", 15.0f, false, 0, 0},
        {"kind 16 is a box of owner kind 1", 16.0f, true, qmgl::kCollisionShapeBox, 1},
        {"kind 32 is owner kind 2", 35.0f, true, qmgl::kCollisionShapeBox, 2},
        {"kind 64 is a surface", 66.0f, true, qmgl::kCollisionShapeSphere, 0x10},
    };
    m_table->SetCollisionSource(nullptr, m_world, m_system);
    for (const MarkerCase& c : cases) {
        Stage::StageMarkerRecord marker{};
        marker.kind = c.kind;
        marker.size[0] = 2.0f;
        marker.size[1] = 4.0f;
        marker.size[2] = 6.0f;
        StageObject* object = m_table->CreateDynamicObject(&m_entries[0]);
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_TRUE(m_table->AttachMarkerCollision(object, &marker)) << c.name;
        const uint64_t before = WorldObjects();
        m_table->ActivateObject(object);
        const Stage::StageBody& body = object->collision->Bodies()[0];
        if (!c.body) {
            EXPECT_EQ(body.ref.object, nullptr) << c.name;
            EXPECT_EQ(WorldObjects(), before) << c.name;
        } else {
            ASSERT_NE(body.ref.object, nullptr) << c.name;
            EXPECT_EQ(body.ref.object->GetShapeType(), c.shape) << c.name;
            EXPECT_EQ(body.attributeWord, c.attribute) << c.name;
            EXPECT_EQ(body.objectFlags, Stage::kStageObjectFlags) << c.name;
            EXPECT_EQ(body.ref.object->userData, &body) << c.name;
            EXPECT_EQ(body.ref.object->attributes, &body.surface) << c.name;
            EXPECT_EQ(body.surface.word, body.surfaceMask) << c.name << ": what the probes read";
            EXPECT_EQ(body.ref.object->categoryBits, c.attribute) << c.name << ": what the queries filter by";
            EXPECT_EQ(WorldObjects(), before + 1) << c.name;
        }
        m_table->DeactivateObject(object);
        EXPECT_EQ(WorldObjects(), before) << c.name;
    }
}

// The ground probe of the move state (category 1, include) finds a ground
// marker's body and reads its attribute record, the body's surface mask (a
// marker carries none); a wall marker's body, of category 2, is not ground.
TEST_F(StageObjectTableTest, TheGroundProbeFindsGroundBodiesAndReadsTheirWord)
{
    m_table->SetCollisionSource(nullptr, m_world, m_system);
    const struct {
        const char* name;
        float kind;
        bool ground;
    } cases[] = {{"ground", 16.0f, true}, {"wall", 32.0f, false}};
    for (const auto& c : cases) {
        Stage::StageMarkerRecord marker{};
        marker.kind = c.kind;
        marker.size[0] = marker.size[1] = marker.size[2] = 20.0f;
        StageObject* object = m_table->CreateDynamicObject(&m_entries[0]);
        ASSERT_NE(object, nullptr) << c.name;
        ASSERT_TRUE(m_table->AttachMarkerCollision(object, &marker)) << c.name;
        m_table->ActivateObject(object);
        ASSERT_TRUE(m_world->UpdateBroadPhase(false, nullptr, nullptr, 0, false));
        Collision::ProbeHit hit;
        Character::ProbeGround(&hit, m_world, Math::Vector4{0.0f, 100.0f, 0.0f, 1.0f}, 200.0f, 1, 1);
        EXPECT_EQ(hit.hitObject != nullptr, c.ground) << c.name;
        if (hit.hitObject != nullptr) {
            EXPECT_EQ(hit.hitObject, object->collision->Bodies()[0].ref.object) << c.name;
            EXPECT_EQ(Collision::ReadHitAttribute(hit, false, 0xFFFFFFFFu), 0u) << c.name;
        }
        m_table->DeactivateObject(object);
    }
}

TEST_F(StageObjectTableTest, AttributeWordRules)
{
    struct Case {
        uint64_t flags;
        uint32_t word;
    };
    const Case cases[] = {
        {0x200, 1},
        {0x200 | (uint64_t{1} << 32) | (uint64_t{1} << 34), 0x501},
        {(uint64_t{1} << 35) | (uint64_t{1} << 33), 0x202},
        {0x200 | (uint64_t{1} << 35), 1},
        {0x100, 0x10},
        {0x100 | 0x80, 0x810},
        {0x100 | 0x4000000, 0x810},
        {0x100 | (uint64_t{1} << 32), 0x10},
        {0x80, 77},
        {0, 77},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stage::AttributeWordOf(c.flags, 77), c.word) << std::hex << c.flags;
}

TEST_F(StageObjectTableTest, ActivationIsIdempotentAndDeactivationResetsOnlyStoppedMotions)
{
    m_table->SetCollisionSource(nullptr, m_world, m_system);
    Stage::StageMarkerRecord marker{};
    marker.size[0] = marker.size[1] = marker.size[2] = 1.0f;
    StageObject* stopped = m_table->CreateDynamicObject(&m_entries[0]);
    StageObject* playing = m_table->CreateDynamicObject(&m_entries[1]);
    ASSERT_NE(playing, nullptr);
    ASSERT_TRUE(m_table->AttachMarkerCollision(stopped, &marker));
    ASSERT_TRUE(m_table->CreateMotionObject(stopped, "door", nullptr));
    ASSERT_TRUE(m_table->CreateMotionObject(playing, "lamp", nullptr));
    EXPECT_EQ(stopped->motion->FindMotion("open"), -1) << "no package";

    // Any non-null motion: the requests below are only recorded.
    const auto* motion = reinterpret_cast<const Animation::Motion*>(&marker);
    stopped->motion->SetMotion(motion, 0.0f, 0.5f, 1.0f);
    playing->motion->SetMotion(motion, 0.0f, 0.5f, 1.0f);
    playing->motion->SetPlaying(true);

    m_table->ActivateAll();
    m_table->ActivateAll();
    m_table->ActivateObject(stopped);
    EXPECT_EQ(m_table->GetActiveCount(), 2u);
    EXPECT_EQ(WorldObjects(), 1u) << "bodies are made once";
    EXPECT_EQ(stopped->flags, StageObject::kActive | StageObject::kMotionRunning | StageObject::kCollisionInWorld);

    m_table->DeactivateAll();
    EXPECT_EQ(m_table->GetActiveCount(), 0u);
    EXPECT_EQ(WorldObjects(), 0u);
    EXPECT_EQ(stopped->flags, 0u);
    EXPECT_EQ(stopped->motion->GetPendingMotion(), nullptr) << "a stopped motion goes back to its start";
    EXPECT_EQ(playing->motion->GetPendingMotion(), motion) << "a playing motion stays where it is";

    // Activating again makes the bodies anew.
    m_table->ActivateObject(stopped);
    EXPECT_EQ(WorldObjects(), 1u);
}

TEST_F(StageObjectTableTest, UpdateMovesModelsAndBodiesOfActiveObjectsOnly)
{
    m_table->SetCollisionSource(nullptr, m_world, m_system);
    m_entries[0].model.model = reinterpret_cast<qmgl::CModelObject*>(&m_entries[3]);  // never dereferenced
    m_entries[0].model.operations = &kStageObjectTableFakeOps;
    m_entries[1].model = m_entries[0].model;
    Stage::StageMarkerRecord marker{};
    marker.size[0] = marker.size[1] = marker.size[2] = 1.0f;
    StageObject* active = m_table->CreateDynamicObject(&m_entries[0]);
    StageObject* idle = m_table->CreateDynamicObject(&m_entries[1]);
    ASSERT_NE(idle, nullptr);
    ASSERT_TRUE(m_table->AttachMarkerCollision(active, &marker));
    m_table->ActivateObject(active);

    active->matrix.r[3] = Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    m_table->Update(1.0f / 60.0f);
    EXPECT_EQ(g_stageObjectTableLog.prepares, 1);
    EXPECT_EQ(g_stageObjectTableLog.worldMatrices, 1);
    EXPECT_FLOAT_EQ(g_stageObjectTableLog.lastWorld.r[0].x, 2.0f) << "the world matrix carries the scale";
    EXPECT_FLOAT_EQ(g_stageObjectTableLog.lastWorld.r[3].z, 3.0f);
    Math::Vector4 position;
    active->collision->Bodies()[0].ref.object->GetPosition(&position);
    EXPECT_FLOAT_EQ(position.x, 1.0f);
    EXPECT_FLOAT_EQ(position.z, 3.0f);

    EXPECT_FLOAT_EQ(active->GetJointPosition(3).y, 7.0f);
    EXPECT_FLOAT_EQ(active->GetJointPosition(4).y, 2.0f) << "no such joint: the object's own position";
}

// Two entries of one run: the second object shares the first's bodies'
// descriptions; a list set follows the joint its record names.
TEST_F(StageObjectTableTest, CollisionRunsBuildListSetsAndShareThem)
{
    testsupport::CollisionFileSpec spec = stagetest::OneSphereCollisionFile(2.0f);
    spec.flagSets.push_back({{{8, true}, {9, true}}});
    const uint32_t name = testsupport::AddCollisionName(&spec, "gate");
    testsupport::AppendCollisionEntry(&spec, name, 0, 0, 3);
    testsupport::AppendCollisionEntry(&spec, name, 0, 0, -1);
    const std::vector<uint8_t> bytes = testsupport::CollisionFileImage(spec);
    std::vector<uint32_t> words((bytes.size() + 3) / 4 + 1, 0u);
    std::memcpy(words.data(), bytes.data(), bytes.size());
    Collision::CollisionData data(reinterpret_cast<const uint8_t*>(words.data()), bytes.size(), nullptr);
    ASSERT_EQ(data.entryCount, 2u);
    const Collision::CollisionEntry* end = data.FindRunEnd(data.entries);
    ASSERT_EQ(end, data.entries + 2);

    m_entries[0].model.model = reinterpret_cast<qmgl::CModelObject*>(&m_entries[3]);
    m_entries[0].model.operations = &kStageObjectTableFakeOps;
    StageObject* first = m_table->CreateDynamicObject(&m_entries[0]);
    StageObject* second = m_table->CreateDynamicObject(&m_entries[1]);
    ASSERT_NE(second, nullptr);

    // Without collision data the set cannot be built.
    m_table->SetCollisionSource(nullptr, m_world, m_system);
    EXPECT_FALSE(m_table->AttachCollisionRun(first, data.entries, end, nullptr));
    m_table->SetCollisionSource(&data, m_world, m_system);
    ASSERT_TRUE(m_table->AttachCollisionRun(first, data.entries, end, nullptr));
    ASSERT_TRUE(m_table->AttachCollisionRun(second, data.entries, end, first->collision));
    const Stage::StageBody* a = first->collision->Bodies();
    const Stage::StageBody* b = second->collision->Bodies();
    EXPECT_EQ(first->collision->BodyCount(), 2u);
    EXPECT_EQ(a[0].joint, 3);
    EXPECT_EQ(a[1].joint, -1);
    EXPECT_EQ(a[0].flags, 0x300u);
    EXPECT_EQ(b[0].flags, a[0].flags);
    EXPECT_EQ(b[0].joint, 3);

    m_table->ActivateAll();
    EXPECT_EQ(WorldObjects(), 4u);
    EXPECT_EQ(a[0].attributeWord, 1u) << "0x200 gives owner kind 1";
    Math::Vector4 position;
    a[0].ref.object->GetPosition(&position);
    EXPECT_FLOAT_EQ(position.y, 7.0f) << "the body follows joint 3";
    a[1].ref.object->GetPosition(&position);
    EXPECT_FLOAT_EQ(position.y, 0.0f);

    // Surface masks: a hit on a body of the set, on another set's body and
    // on nothing.
    EXPECT_TRUE(first->collision->BodyMatchesMask(0x100, {a[0].ref.object, -1, -1}));
    EXPECT_FALSE(first->collision->BodyMatchesMask(0x1, {a[0].ref.object, -1, -1}));
    EXPECT_FALSE(first->collision->BodyMatchesMask(0x100, {b[0].ref.object, -1, -1}));
    EXPECT_FALSE(first->collision->BodyMatchesMask(0x100, {}));
    m_table->DeactivateAll();
    EXPECT_EQ(WorldObjects(), 0u);
}

TEST_F(StageObjectTableTest, AListSetWithoutDataActivatesWithoutBodies)
{
    testsupport::CollisionFileSpec spec = stagetest::OneSphereCollisionFile(1.0f);
    testsupport::AppendCollisionEntry(&spec, testsupport::AddCollisionName(&spec, "x"), 0, 0, -1);
    const std::vector<uint8_t> bytes = testsupport::CollisionFileImage(spec);
    std::vector<uint32_t> words((bytes.size() + 3) / 4 + 1, 0u);
    std::memcpy(words.data(), bytes.data(), bytes.size());
    Collision::CollisionData data(reinterpret_cast<const uint8_t*>(words.data()), bytes.size(), nullptr);

    StageObject* object = m_table->CreateDynamicObject(&m_entries[0]);
    m_table->SetCollisionSource(&data, m_world, m_system);
    ASSERT_TRUE(m_table->AttachCollisionRun(object, data.entries, data.entries + 1, nullptr));
    m_table->SetCollisionSource(nullptr, m_world, m_system);
    m_table->ActivateObject(object);
    EXPECT_EQ(object->flags, StageObject::kActive | StageObject::kMotionRunning);
    EXPECT_EQ(WorldObjects(), 0u);
}

TEST_F(StageObjectTableTest, HeightMapCellsAreTestedInsideTheGridOnly)
{
    testsupport::HeightMapSpec map;
    map.cellsX = 3;
    map.cellsZ = 2;
    map.cellSize = 10.0f;
    const std::vector<uint8_t> image = testsupport::HeightMapImage(map);
    qmgl::CHeightMapResource* resource = qmgl::CCollisionHeightMap::Load(image.data(), image.size(), &m_collisionArena);
    ASSERT_NE(resource, nullptr);
    // Cell (x, y) has mask bit (y x 3 + x).
    std::vector<uint64_t> masks(6);
    for (uint32_t i = 0; i < 6; ++i)
        masks[i] = uint64_t{1} << i;
    CollisionSet* set = CollisionSet::CreateHeightMap(&m_stageArena, {resource, masks.data()});
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->CreateBodies(m_world, m_system, nullptr));
    const Stage::StageBody& body = set->Bodies()[0];
    ASSERT_NE(body.ref.object, nullptr);
    EXPECT_EQ(body.ref.object->GetShapeType(), qmgl::kCollisionShapeHeightMap);
    EXPECT_EQ(body.attributeWord, 1u);

    struct Case {
        int32_t x, y;
        uint64_t mask;
        bool match;
    };
    const Case cases[] = {
        {2, 1, uint64_t{1} << 5, true}, {0, 1, uint64_t{1} << 3, true}, {1, 0, uint64_t{1} << 2, false},
        {3, 0, uint64_t{1} << 3, false},  // x = width would read the next row
        {0, 2, ~uint64_t{0}, false},      // y = height would read past the table
        {-1, 1, 0, false},                // no cell: the body's surface mask (0)
    };
    for (const Case& c : cases)
        EXPECT_EQ(set->BodyMatchesMask(c.mask, {body.ref.object, c.x, c.y}), c.match) << c.x << "," << c.y;

    CollisionSet::Destroy(set);
    EXPECT_EQ(m_world->GetObjectCount(), 0u);
    resource->ReleaseReference();
}

}  // namespace
