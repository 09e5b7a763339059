// The stage-object rows on a live registry stage built from a stage object
// file: the motion by "row name.operand name", visibility, the switches
// that need an active stage, the placement by the record's y angle, keys
// that run past their instruction, and the facial value of an object
// without a model.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/stage/content_stage.h"
#include "game/stage/stage_factory_table.h"
#include "game/stage/stage_file_data.h"
#include "game/stage/model/stage_model_entry.h"
#include "game/stage/model/stage_model_node.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_object_table.h"
#include "game/story/story_data/data_manage.h"
#include "game/story/event_script/world_opcodes/opcodes_world.h"
#include "game/story/event_script/script_operands.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/model/model_object.h"
#include "game/stage/stage_collision_set.h"
#include "support/arena_scope.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_rig.h"
#include "support/recording_allocator.h"
#include "support/game/spd_writer.h"
#include "support/game/touch_object_motions_fixture.h"
#include "support/game/tree_stage_objects.h"

namespace {

namespace es = Game::Story::EventScript;
using testsupport::EventScriptAssembler;

constexpr Stage::StageID kRowRoom = 2820720;  // ROOMA_00: a plain row

const Stage::StageModelOperations kRowStageOps = [] {
    Stage::StageModelOperations ops;
    ops.update = [](qmgl::CModelObject*, float) {};
    ops.destroy = [](qmgl::CModelObject*, qmgl::IMemoryAllocator*) {};
    return ops;
}();

bool CreateRowStageModel(Stage::StageModelHolder* out, qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* model,
                         qmgl::CTextureSet*)
{
    out->allocator = allocator;
    out->model = reinterpret_cast<qmgl::CModelObject*>(model);
    out->operations = &kRowStageOps;
    return true;
}

uint32_t RunStageRow(uint32_t opcode, const std::vector<int32_t>& operands)
{
    testsupport::SingleInstruction instruction(static_cast<uint16_t>(opcode), operands);
    return instruction.Run();
}

// One content stage with one static object "tree_i" (key {3 << 27, 5,
// room}) with a motion object over a package holding "tree.open"; position
// record 0 at (7, 8, 9) turned 90 degrees about y.
class StageObjectOpcodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        Stage::InstallStageFactories();
        Stage::SetStageModelCreator(&CreateRowStageModel);
        Stage::ResetStageRegistry();
        testsupport::PrepareTreeStageObjects(&m_objects, &m_files, &m_pairs, &m_model);
        m_params.objectData = &m_objects;
        m_params.allocator = &m_arena;
        m_stage = dynamic_cast<Stage::ContentStage*>(Stage::CreateStage(kRowRoom, m_params));
        ASSERT_NE(m_stage, nullptr);
        m_records[0] = {0x80000000u, 0, m_key, "tree_i"};
        ASSERT_TRUE(m_stage->Content().Objects().SetRecords(1, m_records, 1));
        m_object =
            m_stage->Content().Objects().CreateStaticObject(&m_records[0], m_stage->Content().GetGroup(0).Entry(0));
        ASSERT_NE(m_object, nullptr);
        ASSERT_TRUE(m_stage->Content().Objects().CreateMotionObject(m_object, "tree", &m_motions.Package()));

        Game::Story::DataManage::GetInstance()->Reset();
        testsupport::SpdWriter file;
        file.Header().Positions({{10, {7.0f, 8.0f, 9.0f}, {0.0f, 1.5707964f, 0.0f}, 0}});
        ASSERT_TRUE(Game::Story::DataManage::GetInstance()->Parse(file.Bytes().data(), file.Bytes().size()));
    }
    void TearDown() override
    {
        Game::Story::DataManage::GetInstance()->Reset();
        Stage::DestroyAllStages();
        Stage::SetStageModelCreator(nullptr);
        Stage::RestoreGenericStageFactories();
    }
    // `before`, then the object's three-word key.
    std::vector<int32_t> Key(std::vector<int32_t> before) const
    {
        for (size_t i = 0; i < 3; ++i)
            before.push_back(static_cast<int32_t>(m_key[i]));
        return before;
    }
    bool Hidden() const { return (m_object->entry->indexWord & Stage::kEntryHiddenBit) != 0; }

    testsupport::ArenaScope m_arenas;
    testsupport::RecordingAllocator m_files;
    testsupport::RecordingAllocator m_arena;
    testsupport::TouchObjectMotions m_motions{{{"tree.open", 4.0f}}};
    Stage::StageObjectFileData m_objects{"RES:/stage/ROOMA_00/ROOMA_00.sod", &m_files};
    std::vector<Stage::StageModelResourcePair> m_pairs;
    int m_model = 0;
    Stage::StageCreateParams m_params;
    Stage::ContentStage* m_stage = nullptr;
    uint32_t m_key[8] = {3u << 27, 5u, kRowRoom};
    Stage::StageObjectRecord m_records[1] = {};
    Stage::StageObject* m_object = nullptr;
};

TEST_F(StageObjectOpcodesTest, MotionIsTheRowNameDotTheOperandName)
{
    std::vector<int32_t> operands = Key({30});
    for (int32_t word : EventScriptAssembler::ReversedString("shut"))
        operands.push_back(word);
    EXPECT_EQ(RunStageRow(es::kOpPlayStageObjectMotion, operands), es::kResultAdvance);
    EXPECT_FALSE(m_object->motion->IsPlaying()) << "no tree.shut";

    operands = Key({30});
    for (int32_t word : EventScriptAssembler::ReversedString("open"))
        operands.push_back(word);
    EXPECT_EQ(RunStageRow(es::kOpPlayStageObjectMotion, operands), es::kResultAdvance);
    EXPECT_TRUE(m_object->motion->IsPlaying());
    ASSERT_TRUE(m_object->motion->ApplyPending());
    EXPECT_NEAR(m_object->motion->GetTime(), 1.0f, 1e-5f) << "30 ticks: one second in";
    EXPECT_FLOAT_EQ(m_object->motion->GetSpeed(), 1.0f);
}

TEST_F(StageObjectOpcodesTest, VisibilityAndTheSwitchesOfAnActiveStage)
{
    EXPECT_EQ(RunStageRow(es::kOpSetStageObjectVisible, Key({0})), es::kResultAdvance);
    EXPECT_TRUE(Hidden());
    EXPECT_EQ(RunStageRow(es::kOpSetStageObjectVisible, Key({1})), es::kResultAdvance);
    EXPECT_FALSE(Hidden());

    ASSERT_FALSE(m_stage->IsActive());
    EXPECT_EQ(RunStageRow(es::kOpDisableStageObject, Key({})), es::kResultAdvance);
    EXPECT_FALSE(Hidden()) << "an inactive stage is left alone";
    const bool activeBefore = (m_object->flags & Stage::StageObject::kActive) != 0;
    EXPECT_EQ(RunStageRow(es::kOpEnableStageObject, Key({})), es::kResultAdvance);
    EXPECT_EQ((m_object->flags & Stage::StageObject::kActive) != 0, activeBefore);

    ASSERT_TRUE(Stage::ActivateStage(m_stage));
    EXPECT_EQ(RunStageRow(es::kOpDisableStageObject, Key({})), es::kResultAdvance);
    EXPECT_TRUE(Hidden());
    EXPECT_EQ(m_object->flags & Stage::StageObject::kActive, 0u);
    EXPECT_EQ(RunStageRow(es::kOpEnableStageObject, Key({})), es::kResultAdvance);
    EXPECT_FALSE(Hidden());
    EXPECT_NE(m_object->flags & Stage::StageObject::kActive, 0u);
}

// 160 on an active stage puts the shapes of an object without bodies into
// the stage's world; 161 takes them out again.
TEST_F(StageObjectOpcodesTest, SwitchesAddAndRemoveTheObjectsShapes)
{
    testsupport::RecordingAllocator collisionArena;
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::Create(&collisionArena, 4, nullptr, 64, 0, nullptr);
    ASSERT_NE(system, nullptr);
    qmgl::S_COLLISION_WORLD_DESC desc;
    qmgl::CCollisionWorld* world = system->CreateWorld(0, &desc);
    ASSERT_NE(world, nullptr);
    Stage::StageObjectTable& table = m_stage->Content().Objects();
    table.SetCollisionSource(nullptr, world, system);
    Stage::StageMarkerRecord marker{};
    marker.size[0] = marker.size[1] = marker.size[2] = 1.0f;
    ASSERT_TRUE(table.AttachMarkerCollision(m_object, &marker));
    ASSERT_TRUE(Stage::ActivateStage(m_stage));
    table.DeactivateObject(m_object);
    const uint64_t before = world->GetObjectCount();

    EXPECT_EQ(RunStageRow(es::kOpEnableStageObject, Key({})), es::kResultAdvance);
    EXPECT_EQ(world->GetObjectCount(), before + 1);
    EXPECT_NE(m_object->flags & Stage::StageObject::kCollisionInWorld, 0u);
    EXPECT_EQ(RunStageRow(es::kOpEnableStageObject, Key({})), es::kResultAdvance);
    EXPECT_EQ(world->GetObjectCount(), before + 1) << "an object with bodies is only shown";
    EXPECT_EQ(RunStageRow(es::kOpDisableStageObject, Key({})), es::kResultAdvance);
    EXPECT_EQ(world->GetObjectCount(), before);
    EXPECT_TRUE(Hidden());

    Stage::DeactivateStage(m_stage);
    table.SetCollisionSource(nullptr, nullptr, nullptr);
    world->Clear();
    world->ReleaseReference();
    system->ReleaseReference();
}

// 162 turns by p's y angle (rows (cos, 0, -sin), (0, 1, 0), (sin, 0, cos))
// and moves to p's position; without the record it waits.
TEST_F(StageObjectOpcodesTest, PlacementTakesThePositionAndTheYAngle)
{
    EXPECT_EQ(RunStageRow(es::kOpPlaceStageObject, Key({4})), es::kResultRetryLoad);
    EXPECT_EQ(RunStageRow(es::kOpPlaceStageObject, Key({0})), es::kResultAdvance);
    const Math::Matrix44& m = m_object->matrix;
    EXPECT_FLOAT_EQ(m.r[3].x, 7.0f);
    EXPECT_FLOAT_EQ(m.r[3].y, 8.0f);
    EXPECT_FLOAT_EQ(m.r[3].z, 9.0f);
    EXPECT_NEAR(m.r[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(m.r[0].z, -1.0f, 1e-6f);
    EXPECT_NEAR(m.r[1].y, 1.0f, 1e-6f);
    EXPECT_NEAR(m.r[2].x, 1.0f, 1e-6f);
}

// A key that counts more words than the instruction holds names nothing;
// a key of no stage finds nothing either.
TEST_F(StageObjectOpcodesTest, KeysPastTheInstructionOrOfNoStageDoNothing)
{
    std::vector<int32_t> longKey = {0};
    longKey.push_back(static_cast<int32_t>(9u << 27));  // nine words, two follow
    longKey.push_back(5);
    longKey.push_back(static_cast<int32_t>(kRowRoom));
    EXPECT_EQ(RunStageRow(es::kOpSetStageObjectVisible, longKey), es::kResultAdvance);
    EXPECT_FALSE(Hidden());
    EXPECT_EQ(RunStageRow(es::kOpSetStageObjectVisible, {0, static_cast<int32_t>(3u << 27), 5, 12345}),
              es::kResultAdvance);
    EXPECT_FALSE(Hidden());
    EXPECT_EQ(RunStageRow(es::kOpPlaceStageObject, {0, static_cast<int32_t>(3u << 27), 5, 12345}), es::kResultAdvance);
    EXPECT_FLOAT_EQ(m_object->matrix.r[3].x, 0.0f) << "unmoved";
}

// A model that is no factory model reports no kind, and nothing is
// written; a marker entry has no model at all.
TEST_F(StageObjectOpcodesTest, FacialValueNeedsAModelThatReportsItsKind)
{
    qmgl::CModelObject plain;
    qmgl::CModelObject* own = m_object->entry->model.model;
    m_object->entry->model.model = &plain;
    EXPECT_EQ(RunStageRow(es::kOpSetStageObjectFacialValue, Key({EventScriptAssembler::Fixed(0.5)})),
              es::kResultAdvance);
    m_object->entry->indexWord |= Stage::kEntryMarkerBit;
    EXPECT_EQ(RunStageRow(es::kOpSetStageObjectFacialValue, Key({EventScriptAssembler::Fixed(0.5)})),
              es::kResultAdvance);
    m_object->entry->indexWord &= ~Stage::kEntryMarkerBit;
    m_object->entry->model.model = own;
}

}  // namespace
