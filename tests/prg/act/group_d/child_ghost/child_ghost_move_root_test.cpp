// The child ghosts' movement root inside the whole behaviour pass (60 Hz),
// the decision trees taken out so that the tests' requests choose the act.
#include "act/group_d/child_ghost/child_ghost_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "act/act_time.h"
#include "act/group_d/child_ghost/boy_k_behavior.h"
#include "act/group_d/child_ghost/girl_g_behavior.h"
#include "act/group_d/child_ghost/girl_k_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "support/act/child_ghost_kinds.h"
#include "support/act/group_d_move_rig.h"
#include "support/random_script.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Child = CharacterAct::ChildGhost;
namespace ChildAct = Child::ChildAct;
using testsupport::ServiceCall;

constexpr uint32_t kChildFlagHitNotice = 0x20;
constexpr uint32_t kChildFlagStrongHit = 0x40;
constexpr uint32_t kChildFlagDying = 0x100;
constexpr uint32_t kChildFlagGone = 0x200;
constexpr uint32_t kChildFlagShown = 0x10000;
constexpr uint32_t kChildFlagLying = 0x80000;
constexpr int32_t kChildSeWarpOut = 25634;
constexpr int32_t kChildPostEffectDying = static_cast<int32_t>(0x80000003u);

template <class K>
class ChildMoveTest : public testsupport::GroupDMoveRig {
protected:
    using Case = testsupport::ChildKindCase<K>;
    static const Child::ChildKind& Kind() { return K::kConstants; }
    const Child::ChildMotions& M() const { return K::kConstants.motions; }

    // The player at the origin facing +z and the ghost `distance` ahead of
    // her on +z facing her (on +x when `onX`), its tree taken out.
    Character::CharacterObject* Scene(float distance = 1000.0f, bool withPlayer = true, bool onX = false)
    {
        if (withPlayer)
            AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        const Math::Vector4 at = onX ? Math::Vector4{distance, 0.0f, 0.0f, 1.0f} : Math::Vector4{0.0f, 0.0f, distance, 1.0f};
        ghost = SpawnGhost(Case::type, at, onX ? 270.0f : 180.0f, true);
        return ghost;
    }
    // The steps, counted from `from`, that play the kind's sound base + offset.
    std::vector<size_t> SoundSteps(int32_t offset, size_t from)
    {
        std::vector<size_t> steps = StepsPlaying(ghost, Kind().seBase + offset, from);
        for (size_t& s : steps)
            s -= from;
        return steps;
    }
    Act::Blackboard& bb() { return ghost->blackboard; }
    // In "MOVE_TO_TARGET" until the walk loop plays; false when it never did.
    bool ApproachUntilWalking()
    {
        if (Scene() == nullptr)
            return false;
        SetMotion(M().approachStart, 0.1f, 0, M().walkLoop);
        SetMotion(M().walkLoop, 2.0f, 0, -1, true);
        Request(ghost, ChildAct::MOVE_TO_TARGET, 10.0f);
        Steps(20);
        return Last().motion == M().walkLoop;
    }
    // A side-stepping ghost at `hp` of `maxHp` hit points rolls for the fall
    // with the draw u; true when it took its down mode. Later calls roll
    // again with the same ghost, its mode put back first.
    bool RollFalls(uint16_t u, int32_t hp = 300, int32_t maxHp = 600)
    {
        if (ghost == nullptr) {
            EXPECT_NE(Scene(), nullptr);
            SetMotion(M().walkStart, 0.1f, 0, M().walkLoop);
            SetMotion(M().walkLoop, 2.0f, 0, -1, true);
            Request(ghost, ChildAct::MOVE_LEFT);
            Steps(20);
            m_rollMode = bb().FindInt(ActKey::Mode);
        }
        EXPECT_EQ(Last().motion, M().walkLoop);
        SetLife(ghost, hp, maxHp);
        bb().GetInt(ActKey::Mode) = m_rollMode;
        bb().GetInt(ActKey::CounterD) = 10;
        testsupport::ScriptNextRandomValue(u);
        Step();
        return bb().FindInt(ActKey::Mode) == ModeId((std::string(Case::name) + "_DOWN_MODE").c_str());
    }
    const StepRecord& Last() { return History(ghost).back(); }
    size_t Now() { return History(ghost).size(); }

    Character::CharacterObject* ghost = nullptr;
    int32_t m_rollMode = 0;
};

template <class K>
using ChildMoveKinds = ChildMoveTest<K>;
TYPED_TEST_SUITE(ChildMoveKinds, testsupport::ChildKinds);
using BoyKMoveTest = ChildMoveTest<CharacterAct::BOY_K_ComBehavior::Kind>;

TYPED_TEST(ChildMoveKinds, TheCountdownWalksChantTheirLinesAndTheVoiceOnlyInItsSlot)
{
    auto& t = *this;
    const Child::ChildKind& k = TypeParam::kConstants;
    ASSERT_NE(t.Scene(), nullptr);
    t.SetMotion(k.motions.countdownWalk, 20.0f);
    const std::string kind = TestFixture::Case::name;
    const int32_t voice = t.ModeId(("CHILDREN_CDATK_VOICE_" + kind).c_str());
    const int32_t otherVoice = t.ModeId(kind == "BOY_K" ? "CHILDREN_CDATK_VOICE_GIRL_G" : "CHILDREN_CDATK_VOICE_BOY_K");
    for (const bool ownVoice : {true, false}) {
        SCOPED_TRACE(ownVoice ? "own voice in slot 1" : "another voice in slot 1");
        Character::ActCommandQueue::SetModeSlot(1, ownVoice ? voice : otherVoice);
        for (int32_t walk = 0; walk < Child::kCountdownWalks; ++walk) {
            SCOPED_TRACE(walk);
            t.Request(t.ghost, ChildAct::COUNTDOWN_ATTACK_MOVE1 + walk);
            t.Step();
            const size_t entry = t.Now() - 1;
            t.Steps(610);
            const Child::ChantWalk& chant = k.chant[walk];
            for (int32_t i = 0; i < chant.count; ++i) {
                const Child::ChantLine& line = chant.lines[i];
                const std::vector<size_t> at = t.SoundSteps(line.offset, entry);
                if (line.voice && !ownVoice) {
                    EXPECT_TRUE(at.empty()) << line.offset;
                } else {
                    ASSERT_EQ(at.size(), 1u) << line.offset;
                    EXPECT_EQ(at[0], line.frame) << line.offset;
                }
            }
        }
    }
    Character::ActCommandQueue::ClearModeSlot(1);
}

TEST_F(BoyKMoveTest, ReEnteringACountdownWalkRestartsItsCount)
{
    ASSERT_NE(Scene(), nullptr);
    SetMotion(M().countdownWalk, 20.0f);
    Request(ghost, ChildAct::COUNTDOWN_ATTACK_MOVE1, 1.5f);
    Step();
    const size_t entry = Now() - 1;
    Steps(250);
    // The 60-update line plays after the entry and again after each re-entry
    // at 1.5 s; the 240-update line never.
    const std::vector<size_t> first = SoundSteps(4, entry);
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], 60u);
    EXPECT_NEAR(static_cast<double>(first[1]), 90.0 + 60.0, 1.0);
    EXPECT_TRUE(SoundSteps(7, entry).empty());
}

TEST_F(BoyKMoveTest, TheSideStepWalksToTheCirclePointAroundTheTarget)
{
    ASSERT_NE(Scene(500.0f, true, true), nullptr);
    Request(ghost, ChildAct::MOVE_LEFT);
    Steps(3);
    const Math::Vector4 p = Last().move.targetPoint;
    EXPECT_NEAR(p.x, 212.132f, 1e-3);
    EXPECT_NEAR(p.y, 0.0f, 1e-3);
    EXPECT_NEAR(p.z, -212.132f, 1e-3);
}

TEST_F(BoyKMoveTest, CloserThanFiveHundredTheCircleIsWider)
{
    ASSERT_NE(Scene(499.9f, true, true), nullptr);
    Request(ghost, ChildAct::MOVE_RIGHT);
    Steps(3);
    const Math::Vector4 p = Last().move.targetPoint;
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 500.0f, 1e-2);
    // -45 degrees: towards +z.
    EXPECT_GT(p.z, 0.0f);
}

// The down roll divides by the maximum hit points: a maximum of 0 traps
// unless the roll is skipped.
TEST_F(BoyKMoveTest, ADownRollWithoutMaximumHitPointsIsSkipped)
{
    ASSERT_NE(Scene(), nullptr);
    SetMotion(M().walkStart, 0.1f, 0, M().walkLoop);
    SetMotion(M().walkLoop, 2.0f, 0, -1, true);
    SetLife(ghost, 100, 0);
    bb().GetInt(ActKey::CounterD) = 10;
    bb().GetInt(ActKey::Mode) = ModeId("BOY_K_FREE_MODE");
    Request(ghost, ChildAct::MOVE_LEFT);
    Steps(100);
    EXPECT_EQ(Last().motion, M().walkLoop);
    EXPECT_EQ(bb().FindInt(ActKey::Mode), ModeId("BOY_K_FREE_MODE")) << Dump(ghost);
}

// RandomIndex(100 + 450 x 300 / 600) = int(u / 65535 x 325): 43 falls, 44 not.
TEST_F(BoyKMoveTest, TheDownRollFallsBelowFortyFourOfTheHitPointShare) { EXPECT_TRUE(RollFalls(8872)); }
TEST_F(BoyKMoveTest, TheDownRollStaysUpFromFortyFour) { EXPECT_FALSE(RollFalls(8873)); }

// The hit-point share is held to 0..450: negative hit points pick from 100
// (not from a count of 0 or less, where every draw fell), hit points far
// past the maximum from 550 (not from a wrapped count).
TEST_F(BoyKMoveTest, TheDownRollShareIsClampedToItsFactor)
{
    struct Row {
        int32_t hp, maxHp;
        uint16_t u;
        bool falls;
    };
    // int(u / 65535 x 100) and int(u / 65535 x 550) against 44.
    const Row rows[] = {
        {300, 600, 8872, true},
        {-300, 600, 28835, true},
        {-300, 600, 28836, false},
        {INT32_MAX, 1, 5242, true},
        {INT32_MAX, 1, 5243, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.hp << "/" << r.maxHp << " u " << r.u);
        EXPECT_EQ(RollFalls(r.u, r.hp, r.maxHp), r.falls);
    }
}

TEST_F(BoyKMoveTest, AStrongHitStaggersAndOneInThreeVanishesToAPointAroundTheTarget)
{
    ASSERT_NE(Scene(), nullptr);
    SetMotion(M().damage, 4.0f);
    // The search is asked of the target.
    AnswerGroundPoint(playerCharacter, Math::Vector4{0.0f, 0.0f, -300.0f, 1.0f});
    ghost->flags |= kChildFlagStrongHit;
    Request(ghost, ChildAct::DAMAGE_REACTION_L, 10.0f);
    Step();
    EXPECT_EQ(Last().requestedMotion, M().damage);
    EXPECT_EQ(ghost->flags & kChildFlagStrongHit, 0u);
    const size_t entry = Now() - 1;
    // Every draw 0: the vanish, 300 away at 90 degrees.
    const int64_t vanish = StepUntil(
        ghost,
        [](const auto& r) {
            testsupport::ScriptNextRandomValue(0);
            return r.opacity < 1.0f;
        },
        200);
    ASSERT_GE(vanish, 0);
    EXPECT_NEAR(static_cast<double>(vanish - static_cast<int64_t>(entry)), 120.0, 2.0);
    EXPECT_EQ(StepsPlaying(ghost, kChildSeWarpOut, entry).size(), 1u);
    EXPECT_EQ(Last().flags & kChildFlagShown, 0u);
    const int64_t hidden = StepUntil(ghost, [&](const auto&) { return bb().FindBool(ActKey::WarpHidden); }, 60);
    ASSERT_GE(hidden, 0);
    EXPECT_EQ(Last().opacity, 0.0f);
    const std::vector<ServiceCall> searches = CallsOf(playerCharacter, ServiceCall::kFindGroundPointInPlayerSight);
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_NEAR(searches[0].value, 1.5707963f, 1e-5);
    EXPECT_EQ(searches[0].distance, 300.0f);
    EXPECT_NEAR(Last().position.z, -300.0f, 1e-2);
    EXPECT_EQ(Last().requestedMotion == M().idle || Last().motion == M().idle, true);
    // The next act brings it back over 0.4 s.
    Request(ghost, ChildAct::STAND);
    Step();
    const size_t back = Now() - 1;
    EXPECT_FALSE(bb().FindBool(ActKey::WarpHidden));
    EXPECT_NE(Last().flags & kChildFlagShown, 0u);
    const int64_t opaque = StepUntil(ghost, [](const auto& r) { return r.opacity == 1.0f; }, 60);
    ASSERT_GE(opaque, 0);
    EXPECT_NEAR(static_cast<double>(opaque - static_cast<int64_t>(back)), 24.0, 2.0);
}

TEST_F(BoyKMoveTest, WithoutHitPointsTheDamageReactionNeverVanishes)
{
    ASSERT_NE(Scene(), nullptr);
    SetMotion(M().damage, 4.0f);
    SetLife(ghost, 0, 100);
    ghost->flags |= kChildFlagStrongHit;
    Request(ghost, ChildAct::DAMAGE_REACTION_L, 10.0f);
    const size_t from = Now();
    for (int32_t i = 0; i < 200; ++i) {
        testsupport::ScriptNextRandomValue(0);
        Step();
    }
    EXPECT_TRUE(StepsPlaying(ghost, kChildSeWarpOut, from).empty());
    EXPECT_EQ(Last().opacity, 1.0f);
}

TEST_F(BoyKMoveTest, LeavingAWalkForASideStepStopsFirstButAnAttackStartsAtOnce)
{
    ASSERT_TRUE(ApproachUntilWalking());
    Request(ghost, ChildAct::MOVE_LEFT, 4.0f);
    Step();
    EXPECT_EQ(Last().requestedMotion, M().stop);
    EXPECT_NEAR(bb().FindFloat(ActKey::ActTimeLimit), 4.0f + 2.333f, 0.02f);
    const size_t stop = Now() - 1;
    const int64_t walk = StepUntil(ghost, [&](const auto& r) { return r.requestedMotion == M().walkStart; }, 200);
    ASSERT_GE(walk, 0);
    // The stop motion (2 s at BOY_K's walking speed 0.8) ends first.
    EXPECT_NEAR(static_cast<double>(walk - static_cast<int64_t>(stop)), 150.0, 2.0);
}

TEST_F(BoyKMoveTest, LeavingAWalkForAnAttackStartsItAtOnce)
{
    ASSERT_TRUE(ApproachUntilWalking());
    Request(ghost, ChildAct::ATTACK, 10.0f);
    Step();
    EXPECT_EQ(Last().requestedMotion, M().attack);
}

// A run-in entered just as a run-in's stop motion ended runs in: the end
// read on entry is the stop's, not the new run's.
TEST_F(BoyKMoveTest, ARunInAfterAnEndedStopStillRunsIn)
{
    constexpr float kAt = 1000.0f;  // the scene's ghost on +z
    constexpr float kFarAhead = -2000.0f;
    ASSERT_NE(Scene(kAt), nullptr);
    SetMotion(M().walkStart, 0.1f, 0, M().walkLoop);
    SetMotion(M().walkLoop, 2.0f, 0, -1, true);
    SetMotion(M().stop, 0.1f);
    bb().GetVector(ActKey::MacroPosition) = Math::Vector4{0.0f, 0.0f, kAt, 1.0f};
    Request(ghost, Kind().evPosRunIn);
    ASSERT_GE(StepUntil(ghost, [&](const auto& r) { return r.motion == M().stop && r.motionEnded; }, 120), 0);
    bb().GetVector(ActKey::MacroPosition) = Math::Vector4{0.0f, 0.0f, kFarAhead, 1.0f};
    Request(ghost, Kind().evPosRunIn);
    Step();
    EXPECT_EQ(Last().requestedMotion, M().walkStart);
    Steps(10);
    EXPECT_TRUE(Last().motion == M().walkStart || Last().motion == M().walkLoop) << Last().motion;
}

TEST_F(BoyKMoveTest, DownItGetsUpNearAtItsDecisionPointOrStaysDownWhenMarked)
{
    for (const int32_t downFlag : {0, 1}) {
        SCOPED_TRACE(downFlag);
        ASSERT_NE(Scene(200.0f, playerCharacter == nullptr), nullptr);
        SetMotion(M().fallDown, 10.0f);
        bb().GetInt(ActKey::DownFlag) = downFlag;
        Request(ghost, ChildAct::DOWN, 20.0f);
        Step();
        const size_t entry = Now() - 1;
        EXPECT_EQ(Last().requestedMotion, M().fallDown);
        EXPECT_EQ(SoundSteps(17, entry).size(), 1u);
        const int64_t decided =
            StepUntil(ghost, [&](const auto&) { return bb().FindBool(ActKey::EndActRequest); }, 600);
        ASSERT_GE(decided, 0);
        EXPECT_NEAR(static_cast<double>(decided - static_cast<int64_t>(entry)) / 60.0, 8.666667, 2.0 / 60.0);
        if (downFlag == 0) {
            EXPECT_EQ(Last().requestedMotion, M().getUp);
            EXPECT_EQ(bb().FindInt(ActKey::Mode), ModeId("BOY_K_FREE_MODE"));
        } else {
            EXPECT_EQ(SoundSteps(18, entry).size(), 1u);
            EXPECT_NE(Last().requestedMotion, M().getUp);
        }
    }
}

TYPED_TEST(ChildMoveKinds, LeavingDownWhileLyingGetsUpFirstWithTheKindsExtraTime)
{
    auto& t = *this;
    const Child::ChildKind& k = TypeParam::kConstants;
    ASSERT_NE(t.Scene(), nullptr);
    t.SetMotion(k.motions.fallDown, 20.0f);
    t.Request(t.ghost, ChildAct::DOWN, 20.0f);
    t.Steps(30);
    t.Request(t.ghost, ChildAct::STAND, 3.0f);
    t.Step();
    EXPECT_EQ(t.Last().requestedMotion, k.motions.getUp);
    EXPECT_NEAR(t.bb().FindFloat(ActKey::ActTimeLimit), 3.0f + k.getUpExtraTime, 0.02f);
}

TYPED_TEST(ChildMoveKinds, DeathMarksTheGhostFadesItAtItsTimeAndThenMarksItGone)
{
    auto& t = *this;
    const Child::ChildKind& k = TypeParam::kConstants;
    ASSERT_NE(t.Scene(), nullptr);
    t.SetMotion(k.motions.dead, 10.0f);
    t.Request(t.ghost, ChildAct::DEAD_REACTION, 10.0f);
    t.Step();
    const size_t entry = t.Now() - 1;
    EXPECT_EQ(t.Last().requestedMotion, k.motions.dead);
    EXPECT_NE(t.ghost->flags & kChildFlagDying, 0u);
    EXPECT_NE(t.ghost->flags & kChildFlagLying, 0u);
    EXPECT_EQ(t.Last().postEffectMode, kChildPostEffectDying);
    EXPECT_EQ(t.Last().postEffectValue, 10.0f);
    const int64_t fading = t.StepUntil(t.ghost, [](const auto& r) { return r.opacity < 1.0f; }, 600);
    ASSERT_GE(fading, 0);
    EXPECT_NEAR(static_cast<double>(fading - static_cast<int64_t>(entry)) / 60.0, k.deadFadeAt, 2.0 / 60.0);
    const int64_t gone = t.StepUntil(t.ghost, [](const auto& r) { return (r.flags & kChildFlagGone) != 0; }, 120);
    ASSERT_GE(gone, 0);
    EXPECT_EQ(t.Last().opacity, 0.0f);
}

TYPED_TEST(ChildMoveKinds, OnlyBoyKSetsItsAnimationSpeedEveryFrame)
{
    auto& t = *this;
    const Child::ChildKind& k = TypeParam::kConstants;
    ASSERT_NE(t.Scene(), nullptr);
    // Long motions, so that no restart sets the speed.
    t.SetMotion(k.motions.idle, 100.0f);
    t.SetMotion(k.motions.approachStart, 100.0f);
    t.Request(t.ghost, ChildAct::STAND);
    t.Steps(2);
    t.ghost->animation.SetSpeed(0.5f);
    t.Step();
    EXPECT_EQ(t.Last().playbackSpeed, k.speedByMotion ? 1.0f : 0.5f);
    t.Request(t.ghost, ChildAct::MOVE_TO_TARGET, 10.0f);
    t.Steps(3);
    t.ghost->animation.SetSpeed(0.5f);
    t.Step();
    EXPECT_EQ(t.Last().playbackSpeed, k.speedByMotion ? 0.8f : 0.5f);
}

TYPED_TEST(ChildMoveKinds, TheBackStepVanishesWithItsSpeedAndComesBackWithTheNextAct)
{
    auto& t = *this;
    const Child::ChildKind& k = TypeParam::kConstants;
    // Facing away from the player: the back step walks off at once.
    t.AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    t.ghost = t.SpawnGhost(TestFixture::Case::type, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, 0.0f, true);
    ASSERT_NE(t.ghost, nullptr);
    t.SetMotion(k.motions.walkStart, 0.1f, 0, k.motions.walkLoop);
    t.SetMotion(k.motions.walkLoop, 5.0f, 0, -1, true);
    t.Request(t.ghost, ChildAct::MOVE_BACK, 10.0f);
    t.Step();
    EXPECT_EQ(t.Last().requestedMotion, k.motions.walkStart);
    EXPECT_EQ(t.Last().move.facingRule, 2);
    const size_t entry = t.Now() - 1;
    const int64_t vanish = t.StepUntil(t.ghost, [](const auto& r) { return r.opacity < 1.0f; }, 120);
    ASSERT_GE(vanish, 0);
    EXPECT_EQ(t.StepsPlaying(t.ghost, kChildSeWarpOut, entry).size(), 1u);
    EXPECT_FLOAT_EQ(t.History(t.ghost)[static_cast<size_t>(vanish)].playbackSpeed, k.moveBackVanishSpeed);
    t.Steps(30);
    // Leaving it, the walk stops first (its stop motion starts at speed 1);
    // BOY_K walks at 0.8 again in the next frame.
    t.Request(t.ghost, ChildAct::STAND);
    t.Step();
    EXPECT_EQ(t.Last().requestedMotion, k.motions.stop);
    t.Step();
    EXPECT_FLOAT_EQ(t.Last().playbackSpeed, k.speedByMotion ? 0.8f : k.moveBackEntrySpeed);
    EXPECT_NE(t.ghost->flags & kChildFlagShown, 0u);
    EXPECT_GT(t.Last().opacity, 0.0f);
}

TYPED_TEST(ChildMoveKinds, AHitNoticeClearsItsFlagAndSoundsUnlessItIsAStrongHit)
{
    auto& t = *this;
    const Child::ChildKind& k = TypeParam::kConstants;
    ASSERT_NE(t.Scene(), nullptr);
    t.Request(t.ghost, ChildAct::STAND);
    t.Steps(2);
    for (const bool strong : {false, true}) {
        SCOPED_TRACE(strong);
        const size_t from = t.Now();
        t.ghost->flags |= kChildFlagHitNotice | (strong ? kChildFlagStrongHit : 0u);
        t.Step();
        EXPECT_EQ(t.ghost->flags & kChildFlagHitNotice, 0u);
        EXPECT_EQ(t.Last().postEffectMode, 0);
        EXPECT_EQ(t.Last().postEffectValue, 10.0f);
        EXPECT_EQ(t.StepsPlaying(t.ghost, k.seBase, from).size(), strong ? 0u : 1u);
        t.ghost->flags &= ~kChildFlagStrongHit;
    }
}

TYPED_TEST(ChildMoveKinds, AGraspActsOnItsEntryFrameOnly)
{
    auto& t = *this;
    ASSERT_NE(t.Scene(), nullptr);
    t.Step();
    Character::ActLink& link = t.ghost->GetActLink();
    link.self = t.ghost;
    link.ownMotion2 = 7;
    link.matrix = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {100, 0, 200, 1}}};
    t.Request(t.ghost, ChildAct::GRASP, 0.0f);
    t.Step();
    EXPECT_EQ(t.Last().motion, 7);
    EXPECT_NEAR(t.Last().position.x, 100.0f, 1e-3);
    EXPECT_EQ(link.self, nullptr);
    // Later frames change nothing: hidden again, it stays hidden.
    t.ghost->fade0.StartFadeOut(0.0f, 0.0f);
    t.ghost->flags &= ~kChildFlagShown;
    t.Steps(5);
    EXPECT_EQ(t.Last().opacity, 0.0f);
    EXPECT_EQ(t.ghost->flags & kChildFlagShown, 0u);
    EXPECT_NEAR(t.Last().position.x, 100.0f, 1e-3);
}

TYPED_TEST(ChildMoveKinds, WithoutATargetEveryActRunsAndPlacesNothing)
{
    auto& t = *this;
    const Child::ChildKind& k = TypeParam::kConstants;
    ASSERT_NE(t.Scene(1000.0f, false), nullptr);
    for (int32_t act = -1; act <= k.actCount; ++act) {
        SCOPED_TRACE(act);
        t.Request(t.ghost, act, 10.0f);
        t.Steps(3);
    }
    EXPECT_TRUE(t.CallsOf(t.ghost, ServiceCall::kPlaceFacing).empty());
    EXPECT_TRUE(t.CallsOf(t.ghost, ServiceCall::kFindGroundPointInPlayerSight).empty());
}

}  // namespace
