#include "rtm/rtm_stage_motion_timeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/stage/content_stage.h"
#include "game/stage/stage_factory_table.h"
#include "game/stage/stage_file_data.h"
#include "game/stage/model/stage_model_entry.h"
#include "game/stage/model/stage_model_node.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_object_table.h"
#include "rtm/rtm_motion_pack_resource.h"
#include "support/arena_scope.h"
#include "support/file/file_image.h"
#include "support/model/g1a_writer.h"
#include "support/recording_allocator.h"
#include "support/rtm/rtm_event_writer.h"
#include "support/game/sod_writer.h"
#include "support/game/tree_stage_objects.h"

namespace {

constexpr Stage::StageID kMotionRoom = 2820720;  // ROOMA_00: a plain row

const Stage::StageModelOperations kMotionStageOps = [] {
    Stage::StageModelOperations ops;
    ops.update = [](qmgl::CModelObject*, float) {};
    ops.destroy = [](qmgl::CModelObject*, qmgl::IMemoryAllocator*) {};
    return ops;
}();

bool CreateMotionStageModel(Stage::StageModelHolder* out, qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* model,
                            qmgl::CTextureSet*)
{
    out->allocator = allocator;
    out->model = reinterpret_cast<qmgl::CModelObject*>(model);
    out->operations = &kMotionStageOps;
    return true;
}

// One content stage with one static object "tree_i" (key {3 << 27, 5,
// room}) that has a motion object; a pack of one motion; curves 0 (0.002)
// and 1 (0).
class RtmStageMotionTimelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        Stage::InstallStageFactories();
        Stage::SetStageModelCreator(&CreateMotionStageModel);
        Stage::ResetStageRegistry();
        testsupport::PrepareTreeStageObjects(&m_objects, &m_files, &m_pairs, &m_model);
        m_params.objectData = &m_objects;
        m_params.allocator = &m_arena;
        m_stage = dynamic_cast<Stage::ContentStage*>(Stage::CreateStage(kMotionRoom, m_params));
        ASSERT_NE(m_stage, nullptr);
        m_records[0] = {0x80000000u, 0, m_key, "tree_i"};
        ASSERT_TRUE(m_stage->Content().Objects().SetRecords(1, m_records, 1));
        m_object = m_stage->Content().Objects().CreateStaticObject(&m_records[0], m_stage->Content().GetGroup(0).Entry(0));
        ASSERT_NE(m_object, nullptr);
        ASSERT_TRUE(m_stage->Content().Objects().CreateMotionObject(m_object, "tree", nullptr));

        testsupport::G1ASpec g1a;
        g1a.groups = {{testsupport::G1AEntrySpec{0, {0, {testsupport::ConstantCurve(1.0f)}}}}};
        testsupport::GiveImage(&m_pack, &m_files, testsupport::BuildRtmMotionPack({testsupport::BuildG1A(g1a).bytes}).bytes);
        m_pack.Parse();
        ASSERT_NE(m_pack.GetMotion(0), nullptr);

        m_curveBlock = testsupport::BuildRtmCurveBlock(
            {testsupport::RtmCurveSpec{{}, 0.002f}, testsupport::RtmCurveSpec{{}, 0.0f}});
        ASSERT_TRUE(m_curves.Load(m_curveBlock.data(), m_curveBlock.size()));
    }
    void TearDown() override
    {
        m_timeline.Release();
        Stage::DestroyAllStages();
        Stage::SetStageModelCreator(nullptr);
        Stage::RestoreGenericStageFactories();
    }

    void LoadKeys(std::vector<testsupport::RtmStageMotionKeySpec> keys)
    {
        testsupport::RtmStageMotionTrackSpec track;
        std::memcpy(track.objectKey.data(), m_key, sizeof m_key);
        track.keys = std::move(keys);
        testsupport::RtmEventBodySpec spec;
        spec.stageMotions = {track};
        m_body = testsupport::BuildRtmEventBody(spec);
        Rtm::RtmEventBody body;
        ASSERT_TRUE(body.Open(m_body.bytes.data(), m_body.bytes.size()));
        m_timeline.Load(body, 0, &m_pack);
        m_timeline.SetCurveTable(&m_curves);
    }
    bool Hidden() const { return (m_object->entry->indexWord & Stage::kEntryHiddenBit) != 0; }

    testsupport::ArenaScope m_arenas;
    testsupport::RecordingAllocator m_files;
    testsupport::RecordingAllocator m_arena;
    testsupport::RecordingAllocator m_motions;
    Stage::StageObjectFileData m_objects{"RES:/stage/ROOMA_00/ROOMA_00.sod", &m_files};
    std::vector<Stage::StageModelResourcePair> m_pairs;
    int m_model = 0;
    Stage::StageCreateParams m_params;
    Stage::ContentStage* m_stage = nullptr;
    uint32_t m_key[8] = {3u << 27, 5u, kMotionRoom};
    Stage::StageObjectRecord m_records[1] = {};
    Stage::StageObject* m_object = nullptr;
    Rtm::RtmMotionPackResource m_pack{"RES:/rtm/EV/EV_Motion.motpack", &m_motions};
    std::vector<uint8_t> m_curveBlock;
    Rtm::RtmCurveTable m_curves{&m_motions};
    testsupport::RtmTableFile m_body;
    Rtm::RtmStageMotionTimeline m_timeline{nullptr};
};

testsupport::RtmStageMotionKeySpec MotionKey(float start, float length, int32_t motion, std::array<uint16_t, 3> curves)
{
    testsupport::RtmStageMotionKeySpec key;
    key.start = start;
    key.length = length;
    key.motion = motion;
    key.curves = curves;
    return key;
}

TEST_F(RtmStageMotionTimelineTest, KeyStartsItsMotionAndCurvesHideTheObjectWhileItCovers)
{
    ASSERT_NO_FATAL_FAILURE(LoadKeys({MotionKey(10.0f, 20.0f, 0, {1, 0, 1})}));
    m_timeline.Update(5.0f, 0.5f);
    EXPECT_FALSE(Hidden());
    EXPECT_EQ(m_object->motion->GetMotion(), nullptr);
    m_timeline.Update(9.5f, 0.5f);
    EXPECT_EQ(m_object->motion->GetMotion(), m_pack.GetMotion(0)) << "started in the window that holds frame 10";
    EXPECT_TRUE(Hidden());
    m_timeline.Update(20.0f, 0.5f);
    EXPECT_TRUE(Hidden());
    EXPECT_FLOAT_EQ(m_timeline.GetCurveValues()[1], 0.002f);
    m_timeline.Update(30.0f, 0.5f);
    EXPECT_FALSE(Hidden()) << "past the key";
    m_timeline.Update(20.0f, 0.5f);
    ASSERT_TRUE(Hidden());
    m_timeline.Release();
    EXPECT_FALSE(Hidden()) << "released: visible again";
}

// A motion index outside the pack starts nothing (it was not checked
// against the pack's count before); a negative one neither; the curves
// still drive the visibility, and curves the table lacks keep it visible.
TEST_F(RtmStageMotionTimelineTest, MotionsOutsideThePackStartNothingButCurvesStillCount)
{
    ASSERT_NO_FATAL_FAILURE(LoadKeys({MotionKey(0.0f, 20.0f, -1, {0, 1, 1}), MotionKey(0.0f, 20.0f, 1, {1, 1, 1}),
                                      MotionKey(40.0f, 20.0f, 7, {9, 9, 9})}));
    m_timeline.Update(-0.5f, 0.5f);
    EXPECT_EQ(m_object->motion->GetMotion(), nullptr);
    EXPECT_TRUE(Hidden());
    m_timeline.Update(39.5f, 0.5f);
    EXPECT_EQ(m_object->motion->GetMotion(), nullptr);
    EXPECT_FALSE(Hidden());
}

}  // namespace
