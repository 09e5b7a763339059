// YUUKON_K's strikes and grapples: the turning strikes' turn by signed
// angle, the end tested in the entry step, the grapples' sounds and ends.
#include <gtest/gtest.h>

#include <cstdint>

#include "character/character_manager.h"
#include "support/act/yuukon_k_move_rig.h"

namespace {

namespace KeysY = CharacterAct::KeysF;
namespace ActY = CharacterAct::GroupF::YuukonKAct;
using testsupport::ServiceCall;

class YuukonKAttacksTest : public testsupport::YuukonKMoveRig {};

TEST_F(YuukonKAttacksTest, TurningStrikesPickTheirTurnBySignedAngleAndStrikeOnceFacingTheTarget)
{
    struct Case {
        const char* name;
        int32_t act;
        float signedAngle;
        int32_t turn;
        int32_t strike;
    };
    const Case cases[] = {
        {"front, 91", ActY::FRONT_TURN_ATTACK, 91.0f, 13, 15},
        {"front, 90", ActY::FRONT_TURN_ATTACK, 90.0f, 14, 15},
        {"front, -91", ActY::FRONT_TURN_ATTACK, -91.0f, 14, 15},
        {"back, 89", ActY::BACK_TURN_ATTACK, 89.0f, 13, 16},
        {"back, -170", ActY::BACK_TURN_ATTACK, -170.0f, 13, 16},
        {"back, 90", ActY::BACK_TURN_ATTACK, 90.0f, 14, 16},
    };
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayNow(0);
        bb().GetFloat(KeysY::TargetSignedAngle) = c.signedAngle;
        bb().GetFloat(KeysY::TargetAngle) = 60.0f;
        bb().GetInt(KeysY::BehaviorMode) = 1;
        Enter(c.act);
        EXPECT_EQ(Pending(), c.turn);
        EXPECT_EQ(ms().facingRule, 0);
        StartPending();
        bb().GetFloat(KeysY::TargetAngle) = 15.0f;
        Continue();
        EXPECT_EQ(Pending(), -1) << "15 is not below 15";
        bb().GetFloat(KeysY::TargetAngle) = 14.9f;
        Continue();
        EXPECT_EQ(Pending(), c.strike);
        EXPECT_EQ(ms().facingRule, 3);
        StartPending();
        ghost->animation.SetPosition(0.49f);
        Continue();
        EXPECT_EQ(ms().facingRule, 0) << "stops facing at 0.5 s";
        StepUntilEnded();
        Continue();
        EXPECT_TRUE(TakeEnd());
        EXPECT_EQ(bb().GetInt(KeysY::BehaviorMode), c.act == ActY::BACK_TURN_ATTACK ? 0 : 1)
            << "a back strike ends in the front mode";
    }
}

// The motion before had ended (a reaction, say): the strike that follows it
// still plays instead of ending in its entry step.
TEST_F(YuukonKAttacksTest, AStrikeAfterAnEndedMotionStillPlays)
{
    MakeScene();
    for (const int32_t act : {ActY::FRONT_ATTACK, ActY::BACK_ATTACK}) {
        SCOPED_TRACE(act);
        PlayNow(13);
        AdvanceUntilEnded();
        bb().GetInt(KeysY::BehaviorMode) = 1;
        Enter(act);
        EXPECT_FALSE(TakeEnd());
        EXPECT_EQ(bb().GetInt(KeysY::BehaviorMode), 1) << "the back strike has not ended yet";
        StartPending();
        Continue();
        EXPECT_FALSE(TakeEnd());
        StepUntilEnded();
        Continue();
        EXPECT_TRUE(TakeEnd());
    }
}

TEST_F(YuukonKAttacksTest, GrapplesSoundAtAThirdAndEndWithTheirMotion)
{
    struct Case {
        int32_t act;
        int32_t motion;
        int32_t se;
    };
    MakeScene();
    for (const Case c : {Case{ActY::FRONT_GRAPPLE, 17, 106251}, Case{ActY::FRONT_DOWN_GRAPPLE, 27, 106253},
                         Case{ActY::BACK_GRAPPLE, 37, 106252}}) {
        SCOPED_TRACE(c.act);
        PlayNow(0);
        Enter(c.act);
        EXPECT_EQ(Pending(), c.motion);
        EXPECT_EQ(ms().facingRule, 3);
        StartPending();
        ghost->animation.SetPosition(0.33f);
        Continue();
        EXPECT_EQ(LastOf(ServiceCall::kPlaySeAtJoint).a, c.se);
        ghost->animation.SetPosition(0.66f);
        Continue();
        EXPECT_EQ(ms().facingRule, 0) << "stops facing at 2/3 s";
        EXPECT_TRUE(StepUntilEnd());
        EXPECT_EQ(Pending(), 0);
    }
}

}  // namespace
