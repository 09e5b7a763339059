// YUUKON_K's walks: the side each takes with its half turn, following the
// target and arriving.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "character/character_manager.h"
#include "support/act/yuukon_k_move_rig.h"

namespace {

namespace KeysY = CharacterAct::KeysF;
namespace ActY = CharacterAct::GroupF::YuukonKAct;
using testsupport::ServiceCall;

class YuukonKWalksTest : public testsupport::YuukonKMoveRig {};

TEST_F(YuukonKWalksTest, WalksTakeTheirSideAndTurnAboutWhenItChanges)
{
    struct Case {
        int32_t act;
        int32_t mode;
        bool turns;
        int32_t after;
        int32_t motion;
    };
    const Case cases[] = {
        {ActY::MOVE_TO_TARGET, 1, true, 0, 1},  {ActY::MOVE_TO_TARGET, 0, false, 0, 1},
        {ActY::MOVE_TO_TARGET2, 1, true, 0, 4}, {ActY::MOVE_BACK, 0, true, 1, 7},
        {ActY::MOVE_BACK, 1, false, 1, 7},      {ActY::MOVE_BACK2, 0, true, 1, 10},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "act " << c.act << " mode " << c.mode);
        MakeScene(first);
        first = false;
        const Math::Vector4 start = Position();
        bb().GetInt(KeysY::BehaviorMode) = c.mode;
        Enter(c.act);
        EXPECT_EQ(bb().GetInt(KeysY::BehaviorMode), c.after);
        EXPECT_EQ(Pending(), c.motion);
        EXPECT_EQ(ms().mode, 13);
        EXPECT_EQ(ms().facingRule, 3);
        // The ghost faced the player (-z); turned about it faces +z.
        EXPECT_NEAR(Forward().z, c.turns ? 1.0f : -1.0f, 1e-4f);
        EXPECT_NEAR(Position().x, start.x, 1e-3f);
        EXPECT_NEAR(Position().z, start.z, 1e-3f);
    }
}

TEST_F(YuukonKWalksTest, WalkFollowsTheTargetAndEndsNearerThan250)
{
    MakeScene();
    Enter(ActY::MOVE_BACK);
    for (const auto& [distance, ends] : {std::pair<float, bool>{250.0f, false}, {249.9f, true}}) {
        SCOPED_TRACE(distance);
        bb().GetFloat(KeysY::TargetDistance) = distance;
        Continue();
        EXPECT_EQ(TakeEnd(), ends);
        EXPECT_EQ(ms().targetPoint.z, 0.0f);
    }
}

}  // namespace
