#include "act/group_c/musubime/musubime_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "act/group_c/musubime/musubime_names.h"
#include "support/act/pair_move_rig.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace MusuState = CharacterAct::MUSUBIME_ComBehavior::MusuState;
using testsupport::ServiceCall;

constexpr int32_t kMusuMoveType = 48;
constexpr float kMusuFrameTime = 1.0f / 30.0f;
constexpr int32_t kMusuSeShot = 112646;

float MusuFrame(int32_t n) { return static_cast<float>(n) * kMusuFrameTime; }

class MusubimeMoveRootTest
    : public testsupport::PairMoveRig<CharacterAct::MUSUBIME_MoveBehavior::Root, kMusuMoveType> {};

// A stored state far outside the kind's list is no state: nothing plays.
TEST_F(MusubimeMoveRootTest, AStateFarOutsideTheListRunsNothing)
{
    MakeScene();
    for (const int32_t state : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(state);
        const int32_t pending = Pending();
        Enter(state);
        Continue();
        EXPECT_EQ(Pending(), pending);
        EXPECT_FALSE(Finished());
    }
}

TEST_F(MusubimeMoveRootTest, TheSalvoShootsByVariantAndNotWhileStopped)
{
    struct Row {
        const char* name;
        int32_t variant;
        int32_t pick;
        bool stopped;
        std::vector<int32_t> patterns;
    };
    const Row rows[] = {
        {"variant 1, third shot", 1, 0, false, {3, 3, 3}},
        {"variant 1, no third", 1, 4, false, {3, 3}},
        {"variant 2", 2, 0, false, {0, 0, 0}},
        {"variant 0", 0, 0, false, {1, 2, 0}},
        {"stopped", 1, 0, true, {}},
    };
    MakeScene();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ghost->stopTimer = row.stopped ? 1.0f : 0.0f;
        ghost->slowTimer = 0.0f;
        bb().GetInt(KeysBC::ActionVariant) = row.variant;
        bb().GetInt(KeysBC::RandomPick) = row.pick;
        bb().GetBool(KeysBC::MoveStateFinished) = false;
        const size_t launchesBefore = Launches().size();
        const size_t soundsBefore = SoundCount();
        Enter(MusuState::SHOOT1);
        PlayNow(23);
        std::vector<float> at;
        RunClock(0.0f, MusuFrame(46), kRigDt, [&](float t) {
            if (Launches().size() > launchesBefore + at.size())
                at.push_back(t);
        });
        const std::vector<ServiceCall> launches = Launches();
        ASSERT_EQ(launches.size() - launchesBefore, row.patterns.size());
        const float frames[] = {MusuFrame(15), MusuFrame(18), MusuFrame(21)};
        for (size_t i = 0; i < row.patterns.size(); ++i) {
            const ServiceCall& c = launches[launchesBefore + i];
            EXPECT_EQ(c.a, 28);
            EXPECT_EQ(c.b, 12);
            EXPECT_EQ(c.c, row.patterns[i]);
            EXPECT_FLOAT_EQ(c.point.y, kHeadHeight);
            EXPECT_FLOAT_EQ(c.point.z, 1000.0f);
            EXPECT_GE(at[i], frames[i]);
            EXPECT_LT(at[i] - kRigDt, frames[i]);
        }
        int32_t shotSounds = 0;
        for (const int32_t se : SoundsSince(soundsBefore))
            shotSounds += se == kMusuSeShot ? 1 : 0;
        EXPECT_EQ(shotSounds, static_cast<int32_t>(row.patterns.size()));
        EXPECT_TRUE(Finished());
    }
}

TEST_F(MusubimeMoveRootTest, TheSideMoveTurnsAboutTheTargetAndHidesTheCircleInItsWindow)
{
    struct Row {
        float horizontal;
        float degrees;
    };
    MakeScene();
    for (const Row row : {Row{150.0f, -40.0f}, Row{250.0f, -90.0f}}) {
        SCOPED_TRACE(row.horizontal);
        bb().GetFloat(KeysBC::HorizontalDistanceToTarget) = row.horizontal;
        Enter(MusuState::MOVE_LEFT);
        PlayNow(0);
        Clock(MusuFrame(9), MusuFrame(10));
        Run();
        const float a = row.degrees * 0.017453292f;
        EXPECT_NEAR(ms().targetPoint.x, 1000.0f * std::sin(a), 0.05f);
        EXPECT_NEAR(ms().targetPoint.z, 1000.0f * std::cos(a), 0.05f);
        EXPECT_EQ(ms().maximumSpeed, 300.0f);
    }
    EXPECT_FALSE(CircleOffAt(0.33333334f));
    EXPECT_TRUE(CircleOffAt(0.33333337f));
    EXPECT_TRUE(CircleOffAt(4.0f));
    EXPECT_FALSE(CircleOffAt(std::nextafter(4.0f, 5.0f)));
    bb().GetBool(KeysBC::MoveStateFinished) = false;
    Clock(MusuFrame(119), MusuFrame(120));
    Run();
    EXPECT_TRUE(Finished());
}

TEST_F(MusubimeMoveRootTest, LeavingTheApproachPlaysTheStopMotionFirst)
{
    MakeScene();
    PlayNow(2);
    bb().GetFloat(KeysBC::MoveTime) = 2.0f;
    Enter(MusuState::STAND, MusuState::MOVE_TO_TARGET);
    EXPECT_EQ(Pending(), 4);
    EXPECT_FLOAT_EQ(bb().FindFloat(KeysBC::MoveTime), 2.0f + 1.367f);
    PlayNow(4);
    Run();
    EXPECT_NE(Pending(), 0);
    EndMotion();
    Run();
    EXPECT_EQ(Pending(), 0);
    // The reactions are entered at once.
    for (const int32_t reaction : {MusuState::DAMAGE_REACTION, MusuState::MORROW_REACTION}) {
        SCOPED_TRACE(reaction);
        PlayNow(2);
        Enter(reaction, MusuState::MOVE_TO_TARGET);
        EXPECT_NE(Pending(), 4);
    }
}

TEST_F(MusubimeMoveRootTest, TheFormChangeWarpsAroundTheTargetIntoTheGuardMode)
{
    MakeScene();
    bb().GetFloat(KeysBC::SignedAngleToTarget) = 30.0f;
    bb().GetFloat(KeysBC::MoveDistance) = 600.0f;
    Enter(MusuState::MODE_CHANGE);
    PlayNow(0);
    Clock(MusuFrame(9), MusuFrame(10));
    Run();
    EXPECT_EQ(ghost->flags & kPairFlagShown, 0u);
    FadeOutFully();
    Clock(MusuFrame(11), MusuFrame(12));
    Run();
    EXPECT_NEAR(Position().x, 600.0f * std::sin(30.0f * 0.017453292f), 0.05f);
    EXPECT_NEAR(Position().z, 600.0f * std::cos(30.0f * 0.017453292f), 0.05f);
    EXPECT_EQ(Pending(), 22);
    PlayNow(22);
    Clock(MusuFrame(29), MusuFrame(30));
    Run();
    EXPECT_EQ(bb().FindInt(KeysBC::Mode), 1);
    EXPECT_EQ(ghost->damageReduction, 50);
    EXPECT_NE(ghost->flags & kPairFlagShown, 0u);
    FadeInFully();
    Clock(MusuFrame(31), MusuFrame(32));
    Run();
    EXPECT_EQ(Pending(), 23);
}

TEST_F(MusubimeMoveRootTest, ARandomWarpLeftBeforeItsVanishStaysInPlace)
{
    MakeScene();
    const Math::Vector4 before = Position();
    Enter(MusuState::WARP_RANDOM);
    PlayNow(85);
    Continue();
    bb().GetFloat(KeysBC::MoveDistance) = 400.0f;
    Enter(MusuState::STAND, MusuState::WARP_RANDOM);
    EXPECT_GT(ghost->GetOpacity(), 0.0f);
    EXPECT_EQ(Position().x, before.x);
    EXPECT_EQ(Position().z, before.z);
    EXPECT_TRUE(CallsOf(ghost, ServiceCall::kPlaceFacing).empty());
}

// The mirror attack closes with motion 21 and finishes when it ends,
// where waiting for it as a stop motion would start the attack anew.
TEST_F(MusubimeMoveRootTest, TheMirrorAttackFinishesAfterItsClosingMotion)
{
    MakeScene();
    AnswerTargetPartLocked(ghost, 2, false);
    Enter(MusuState::MIRROR_ATTACK);
    PlayNow(18);
    EndMotion();
    Continue();
    EXPECT_EQ(Pending(), 20);
    PlayNow(20);
    EndMotion();
    Continue();
    EXPECT_EQ(Pending(), 21);
    PlayNow(21);
    const int32_t cooldown = bb().FindInt(KeysBC::ModeCounter);
    Continue();
    EXPECT_FALSE(Finished());
    EndMotion();
    Continue();
    EXPECT_TRUE(Finished());
    EXPECT_NE(Pending(), 18);
    EXPECT_EQ(bb().FindInt(KeysBC::ModeCounter), cooldown);
}

// Without a player (no target) no state places the character or fails.
TEST_F(MusubimeMoveRootTest, EveryStateRunsWithoutATarget)
{
    MakeScene(false);
    const Math::Vector4 before = Position();
    for (int32_t s = -1; s <= 45; ++s) {
        SCOPED_TRACE(s);
        Enter(s, s - 1);
        for (int32_t i = 0; i < 59; ++i) {
            if (i % 20 == 19)
                EndMotion();
            Continue();
        }
        EXPECT_EQ(Position().x, before.x);
        EXPECT_EQ(Position().z, before.z);
    }
}

}  // namespace
