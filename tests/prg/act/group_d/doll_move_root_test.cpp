// The DOLL's movement root inside the whole behaviour pass (60 Hz): acts
// requested by the test or chosen by its tree, run with the character
// updates.
#include "act/group_d/doll_move_root.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "act/group_d/doll_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "support/act/group_d_move_rig.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace DollAct = CharacterAct::DOLL_ComBehavior::DollAct;
using testsupport::ServiceCall;

constexpr int32_t kDollMoveType = 65;
constexpr uint32_t kDollFlagShown = 0x10000;
constexpr uint32_t kDollFlagGone = 0x200;
constexpr uint32_t kDollFlagStrongHit = 0x40;
constexpr int32_t kDollPostEffectVanished = static_cast<int32_t>(0x80000002u);

class DollMoveRootTest : public testsupport::GroupDMoveRig {
protected:
    // The player at the origin facing +z, the DOLL 1000 ahead of her facing her.
    // Further DOLLs stand 3000 apart along x, each 1000 from the player.
    Character::CharacterObject* Scene(bool requestsOnly, bool withPlayer = true)
    {
        if (withPlayer && playerCharacter == nullptr)
            AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        const float x = m_nextX;
        m_nextX += 3000.0f;
        return SpawnGhost(kDollMoveType, Math::Vector4{x, 0.0f, 1000.0f, 1.0f}, 180.0f, requestsOnly);
    }

private:
    float m_nextX = 0.0f;
};

TEST_F(DollMoveRootTest, ASummonedDollAppearsThenFightsInCombatMode)
{
    Character::CharacterObject* doll = Scene(false);
    ASSERT_NE(doll, nullptr);
    doll->fade0.StartFadeOut(0.0f, 0.0f);  // hidden at once
    doll->flags &= ~kDollFlagShown;
    doll->blackboard.GetInt(ActKey::Mode) = ModeId("DOLL_SUMMON_ATTACK_MODE");
    doll->blackboard.GetFloat(ActKey::ActTimeLimit) = 0.0f;
    const int64_t start = StepUntil(doll, [](const StepRecord& r) { return r.act == DollAct::SUMMON_STAND; }, 5);
    ASSERT_GE(start, 0);
    EXPECT_LT(History(doll)[start].opacity, 1.0f);
    // 0.8 s of fade in.
    const int64_t opaque = StepUntil(doll, [](const StepRecord& r) { return r.opacity == 1.0f; }, 120);
    ASSERT_GE(opaque, 0);
    EXPECT_GE(opaque - start, 48 - 1);
    EXPECT_LE(opaque - start, 48 + 2);
    EXPECT_EQ(History(doll)[opaque - 1].flags & kDollFlagShown, 0u);
    // Shown once opaque, and the next decision is the combat mode's.
    const int64_t next = StepUntil(doll, [](const StepRecord& r) { return r.act != DollAct::SUMMON_STAND; }, 5);
    ASSERT_GE(next, 0);
    EXPECT_NE(History(doll)[next - 1].flags & kDollFlagShown, 0u);
    EXPECT_LT(next - start, 60) << "ended by the root, not by its 1 s limit";
    EXPECT_EQ(doll->blackboard.FindInt(ActKey::Mode), ModeId("DOLL_COMBAT_MODE"));
    EXPECT_EQ(History(doll)[next].act, DollAct::MOVE_TO_TARGET);
}

TEST_F(DollMoveRootTest, TheStandingSeizureSoundsOnceThenFadesAndMarksTheDollGone)
{
    SetMotion(4, 8.0f);
    Character::CharacterObject* doll = Scene(true);
    ASSERT_NE(doll, nullptr);
    Request(doll, DollAct::STAND_GRAPPLE);
    const int64_t gone = StepUntil(doll, [](const StepRecord& r) { return (r.flags & kDollFlagGone) != 0; }, 8 * 60);
    ASSERT_GE(gone, 0);
    const auto& history = History(doll);
    EXPECT_EQ(history[gone].opacity, 0.0f);
    const std::vector<size_t> sounds = StepsPlaying(doll, 142081);
    ASSERT_EQ(sounds.size(), 1u);
    // The pass after the clock crossed 1/3 s (the record is a frame later).
    EXPECT_GE(history[sounds[0]].motionTime, 1.0f / 3.0f);
    EXPECT_LE(history[sounds[0]].motionTime, 1.0f / 3.0f + 2.5f / 60.0f);
    // The fade starts from 6.0333 s into the seizure motion.
    const int64_t fading = FirstStep(doll, [](const StepRecord& r) { return r.opacity < 1.0f; });
    ASSERT_GE(fading, 0);
    EXPECT_EQ(history[fading].motion, 4);
    EXPECT_GE(history[fading].motionTime, 6.0333f);
    EXPECT_LE(history[fading].motionTime, 6.0333f + 2.5f / 60.0f);
}

TEST_F(DollMoveRootTest, AnApproachStopsBeforeAStandButNotBeforeDeathOrAfterAStrongHit)
{
    struct Case {
        const char* name;
        int32_t next;
        bool strongHit;
        int32_t wantMotion;  // requested on the switch
    };
    const Case cases[] = {
        {"a stand waits for the stop motion", DollAct::STAND, false, 3},
        {"death goes straight on", DollAct::DEAD_REACTION, false, 42},
        {"a strong hit skips the stop", DollAct::STAND, true, 0},
    };
    SetMotion(3, 0.5f);
    SetMotion(1, 10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character::CharacterObject* doll = Scene(true);
        ASSERT_NE(doll, nullptr);
        Request(doll, DollAct::MOVE_TO_TARGET);
        Steps(3);
        ASSERT_EQ(History(doll).back().motion, 1);
        if (c.strongHit)
            doll->flags |= kDollFlagStrongHit;
        Request(doll, c.next);
        Step();
        const int64_t switched = static_cast<int64_t>(History(doll).size()) - 1;
        EXPECT_EQ(History(doll)[switched].requestedMotion, c.wantMotion);
        if (c.wantMotion == 3) {
            // The stand's settings wait for the 0.5 s stop motion's end.
            EXPECT_EQ(History(doll)[switched].move.facingRule, 1);
            const int64_t settled = StepUntil(doll, [](const StepRecord& r) { return r.move.facingRule == 3; }, 60);
            ASSERT_GE(settled, 0);
            EXPECT_NEAR(static_cast<double>(settled - switched), 30.0, 2.0);
            EXPECT_EQ(History(doll)[settled].requestedMotion, 0);
        }
    }
}

TEST_F(DollMoveRootTest, ASafeWarpVanishesMovesAndTheNextActFadesItBackIn)
{
    Character::CharacterObject* doll = Scene(true);
    ASSERT_NE(doll, nullptr);
    AnswerGroundPoint(playerCharacter, Math::Vector4{300.0f, 0.0f, 300.0f, 1.0f});
    doll->blackboard.GetInt(ActKey::PassesSinceSafeWarp) = 500;
    Request(doll, DollAct::SAFE_WARP, 2.0f, 400.0f, 30.0f);
    Step();
    const auto starts = StepsPlaying(doll, 25634);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(History(doll).back().postEffectMode, kDollPostEffectVanished);
    EXPECT_EQ(History(doll).back().postEffectValue, 10.0f);
    EXPECT_EQ(doll->blackboard.FindInt(ActKey::PassesSinceSafeWarp), 0);
    const int64_t placed = StepUntil(
        doll,
        [&](const StepRecord& r) {
            for (const ServiceCall& call : r.calls)
                if (call.service == ServiceCall::kPlaceFacing && call.result != 0)
                    return true;
            return false;
        },
        60);
    ASSERT_GE(placed, 0);
    EXPECT_EQ(History(doll)[placed - 1].opacity, 0.0f);
    EXPECT_NEAR(History(doll)[placed].position.x, 300.0f, 1e-3);
    size_t searches = 0;
    for (const ServiceCall& call : Calls(playerCharacter))
        searches += call.service == ServiceCall::kFindGroundPointInPlayerSight && call.distance == 400.0f ? 1 : 0;
    EXPECT_GE(searches, 1u);
    EXPECT_TRUE(doll->blackboard.FindBool(ActKey::WarpHidden));
    // The next act brings it back over 0.4 s.
    Request(doll, DollAct::STAND);
    Step();
    const size_t next = History(doll).size() - 1;
    const int64_t opaque = StepUntil(doll, [](const StepRecord& r) { return r.opacity == 1.0f; }, 60);
    ASSERT_GE(opaque, 0);
    EXPECT_NEAR(static_cast<double>(opaque - static_cast<int64_t>(next)), 24.0, 1.0);
    EXPECT_FALSE(doll->blackboard.FindBool(ActKey::WarpHidden));
    EXPECT_NE(History(doll).back().flags & kDollFlagShown, 0u);
}

// Without a target nothing is placed, so nothing marks the DOLL as waiting
// to reappear: it must come back because it is still hidden.
TEST_F(DollMoveRootTest, ATargetlessSafeWarpEndsByItsLimitAndTheDollComesBack)
{
    Character::CharacterObject* doll = Scene(true, false);
    ASSERT_NE(doll, nullptr);
    Request(doll, DollAct::SAFE_WARP, 2.0f, 400.0f, 0.0f);
    Step();
    const size_t start = History(doll).size() - 1;
    // It never ends itself: only its limit runs out.
    const Act::Blackboard& bb = doll->blackboard;
    while (bb.FindFloat(ActKey::ActTimeLimit) > 1.5f / 60.0f && History(doll).size() < start + 3 * 60) {
        Step();
        ASSERT_EQ(History(doll).back().act, DollAct::SAFE_WARP);
        ASSERT_FALSE(bb.FindBool(ActKey::EndActRequest));
    }
    EXPECT_NEAR(static_cast<double>(History(doll).size() - 1 - start), 119.0, 1.0);
    EXPECT_EQ(History(doll).back().opacity, 0.0f);
    Request(doll, DollAct::STAND);
    Step();
    const int64_t next = static_cast<int64_t>(History(doll).size()) - 1;
    const int64_t opaque = StepUntil(doll, [](const StepRecord& r) { return r.opacity == 1.0f; }, 60);
    ASSERT_GE(opaque, 0);
    EXPECT_NEAR(static_cast<double>(opaque - next), 24.0, 1.0);
}

TEST_F(DollMoveRootTest, AGraspReleaseShowsTheDollAndTakesTheLinksMotionAndPlace)
{
    Character::CharacterObject* doll = Scene(true);
    ASSERT_NE(doll, nullptr);
    doll->fade0.StartFadeOut(0.0f, 0.0f);  // hidden at once
    doll->flags &= ~kDollFlagShown;
    Step();
    Character::ActLink& link = doll->GetActLink();
    link.self = doll;
    link.ownMotion2 = 7;
    link.matrix = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {100, 0, 200, 1}}};
    Request(doll, DollAct::GRASP, 0.0f);
    Step();
    const StepRecord& released = History(doll).back();
    EXPECT_EQ(released.opacity, 1.0f);
    EXPECT_NE(released.flags & kDollFlagShown, 0u);
    EXPECT_EQ(released.motion, 7);
    EXPECT_EQ(released.move.mode, 0);
    EXPECT_NEAR(released.position.x, 100.0f, 1e-3);
    EXPECT_NEAR(released.position.z, 200.0f, 1e-3);
    EXPECT_EQ(link.self, nullptr);
}

TEST_F(DollMoveRootTest, TheStillPoseRestartsOnEveryPass)
{
    Character::CharacterObject* doll = Scene(true);
    ASSERT_NE(doll, nullptr);
    Request(doll, DollAct::STAND_NO_INTERPOLATE);
    Steps(20);
    const auto& history = History(doll);
    for (size_t i = history.size() - 15; i < history.size(); ++i) {
        EXPECT_EQ(history[i].motion, 62) << i;
        EXPECT_LE(history[i].motionTime, 1.5f / 60.0f) << i;
    }
}

TEST_F(DollMoveRootTest, AHitClearsTheHitFlagAndKillsThroughTheTree)
{
    Character::CharacterObject* doll = Scene(false);
    ASSERT_NE(doll, nullptr);
    Steps(2);
    doll->flags |= 0x20;  // shot
    Step();
    EXPECT_EQ(doll->flags & 0x20, 0u);
    EXPECT_EQ(History(doll).back().act, DollAct::DEAD_REACTION);
    EXPECT_EQ(History(doll).back().requestedMotion, 42);
}

}  // namespace
