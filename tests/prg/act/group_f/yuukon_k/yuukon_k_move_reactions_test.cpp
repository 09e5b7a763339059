// YUUKON_K's reactions: the hits with their vanish and re-placement (draws
// counted), a hit again, the knock-downs' rows for both types, the death.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "character/character_manager.h"
#include "support/random_script.h"
#include "support/act/yuukon_k_move_rig.h"

namespace {

namespace KeysY = CharacterAct::KeysF;
namespace ActY = CharacterAct::GroupF::YuukonKAct;
using testsupport::ServiceCall;

class YuukonKReactionsTest : public testsupport::YuukonKMoveRig {};

TEST_F(YuukonKReactionsTest, HitMayVanishAtTwoSecondsAndIsRePlacedAroundTheTarget)
{
    struct Case {
        const char* name;
        int32_t hitPoints;
        uint16_t draw;
        int32_t draws;  // at 2.0 s
        bool vanishes;
    };
    const Case cases[] = {
        {"one in three", 100, testsupport::kRandomZero, 1, true},
        {"just past a third", 100, 21846, 1, false},
        {"no hit points left", 0, testsupport::kRandomZero, 0, false},
    };
    const Math::Vector4 p{-200.0f, 0.0f, 300.0f, 1.0f};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeScene(first);
        first = false;
        AnswerGroundPoint(playerCharacter, p);
        bb().GetInt(KeysY::HitPoints) = c.hitPoints;
        bb().GetBool(KeysY::DamageHit) = true;
        ghost->flags |= kFlagHitsY;
        Enter(ActY::DAMAGE_REACTION_L2);
        bb().GetBool(KeysY::DamageHit) = false;
        EXPECT_EQ(Pending(), 78);
        EXPECT_EQ(ghost->flags & kFlagHitsY, 0u);
        EXPECT_EQ(ms().facingRule, 0);
        EXPECT_EQ(ms().targetPoint.z, 0.0f);
        StartPending();
        ghost->animation.SetPosition(1.99f);
        testsupport::ScriptNextRandomValue(c.draw);
        const uint32_t seed = qmx::math::GetRandomSeed();
        Continue();
        EXPECT_EQ(testsupport::DrawsSince(seed), c.draws);
        if (!c.vanishes) {
            EXPECT_EQ(ghost->flags & kFlagShown, kFlagShown);
            ASSERT_TRUE(StepUntilEnd());
            EXPECT_EQ(Position().z, 1000.0f);
            continue;
        }
        EXPECT_EQ(LastOf(ServiceCall::kPlaySeAtJoint).a, kSeVanishY);
        EXPECT_EQ(LastOf(ServiceCall::kSetMoveParam).a, kPostEffectVanishing);
        for (int32_t i = 0; i < 60 && ghost->GetOpacity() > 0.0f; ++i)
            Advance();
        ASSERT_TRUE(testsupport::FindDraws({{testsupport::kRandomOne, testsupport::kRandomOne},
                                            {testsupport::kRandomZero, testsupport::kRandomZero}}));
        const uint32_t before = qmx::math::GetRandomSeed();
        Run();
        EXPECT_EQ(testsupport::DrawsSince(before), 2);
        EXPECT_TRUE(bb().GetBool(KeysY::Relocated));
        const std::vector<ServiceCall> searches = Searches();
        ASSERT_FALSE(searches.empty());
        const ServiceCall& search = searches.back();
        EXPECT_EQ(search.distance, 400.0f) << "300 + 100 x 1.0, drawn first";
        EXPECT_NEAR(search.value, 90.0f * 0.017453292f, 1e-6f) << "90 + 180 x 0.0";
        EXPECT_NEAR(Position().x, p.x, 1e-3f);
        EXPECT_NEAR(Position().z, p.z, 1e-3f);
        EXPECT_EQ(Pending(), 0);
        StartPending();
        ghost->animation.SetPosition(1.99f);
        Continue();
        EXPECT_TRUE(TakeEnd()) << "2.0 s into the stand";
    }
}

TEST_F(YuukonKReactionsTest, HitAgainWhileItRunsRestartsItsMotion)
{
    MakeScene();
    bb().GetBool(KeysY::DamageHit) = true;
    Enter(ActY::DAMAGE_REACTION_L);
    bb().GetBool(KeysY::DamageHit) = false;
    EXPECT_EQ(Pending(), 77);
    StartPending();
    Continue();
    Continue();
    EXPECT_EQ(Pending(), -1);
    bb().GetBool(KeysY::DamageHit) = true;
    ghost->flags |= kFlagHitsY;
    Continue();
    EXPECT_EQ(Pending(), 77);
    EXPECT_EQ(ghost->flags & kFlagHitsY, 0u);
}

TEST_F(YuukonKReactionsTest, KnockDownsSelectTheLyingRowOnlyForTheTypesOfTheSet)
{
    struct Case {
        int32_t type;
        bool rows;
    };
    bool first = true;
    for (const Case c : {Case{58, true}, Case{59, true}, Case{57, false}}) {
        for (const bool box : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << (box ? " box" : " down"));
            MakeScene(first, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, c.type);
            first = false;
            ghost->flags |= 0x40u;
            Enter(box ? ActY::BOX_DOWN : ActY::DOWN);
            EXPECT_EQ(Pending(), box ? 74 : 71);
            EXPECT_EQ(ghost->flags & 0x40u, 0u);
            EXPECT_EQ(LastOf(ServiceCall::kPlaySeAtJoint).a, box ? 106248 : 106247);
            StartPending();
            // The lying row at 3.0000002 s (down) or 4.1666670 s (box).
            ghost->animation.SetPosition(box ? 4.14f : 2.98f);
            Continue();
            EXPECT_EQ(CountOf(ServiceCall::kSetTargetRow), 0u);
            ghost->animation.SetPosition(box ? 4.1666f : 2.9999f);
            Continue();
            ASSERT_EQ(CountOf(ServiceCall::kSetTargetRow), c.rows ? 1u : 0u);
            if (c.rows) {
                EXPECT_EQ(LastRow(), 1);
            }
            ASSERT_TRUE(StepUntilMotion(box ? 75 : 72));
            EXPECT_EQ((ghost->flags & kFlagChance) != 0, box) << "the box turns the chance on as it lies";
            EXPECT_EQ(ms().targetPoint.z, 0.0f) << "keeps the target";
            // Getting up is a hold motion: the act waits for its end and
            // then starts over; the plain row comes with leaving the act.
            ASSERT_TRUE(StepUntilMotion(box ? 76 : 73));
            StepUntilEnded();
            EXPECT_EQ(Pending(), box ? 74 : 71);
            EXPECT_EQ(CountOf(ServiceCall::kSetTargetRow), c.rows ? 1u : 0u);
            Enter(ActY::STAND, box ? ActY::BOX_DOWN : ActY::DOWN);
            ASSERT_EQ(CountOf(ServiceCall::kSetTargetRow), c.rows ? 2u : 0u);
            if (c.rows) {
                EXPECT_EQ(LastRow(), 0);
            }
        }
    }
}

TEST_F(YuukonKReactionsTest, DeathFadesFrom4Point3333335SecondsAndFinishesInvisible)
{
    bool first = true;
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        MakeScene(first);
        first = false;
        if (blocked)
            ghost->flags |= kFlagChanceBlockedY;
        ghost->flags |= kFlagHitsY;
        Enter(ActY::DEAD_REACTION);
        EXPECT_EQ(Pending(), 81);
        EXPECT_NE(ghost->flags & kFlagDyingY, 0u);
        EXPECT_EQ((ghost->flags & kFlagChance) != 0, !blocked);
        EXPECT_EQ(ghost->flags & kFlagHitsY, 0u);
        EXPECT_EQ(LastOf(ServiceCall::kSetMoveParam).a, kPostEffectDying);
        StartPending();
        ghost->animation.SetPosition(4.333333f);
        Run();
        EXPECT_FALSE(Falling()) << "not before 4.3333335 s";
        ghost->animation.SetPosition(4.3333335f);
        Run();
        EXPECT_TRUE(Falling());
        EXPECT_EQ(ghost->fade0.fadeOutLength, 1.0f);
        EXPECT_FALSE(TakeEnd());
        ASSERT_TRUE(StepUntilEnd(70)) << "a 1 s fade";
        EXPECT_EQ(ghost->GetOpacity(), 0.0f);
        EXPECT_NE(ghost->flags & kFlagFinishedY, 0u);
    }
}

}  // namespace
