// Stage model objects over the game's model factory: made from model data,
// driven through the factory's control table, destroyed back to their
// allocator.
#include "game/stage/stage_model_objects.h"

#include <gtest/gtest.h>

#include "graphics/model/game_model_object.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/arena_scope.h"
#include "support/model/g1m_model_fixture.h"
#include "support/recording_allocator.h"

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

}  // namespace
