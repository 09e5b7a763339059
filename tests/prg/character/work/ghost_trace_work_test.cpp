// A fleeing ghost's trace: drawn by default, then one record per draw with
// the offset carried by joint 2 and the colour faded with the character.
#include "character/work/ghost_trace_work.h"

#include <gtest/gtest.h>

#include "character/character_draw.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/core/math/matrix_ops.h"
#include "prg/character/recording_model.h"
#include "support/arena_scope.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;

TEST(GhostTraceWork, TheRecordCarriesTheOffsetByJointTwoAndTheFadedColourEvenAtZero)
{
    testsupport::ArenaScope arenas;
    CharacterManager::Initialize();
    CharacterObject* c = CharacterManager::CreateCharacter(30, 1, 0);
    ASSERT_NE(c, nullptr);
    testsupport::RecordingSkeleton skeleton;
    skeleton.SetJoints({2});
    skeleton.joints[2] = Math::MatrixRotationY(1.5707964f);
    skeleton.joints[2].r[3] = Math::Vector4{10.0f, 20.0f, 30.0f, 1.0f};
    c->model = skeleton.Model();
    c->modelOps = &testsupport::RecordingSkeletonOperations();
    Character::GhostTraceWork work;
    work.traceOffset = Math::Vector4{1.0f, 2.0f, 3.0f, 9.0f};
    work.traceColour = Math::Vector4{0.5f, 0.25f, 1.0f, 0.8f};
    work.traceParameters[2] = Math::Vector4{7.0f, 0.0f, 0.0f, 0.0f};
    c->work = &work;  // no arena: the test keeps it

    struct Case {
        float transparency;
        float opacity;
    };
    const Case cases[] = {{1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}};
    Graphics::RenderFrame frame;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.transparency);
        c->transparency = k.transparency;
        Character::DrawCharacter(c, &frame);
        ASSERT_FALSE(frame.ghostTraceQueue.empty()) << "appended even when faded out";
        const Graphics::GhostTraceRecord& r = frame.ghostTraceQueue.back();
        // (1, 2, 3, 1) by a quarter turn about y, then moved by (10, 20, 30).
        EXPECT_NEAR(r.point.x, 10.0f + 3.0f, 1e-5f);
        EXPECT_NEAR(r.point.y, 22.0f, 1e-5f);
        EXPECT_NEAR(r.point.z, 30.0f - 1.0f, 1e-5f);
        EXPECT_NEAR(r.point.w, 1.0f, 1e-6f);
        EXPECT_FLOAT_EQ(r.colour.x, 0.5f * k.opacity);
        EXPECT_FLOAT_EQ(r.colour.w, 0.8f * k.opacity);
        EXPECT_EQ(r.parameters[2].x, 7.0f);
    }
    EXPECT_EQ(frame.ghostTraceQueue.size(), 3u);
    frame.Reset();
    EXPECT_TRUE(frame.ghostTraceQueue.empty());
    c->work = nullptr;
    c->model = nullptr;
    CharacterManager::Shutdown();
}

}  // namespace
