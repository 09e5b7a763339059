// HAKOME_G's warps and posture changes: each vanishes to exactly 0 opacity,
// is re-placed once while invisible and shown again by the act after; the
// safe warp, the rise from crawling and the box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "character/navigation/ground_probes.h"
#include "support/act/hakome_g_move_rig.h"
#include "support/random_script.h"

namespace {

namespace K = CharacterAct::KeysF;
namespace A = CharacterAct::GroupF::HakomeGAct;
namespace M = CharacterAct::GroupF::HakomeGMode;
using testsupport::ServiceCall;

// Vanishing over 0.4 s takes this many steps of 1/60 s at most.
constexpr int32_t kVanishSteps = 25;

class HakomeGMoveWarpsTest : public testsupport::HakomeGMoveRig {
protected:
    // Steps until the ghost is exactly clear; every step before it must not
    // have moved the ghost. Answers the steps taken.
    int32_t StepUntilClear()
    {
        const Math::Vector4 start = Position();
        int32_t steps = 0;
        while (ghost->GetOpacity() != 0.0f && steps < 100) {
            Continue();
            ++steps;
            if (ghost->GetOpacity() != 0.0f) {
                EXPECT_EQ(Position().x, start.x) << "placed while visible, step " << steps;
                EXPECT_EQ(Position().z, start.z);
            }
        }
        return steps;
    }
    Math::Vector4 WarpPoint(float angleDegrees, float distance)
    {
        return Character::FindGroundPointInPlayerSight(playerCharacter, angleDegrees * kDegreesToRadians, distance,
                                                       true);
    }
    void ExpectFacingPlayer()
    {
        const Math::Vector4 p = Position();
        const Math::Vector4& forward = ghost->GetWorldMatrix().r[2];
        const float length = std::sqrt(p.x * p.x + p.z * p.z);
        EXPECT_NEAR(forward.x, -p.x / length, 1e-4f);
        EXPECT_NEAR(forward.z, -p.z / length, 1e-4f);
    }
};

TEST_F(HakomeGMoveWarpsTest, PostureWarpsVanishLeaveTheirWayAndReEmergeOnceAtTheWarpPoint)
{
    struct Case {
        const char* name;
        int32_t act;
        int32_t motion;  // playing at the entry
        int32_t mode;
        int32_t vanishMotion;
        float angleLow;  // ActAngle in [low, low + 60]
        int32_t entryMoveMode;
        int32_t emergeMotion;  // -1: none
        int32_t modeAfter;
        int32_t rowAfter;  // -1: none asked
        float height;
        float lift;
    };
    const Case cases[] = {
        {"to the ground out of a back move", A::WARP_TO_GROUND, 14, M::FLYING, 134, -30.0f, 14, 130, M::GROUND, 0,
         20.0f, 20.0f},
        {"to flying raises by 130 without a height", A::WARP_TO_FLYING, 2, M::GROUND, 127, -30.0f, 99, 128, M::FLYING,
         1, 0.0f, 130.0f},
        {"to crawling out of a flying approach", A::WARP_TO_CRAWL, 5, M::FLYING, 133, 150.0f, 14, 129, M::CRAWL, 1,
         0.0f, 0.0f},
        {"out of a crawl approach on the ground", A::WARP_TO_GROUND, 8, M::CRAWL, 133, 150.0f, 13, 130, M::GROUND, 0,
         0.0f, 0.0f},
        {"out of a left move", A::WARP_TO_FLYING, 18, M::FLYING, 135, -120.0f, 14, 128, M::FLYING, 1, 10.0f, 140.0f},
        {"the grapple warp out of a right move", A::CRAWL_GRAPPLE_WARP, 20, M::CRAWL, 136, 60.0f, 14, -1, M::CRAWL, -1,
         0.0f, 0.0f},
        {"crawling vanish", A::WARP_TO_FLYING, 40, M::CRAWL, 126, -30.0f, 99, 128, M::FLYING, 1, 0.0f, 130.0f},
    };
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(ghost, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
        ghost->fade0 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
        ghost->flags |= kFlagShown;
        PlayNow(c.motion);
        ms().SetMode(99);
        bb().GetInt(K::BehaviorMode) = c.mode;
        bb().GetFloat(K::ActDistance) = 400.0f;
        bb().GetFloat(K::ActHeight) = c.height;
        bb().GetBool(K::Relocated) = false;
        const uint32_t seed = qmx::math::GetRandomSeed();
        Enter(c.act);
        EXPECT_EQ(testsupport::DrawsSince(seed), 1);
        EXPECT_EQ(Pending(), c.vanishMotion);
        const float angle = bb().GetFloat(K::ActAngle);
        EXPECT_GE(angle, c.angleLow);
        EXPECT_LE(angle, c.angleLow + 60.0f);
        EXPECT_EQ(ms().mode, c.entryMoveMode);
        EXPECT_EQ(ms().facingRule, 0);
        EXPECT_EQ(ghost->flags & kFlagShown, 0u);
        EXPECT_EQ(ghost->moveParamMode, kPostEffectVanishing);

        const size_t rows = CallsOf(ghost, ServiceCall::kSetTargetRow).size();
        EXPECT_LE(StepUntilClear(), kVanishSteps);
        EXPECT_EQ(ghost->GetOpacity(), 0.0f);
        EXPECT_TRUE(bb().GetBool(K::Relocated));
        const Math::Vector4 p = WarpPoint(angle, 400.0f);
        EXPECT_NEAR(Position().x, p.x, 1e-3f);
        EXPECT_NEAR(Position().y, p.y + c.lift, 1e-3f);
        EXPECT_NEAR(Position().z, p.z, 1e-3f);
        ExpectFacingPlayer();
        EXPECT_EQ(bb().GetInt(K::BehaviorMode), c.modeAfter);
        if (c.emergeMotion >= 0) {
            EXPECT_EQ(Pending(), c.emergeMotion);
        }
        const std::vector<ServiceCall> asked = CallsOf(ghost, ServiceCall::kSetTargetRow);
        ASSERT_EQ(asked.size(), rows + (c.rowAfter >= 0 ? 1 : 0));
        if (c.rowAfter >= 0) {
            EXPECT_EQ(asked.back().a, c.rowAfter);
        }

        // Placed once only.
        Place(ghost, Math::Vector4{1.0f, 0.0f, 3.0f, 1.0f});
        Continue();
        EXPECT_EQ(Position().x, 1.0f);

        // The act after shows the ghost again over 0.4 s and clears Relocated.
        bb().GetBool(K::Visible) = false;
        Enter(A::STAND, c.act);
        EXPECT_NE(ghost->flags & kFlagShown, 0u);
        EXPECT_FALSE(bb().GetBool(K::Relocated));
        EXPECT_EQ(ghost->moveParamMode, 0);
        EXPECT_NEAR(ghost->fade0.fadeInRemaining, 0.4f, 1e-6f);
        int32_t steps = 0;
        while (ghost->GetOpacity() != 1.0f && steps < 100) {
            Continue();
            ++steps;
        }
        EXPECT_LE(steps, kVanishSteps) << "shown exactly again";
    }
}

TEST_F(HakomeGMoveWarpsTest, AttackAndAnguishWarpsKeepThePointsHeightWhateverLiesBelow)
{
    struct Case {
        const char* name;
        int32_t act;
        Math::Vector4 point;  // the player-sight search's answer
    };
    const Case cases[] = {
        {"ground below the point", A::FLYING_ATTACK_WARP, Math::Vector4{300.0f, 50.0f, 0.0f, 1.0f}},
        // Without ground below, a second sample's no-ground height would have
        // put the ghost 10000 under the world.
        {"no ground below the point", A::ANGUISH_WARP, Math::Vector4{6000.0f, 50.0f, 0.0f, 1.0f}},
    };
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(ghost, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
        ghost->fade0 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
        AnswerGroundPoint(playerCharacter, c.point);
        bb().GetBool(K::Relocated) = false;
        bb().GetInt(K::BehaviorMode) = M::GROUND;
        bb().GetFloat(K::ActHeight) = 70.0f;
        PlayNow(2);
        Enter(c.act);
        EXPECT_EQ(Pending(), -1) << "the motion is not changed";
        EXPECT_EQ(ms().mode, 14);
        EXPECT_EQ(ms().facingRule, 3);
        EXPECT_EQ(bb().GetInt(K::BehaviorMode), c.act == A::ANGUISH_WARP ? M::FLYING : M::GROUND);
        EXPECT_LE(StepUntilClear(), kVanishSteps);
        EXPECT_EQ(Pending(), 128);
        EXPECT_NEAR(Position().x, c.point.x, 1e-3f);
        EXPECT_NEAR(Position().y, c.point.y + 70.0f + 130.0f, 1e-3f);
        EXPECT_NEAR(Position().z, c.point.z, 1e-3f);
        EXPECT_FALSE(TakeEnd()) << "a warp does not end itself";
    }
}

TEST_F(HakomeGMoveWarpsTest, SafeWarpReEmergesByThePlayersAreaAndEndsOnTheStepItPlaces)
{
    struct Case {
        bool playerArea;
        int32_t motion;
        int32_t moveMode;
        int32_t mode;
        int32_t row;
        float lift;
    };
    const Case cases[] = {{true, 130, 13, M::GROUND, 0, 0.0f}, {false, 128, 14, M::FLYING, 1, 130.0f}};
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerArea);
        Place(ghost, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
        ghost->fade0 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
        bb().GetInt(K::BehaviorMode) = M::CRAWL;
        bb().GetBool(K::PlayerAreaFlag) = c.playerArea;
        bb().GetFloat(K::ActAngle) = 10.0f;
        bb().GetFloat(K::ActDistance) = 380.0f;
        bb().GetInt(K::StepsSinceSafeWarp) = 300;
        PlayNow(2);
        ms().SetMode(99);
        Enter(A::SAFE_WARP);
        EXPECT_EQ(Pending(), 126);
        EXPECT_EQ(ms().mode, 99) << "the move mode is kept";
        EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a, 25634);
        EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 0);
        int32_t steps = 0;
        while (!TakeEnd() && steps < 40) {
            bb().GetInt(K::StepsSinceSafeWarp) = 7;
            Continue();
            ++steps;
            EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 0);
        }
        EXPECT_LE(steps, kVanishSteps);
        EXPECT_EQ(ghost->GetOpacity(), 0.0f);
        EXPECT_EQ(Pending(), c.motion);
        EXPECT_EQ(ms().mode, c.moveMode);
        EXPECT_EQ(bb().GetInt(K::BehaviorMode), c.mode);
        EXPECT_EQ(CallsOf(ghost, ServiceCall::kSetTargetRow).back().a, c.row);
        EXPECT_TRUE(bb().GetBool(K::Relocated));
        const Math::Vector4 p = WarpPoint(10.0f, 380.0f);
        EXPECT_NEAR(Position().x, p.x, 1e-3f);
        EXPECT_NEAR(Position().y, p.y + c.lift, 1e-3f);
    }
}

TEST_F(HakomeGMoveWarpsTest, SafeWarpWithoutATargetWaits)
{
    MakeScene(false);
    Enter(A::SAFE_WARP);
    for (int32_t i = 0; i < 40; ++i)
        Continue();
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    EXPECT_FALSE(TakeEnd());
    EXPECT_FALSE(bb().GetBool(K::Relocated));
}

TEST_F(HakomeGMoveWarpsTest, CrawlToFlyingTurnsAirborneFadesAndReEmergesOnceAroundTheTarget)
{
    SetMotion(115, 6.0f);
    MakeScene();
    bb().GetInt(K::BehaviorMode) = M::CRAWL;
    Enter(A::CRAWL_TO_FLYING);
    EXPECT_EQ(Pending(), 115);
    StartPending();
    Clock(1.99f, 2.01f);
    Run();
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::FLYING);
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kSetTargetRow).back().a, 1);
    EXPECT_EQ(ghost->GetOpacity(), 1.0f) << "only bit 16 goes at 2 s";
    Clock(3.99f, 4.01f);
    Run();
    EXPECT_EQ(ghost->moveParamMode, kPostEffectVanishing);
    const uint32_t seed = qmx::math::GetRandomSeed();
    const Math::Vector4 start = Position();
    int32_t steps = 0;
    while (Pending() != 128 && steps < 40) {
        Continue();
        ++steps;
    }
    EXPECT_LE(steps, kVanishSteps);
    EXPECT_EQ(testsupport::DrawsSince(seed), 3) << "distance, angle, height";
    EXPECT_NE(Position().x, start.x);
    const float distance = std::sqrt(Position().x * Position().x + Position().z * Position().z);
    EXPECT_LE(distance, 600.0f + 1e-3f);
    EXPECT_GE(Position().y, 130.0f);
    EXPECT_LE(Position().y, 280.0f);
    ExpectFacingPlayer();

    // The re-emergence ends the act at 0.5 s.
    StartPending();
    Clock(0.45f, 0.5f);
    Run();
    EXPECT_TRUE(TakeEnd());
}

TEST_F(HakomeGMoveWarpsTest, InboxSinksIntoTheBoxAndReachesTheGroundInFourSeconds)
{
    SetMotion(118, 6.0f);
    MakeScene(true, Math::Vector4{0.0f, 300.0f, 1000.0f, 1.0f});
    ghost->flags |= 0xC0u;
    Enter(A::INBOX);
    EXPECT_EQ(Pending(), 116);
    EXPECT_NEAR(Position().y, 300.0f - 107.28344f, 1e-3f);
    EXPECT_NEAR(ms().targetPoint.y, 0.0f, 1e-3f) << "the ground below";
    EXPECT_NEAR(ms().speed, 0.25f * (300.0f - 107.28344f), 1e-3f);
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::CRAWL);
    EXPECT_EQ(ghost->flags & 0xC0u, 0u);

    // Entered again while the box motion plays: no second sink.
    StartPending();
    Enter(A::INBOX);
    EXPECT_NEAR(Position().y, 300.0f - 107.28344f, 1e-3f);

    // Inside the box: out with less than 3 s left.
    PlayNow(117);
    bb().GetFloat(K::ActTimer) = 3.0f;
    Run();
    EXPECT_EQ(Pending(), -1);
    bb().GetFloat(K::ActTimer) = 2.9f;
    Run();
    EXPECT_EQ(Pending(), 118);
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::FLYING);
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    StartPending();
    Clock(1.99f, 2.01f);
    Run();
    EXPECT_EQ(ghost->moveParamMode, kPostEffectVanishing);
    const Math::Vector4 sunk = Position();
    int32_t steps = 0;
    while (!bb().GetBool(K::Relocated) && steps < 40) {
        Continue();
        ++steps;
    }
    EXPECT_LE(steps, kVanishSteps);
    EXPECT_NE(Position().z, sunk.z);
    EXPECT_FALSE(TakeEnd()) << "its timer ends it";
}

TEST_F(HakomeGMoveWarpsTest, InboxWithoutTargetOrGroundKeepsTheGhostsHeight)
{
    // Beyond the floor: no ground below, and no player to fall back on,
    // where the target's height would have been read from a missing target.
    MakeScene(false, Math::Vector4{6000.0f, 300.0f, 0.0f, 1.0f});
    Enter(A::INBOX);
    EXPECT_EQ(Pending(), 116);
    EXPECT_EQ(Position().y, 300.0f) << "no sink without a target to face";
    EXPECT_EQ(ms().targetPoint.y, 300.0f);
    EXPECT_EQ(ms().speed, 0.0f);
}

}  // namespace
