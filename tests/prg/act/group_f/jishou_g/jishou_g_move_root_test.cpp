// JISHOU_G's movement root: the start-up act's form and knife by the
// creation parameter, the state percent, the stop motions held until they
// end, the reactions and the suicide's and the crouch's timelines.
#include "act/group_f/group_f_move_roots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "act/group_f/group_f_numbers.h"
#include "item/equipment/character_props.h"
#include "item/equipment/character_equipment.h"
#include "item/item_object.h"
#include "support/act/group_f_move_rig.h"
#include "support/random_script.h"

namespace {

namespace K = CharacterAct::KeysF;
namespace JGA = CharacterAct::GroupF::JishouGAct;
namespace JGM = CharacterAct::GroupF::JishouGMode;
using testsupport::ServiceCall;

constexpr int32_t kKnife = 16;
constexpr uint32_t kJgFlagFinished = 0x200;

class JishouGMoveRootTest : public testsupport::GroupFMoveRig<CharacterAct::JISHOU_G_MoveBehavior::Root, 57> {
protected:
    // The last visibility the root gave the part; -1 when never.
    int32_t PartShown(const char* name)
    {
        int32_t shown = -1;
        for (const ServiceCall& call : CallsOf(ghost, ServiceCall::kSetPartVisible))
            if (call.text == name)
                shown = call.a;
        return shown;
    }
    int32_t LastRow()
    {
        const auto calls = CallsOf(ghost, ServiceCall::kSetTargetRow);
        return calls.empty() ? -1 : calls.back().a;
    }
    Item::CharacterEquipment* Knife()
    {
        return Item::GetTypedWork<Item::CharacterEquipment>(Character::FindEquipmentObject(ghost, kKnife));
    }
    bool KnifeShown() { return Character::IsEquipmentVisible(ghost, kKnife); }
    int32_t LastSound() { return CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a; }
};

TEST_F(JishouGMoveRootTest, StartUpTakesItsFormAndKnifeFromTheCreationParameterOnEveryStep)
{
    // Created by the story (0) it lives; as a zone (1) or encounter (2)
    // ghost it starts in its ghost form.
    struct Case {
        int32_t parameter;
        int32_t mode;
        int32_t row;
        bool knifeShown;
    };
    bool withPlayer = true;
    for (const Case c : {Case{0, JGM::LIVE, 0, false}, Case{1, JGM::SUICIDED, 2, true}, Case{2, JGM::SUICIDED, 2, true}}) {
        SCOPED_TRACE(c.parameter);
        creationParameter = c.parameter;
        MakeGhostScene(57, withPlayer, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
        withPlayer = false;
        for (bool entering : {true, false}) {
            bb().GetInt(K::BehaviorMode) = 5;
            if (entering)
                Enter(JGA::INIT);
            else
                Continue();
            EXPECT_TRUE(TakeEnd());
            EXPECT_EQ(bb().GetInt(K::BehaviorMode), c.mode);
            EXPECT_EQ(LastRow(), c.row);
            EXPECT_EQ(PartShown("G_JIG_A_P_knife"), 0);
            EXPECT_EQ(PartShown("G_JIG_A_P_human"), c.mode == JGM::LIVE ? 1 : 0);
            EXPECT_EQ(PartShown("G_JIG_A_P_ghost"), c.mode == JGM::LIVE ? 0 : 1);
            ASSERT_NE(Knife(), nullptr);
            EXPECT_EQ(Knife()->GetJoint(), 21);
            EXPECT_EQ(KnifeShown(), c.knifeShown);
            EXPECT_EQ(ms().mode, 13);
        }
    }
}

TEST_F(JishouGMoveRootTest, TheStatePercentIs75InTheGhostFormOnEveryStep)
{
    MakeScene();
    for (int32_t mode : {int32_t{JGM::LIVE}, int32_t{JGM::SUICIDED}, int32_t{-1}, int32_t{JGM::LIVE}}) {
        bb().GetInt(K::BehaviorMode) = mode;
        bb().GetInt(K::CurrentAct) = mode == -1 ? JGA::GRASP : JGA::STAND;
        Run();
        EXPECT_EQ(ghost->damageReduction, mode == JGM::SUICIDED ? 75 : 0) << mode;
    }
}

TEST_F(JishouGMoveRootTest, AnApproachLeftForAnAttackHoldsItsStopMotionUnlessHit)
{
    SetMotion(6, 0.5f);
    MakeScene();
    bb().GetInt(K::BehaviorMode) = JGM::SUICIDED;
    PlayNow(4);
    bb().GetFloat(K::ActTimer) = 1.0f;
    Enter(JGA::ATTACK, JGA::MOVE_TO_TARGET);
    EXPECT_EQ(Pending(), 6);
    EXPECT_FLOAT_EQ(bb().GetFloat(K::ActTimer), 2.267f);
    int32_t steps = 0;
    while (Pending() != 13 && steps < 60) {
        Continue();
        ++steps;
    }
    EXPECT_NEAR(steps, 30, 1) << "the attack enters on the step the stop motion ends";
    EXPECT_EQ(LastSound(), 75533);

    // Hit, or into a damage reaction: no stop motion.
    struct Case {
        int32_t act;
        bool damageHit;
    };
    for (const Case c : {Case{JGA::ATTACK, true}, Case{JGA::DAMAGE_REACTION, false}, Case{JGA::STAND, true}}) {
        PlayNow(58);
        bb().GetBool(K::DamageHit) = c.damageHit;
        Enter(c.act, JGA::MOVE_TO_TARGET);
        EXPECT_NE(Pending(), 60) << c.act;
    }
    bb().GetBool(K::DamageHit) = false;
    // The living back-off.
    PlayNow(62);
    bb().GetFloat(K::ActTimer) = 0.0f;
    Enter(JGA::STAND, JGA::MOVE_BACK);
    EXPECT_EQ(Pending(), 63);
    EXPECT_FLOAT_EQ(bb().GetFloat(K::ActTimer), 3.6f);
}

TEST_F(JishouGMoveRootTest, DamageWithoutHitPointsNeverVanishesAtTwoSeconds)
{
    MakeScene();
    bb().GetBool(K::DamageHit) = true;
    Enter(JGA::DAMAGE_REACTION, JGA::STAND);
    EXPECT_TRUE(Pending() == 46 || Pending() == 47);
    EXPECT_EQ(ms().facingRule, 1);
    bb().GetBool(K::DamageHit) = false;
    StartPending();
    struct Case {
        int32_t hitPoints;
        uint16_t draw;
        bool vanishes;
    };
    for (const Case c : {Case{0, 0, false}, Case{10, 0, true}, Case{10, 30000, false}}) {
        ghost->flags |= kFlagShown;
        bb().GetInt(K::HitPoints) = c.hitPoints;
        testsupport::ScriptNextRandomValue(c.draw);
        const uint32_t seed = qmx::math::GetRandomSeed();
        Clock(1.99f, 2.01f);
        Run();
        EXPECT_EQ((ghost->flags & kFlagShown) == 0, c.vanishes) << c.hitPoints << " " << c.draw;
        EXPECT_EQ(testsupport::DrawsSince(seed), c.hitPoints > 0 ? 1 : 0);
    }
}

TEST_F(JishouGMoveRootTest, DeathEndsOnlyOnceFullyClearAndMarksTheGhostFinished)
{
    SetMotion(50, 3.0f);
    MakeScene();
    Enter(JGA::DEAD_REACTION, JGA::STAND);
    EXPECT_EQ(Pending(), 50);
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(ms().mode, 14);
    StartPending();
    int32_t steps = 0;
    bool ended = false;
    while (!ended && steps < 400) {
        Continue();
        ++steps;
        ended = TakeEnd();
        if (!ended) {
            EXPECT_EQ(ghost->flags & kJgFlagFinished, 0u);
        }
        else
            EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    }
    EXPECT_TRUE(ended);
    EXPECT_NE(ghost->flags & kJgFlagFinished, 0u);
}

TEST_F(JishouGMoveRootTest, SuicideVanishesReturnsBehindStabsTurnsGhostAndWarpsAgain)
{
    SetMotion(0, 3.0f);
    SetMotion(3, 8.0f);
    MakeScene();
    Enter(JGA::SUICIDE, JGA::STAND);
    EXPECT_EQ(Pending(), 51);
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    EXPECT_EQ(LastSound(), 75527);
    StartPending();
    HideAtOnce();
    // Behind the target: angle 180 + (260 r - 130) with r = 0.5, distance 400 + (100 r - 50) with r = 1.
    ASSERT_TRUE(testsupport::FindDraws({{32767, 32768}, {65500, 65535}}));
    const uint32_t seed = qmx::math::GetRandomSeed();
    Run();
    EXPECT_EQ(testsupport::DrawsSince(seed), 2);
    EXPECT_NEAR(Position().z, -450.0f, 1.0f);
    EXPECT_EQ(Pending(), 0);
    StartPending();
    Clock(0.49f, 0.51f);
    Run();
    EXPECT_FALSE(bb().GetBool(K::Relocated));
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    ASSERT_NE(Knife(), nullptr);
    EXPECT_TRUE(KnifeShown());
    Clock(1.99f, 2.01f);
    Run();
    EXPECT_EQ(Pending(), 3);
    EXPECT_EQ(LastRow(), 1);
    StartPending();
    Clock(4.59f, 4.61f);
    Run();
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), JGM::SUICIDED);
    EXPECT_EQ(LastRow(), 2);
    EXPECT_EQ(PartShown("G_JIG_A_P_ghost"), 1);
    Clock(4.99f, 5.01f);
    Run();
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(LastSound(), 75528);
    HideAtOnce();
    Clock(5.5f, 5.6f);
    Run();
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    EXPECT_NEAR(std::sqrt(Position().x * Position().x + Position().z * Position().z), 400.0f, 1.0f);
    EXPECT_FALSE(TakeEnd());
    Clock(6.99f, 7.01f);
    Run();
    EXPECT_TRUE(TakeEnd());
}

TEST_F(JishouGMoveRootTest, CrouchRisesFirstAtTheFloatAfterEightAndFadesAfterItsThreshold)
{
    MakeScene();
    Enter(JGA::CROUCH, JGA::STAND);
    EXPECT_EQ(Pending(), 100);
    EXPECT_EQ(LastSound(), 75532);
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), JGM::LIVE);
    StartPending();
    ghost->animation.SetPosition(8.0f);
    Run();
    EXPECT_EQ(Pending(), -1) << "8.0 itself is not past the threshold";
    ghost->animation.SetPosition(std::nextafter(8.0f, 9.0f));
    Run();
    EXPECT_EQ(Pending(), 101);
    EXPECT_NE(ghost->flags & kFlagChance, 0u);
    StartPending();
    // 1.8333334f lies just below the threshold; the float after it passes.
    ghost->animation.SetPosition(1.8333334f);
    Run();
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    ghost->animation.SetPosition(std::nextafter(1.8333334f, 2.0f));
    Run();
    EXPECT_EQ(ghost->flags & (kFlagShown | kFlagChance), 0u);
    EXPECT_EQ(ghost->moveParamMode, kPostEffectVanishing);
}

TEST_F(JishouGMoveRootTest, DashAttackFinishesEarlyOnlyWithTheTargetNear)
{
    SetMotion(14, 12.0f);
    MakeScene();
    for (float distance : {200.0f, 260.0f}) {
        Enter(JGA::DASH_ATTACK, JGA::STAND);
        StartPending();
        bb().GetFloat(K::TargetHorizontalDistance) = distance;
        Clock(6.95f, 7.0f);
        Run();
        EXPECT_EQ(Pending(), distance < 250.0f ? 15 : -1) << distance;
    }
}

TEST_F(JishouGMoveRootTest, SafeWarpClearsItsCountOnEveryStepAndGraspDoesNotCount)
{
    MakeScene();
    bb().GetInt(K::StepsSinceSafeWarp) = 9;
    Enter(JGA::SAFE_WARP, JGA::STAND);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 0);
        Continue();
    }
    Enter(JGA::GRASP, JGA::STAND);
    Continue();
    EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 0);
    Enter(JGA::STAND, JGA::GRASP);
    EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 1);
}

TEST_F(JishouGMoveRootTest, EveryActSurvivesTheTargetLeaving)
{
    MakeScene();
    for (int32_t act = 0; act < JGA::kCount; ++act) {
        SCOPED_TRACE(act);
        if (playerCharacter == nullptr) {
            ASSERT_NE(AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}), nullptr);
        }
        Place(ghost, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
        ghost->flags |= kFlagShown;
        ghost->fade0 = System::FadeTimer{};
        ghost->fade0.StartFadeIn(0.0f, 0.0f);
        bb().GetBool(K::Relocated) = false;
        Sense(ghost);
        Enter(act, JGA::STAND);
        Continue();
        RemovePlayer();
        Sense(ghost);
        for (int32_t i = 0; i < 40; ++i)
            Continue();
        if (act == JGA::SUICIDE || act == JGA::DOWN_GRAPPLE) {
            EXPECT_EQ(Position().z, 1000.0f) << "nothing to place it by";
        }
    }
}

}  // namespace
