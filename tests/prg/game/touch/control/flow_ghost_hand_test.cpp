// The helper's placement on a player with a skeleton: the joint chain is
// sampled ahead in the player's motion, and missing joints cut it short.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "prg/character/recording_model.h"
#include "character/character_manager.h"
#include "game/touch/control/touch_control.h"
#include "game/touch/touchmode_manager.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/model_object.h"
#include "support/model/g1m_model_fixture.h"
#include "support/recording_allocator.h"
#include "support/game/touch_rig.h"

namespace {

using namespace Game::Touchmode;

constexpr float kSin45 = 0.70710677f;

// Joint 0 turns a quarter about y and walks along x at 100 a second; the
// rest of the chain climbs 1 each, and 18 and 20 step out along z, so the
// parent's turn shows in where they end up.
bool ChainSampler(const Animation::Motion*, const void*, float time, int32_t jointId, int32_t, int32_t,
                  Character::JointSample* out)
{
    out->rotation = Math::Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
    out->translation = Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    if (jointId == 0) {
        out->rotation = Math::Quaternion{0.0f, kSin45, 0.0f, kSin45};
        out->translation = Math::Vector4{100.0f * time, 0.0f, 0.0f, 0.0f};
    } else if (jointId == 18) {
        out->translation = Math::Vector4{0.0f, 0.0f, 20.0f, 0.0f};
    } else if (jointId == 20) {
        out->translation = Math::Vector4{0.0f, 0.0f, 3.0f, 0.0f};
    }
    return true;
}

// A model whose id table maps each id of `ids` to a joint of its own.
std::vector<uint8_t> SkeletonFile(const std::vector<int16_t>& ids)
{
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    testsupport::G1MSkeletonSpec skeleton;
    skeleton.ids.assign(21, -1);
    for (size_t i = 0; i < ids.size(); ++i)
        skeleton.ids[static_cast<size_t>(ids[i])] = static_cast<int16_t>(i);
    skeleton.joints.resize(ids.size());
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    return writer.Build();
}

class HelperOnSkeletonTest : public testsupport::TouchRig {};

TEST_F(HelperOnSkeletonTest, TheHelperIsAimedAtTheChainsEndAheadInThePlayersMotion)
{
    ASSERT_NE(MakePlayer(), nullptr);
    int scene = 0;
    ASSERT_TRUE(TouchmodeManager::GetInstance()->CreateRunner(&scene));
    TouchRunner* runner = TouchmodeManager::GetInstance()->GetRunner();
    Character::CharacterObject::SetModelMatrix(
        player, Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, true);
    testsupport::TestMotion motion(10.0f, 0);
    player->motion.SetJointSampler(&ChainSampler);

    // Where a z step under joint 0's quarter turn lands.
    Math::Matrix44 turn;
    Math::MatrixFromQuaternion(&turn, Math::Quaternion{0.0f, kSin45, 0.0f, kSin45});
    const std::vector<int16_t> all = {0, 1, 2, 9, 10, 14, 16, 18, 20};
    struct Case {
        const char* what;
        std::vector<int16_t> ids;
        float time;
        float stepOut;  // z steps of 18 and 20 under the turn
        float climb;    // joints 1-16 climb 1 each
        float walk;     // joint 0's x at the sampled time
    };
    const Case cases[] = {
        {"all joints, 1.8333335 s ahead", all, 2.0f, 23.0f, 6.0f, 100.0f * (2.0f + 1.8333335f)},
        {"1 s left: the motion's end", all, 9.0f, 23.0f, 6.0f, 1000.0f},
        {"without 18: joint 16", {0, 1, 2, 9, 10, 14, 16, 20}, 2.0f, 0.0f, 6.0f, 383.33335f},
        {"without 20: the identity", {0, 1, 2, 9, 10, 14, 16, 18}, 2.0f, 0.0f, 0.0f, 0.0f},
        {"without 14: the identity", {0, 1, 2, 9, 10, 16, 18, 20}, 2.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        testsupport::RecordingAllocator arena;
        qmgl::CG1MModel* data = testsupport::LoadModelImage(SkeletonFile(c.ids), &arena);
        ASSERT_NE(data, nullptr) << c.what;
        {
            qmgl::CModelObject model;
            model.SetModelData(data);
            player->motion.BindSkeleton(&model);
            ASSERT_TRUE(player->motion.SetMotion(&motion.animation, 0.0f, c.time, 1.0f));
            ASSERT_TRUE(player->motion.ApplyPending());
            ASSERT_EQ(player->motion.GetTime(), c.time);
            for (const int32_t kind : {8, 5}) {
                Character::CharacterObject* helper = Character::CharacterManager::CreateCharacter(72, 100, 0);
                ASSERT_TRUE(runner->Helper().Hold(helper));
                TouchRequest request;
                request.kind = kind;
                TouchControl control(&runner->Helper(), request);
                TickContext tick = Tick();
                control.OnHelperSpawned(&tick);
                const Math::Vector4& at = helper->modelMatrix.r[3];
                const float y = kind == 8 ? 0.0f : c.climb - 127.60628f;
                EXPECT_NEAR(at.x, c.walk + c.stepOut * turn.r[2].x, 1e-3f) << c.what << ", kind " << kind;
                EXPECT_NEAR(at.y, y, 1e-3f) << c.what << ", kind " << kind;
                EXPECT_NEAR(at.z, c.stepOut * turn.r[2].z, 1e-3f) << c.what << ", kind " << kind;
                runner->Helper().Release();
            }
            player->jointBuffer.Release();
            model.ReleaseResources();
        }
        data->ReleaseReference();
    }
}

}  // namespace
