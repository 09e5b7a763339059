// HAKOME_K's warps, the box acts and the acts with the target taken away:
// the vanish motion and bearing by the motion that played, the placements
// and their draws, the box on its act timer and behaviour clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "character/navigation/ground_probes.h"
#include "support/act/group_f_move_rig.h"
#include "support/random_script.h"

namespace {

namespace K = CharacterAct::KeysF;
namespace HKWA = CharacterAct::GroupF::HakomeKAct;
namespace HKWM = CharacterAct::GroupF::HakomeKMode;
using testsupport::ServiceCall;

class HakomeKMoveWarpsTest : public testsupport::GroupFMoveRig<CharacterAct::HAKOME_K_MoveBehavior::Root, 50> {
protected:
    int32_t LastSound() { return CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a; }
    // The ghost clear and not yet placed, the motion playing.
    void ClearWith(int32_t motion)
    {
        PlayNow(motion);
        HideAtOnce();
        bb().GetBool(K::Relocated) = false;
    }
};

TEST_F(HakomeKMoveWarpsTest, MoveWarpsVanishTheWayTheGhostWentWithOneDraw)
{
    struct Case {
        int32_t motion;
        int32_t vanishMotion;
        float angleLow;  // ActAngle in [low, low + 60]
    };
    const Case cases[] = {{2, 98, 150.0f},  {3, 98, 150.0f},  {6, 99, -30.0f}, {7, 99, -30.0f},
                          {9, 100, -120.0f}, {10, 100, -120.0f}, {12, 101, 60.0f}, {13, 101, 60.0f},
                          {0, 94, -30.0f},   {50, 94, -30.0f}};
    MakeScene();
    for (int32_t act : {HKWA::WARP_RANDOM, HKWA::MOVE_WARP}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "act " << act << " motion " << c.motion);
            PlayNow(c.motion);
            ghost->flags |= kFlagShown;
            const uint32_t seed = qmx::math::GetRandomSeed();
            Enter(act, HKWA::STAND);
            EXPECT_EQ(testsupport::DrawsSince(seed), 1);
            EXPECT_EQ(Pending(), c.vanishMotion);
            const float angle = bb().GetFloat(K::ActAngle);
            EXPECT_GE(angle, c.angleLow);
            EXPECT_LE(angle, c.angleLow + 60.0f);
            EXPECT_EQ(ms().mode, 14);
            EXPECT_EQ(ms().facingRule, 0);
            EXPECT_EQ(ghost->flags & kFlagShown, 0u);
            EXPECT_EQ(ghost->moveParamMode, kPostEffectVanishing);
        }
    }
}

TEST_F(HakomeKMoveWarpsTest, AMoveWarpWaitsForTheClearGhostThenPlacesItOnceFlyingAndAppearing)
{
    MakeScene();
    bb().GetInt(K::BehaviorMode) = HKWM::CRAWL;
    bb().GetFloat(K::ActDistance) = 400.0f;
    bb().GetFloat(K::ActHeight) = 20.0f;
    bb().GetBool(K::Relocated) = false;
    Enter(HKWA::MOVE_WARP, HKWA::STAND);
    const float angle = bb().GetFloat(K::ActAngle);
    StartPending();
    int32_t steps = 0;
    while (ghost->GetOpacity() != 0.0f && steps < 40) {
        Continue();
        ++steps;
        if (ghost->GetOpacity() != 0.0f) {
            EXPECT_FALSE(bb().GetBool(K::Relocated));
        }
    }
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    EXPECT_EQ(LastSound(), 25634);
    const Math::Vector4 p =
        Character::FindGroundPointInPlayerSight(playerCharacter, angle * kDegreesToRadians, 400.0f, true);
    EXPECT_NEAR(Position().x, p.x, 1e-3f);
    EXPECT_NEAR(Position().y, p.y + 150.0f, 1e-3f);
    EXPECT_NEAR(Position().z, p.z, 1e-3f);
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), HKWM::FLYING);
    EXPECT_EQ(Pending(), 96);
    const Math::Vector4 placed = Position();
    Continue();
    EXPECT_EQ(Position().x, placed.x) << "placed once";
    EXPECT_FALSE(TakeEnd()) << "never done by itself";
}

TEST_F(HakomeKMoveWarpsTest, TheRandomPlacementDrawsDistanceAngleThenLift)
{
    MakeScene();
    Enter(HKWA::CRAWL_TO_FLYING, HKWA::STAND);
    ClearWith(84);
    // Distance near 400, angle near 180 (behind the player), lift 130 + 75.
    ASSERT_TRUE(testsupport::FindDraws({{0, 300}, {65200, 65535}, {32700, 32835}}));
    const uint32_t seed = qmx::math::GetRandomSeed();
    Run();
    EXPECT_EQ(testsupport::DrawsSince(seed), 3);
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    EXPECT_NEAR(Position().z, -400.0f, 3.0f);
    EXPECT_NEAR(std::fabs(Position().x), 0.0f, 15.0f);
    EXPECT_NEAR(Position().y, 205.0f, 0.5f);
    EXPECT_EQ(Pending(), 96);
    EXPECT_EQ(ms().speed, 0.0f);
}

TEST_F(HakomeKMoveWarpsTest, RiseFromCrawlingFliesAtTwoFadesAtFourAndEndsHalfASecondIntoTheAppearance)
{
    SetMotion(84, 6.0f);
    MakeScene();
    bb().GetInt(K::BehaviorMode) = HKWM::CRAWL;
    Enter(HKWA::CRAWL_TO_FLYING, HKWA::STAND);
    EXPECT_EQ(Pending(), 84);
    StartPending();
    Clock(1.99f, 2.01f);
    Run();
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), HKWM::FLYING);
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(ghost->GetOpacity(), 1.0f) << "still seen until the fade";
    Clock(3.99f, 4.01f);
    Run();
    EXPECT_EQ(ghost->moveParamMode, kPostEffectVanishing);
    PlayNow(96);
    Clock(0.49f, 0.51f);
    Run();
    EXPECT_TRUE(TakeEnd());
}

TEST_F(HakomeKMoveWarpsTest, InboxSinksToTheGroundInFourSecondsAndLeavesOnItsTimer)
{
    SetMotion(87, 4.0f);
    MakeScene(true, Math::Vector4{0.0f, 500.0f, 1000.0f, 1.0f});
    bb().GetFloat(K::ActTimer) = 12.0f;
    Enter(HKWA::INBOX, HKWA::FLYING_ATTACK_BACK);
    EXPECT_EQ(Pending(), 85);
    EXPECT_NEAR(Position().y, 500.0f - 107.28344f, 1e-3f);
    EXPECT_NEAR(ms().speed, 0.25f * (500.0f - 107.28344f), 1e-2f);
    EXPECT_EQ(ms().targetPoint.y, 0.0f);
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), HKWM::CRAWL);
    EXPECT_EQ(LastSound(), 70407);

    PlayNow(86);
    SetAnimationFlags(ghost, true, false);
    bb().GetFloat(K::ActTimer) = 3.0f;
    Run();
    EXPECT_NE(ghost->flags & kFlagChance, 0u) << "the follow-on report sets the chance";
    EXPECT_EQ(Pending(), -1) << "stays while 3 s or more are left";
    bb().GetFloat(K::ActTimer) = 2.9f;
    Run();
    EXPECT_EQ(Pending(), 87);
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), HKWM::FLYING);

    StartPending();
    Clock(1.99f, 2.01f);
    Run();
    EXPECT_EQ(ghost->moveParamMode, kPostEffectVanishing);
    ClearWith(87);
    Run();
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    EXPECT_EQ(Pending(), -1) << "no motion request";
    EXPECT_FALSE(TakeEnd());
}

TEST_F(HakomeKMoveWarpsTest, InboxWithoutTargetOrGroundKeepsTheGhostsHeight)
{
    MakeScene(true, Math::Vector4{0.0f, 500.0f, 9000.0f, 1.0f});
    RemovePlayer();
    Sense(ghost);
    Enter(HKWA::INBOX, HKWA::STAND);
    EXPECT_EQ(Position().y, 500.0f) << "not lowered without a target";
    EXPECT_EQ(ms().targetPoint.y, 500.0f);
    EXPECT_EQ(ms().speed, 0.0f);
}

TEST_F(HakomeKMoveWarpsTest, TheBoxOutRunsOnTheBehaviourClock)
{
    SetMotion(87, 0.1f);
    SetMotion(102, 0.1f);
    MakeScene();
    Enter(HKWA::M08A_BOXOUT, HKWA::STAND);
    EXPECT_EQ(Pending(), 86);
    EXPECT_EQ(ms().targetPoint.y, 1000.0f);
    EXPECT_EQ(ms().maximumSpeed, 50.0f);
    EXPECT_EQ(ms().acceleration, 50.0f);
    EXPECT_EQ(bb().GetFloat(K::BehaviorClock), 0.0f);
    StartPending();
    bb().GetFloat(K::BehaviorClock) = 0.99f;
    Run();
    EXPECT_EQ(ms().acceleration, 50.0f);
    bb().GetFloat(K::BehaviorClock) = 1.0f;
    Run();
    EXPECT_EQ(ms().acceleration, -50.0f);
    bb().GetFloat(K::BehaviorClock) = 2.0f;
    Run();
    EXPECT_EQ(Pending(), 87);
    EXPECT_EQ(ms().acceleration, 0.0f);
    StartPending();
    const float y = Position().y;
    for (int32_t i = 0; i < 10 && Pending() != 102; ++i)
        Continue();
    EXPECT_EQ(Pending(), 102);
    EXPECT_NEAR(Position().y, y + 107.24057f, 1e-3f);
    EXPECT_FALSE(TakeEnd());
    StartPending();
    for (int32_t i = 0; i < 10 && !TakeEnd(); ++i)
        Continue();
    EXPECT_EQ(Motion(), 102);
    EXPECT_TRUE(ghost->animation.IsMotionEnded());
}

TEST_F(HakomeKMoveWarpsTest, TheEventBoxEndsOnTheStepItsMotionEndsThoughItRequestsTheRise)
{
    SetMotion(105, 0.1f);
    SetMotion(84, 0.1f);
    MakeScene();
    bb().GetInt(K::BehaviorMode) = HKWM::CRAWL;
    bb().GetFloat(K::BehaviorClock) = 5.0f;
    Enter(HKWA::EVENT_BOXOUT_COMBAT, HKWA::STAND);
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), HKWM::FLYING);
    EXPECT_EQ(bb().GetFloat(K::BehaviorClock), 0.0f);
    StartPending();
    bool ended = false;
    for (int32_t i = 0; i < 10 && !ended; ++i) {
        Continue();
        ended = TakeEnd();
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(Pending(), 84);
    StartPending();
    for (int32_t i = 0; i < 10 && Pending() != 102; ++i)
        Continue();
    EXPECT_EQ(Pending(), 102);
}

TEST_F(HakomeKMoveWarpsTest, WatchMoveWarpLeavesTheGhostInvisibleWithItsShownFlag)
{
    MakeScene();
    bb().GetFloat(K::ActDistance) = 300.0f;
    Enter(HKWA::CMN_SNEAK_WATCHMOVE_WARP, HKWA::STAND);
    EXPECT_EQ(Pending(), 94);
    const int32_t postEffect = ghost->moveParamMode;
    StartPending();
    for (int32_t i = 0; i < 40 && !bb().GetBool(K::Relocated); ++i)
        Continue();
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    EXPECT_NE(ghost->flags & kFlagShown, 0u) << "the shown flag stays set";
    EXPECT_EQ(ghost->moveParamMode, postEffect);
    EXPECT_EQ(Pending(), 0);
    EXPECT_NEAR(Position().z, 300.0f, 1.0f);

    // The next act does not show it again; the event's warp appearance does.
    bb().GetBool(K::Visible) = true;
    Enter(HKWA::STAND, HKWA::CMN_SNEAK_WATCHMOVE_WARP);
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    Enter(HKWA::EVENT_CMN_WARP_APPEAR, HKWA::STAND);
    for (int32_t i = 0; i < 40 && !TakeEnd(); ++i)
        Continue();
    EXPECT_EQ(ghost->GetOpacity(), 1.0f);
}

TEST_F(HakomeKMoveWarpsTest, SafeWarpClearsItsCountEveryStepAndPlacesOnEveryClearStep)
{
    MakeScene();
    bb().GetFloat(K::ActDistance) = 400.0f;
    bb().GetInt(K::StepsSinceSafeWarp) = 50;
    Enter(HKWA::SAFE_WARP, HKWA::STAND);
    EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 0);
    EXPECT_EQ(LastSound(), 25634);
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    EXPECT_FALSE(TakeEnd());
    for (int32_t i = 0; i < 40 && ghost->GetOpacity() != 0.0f; ++i) {
        Continue();
        EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 0);
    }
    EXPECT_TRUE(TakeEnd());
    EXPECT_NEAR(Position().y, 130.0f, 1e-3f);
    EXPECT_EQ(Pending(), 96);
    // Again, without consulting Relocated.
    Place(ghost, Math::Vector4{0.0f, 0.0f, 2000.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
    Continue();
    EXPECT_TRUE(TakeEnd());
    EXPECT_NEAR(Position().z, 400.0f, 1.0f);
}

TEST_F(HakomeKMoveWarpsTest, EveryActSurvivesTheTargetLeavingAndTheAttacksEnd)
{
    MakeScene();
    for (int32_t act = 0; act < HKWA::kCount; ++act) {
        SCOPED_TRACE(act);
        if (playerCharacter == nullptr) {
            ASSERT_NE(AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}), nullptr);
        }
        Place(ghost, Math::Vector4{0.0f, 200.0f, 1000.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
        ghost->flags |= kFlagShown;
        ghost->fade0 = System::FadeTimer{};
        ghost->fade0.StartFadeIn(0.0f, 0.0f);
        Sense(ghost);
        Enter(act, HKWA::STAND);
        Continue();
        RemovePlayer();
        Sense(ghost);
        bool ended = TakeEnd();
        for (int32_t i = 0; i < 5; ++i) {
            Continue();
            ended = TakeEnd() || ended;
        }
        const bool needsTarget = act == HKWA::FLYING_ATTACK || act == HKWA::FLYING_ATTACK_BACK ||
                                 act == HKWA::FLYING_DOWN_GRAPPLE || act == HKWA::BUDDY_GRAPPLE;
        if (needsTarget) {
            EXPECT_TRUE(ended);
        }
    }
}

}  // namespace
