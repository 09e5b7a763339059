#include "game/stage/content_stage.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/frame/render_frame.h"
#include "game/stage/stage_factory_table.h"
#include "game/stage/stage_file_data.h"
#include "game/stage/model/stage_model_node.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_object_table.h"
#include "support/arena_scope.h"
#include "support/file/file_image.h"
#include "support/recording_allocator.h"
#include "support/game/sod_writer.h"
#include "support/game/tree_stage_objects.h"

namespace {

constexpr Stage::StageID kRoomA = 2820720;  // ROOMA_00: a plain row
constexpr Stage::StageID kJyukaA = 2720012;  // JYUKA_00: distances 3500 / 2500 / 5000

// A stand-in model: the stage only hands its address to the operations.
struct FakeModel {
    int updates = 0;
    int destroyed = 0;
    float lastDt = -1.0f;
};

FakeModel* AsFake(qmgl::CModelObject* model)
{
    return reinterpret_cast<FakeModel*>(model);
}

const Stage::StageModelOperations kFakeOps = [] {
    Stage::StageModelOperations ops;
    ops.update = [](qmgl::CModelObject* m, float dt) {
        ++AsFake(m)->updates;
        AsFake(m)->lastDt = dt;
    };
    ops.destroy = [](qmgl::CModelObject* m, qmgl::IMemoryAllocator*) { ++AsFake(m)->destroyed; };
    return ops;
}();

bool CreateFake(Stage::StageModelHolder* out, qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* model,
                qmgl::CTextureSet*)
{
    out->allocator = allocator;
    out->model = reinterpret_cast<qmgl::CModelObject*>(model);
    out->operations = &kFakeOps;
    return true;
}

class ContentStageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        Stage::InstallStageFactories();
        Stage::SetStageModelCreator(&CreateFake);
        Stage::ResetStageRegistry();
        // One model row with one instance: not culled (bit 30), also the
        // plain list (bit 25).
        testsupport::PrepareTreeStageObjects(&m_objects, &m_files, &m_pairs, &m_model);
        m_params.objectData = &m_objects;
        m_params.allocator = &m_arena;
    }
    void TearDown() override
    {
        Stage::DestroyAllStages();
        Stage::SetStageModelCreator(nullptr);
        Stage::SetPlainStageBuilder(nullptr);
        Stage::RestoreGenericStageFactories();
        EXPECT_EQ(m_arena.LiveCount(), 0) << "a stage kept stage-arena memory";
    }

    testsupport::ArenaScope m_arenas;
    testsupport::RecordingAllocator m_files;
    testsupport::RecordingAllocator m_arena;
    Stage::StageObjectFileData m_objects{"RES:/stage/ROOMA_00/ROOMA_00.sod", &m_files};
    std::vector<Stage::StageModelResourcePair> m_pairs;
    FakeModel m_model;
    Stage::StageCreateParams m_params;
};

TEST_F(ContentStageTest, PlainStagesAreBuiltInTheArenaFromTheirFilesAndFreedThere)
{
    Stage::StageBase* base = Stage::CreateStage(kRoomA, m_params);
    auto* stage = dynamic_cast<Stage::ContentStage*>(base);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->GetArena(), &m_arena);
    EXPECT_GT(m_arena.LiveCount(), 0);
    ASSERT_EQ(stage->Content().GetGroupCount(), 1u);
    EXPECT_EQ(AsFake(stage->Content().GetGroup(0).Entry(0)->model.model), &m_model);
    EXPECT_EQ(stage->Content().farDistance, 0.0f);
    EXPECT_EQ(stage->Content().detailDistance, 0.0f);
    EXPECT_EQ(stage->Content().sizeFactor, 5000.0f);

    // Updates reach active stages only.
    const int built = m_model.updates;
    Stage::UpdateAllStages(0.25f);
    EXPECT_EQ(m_model.updates, built);
    ASSERT_TRUE(Stage::ActivateStage(stage));
    Stage::UpdateAllStages(0.25f);
    EXPECT_EQ(m_model.updates, built + 1);
    EXPECT_EQ(m_model.lastDt, 0.25f);

    Stage::DestroyStage(stage);
    EXPECT_EQ(m_model.destroyed, 1);
    EXPECT_EQ(m_arena.LiveCount(), 0);
    EXPECT_EQ(Stage::GetStage(kRoomA), nullptr);
}

TEST_F(ContentStageTest, TheRowGivesTheDrawDistances)
{
    auto* stage = dynamic_cast<Stage::ContentStage*>(Stage::CreateStage(kJyukaA, m_params));
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->Content().farDistance, 3500.0f);
    EXPECT_EQ(stage->Content().detailDistance, 2500.0f);
    EXPECT_EQ(stage->Content().sizeFactor, 5000.0f);
}

TEST_F(ContentStageTest, NoArenaOrAFullOneMakesNoStageAndLeavesNoEntry)
{
    m_params.allocator = nullptr;
    EXPECT_EQ(Stage::CreateStage(kRoomA, m_params), nullptr);
    m_params.allocator = &m_arena;
    m_arena.FailNext(1);
    EXPECT_EQ(Stage::CreateStage(kRoomA, m_params), nullptr);
    EXPECT_EQ(Stage::GetStageCount(), 0u);
    EXPECT_NE(Stage::CreateStage(kRoomA, m_params), nullptr) << "a later try with room succeeds";
}

// The searches walk the stages in id order and see only stages with an
// object for the record.
TEST_F(ContentStageTest, ObjectSearchesFindTheFirstStageInIdOrder)
{
    const uint32_t key[3] = {3u << 27, 5u, kRoomA};
    const uint32_t other[3] = {3u << 27, 6u, kRoomA};
    const Stage::StageObjectRecord records[2] = {{0x80000000u, 0, key, "tree_i"}, {0x80000000u, 0, other, "gone"}};
    // Both stages hold the records; only JYUKA_00 (the lower id) has an
    // object, for "tree_i".
    auto* jyuka = dynamic_cast<Stage::ContentStage*>(Stage::CreateStage(kJyukaA, m_params));
    m_params.objectData = nullptr;
    auto* roomA = dynamic_cast<Stage::ContentStage*>(Stage::CreateStage(kRoomA, m_params));
    ASSERT_NE(jyuka, nullptr);
    ASSERT_NE(roomA, nullptr);
    ASSERT_LT(kJyukaA, kRoomA);
    ASSERT_TRUE(roomA->Content().Objects().SetRecords(1, records, 2));
    ASSERT_TRUE(jyuka->Content().Objects().SetRecords(2, records, 2));
    Stage::StageObject* tree = jyuka->Content().Objects().CreateStaticObject(&records[0], jyuka->Content().GetGroup(0).Entry(0));
    ASSERT_NE(tree, nullptr);

    Stage::StageBase* found = nullptr;
    EXPECT_EQ(Stage::FindStageObjectInAnyStage(&records[0], &found), tree);
    EXPECT_EQ(found, jyuka);
    EXPECT_EQ(Stage::FindStageObjectByKey(key), tree);
    found = nullptr;
    EXPECT_EQ(Stage::FindStageObjectRecordByKey(other, &found), &records[1]);
    EXPECT_EQ(found, jyuka) << "the first stage in id order that holds the key";
    found = roomA;
    EXPECT_EQ(Stage::FindStageObjectByKey(other, &found), nullptr) << "no stage has an object for it";
    EXPECT_EQ(found, roomA) << "left alone when nothing is found";
    const uint32_t absent[3] = {3u << 27, 9u, kRoomA};
    EXPECT_EQ(Stage::FindStageObjectRecordByKey(absent), nullptr);
    EXPECT_EQ(Stage::FindStageObjectInAnyStage(nullptr), nullptr);

    Stage::DestroyAllStages();
    EXPECT_EQ(Stage::FindStageObjectRecordByKey(key), nullptr) << "no registry, nothing found";
}

// The frame record as the stage's draw target: the main camera's view and
// far plane; the plain list is the stage shadow queue.
TEST(FrameStageDrawTarget, ReadsTheMainCameraAndAppendsThePlainList)
{
    testsupport::ArenaScope arenas;
    Graphics::RenderFrame frame;
    frame.mainCamera.farPlane = 750.0f;
    frame.mainCamera.view.r[3].z = -4.0f;
    Stage::FrameStageDrawTarget target(frame);
    EXPECT_EQ(target.GetDefaultFarDistance(), 750.0f);
    EXPECT_EQ(target.GetViewMatrix().r[3].z, -4.0f);
    FakeModel model;
    target.AppendStageModel(reinterpret_cast<qmgl::CModelObject*>(&model));
    target.AppendStageModel(nullptr);
    ASSERT_EQ(frame.modelQueues[Graphics::kStageShadowQueue].size(), 1u);
    EXPECT_EQ(frame.modelQueues[Graphics::kStageShadowQueue][0], reinterpret_cast<qmgl::CModelObject*>(&model));
    frame.Reset();
}

}  // namespace
