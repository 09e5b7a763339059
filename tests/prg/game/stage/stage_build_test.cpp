#include "game/stage/stage_build.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "character/collision/collision_data.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "game/stage/model/stage_model_node.h"
#include "stage_collision_fixture.h"
#include "support/collision/collision_writer.h"
#include "support/engine_context_scope.h"
#include "support/file/file_image.h"
#include "support/model/g1a_writer.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "support/game/sod_writer.h"
#include "system/resource/motion_package_resource.h"

namespace {

using Stage::StageContent;
using Stage::StageModelEntry;
using Stage::StageObject;
using Stage::StageObjectRecord;
using testsupport::SodInstanceRow;
using testsupport::SodModelRow;
using testsupport::SodSpec;

// The node reads its image in place: word-aligned and alive.
struct StageBuildImage {
    explicit StageBuildImage(const std::vector<uint8_t>& bytes) : words((bytes.size() + 3) / 4 + 1, 0u), size(bytes.size())
    {
        if (!bytes.empty())
            std::memcpy(words.data(), bytes.data(), bytes.size());
    }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(words.data()); }
    std::vector<uint32_t> words;
    uint64_t size;
};

// A stand-in model: the stage only passes its address to the operations.
struct StageBuildFakeModel {
    Math::Vector4 min{-1.0f, -1.0f, -1.0f, 0.0f};
    Math::Vector4 max{1.0f, 1.0f, 1.0f, 0.0f};
    int updates = 0;
    int destroyed = 0;
    float lastDt = -1.0f;
    Math::Matrix44 world{};
};

StageBuildFakeModel* StageBuildAsFake(const qmgl::CModelObject* model)
{
    return reinterpret_cast<StageBuildFakeModel*>(const_cast<qmgl::CModelObject*>(model));
}

const Stage::StageModelOperations kStageBuildFakeOps = [] {
    Stage::StageModelOperations ops;
    ops.getBounds = [](const qmgl::CModelObject* m, Math::Vector4* min, Math::Vector4* max) {
        *min = StageBuildAsFake(m)->min;
        *max = StageBuildAsFake(m)->max;
    };
    ops.update = [](qmgl::CModelObject* m, float dt) {
        ++StageBuildAsFake(m)->updates;
        StageBuildAsFake(m)->lastDt = dt;
    };
    ops.setWorldMatrix = [](qmgl::CModelObject* m, const Math::Matrix44& w) { StageBuildAsFake(m)->world = w; };
    ops.destroy = [](qmgl::CModelObject* m, qmgl::IMemoryAllocator*) { ++StageBuildAsFake(m)->destroyed; };
    return ops;
}();

// The package's "model" is the fake model itself.
bool StageBuildCreateFake(Stage::StageModelHolder* out, qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* model,
                qmgl::CTextureSet*)
{
    out->allocator = allocator;
    out->model = reinterpret_cast<qmgl::CModelObject*>(model);
    out->operations = &kStageBuildFakeOps;
    return true;
}

struct DrawLog final : public Stage::StageDrawTarget {
    Math::Matrix44 view = Stage::ScaledTransform(nullptr);
    float defaultFar = 1000.0f;
    std::vector<std::pair<uint32_t, const void*>> queued;  // list 4 as list 4
    std::vector<const void*> terrain;

    const Math::Matrix44& GetViewMatrix() const override { return view; }
    float GetDefaultFarDistance() const override { return defaultFar; }
    void QueueStageModel(uint32_t list, qmgl::CModelObject* model) override { queued.emplace_back(list, model); }
    void AppendStageModel(qmgl::CModelObject* model) override { queued.emplace_back(4, model); }
    void AppendTerrain(const void* drawObject) override { terrain.push_back(drawObject); }
};

SodModelRow StageBuildRow(const char* name, int32_t first, int32_t end, int32_t modelIndex)
{
    SodModelRow row;
    row.name = name;
    row.firstInstance = first;
    row.endInstance = end;
    row.modelIndex = modelIndex;
    return row;
}

SodModelRow Marker(const char* name, int32_t first, float kind)
{
    SodModelRow row = StageBuildRow(name, first, first + 1, -1);
    row.withMarker = true;
    row.markerKind = kind;
    row.markerSize[0] = row.markerSize[1] = row.markerSize[2] = 2.0f;
    return row;
}

uint32_t RandomStart(uint32_t lo, uint32_t hi)
{
    return 0x100u | (lo << 16) | (hi << 24);
}

// One row per model, one instance per row, in row order.
SodSpec Spec(const std::vector<SodModelRow>& models, const std::vector<uint32_t>& flags, int32_t modelCount)
{
    SodSpec spec;
    spec.models = models;
    spec.modelCount = modelCount;
    for (size_t i = 0; i < models.size(); ++i) {
        if (models[i].firstInstance == models[i].endInstance)
            continue;
        SodInstanceRow instance;
        instance.name = models[i].name + "_i";
        instance.entryIndex = static_cast<uint32_t>(spec.instances.size());
        instance.modelRow = static_cast<uint32_t>(i);
        instance.flags = i < flags.size() ? flags[i] : 0;
        instance.modelIndex = models[i].modelIndex;
        spec.instances.push_back(instance);
    }
    return spec;
}

class StageBuildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        qmgl::S_COLLISION_WORLD_DESC desc;
        m_world = m_system->CreateWorld(0, &desc);
        ASSERT_NE(m_world, nullptr);
        m_models.resize(8);
    }
    void TearDown() override
    {
        m_stage.reset();
        m_node.reset();
        EXPECT_EQ(m_arena.LiveCount(), 0) << "the stage kept arena memory";
        m_world->Clear();
        m_world->ReleaseReference();
        m_system->ReleaseReference();
        EXPECT_EQ(m_collisionArena.LiveCount(), 0);
    }

    // Parses the object file and hands the node one pair per fake model.
    void Load(const SodSpec& spec)
    {
        m_image = std::make_unique<StageBuildImage>(testsupport::BuildStageObjectFile(spec));
        m_node = std::make_unique<Stage::StageModelNode>();
        m_node->Parse(m_image->data(), m_image->size);
        m_pairs.clear();
        for (int32_t k = 0; k < spec.modelCount; ++k)
            m_pairs.push_back({reinterpret_cast<qmgl::CG1MModel*>(&m_models[k]), nullptr});
        m_node->SetModelArray(m_pairs.data(), static_cast<uint32_t>(m_pairs.size()), nullptr, nullptr);
        m_params.nodes = m_node.get();
        m_params.createModel = &StageBuildCreateFake;
        m_params.world = m_world;
        m_params.collisionOwner = m_system;
        m_stage = std::make_unique<StageContent>(&m_arena);
    }

    // A flat height map of cells x cells as the stage's terrain (the draw
    // object is m_terrain); the caller releases the resource.
    qmgl::CHeightMapResource* GiveTerrain(uint16_t cells)
    {
        testsupport::HeightMapSpec map;
        map.cellsX = map.cellsZ = cells;
        const std::vector<uint8_t> image = testsupport::HeightMapImage(map);
        qmgl::CHeightMapResource* resource =
            qmgl::CCollisionHeightMap::Load(image.data(), image.size(), &m_collisionArena);
        m_params.terrain = &m_terrain;
        m_params.terrainHeightMap.resource = resource;
        return resource;
    }

    StageModelEntry* EntryOfRow(uint32_t row) const { return m_stage->GetGroup(0).Entry(row); }
    StageObject* ObjectOfRow(uint32_t row) const { return EntryOfRow(row)->owner; }

    testsupport::RecordingAllocator m_collisionArena;
    testsupport::RecordingAllocator m_arena;
    qmgl::CCollisionSystem* m_system = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
    std::vector<StageBuildFakeModel> m_models;
    std::vector<Stage::StageModelResourcePair> m_pairs;
    std::unique_ptr<StageBuildImage> m_image;
    std::unique_ptr<Stage::StageModelNode> m_node;
    Stage::StageBuildParams m_params;
    std::unique_ptr<StageContent> m_stage;
    int m_terrain = 1;
};

TEST_F(StageBuildTest, GroupsHoldModelAndMarkerEntriesWithTheirKindBits)
{
    Load(Spec({StageBuildRow("tree", 0, 1, 0), Marker("mk", 1, 3.0f), StageBuildRow("rock", 2, 3, 1)}, {0x48u, 0, 0x02u}, 2));
    m_stage->Initialize(m_params);
    ASSERT_EQ(m_stage->GetGroupCount(), 1u);
    ASSERT_EQ(m_stage->GetGroup(0).Count(), 3u);
    const StageModelEntry* tree = EntryOfRow(0);
    EXPECT_EQ(tree->indexWord, 0x48000000u) << "kind bits 3 and 6: hidden, no culling";
    EXPECT_EQ(StageBuildAsFake(tree->model.model), &m_models[0]);
    EXPECT_EQ(m_models[0].updates, 1) << "updated once with time 0";
    EXPECT_EQ(m_models[0].lastDt, 0.0f);
    EXPECT_EQ(m_models[0].world.r[3].x, 0.0f);
    EXPECT_EQ(m_models[1].world.r[3].x, 2.0f) << "the instance's transform";
    const StageModelEntry* marker = EntryOfRow(1);
    EXPECT_EQ(marker->indexWord, 0x80000001u);
    ASSERT_NE(marker->marker, nullptr);
    EXPECT_EQ(marker->owner, nullptr) << "kind 3 has no bit above bit 3: no object";

    m_stage->Update(0.5f);
    EXPECT_EQ(m_models[1].updates, 2);
    EXPECT_EQ(m_models[1].lastDt, 0.5f);
    m_stage.reset();
    EXPECT_EQ(m_models[0].destroyed, 1);
    EXPECT_EQ(m_models[1].destroyed, 1);
}

TEST_F(StageBuildTest, StaticRecordsBindTheirInstancesByName)
{
    Load(Spec({StageBuildRow("tree", 0, 1, 0), StageBuildRow("rock", 1, 2, 1)}, {}, 2));
    const uint32_t key[3] = {3u << 27, 7u, 0x1234u};
    const StageObjectRecord records[2] = {{0x80000000u, 0, key, "rock_i"}, {0x80000000u, 0, key, "nowhere"}};
    ASSERT_TRUE(m_stage->Objects().SetRecords(9, records, 2));
    m_stage->Initialize(m_params);
    StageObject* rock = m_stage->Objects().Find(&records[0]);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->entry, EntryOfRow(1));
    EXPECT_EQ(rock->handle, 0x0000000200090000ull);
    ASSERT_NE(rock->motion, nullptr);
    EXPECT_EQ(rock->motion->GetName(), "rock");
    EXPECT_EQ(rock->motion->GetPackage(), nullptr);
    EXPECT_EQ(m_stage->Objects().Find(&records[1]), nullptr) << "a name no node holds gets no object";
    EXPECT_EQ(m_stage->Objects().GetDynamicCount(), 0u);
}

class StagePackageTest : public StageBuildTest {
protected:
    void SetUp() override
    {
        StageBuildTest::SetUp();
        testsupport::G1ASpec g1a;
        g1a.duration = 3.0f;
        g1a.groups = {{testsupport::G1AEntrySpec{0, {0, {testsupport::ConstantCurve(1.0f)}}}}};
        const std::vector<std::string> names = {"lamp~.a", "lamp~.b", "door.open", "nodot", "gate.x"};
        testsupport::ItemPackageSpec spec;
        for (size_t i = 0; i < names.size(); ++i)
            spec.items.push_back(testsupport::BuildG1A(g1a).bytes);
        spec.nameIndex = testsupport::BuildNameIndexBlock(names);
        m_package.emplace("RES:/stage/s.gapk", &m_packageArena);
        testsupport::GiveImage(&*m_package, &m_images, testsupport::BuildItemPackage(spec).bytes);
        m_package->Parse();
        ASSERT_EQ(m_package->GetAnimationCount(), names.size());
    }
    void TearDown() override
    {
        StageBuildTest::TearDown();
        m_package.reset();
    }

    testsupport::EngineContextScope m_engine;
    testsupport::RecordingAllocator m_packageArena;
    testsupport::RecordingAllocator m_images;
    std::optional<System::MotionPackageResource> m_package;
};

TEST_F(StagePackageTest, PrefixesBindRowsAndRandomStartsFallInTheirRange)
{
    Load(Spec({StageBuildRow("lamp_a", 0, 1, 0), StageBuildRow("lamp_b", 1, 2, 1), StageBuildRow("door", 2, 3, 2), StageBuildRow("door_big", 3, 4, 3),
               StageBuildRow("gate_x", 4, 5, 4), StageBuildRow("post", 5, 6, 5)},
              {0, 0, RandomStart(12, 12), RandomStart(10, 20)}, 6));
    m_params.package = &*m_package;
    m_stage->Initialize(m_params);

    struct Bound {
        uint32_t row;
        const char* name;
        bool bound;
    };
    const Bound rows[] = {{0, "lamp_a", true}, {1, "lamp_b", true},  {2, "door", true},
                          {3, "door_big", true}, {4, "gate_x", false}, {5, "post", false}};
    for (const Bound& b : rows) {
        StageObject* object = ObjectOfRow(b.row);
        if (!b.bound) {
            EXPECT_EQ(object, nullptr) << b.name;
            continue;
        }
        ASSERT_NE(object, nullptr) << b.name;
        ASSERT_NE(object->motion, nullptr) << b.name;
        EXPECT_EQ(object->motion->GetName(), b.name);
        EXPECT_EQ(object->motion->GetPackage(), &*m_package) << b.name;
    }
    EXPECT_EQ(m_stage->Objects().GetDynamicCount(), 4u) << "\"lamp~.b\" handled nothing more";

    EXPECT_FALSE(ObjectOfRow(0)->motion->IsPlaying());
    Stage::StageMotionObject* door = ObjectOfRow(2)->motion;
    ASSERT_TRUE(door->IsPlaying());
    EXPECT_EQ(door->GetPendingMotion(), m_package->GetAnimation(2));
    door->Update(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(door->GetTime(), 12.0f / 60.0f) << "lo = hi starts at lo";
    EXPECT_EQ(door->FindMotion("open"), 2);
    EXPECT_EQ(door->FindMotion("close"), -1);

    Stage::StageMotionObject* big = ObjectOfRow(3)->motion;
    ASSERT_TRUE(big->IsPlaying());
    big->Update(0.0f, 0.0f);
    EXPECT_GE(big->GetTime(), 10.0f / 60.0f);
    EXPECT_LE(big->GetTime(), 20.0f / 60.0f);
}

TEST_F(StagePackageTest, AFailedDynamicObjectStopsTheBuild)
{
    Load(Spec({StageBuildRow("lamp_a", 0, 1, 0), Marker("mk", 1, 16.0f)}, {}, 1));
    m_params.package = &*m_package;
    qmgl::CHeightMapResource* resource = GiveTerrain(1);
    ASSERT_NE(resource, nullptr);
    // The group array and the entry block, then nothing.
    m_arena.FailAfter(2, 1000);
    m_stage->Initialize(m_params);
    m_arena.FailNext(0);
    EXPECT_EQ(m_stage->GetGroup(0).Count(), 2u);
    EXPECT_EQ(m_stage->Objects().GetDynamicCount(), 0u);
    EXPECT_EQ(m_stage->Objects().GetCollisionWorld(), nullptr) << "collision was never bound";
    EXPECT_EQ(EntryOfRow(1)->owner, nullptr) << "markers were never bound";
    EXPECT_EQ(m_stage->GetDrawObject(), nullptr);
    EXPECT_TRUE(m_stage->GetTerrainCollision()->IsEmpty());
    // What was built still works.
    m_stage->Activate();
    DrawLog log;
    m_stage->SubmitDraw(log);
    EXPECT_EQ(log.queued.size(), 1u);
    m_stage->Deactivate();
    resource->ReleaseReference();
}

TEST_F(StageBuildTest, CollisionRunsAndMarkersMakeObjectsWithSets)
{
    testsupport::CollisionFileSpec file = stagetest::OneSphereCollisionFile(1.0f);
    // Sorted names: "empty" (a row without instances), "gate" (two
    // instances), "ghost" (no row).
    const uint32_t empty = testsupport::AddCollisionName(&file, "empty");
    const uint32_t gate = testsupport::AddCollisionName(&file, "gate");
    const uint32_t ghost = testsupport::AddCollisionName(&file, "ghost");
    testsupport::AppendCollisionEntry(&file, empty, 0, 0, -1);
    testsupport::AppendCollisionEntry(&file, gate, 0, 0, -1);
    testsupport::AppendCollisionEntry(&file, gate, 0, 0, -1);
    testsupport::AppendCollisionEntry(&file, ghost, 0, 0, -1);
    const StageBuildImage bytes(testsupport::CollisionFileImage(file));
    Collision::CollisionData data(bytes.data(), bytes.size, nullptr);
    ASSERT_EQ(data.entryCount, 4u);

    SodSpec spec = Spec({StageBuildRow("empty", 0, 0, 0), StageBuildRow("gate", 0, 2, 0), Marker("mk16", 2, 16.0f),
                         Marker("mk7", 3, 7.0f)},
                        {}, 1);
    SodInstanceRow second = spec.instances[0];
    second.name = "gate_j";
    spec.instances.insert(spec.instances.begin() + 1, second);
    for (uint32_t i = 0; i < spec.instances.size(); ++i)
        spec.instances[i].entryIndex = i;
    spec.instances[2].modelRow = 2;
    spec.instances[3].modelRow = 3;
    Load(spec);
    m_params.collisionData = &data;
    m_stage->Initialize(m_params);

    StageObject* first = EntryOfRow(0)->owner;
    StageObject* other = EntryOfRow(1)->owner;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(first->collision->BodyCount(), 2u);
    EXPECT_EQ(other->collision->BodyCount(), 2u);
    ASSERT_NE(EntryOfRow(2)->owner, nullptr) << "marker kind 16";
    EXPECT_EQ(EntryOfRow(2)->owner->collision->Kind(), Stage::CollisionSet::kSingleMarkerKind);
    EXPECT_EQ(EntryOfRow(3)->owner, nullptr) << "marker kind 7";
    EXPECT_EQ(m_stage->Objects().GetDynamicCount(), 3u);

    m_stage->Activate();
    EXPECT_EQ(m_world->GetObjectCount(), 5u);
    m_stage->Deactivate();
    EXPECT_EQ(m_world->GetObjectCount(), 0u);
}

TEST_F(StageBuildTest, TerrainIsDrawnAndItsHeightMapGoesInAndOut)
{
    Load(Spec({StageBuildRow("tree", 0, 1, 0)}, {}, 1));
    qmgl::CHeightMapResource* resource = GiveTerrain(2);
    ASSERT_NE(resource, nullptr);
    m_stage->Initialize(m_params);
    ASSERT_FALSE(m_stage->GetTerrainCollision()->IsEmpty());

    m_stage->Activate();
    EXPECT_EQ(m_world->GetObjectCount(), 1u);
    DrawLog log;
    m_stage->SubmitDraw(log);
    ASSERT_EQ(log.terrain.size(), 1u);
    EXPECT_EQ(log.terrain[0], &m_terrain);
    m_stage->Deactivate();
    EXPECT_EQ(m_world->GetObjectCount(), 0u);
    m_stage.reset();
    resource->ReleaseReference();

    // Without terrain: nothing submitted, an empty set, and activation works.
    Load(Spec({StageBuildRow("tree", 0, 1, 0)}, {}, 1));
    m_params.terrain = nullptr;
    m_params.terrainHeightMap = Stage::StageHeightMapSource{};
    m_stage->Initialize(m_params);
    EXPECT_TRUE(m_stage->GetTerrainCollision()->IsEmpty());
    m_stage->Activate();
    DrawLog none;
    m_stage->SubmitDraw(none);
    EXPECT_TRUE(none.terrain.empty());
    m_stage->Deactivate();
}

// Kind bits (instance flags 0-6 = index word 24-30) route the models.
TEST_F(StageBuildTest, KindBitsRouteModelsToTheirLists)
{
    struct Case {
        const char* name;
        uint32_t flags;
        std::vector<uint32_t> lists;
    };
    const Case cases[] = {
        {"plain", 0, {0}},
        {"bit 26: list 1", 1u << 2, {1}},
        {"bit 29: list 2", 1u << 5, {2}},
        {"bits 26 and 29: list 1", (1u << 2) | (1u << 5), {1}},
        {"bit 28: also list 3", 1u << 4, {0, 3}},
        {"bit 25: also list 4", 1u << 1, {0, 4}},
        {"hidden", 1u << 3, {}},
    };
    std::vector<SodModelRow> rows;
    std::vector<uint32_t> flags;
    for (size_t i = 0; i < std::size(cases); ++i) {
        rows.push_back(StageBuildRow(cases[i].name, static_cast<int32_t>(i), static_cast<int32_t>(i + 1), static_cast<int32_t>(i)));
        flags.push_back(cases[i].flags);
    }
    m_models.resize(std::size(cases));
    Load(Spec(rows, flags, static_cast<int32_t>(std::size(cases))));
    m_stage->Initialize(m_params);
    DrawLog log;
    m_stage->SubmitDraw(log);
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::vector<uint32_t> lists;
        for (const auto& q : log.queued)
            if (q.second == &m_models[i])
                lists.push_back(q.first);
        EXPECT_EQ(lists, cases[i].lists) << cases[i].name;
    }

    // Hiding at run time removes the entry at the next draw; zero alpha too.
    Stage::StageObjectModel::SetVisible(EntryOfRow(0), false);
    Stage::StageObjectModel::SetVisible(EntryOfRow(6), true);
    StageObject* object = m_stage->Objects().CreateDynamicObject(EntryOfRow(1));
    ASSERT_NE(object, nullptr);
    object->alpha = 0.0f;
    DrawLog again;
    m_stage->SubmitDraw(again);
    for (const auto& q : again.queued) {
        EXPECT_NE(q.second, &m_models[0]);
        EXPECT_NE(q.second, &m_models[1]);
    }
    EXPECT_EQ(again.queued.size(), log.queued.size() - 2 + 1);
}

TEST_F(StageBuildTest, FarAndDetailDistancesCull)
{
    Load(Spec({StageBuildRow("at_far", 0, 1, 0), StageBuildRow("past_far", 1, 2, 1), StageBuildRow("tiny_near", 2, 3, 2),
               StageBuildRow("no_cull", 3, 4, 3)},
              {0, 0, 0, 1u << 6}, 4));
    m_stage->Initialize(m_params);
    m_stage->farDistance = 100.0f;
    m_stage->detailDistance = 60.0f;
    auto place = [&](int k, float z, float half) {
        m_models[k].min = Math::Vector4{-half, -half, z - half, 0.0f};
        m_models[k].max = Math::Vector4{half, half, z + half, 0.0f};
    };
    place(0, -100.0f, 10.0f);
    place(1, 100.5f, 1.0f);
    place(2, 50.0f, 0.01f);  // below the detail distance: no size test
    place(3, 5000.0f, 0.01f);
    DrawLog log;
    m_stage->SubmitDraw(log);
    std::vector<const void*> drawn;
    for (const auto& q : log.queued)
        drawn.push_back(q.second);
    EXPECT_EQ(drawn, (std::vector<const void*>{&m_models[0], &m_models[2], &m_models[3]}));

    // Past the detail distance the size test applies: 0.01 / 70 < 0.05.
    place(2, 70.0f, 0.01f);
    place(0, 80.0f, 10.0f);  // 17.3 / 80 passes
    DrawLog sized;
    m_stage->SubmitDraw(sized);
    drawn.clear();
    for (const auto& q : sized.queued)
        drawn.push_back(q.second);
    EXPECT_EQ(drawn, (std::vector<const void*>{&m_models[0], &m_models[3]}));

    // Distances of 0 take the frame's default far distance.
    m_stage->farDistance = 0.0f;
    m_stage->detailDistance = 0.0f;
    place(1, 150.0f, 1.0f);
    DrawLog defaults;
    defaults.defaultFar = 200.0f;
    m_stage->SubmitDraw(defaults);
    EXPECT_EQ(defaults.queued.size(), 4u);
}

}  // namespace
