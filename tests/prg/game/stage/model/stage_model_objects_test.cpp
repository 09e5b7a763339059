// Stage model objects over the game's model factory: made from model data,
// driven through the factory's control table, posed by their motion,
// destroyed back to their allocator.
#include "game/stage/model/stage_model_objects.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/model/game_model_object.h"
#include "graphics/model/model_operation_table.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/arena_scope.h"
#include "support/model/g1a_writer.h"
#include "support/model/g1m_model_fixture.h"
#include "support/model/g1m_writer.h"
#include "support/recording_allocator.h"
#include "support/setup_queue_scope.h"

namespace {

TEST(StageModelObjectsTest, ObjectsAreMadeDrivenAndFreed)
{
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator files;
    testsupport::RecordingAllocator arena;
    qmgl::CG1MModel* data = testsupport::LoadModelImage(testsupport::JointModelFile(2), &files);
    ASSERT_NE(data, nullptr);
    {
        Stage::StageModelHolder holder;
        EXPECT_FALSE(Stage::CreateStageModelObject(&holder, &arena, nullptr, nullptr));
        EXPECT_EQ(holder.model, nullptr);
        arena.FailNext(1);
        EXPECT_FALSE(Stage::CreateStageModelObject(&holder, &arena, data, nullptr)) << "no room";
        EXPECT_EQ(arena.LiveCount(), 0);

        ASSERT_TRUE(Stage::CreateStageModelObject(&holder, &arena, data, nullptr));
        ASSERT_NE(holder.model, nullptr);
        EXPECT_EQ(holder.allocator, &arena);
        const Stage::StageModelOperations& ops = *holder.operations;
        EXPECT_EQ(&ops, &Stage::GetStageModelObjectOperations());
        EXPECT_EQ(ops.frameModel(holder.model), holder.model);

        const Math::Matrix44 world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}};
        ops.update(holder.model, 0.0f);
        ops.setWorldMatrix(holder.model, world);
        Math::Matrix44 joint{};
        ASSERT_TRUE(ops.getJointMatrix(holder.model, 0, &joint));
        Math::Vector4 min;
        Math::Vector4 max;
        ops.getBounds(holder.model, &min, &max);
        EXPECT_LE(min.x, max.x);
        EXPECT_LE(min.y, max.y);
        EXPECT_LE(min.z, max.z);

        ops.destroy(holder.model, holder.allocator);
        EXPECT_EQ(arena.LiveCount(), 0) << "the object went back to its allocator";
    }
    data->ReleaseReference();
}

// A stage goes with its zone mid-scene, while the frames in flight may
// still name its models: a destroyed object stays until the render side's
// passes have passed them, then goes on the update side.
TEST(StageModelObjectsTest, ADestroyedObjectOutlivesTheFramesInFlight)
{
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator files;
    testsupport::RecordingAllocator arena;
    qmgl::CG1MModel* data = testsupport::LoadModelImage(testsupport::JointModelFile(2), &files);
    ASSERT_NE(data, nullptr);
    {
        const testsupport::SetupQueueScope scope(arenas.Context());
        System::ResourceSetupQueue* queue = scope.Get();
        ASSERT_NE(queue, nullptr);
        Stage::StageModelHolder holder;
        ASSERT_TRUE(Stage::CreateStageModelObject(&holder, &arena, data, nullptr));
        const int64_t held = arena.LiveCount();
        holder.operations->destroy(holder.model, holder.allocator);
        testsupport::ExpectHeldThroughTheFramesInFlight(queue, [&arena] { return arena.LiveCount(); }, held);
        EXPECT_EQ(arena.LiveCount(), 0) << "the object went back to its allocator";
    }
    data->ReleaseReference();
}

// A placed object's motion poses its joints and the placement carries them:
// the motion's operations reach the model, and placing it keeps the pose.
TEST(StageModelObjectsTest, AMotionPosesTheJointsUnderThePlacement)
{
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator files;
    testsupport::RecordingAllocator arena;
    testsupport::G1MSkeletonSpec skeleton;
    skeleton.ids = {0};
    skeleton.joints.resize(1);
    skeleton.extra = {0};  // one chain: the joint's world matrix is reached
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    qmgl::CG1MModel* data = testsupport::LoadModelImage(writer.Build(), &files);
    ASSERT_NE(data, nullptr);
    // Joint 0 moved 30 along -z (Euler rotation, then translation).
    testsupport::G1ASpec clip;
    const testsupport::G1ACurveSpec still = testsupport::ConstantCurve(0.0f);
    const testsupport::G1ACurveSpec back = testsupport::ConstantCurve(-30.0f);
    clip.groups = {{testsupport::G1AEntrySpec{0, {3, {still, still, still, still, still, back}}}}};
    const std::vector<uint8_t> bytes = testsupport::BuildG1A(clip).bytes;
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    qmgl::CG1AAnimation* motion = qmgl::LoadG1AAnimation(&stream, &files);
    ASSERT_NE(motion, nullptr);
    {
        Stage::StageModelHolder holder;
        ASSERT_TRUE(Stage::CreateStageModelObject(&holder, &arena, data, nullptr));
        const Stage::StageModelOperations& ops = *holder.operations;
        ASSERT_NE(ops.motion, nullptr);
        ASSERT_NE(ops.motion->setMotion, nullptr);
        const Math::Matrix44 world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}};
        // A frame as the object table runs it: the bind pose, the motion, the placement.
        for (int frame = 0; frame < 2; ++frame) {
            if (ops.prepareFrame != nullptr)
                ops.prepareFrame(holder.model);
            ops.motion->setMotion(holder.model, motion, 0.5f);
            ops.setWorldMatrix(holder.model, world);
            Math::Matrix44 joint{};
            ASSERT_TRUE(ops.getJointMatrix(holder.model, 0, &joint));
            EXPECT_NEAR(joint.r[3].x, 5.0f, 1e-4f) << frame;
            EXPECT_NEAR(joint.r[3].z, 7.0f - 30.0f, 1e-4f) << "posed, frame " << frame;
        }
        // Without the motion the next frame stands in the bind pose again.
        ops.prepareFrame(holder.model);
        ops.setWorldMatrix(holder.model, world);
        Math::Matrix44 joint{};
        ASSERT_TRUE(ops.getJointMatrix(holder.model, 0, &joint));
        EXPECT_NEAR(joint.r[3].z, 7.0f, 1e-4f);
        ops.destroy(holder.model, holder.allocator);
    }
    motion->ReleaseReference();
    data->ReleaseReference();
}

}  // namespace
