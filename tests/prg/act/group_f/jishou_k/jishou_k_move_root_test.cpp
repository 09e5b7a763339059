// JISHOU_K's movement root: the start-up act's knife by the creation
// parameter, the neck attachment's rotation, the knife draw, the suicide
// grapple's catch, blinks and returns, the dash's finish, the watch-move
// warp and the wander over a small route graph.
#include "act/group_f/group_f_move_roots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "item/equipment/character_props.h"
#include "item/equipment/character_equipment.h"
#include "item/item_object.h"
#include "support/act/group_f_move_rig.h"
#include "support/random_script.h"

namespace {

namespace K = CharacterAct::KeysF;
namespace JKA = CharacterAct::GroupF::JishouKAct;
namespace JKM = CharacterAct::GroupF::JishouKMode;
using testsupport::ServiceCall;

constexpr int32_t kJkKnife = 15;
// A motion of kind 6 (a class-6 motion of the target) in the fixture pack.
constexpr int32_t kJkCatchableMotion = 120;

class JishouKMoveRootTest : public testsupport::GroupFMoveRig<CharacterAct::JISHOU_K_MoveBehavior::Root, 56> {
protected:
    int32_t LastRow()
    {
        const auto calls = CallsOf(ghost, ServiceCall::kSetTargetRow);
        return calls.empty() ? -1 : calls.back().a;
    }
    Item::CharacterEquipment* Knife()
    {
        return Item::GetTypedWork<Item::CharacterEquipment>(Character::FindEquipmentObject(ghost, kJkKnife));
    }
    bool KnifeShown() { return Character::IsEquipmentVisible(ghost, kJkKnife); }
    float Bearing() const { return std::atan2(Position().x, Position().z) / kDegreesToRadians; }
    float Reach() const { return std::sqrt(Position().x * Position().x + Position().z * Position().z); }
};

TEST_F(JishouKMoveRootTest, StartUpSetsModeZeroAndPutsTheKnifeByTheCreationParameter)
{
    // Created by the story (0) its knife is at the neck; as a zone (1) or
    // encounter (2) ghost it is in the hand.
    struct Case {
        int32_t parameter;
        int32_t joint;
        bool shown;
    };
    bool withPlayer = true;
    for (const Case c : {Case{0, 11, false}, Case{1, 22, true}, Case{2, 22, true}}) {
        SCOPED_TRACE(c.parameter);
        creationParameter = c.parameter;
        MakeGhostScene(56, withPlayer, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
        withPlayer = false;
        bb().GetInt(K::BehaviorMode) = JKM::KNIFE;
        Enter(JKA::INIT);
        EXPECT_TRUE(TakeEnd());
        EXPECT_EQ(bb().GetInt(K::BehaviorMode), JKM::NO_KNIFE);
        EXPECT_EQ(LastRow(), 0);
        ASSERT_NE(Knife(), nullptr);
        EXPECT_EQ(Knife()->GetJoint(), c.joint);
        EXPECT_EQ(KnifeShown(), c.shown);
        const auto parts = CallsOf(ghost, ServiceCall::kSetPartVisible);
        ASSERT_FALSE(parts.empty());
        EXPECT_EQ(parts.back().text, "G_JIK_A_P_knife");
        EXPECT_EQ(parts.back().a, 0);
    }
}

TEST_F(JishouKMoveRootTest, TheNeckAttachmentTurnsByItsThreeAngles)
{
    MakeScene();
    Enter(JKA::INIT);
    ASSERT_NE(Knife(), nullptr);
    const double x = -2.1772633, y = 0.828054, z = 0.6432411;
    const double rows[3][3] = {
        {std::cos(z) * std::cos(y), std::sin(z) * std::cos(y), -std::sin(y)},
        {std::sin(x) * std::sin(y) * std::cos(z) - std::cos(x) * std::sin(z),
         std::sin(x) * std::sin(y) * std::sin(z) + std::cos(x) * std::cos(z), std::sin(x) * std::cos(y)},
        {std::cos(x) * std::sin(y) * std::cos(z) + std::sin(x) * std::sin(z),
         std::cos(x) * std::sin(y) * std::sin(z) - std::sin(x) * std::cos(z), std::cos(x) * std::cos(y)},
    };
    const Math::Matrix44& m = Knife()->GetLocal();
    const float* r[3] = {&m.r[0].x, &m.r[1].x, &m.r[2].x};
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
            EXPECT_NEAR(r[i][j], rows[i][j], 1e-6) << i << "," << j;
    EXPECT_NEAR(m.r[3].x, 10.483f, 1e-6f);
    EXPECT_NEAR(m.r[3].y, -2.149f, 1e-6f);
    EXPECT_NEAR(m.r[3].z, 10.046f, 1e-6f);
}

TEST_F(JishouKMoveRootTest, TheKnifeDrawPutsTheKnifeInTheHandAtOneAndAHalfSeconds)
{
    SetMotion(15, 3.0f);
    MakeScene();
    Enter(JKA::INIT);
    bb().GetFloat(K::TargetHorizontalDistance) = 400.0f;
    Enter(JKA::DRAW_KNIFE, JKA::STAND);
    EXPECT_EQ(Pending(), 15);
    EXPECT_TRUE(KnifeShown());
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a, 78087);
    StartPending();
    Clock(1.49f, 1.51f);
    Run();
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), JKM::KNIFE);
    EXPECT_EQ(LastRow(), 3);
    ASSERT_NE(Knife(), nullptr);
    EXPECT_EQ(Knife()->GetJoint(), 22);

    // Near, it vanishes and draws behind the target.
    bb().GetFloat(K::TargetHorizontalDistance) = 200.0f;
    Enter(JKA::DRAW_KNIFE, JKA::STAND);
    EXPECT_EQ(Pending(), 51);
    StartPending();
    HideAtOnce();
    bb().GetBool(K::Relocated) = false;
    ASSERT_TRUE(testsupport::FindDraws({{32767, 32768}, {0, 0}}));
    Run();
    EXPECT_NEAR(Position().z, -300.0f, 1.0f);
    EXPECT_EQ(Pending(), 15);
}

TEST_F(JishouKMoveRootTest, SuicideGrappleCatchesANearTargetInAClassSixMotion)
{
    SetMotion(kJkCatchableMotion, 2.0f, 6);
    SetMotion(36, 12.0f);
    MakeScene();
    PlayPackMotion(playerCharacter, kJkCatchableMotion);
    ASSERT_TRUE(playerCharacter->animation.IsMotionKind6To8Or13To14());
    ghost->fade0 = System::FadeTimer{};
    ghost->fade0.StartFadeIn(0.0f, 0.0f);
    ASSERT_EQ(ghost->GetOpacity(), 1.0f);
    Enter(JKA::SUICIDE_GRAPPLE, JKA::STAND);
    EXPECT_EQ(Pending(), 36);
    StartPending();
    for (float distance : {150.0f, 149.0f}) {
        bb().GetFloat(K::TargetDistance) = distance;
        Clock(0.5f, 0.6f);
        Run();
        EXPECT_EQ(bb().GetInt(K::ResetCounter), distance < 150.0f ? 1 : 0) << distance;
    }
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(ghost->moveParamMode, kPostEffectVanishing);
    // Once clear: back at 1.5 times the horizontal distance, 10 degrees aside, the grapple again.
    HideAtOnce();
    bb().GetFloat(K::TargetHorizontalDistance) = 200.0f;
    bb().GetFloat(K::SignedAngleFromTarget) = 0.0f;
    testsupport::ScriptNextRandomValue(0);  // int(2 r) = 0: +10 degrees
    Clock(0.6f, 0.7f);
    Run();
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    EXPECT_EQ(bb().GetInt(K::ResetCounter), 0);
    EXPECT_EQ(Pending(), 36);
    EXPECT_NEAR(Reach(), 300.0f, 1.0f);
    EXPECT_NEAR(Bearing(), 10.0f, 0.1f);
    // The next clear step shows it again over 0.2 s.
    Run();
    EXPECT_FALSE(bb().GetBool(K::Relocated));
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(ghost->moveParamMode, 0);
}

TEST_F(JishouKMoveRootTest, SuicideGrappleBlinksAtItsTimesFourTimesInFive)
{
    SetMotion(36, 12.0f);
    MakeScene();
    Enter(JKA::SUICIDE_GRAPPLE, JKA::STAND);
    StartPending();
    bb().GetFloat(K::TargetDistance) = 500.0f;
    struct Case {
        float from, to;
        uint16_t draw;
        int32_t draws;
        bool blinks;
    };
    const Case cases[] = {
        {2.9f, 3.1f, 13107, 1, true},   // int(5 r) = 1
        {4.9f, 5.1f, 13106, 1, false},  // int(5 r) = 0
        {5.9f, 6.1f, 0, 0, false},      // no blink time
        {6.9f, 7.1f, 65535, 1, true},
        {8.9f, 9.1f, 40000, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ghost->flags |= kFlagShown;
        ghost->fade0 = System::FadeTimer{};
        ghost->fade0.StartFadeIn(0.0f, 0.0f);
        bb().GetBool(K::Relocated) = false;
        testsupport::ScriptNextRandomValue(c.draw);
        const uint32_t seed = qmx::math::GetRandomSeed();
        Clock(c.from, c.to);
        Run();
        EXPECT_EQ(testsupport::DrawsSince(seed), c.draws);
        EXPECT_EQ((ghost->flags & kFlagShown) == 0, c.blinks);
    }
    // A blinked ghost comes back 0.75 of the horizontal distance away, 10 degrees to one side.
    HideAtOnce();
    bb().GetFloat(K::TargetHorizontalDistance) = 400.0f;
    bb().GetFloat(K::SignedAngleFromTarget) = 30.0f;
    testsupport::ScriptNextRandomValue(65535);  // int(2 r) capped at 1: -10 degrees
    Clock(9.5f, 9.6f);
    Run();
    EXPECT_NEAR(Reach(), 300.0f, 1.0f);
    EXPECT_NEAR(Bearing(), 20.0f, 0.1f);
}

TEST_F(JishouKMoveRootTest, TheDashFinishesWithinTwoHundredFiftyOrWhenItEnds)
{
    SetMotion(13, 0.2f);
    MakeScene();
    bb().GetFloat(K::TargetHorizontalDistance) = 800.0f;
    Enter(JKA::DASH_ATTACK, JKA::STAND);
    EXPECT_EQ(Pending(), 13);
    EXPECT_EQ(ghost->animation.GetRootAxisScale().x, 2.0f);
    StartPending();
    bb().GetFloat(K::TargetHorizontalDistance) = 300.0f;
    Run();
    EXPECT_EQ(Pending(), -1);
    bb().GetFloat(K::TargetHorizontalDistance) = 249.0f;
    Run();
    EXPECT_EQ(Pending(), 14);
    StartPending();
    Run();
    EXPECT_FALSE(TakeEnd());
    // Or once the first motion ends.
    bb().GetFloat(K::TargetHorizontalDistance) = 300.0f;
    Enter(JKA::DASH_ATTACK_IMMEDIATE, JKA::STAND);
    EXPECT_EQ(Pending(), 56);
    PlayNow(13);
    for (int32_t i = 0; i < 30 && Pending() != 14; ++i)
        Continue();
    EXPECT_EQ(Pending(), 14);
}

TEST_F(JishouKMoveRootTest, TheApproachEndsNearerThan120)
{
    MakeScene();
    Enter(JKA::MOVE_TO_TARGET, JKA::STAND);
    EXPECT_EQ(Pending(), 3);
    bb().GetFloat(K::TargetDistance) = 120.0f;
    Run();
    EXPECT_FALSE(TakeEnd());
    bb().GetFloat(K::TargetDistance) = 119.0f;
    Run();
    EXPECT_TRUE(TakeEnd());
}

TEST_F(JishouKMoveRootTest, WatchMoveWarpHidesWithoutClearingTheShownFlagSoNothingShowsItAgain)
{
    MakeScene();
    bb().GetFloat(K::ActDistance) = 300.0f;
    bb().GetBool(K::Relocated) = false;
    Enter(JKA::CMN_SNEAK_WATCHMOVE_WARP, JKA::STAND);
    StartPending();
    for (int32_t i = 0; i < 40 && !bb().GetBool(K::Relocated); ++i)
        Continue();
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    bb().GetBool(K::Visible) = true;
    bb().GetBool(K::Relocated) = false;
    Enter(JKA::STAND, JKA::CMN_SNEAK_WATCHMOVE_WARP);
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
}

TEST_F(JishouKMoveRootTest, TheWanderWalksHomeThenVanishesAndReturnsNearHome)
{
    // No route areas: the walk heads for the home point itself.
    MakeScene();
    bb().GetVector(K::HomePoint) = Math::Vector4{0.0f, 0.0f, 1500.0f, 1.0f};
    bb().GetFloat(K::HomeRadius) = 1000.0f;
    bb().GetFloat(K::WanderDistance) = 300.0f;
    Enter(JKA::CMN_SNEAK_WANDERING_WALK, JKA::STAND);
    EXPECT_EQ(Pending(), 3);
    EXPECT_EQ(ms().mode, 13);
    EXPECT_EQ(ms().facingRule, 1);
    EXPECT_NEAR(ms().targetPoint.z, 1500.0f, 1e-3f);
    // Home reached with nowhere further: the ghost vanishes.
    bb().GetBool(K::Visible) = true;
    ghost->fade0 = System::FadeTimer{};
    ghost->fade0.StartFadeIn(0.0f, 0.0f);
    Place(ghost, Math::Vector4{0.0f, 0.0f, 1500.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
    StartPending();
    Run();
    EXPECT_EQ(Pending(), 51);
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(ghost->moveParamMode, kPostEffectVanishing);
    // Hidden and clear: back within 300 of home, shown and standing.
    bb().GetBool(K::Visible) = false;
    ghost->fade0.Update(1.0f);
    Run();
    const Math::Vector4 p = Position();
    EXPECT_LE(std::sqrt(p.x * p.x + (p.z - 1500.0f) * (p.z - 1500.0f)), 300.5f);
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(ghost->moveParamMode, 0);
    EXPECT_EQ(Pending(), 0);
}

TEST_F(JishouKMoveRootTest, EveryActSurvivesTheTargetLeaving)
{
    MakeScene();
    for (int32_t act = 0; act < JKA::kCount; ++act) {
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
        Enter(act, JKA::STAND);
        Continue();
        RemovePlayer();
        Sense(ghost);
        for (int32_t i = 0; i < 40; ++i)
            Continue();
        if (act == JKA::SUICIDE_GRAPPLE || act == JKA::DRAW_KNIFE || act == JKA::DOWN_GRAPPLE) {
            EXPECT_EQ(Position().z, 1000.0f) << "nothing to place it by";
        }
    }
}

}  // namespace
