// OUSE's movement root inside the whole behaviour pass (60 Hz): the enemy
// count, the barrier, the chase walks, the ISAME summon, the cut walk and
// summon, the slide, death, hits, the grasp, and every state without a
// target.
#include "act/group_d/ouse/ouse_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_move_frame.h"
#include "act/group_d/ouse/ouse_behavior.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "game/battle/fragment_manager.h"
#include "support/act/group_d_move_rig.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace OuseAct = CharacterAct::OUSE_ComBehavior::OuseAct;
using testsupport::ServiceCall;

constexpr int32_t kOuseMoveType = 69;
constexpr int32_t kOuseIsameMoveType = CharacterAct::GroupD::kIsameType;
constexpr int32_t kOuseIsameLowMoveType = CharacterAct::GroupD::kIsameLowType;
constexpr uint32_t kOuseFlagShown = 0x10000;
constexpr uint32_t kOuseFlagEnemy = 0x10;
constexpr uint32_t kOuseFlagPresent = 0x1;
constexpr int32_t kOuseBarrierEffect = static_cast<int32_t>(0x80000001u);

float OuseDistance(const Math::Vector4& a, const Math::Vector4& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

class OuseMoveRootTest : public testsupport::GroupDMoveRig {
protected:
    void SetUp() override
    {
        GroupDMoveRig::SetUp();
        Game::Battle::FragmentManager::GetInstance()->Start();
    }
    void TearDown() override
    {
        Game::Battle::FragmentManager::GetInstance()->Stop();
        GroupDMoveRig::TearDown();
    }
    // The player at the origin facing +z, OUSE `z` ahead facing it.
    Character::CharacterObject* Scene(bool withPlayer = true, float z = 500.0f, float y = 0.0f)
    {
        if (withPlayer && player == nullptr)
            player = AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        return SpawnGhost(kOuseMoveType, Math::Vector4{0.0f, y, z, 1.0f}, 180.0f, true);
    }
    // A counted enemy with a host but no trees (the ISAMEs have none yet).
    Character::CharacterObject* Plain(int32_t type, float x)
    {
        Character::CharacterObject* c = SpawnRootless(type, Math::Vector4{x, 0.0f, 3000.0f, 1.0f});
        if (c != nullptr)
            c->flags |= kOuseFlagEnemy | kOuseFlagPresent;
        return c;
    }
    // Out of the way of the next case: standing far off.
    void Retire(Character::CharacterObject* c)
    {
        Request(c, CharacterAct::OUSE_ComBehavior::OuseAct::STAND);
        m_retiredX += 10000.0f;
        Place(c, Math::Vector4{m_retiredX, 0.0f, 0.0f, 1.0f});
        Step();
    }
    int32_t ModeOf(Character::CharacterObject* c) { return c->blackboard.FindInt(ActKey::Mode); }
    bool Posted(const StepRecord& r, int32_t mode)
    {
        for (const ServiceCall& call : r.calls)
            if (call.service == ServiceCall::kSetMoveParam && call.a == mode && call.value == 10.0f)
                return true;
        return false;
    }
    // Standing in the barrier mode with its fragments, hidden at once.
    Character::CharacterObject* HiddenBehindItsBarrier()
    {
        Character::CharacterObject* ouse = Scene();
        if (ouse == nullptr)
            return nullptr;
        AnswerOwnFragments(ouse, 2, 10);
        Request(ouse, CharacterAct::OUSE_ComBehavior::OuseAct::STAND);
        Step();
        ouse->blackboard.GetInt(ActKey::Mode) = ModeId("OUSE_BARRIER_MODE");
        ouse->fade0.StartFadeOut(0.0f, 0.0f);
        return ouse;
    }
    uint32_t FragmentsOf(Character::CharacterObject* c)
    {
        return Game::Battle::FragmentManager::GetInstance()->CountFragmentsOfType(c, 2);
    }

    Character::CharacterObject* player = nullptr;

private:
    float m_retiredX = 0.0f;
};

TEST_F(OuseMoveRootTest, TheOtherEnemiesLeaveOutOuseAndTheIsames)
{
    Character::CharacterObject* ouse = Scene();
    ASSERT_NE(ouse, nullptr);
    for (int32_t i = 0; i < 2; ++i)
        ASSERT_NE(Plain(kOuseIsameMoveType, 500.0f * static_cast<float>(i + 1)), nullptr);
    ASSERT_NE(Plain(kOuseIsameLowMoveType, 1500.0f), nullptr);
    ASSERT_NE(Plain(68, 2000.0f), nullptr);
    Request(ouse, OuseAct::STAND);
    Step();
    ASSERT_EQ(ouse->blackboard.FindUInt(ActKey::ActiveEnemyCount), 5u);
    EXPECT_EQ(ouse->blackboard.FindInt(ActKey::OtherEnemyCount), 1);
}

TEST_F(OuseMoveRootTest, TheReturnRaisesTheBarrierUntilItsFragmentsAreGone)
{
    Character::CharacterObject* ouse = Scene(true, 500.0f, 40.0f);
    ASSERT_NE(ouse, nullptr);
    AnswerOwnFragments(ouse, 2, 10);
    Request(ouse, OuseAct::INIT_RETURN_MODE, 999.0f);
    Step();
    const StepRecord& start = History(ouse).back();
    EXPECT_NEAR(start.position.y, 0.0f, 1e-3) << "snapped to the ground";
    EXPECT_EQ(ModeOf(ouse), ModeId("OUSE_BARRIER_MODE"));
    EXPECT_TRUE(Posted(start, kOuseBarrierEffect));
    EXPECT_EQ(start.requestedMotion, 0);
    // After 1 s of motion 0 the ten fragments drop and the act ends.
    const int64_t dropped = StepUntil(ouse, [&](const StepRecord&) { return FragmentsOf(ouse) != 0; }, 90);
    ASSERT_GE(dropped, 0);
    EXPECT_EQ(FragmentsOf(ouse), 10u);
    EXPECT_TRUE(ouse->blackboard.FindBool(ActKey::EndActRequest));
    // The barrier holds while the fragments last.
    Request(ouse, OuseAct::STAND);
    Steps(5);
    for (size_t i = History(ouse).size() - 5; i < History(ouse).size(); ++i) {
        EXPECT_EQ(ouse->damageReduction, 100);
        EXPECT_EQ(History(ouse)[i].flags & kOuseFlagShown, 0u) << i;
    }
    EXPECT_EQ(ModeOf(ouse), ModeId("OUSE_BARRIER_MODE"));
    // The first pass without them ends it.
    AnswerOwnFragments(ouse, 2, 0);
    Step();
    EXPECT_EQ(ModeOf(ouse), ModeId("OUSE_NORMAL_MODE"));
    EXPECT_TRUE(Posted(History(ouse).back(), 0));
    EXPECT_EQ(ouse->damageReduction, 0);
    EXPECT_NE(History(ouse).back().flags & kOuseFlagShown, 0u);
}

TEST_F(OuseMoveRootTest, AFinishedHitReactionRaisesTheBarrierInTheSamePass)
{
    for (const int32_t act : {OuseAct::MORROW_REACTION, OuseAct::DAMAGE_REACTION}) {
        SCOPED_TRACE(act);
        Character::CharacterObject* ouse = Scene();
        ASSERT_NE(ouse, nullptr);
        AnswerOwnFragments(ouse, 2, 0);
        Request(ouse, OuseAct::STAND);
        Step();
        ASSERT_EQ(ModeOf(ouse), ModeId("OUSE_NORMAL_MODE"));
        ouse->flags |= act == OuseAct::MORROW_REACTION ? 0x80u : 0x40u;
        Request(ouse, act, 999.0f);
        Step();
        const int32_t motion = History(ouse).back().requestedMotion;
        EXPECT_TRUE(motion == 37 || motion == 38) << motion;
        EXPECT_EQ(ouse->flags & 0xC0u, 0u);
        AnswerOwnFragments(ouse, 2, 10);
        const int64_t ended = StepUntil(ouse, [&](const StepRecord&) { return FragmentsOf(ouse) != 0; }, 200);
        ASSERT_GE(ended, 0);
        EXPECT_EQ(FragmentsOf(ouse), 10u);
        EXPECT_EQ(ModeOf(ouse), ModeId("OUSE_BARRIER_MODE"));
        EXPECT_TRUE(ouse->blackboard.FindBool(ActKey::EndActRequest));
        Retire(ouse);
    }
}

TEST_F(OuseMoveRootTest, TheChaseWalkVanishesWhenLeftBehindAndComesBackBeforeTheTarget)
{
    struct Case {
        int32_t act;
        float far, back, angleLimit;
    };
    for (const Case c : {Case{OuseAct::EVENT_OUSE_CHASE_WALK, 1000.1f, 300.0f, 60.0f},
                         Case{OuseAct::OUSE_M09A_CHASE_WALK, 500.1f, 250.0f, 5.0f}}) {
        SCOPED_TRACE(c.act);
        Character::CharacterObject* ouse = Scene(true, 400.0f);
        ASSERT_NE(ouse, nullptr);
        Request(ouse, c.act);
        Step();
        EXPECT_EQ(History(ouse).back().requestedMotion, 1);
        EXPECT_EQ(ouse->damageReduction, 100);
        Place(ouse, Math::Vector4{0.0f, 0.0f, c.far + 5.0f, 1.0f});
        const size_t from = History(ouse).size();
        const int64_t placed = StepUntil(
            ouse,
            [](const StepRecord& r) {
                for (const ServiceCall& call : r.calls)
                    if (call.service == ServiceCall::kPlaceFacing && call.result != 0)
                        return true;
                return false;
            },
            120);
        ASSERT_GE(placed, 0);
        EXPECT_LT(History(ouse)[from].opacity, 1.0f);
        EXPECT_EQ(History(ouse)[placed - 1].opacity, 0.0f);
        bool searched = false;
        for (const ServiceCall& call : Calls(player))
            if (call.service == ServiceCall::kFindGroundPointInPlayerSight && call.distance == c.back) {
                searched = true;
                EXPECT_LE(std::fabs(call.value), c.angleLimit * 0.017453292f + 1e-6f);
            }
        EXPECT_TRUE(searched);
        for (size_t i = from; i < History(ouse).size(); ++i)
            EXPECT_EQ(History(ouse)[i].act, c.act);
        EXPECT_EQ(ouse->damageReduction, 100);
        Retire(ouse);
    }
}

TEST_F(OuseMoveRootTest, CloseToTheTargetTheChaseWalkPlaysItsCloseMotionThenWalksOn)
{
    Character::CharacterObject* ouse = Scene(true, 50.0f);
    ASSERT_NE(ouse, nullptr);
    Request(ouse, OuseAct::EVENT_OUSE_CHASE_WALK);
    Steps(2);
    EXPECT_EQ(History(ouse).back().motion, 41);
    Place(ouse, Math::Vector4{0.0f, 0.0f, 400.0f, 1.0f});
    const int64_t walking = StepUntil(ouse, [](const StepRecord& r) { return r.motion == 1; }, 200);
    EXPECT_GE(walking, 0);
}

// The queued spawn is the command (the fixture world has no put scene to
// carry it out): the test makes the ISAME the command asks for.
TEST_F(OuseMoveRootTest, TheSummonQueuesExactlyOneIsameBelowOuse)
{
    SetMotion(5, 0.5f, 0, 6);
    SetMotion(6, 30.0f);
    Character::CharacterObject* ouse = Scene();
    ASSERT_NE(ouse, nullptr);
    Request(ouse, OuseAct::SUMMON_ISAME, 20.0f);
    Step();
    EXPECT_EQ(StepsPlaying(ouse, 62724).size(), 1u);
    ASSERT_GE(StepUntil(ouse, [](const StepRecord& r) { return r.motion == 5; }, 5), 0);
    PassBehaviors(kFrameTime);
    EXPECT_EQ(Character::ActCommandQueue::CountPendingSpawns(-1), 0) << "none while motion 5 plays";
    Character::ActCommandQueue::ExecuteAll();
    ASSERT_GE(StepUntil(ouse, [](const StepRecord& r) { return r.motion == 6; }, 60), 0);
    PassBehaviors(kFrameTime);
    EXPECT_EQ(Character::ActCommandQueue::CountPendingSpawns(-1), 1);
    const auto* call = Character::ActCommandQueue::FindPendingSpawn(kOuseIsameMoveType);
    ASSERT_NE(call, nullptr);
    const Math::Vector4 own = ouse->GetWorldMatrix().r[3];
    EXPECT_NEAR(call->position.x, own.x, 1e-3);
    EXPECT_NEAR(call->position.y, own.y - 200.0f, 1e-3);
    EXPECT_NEAR(call->position.z, own.z, 1e-3);
    EXPECT_EQ(call->yaw, 0.0f);
    EXPECT_EQ(call->modeValue, ModeId("ISAME_BOS_SUMMON_MODE"));
    EXPECT_EQ(call->keepFade, 1);
    Character::ActCommandQueue::ExecuteAll();
    // Once it exists no second one is asked for.
    Character::CharacterObject* isame = Plain(kOuseIsameMoveType, 800.0f);
    ASSERT_NE(isame, nullptr);
    PassBehaviors(kFrameTime);
    EXPECT_EQ(Character::ActCommandQueue::CountPendingSpawns(-1), 0);
    Character::ActCommandQueue::ExecuteAll();
    EXPECT_FALSE(ouse->blackboard.FindBool(ActKey::EndActRequest));
    // A counted character in the success mode ends the summon.
    isame->blackboard.GetInt(ActKey::Mode) = ModeId("ISAME_BOS_SUMMON_SUCCESS_MODE");
    Step();
    EXPECT_TRUE(ouse->blackboard.FindBool(ActKey::EndActRequest));
}

TEST_F(OuseMoveRootTest, ACutWalkOrSummonPlaysItsEndMotionBeforeTheNextActStarts)
{
    struct Case {
        const char* name;
        int32_t act;
        int32_t endMotion;
    };
    for (const Case c : {Case{"walk", OuseAct::MOVE_TO_TARGET, 3}, Case{"summon", OuseAct::SUMMON_ISAME, 7}}) {
        SCOPED_TRACE(c.name);
        Character::CharacterObject* ouse = Scene(true, 2000.0f);
        ASSERT_NE(ouse, nullptr);
        Request(ouse, c.act, 20.0f);
        Steps(3);
        Request(ouse, OuseAct::STAND, 5.0f);
        Step();
        EXPECT_EQ(History(ouse).back().requestedMotion, c.endMotion);
        EXPECT_NEAR(ouse->blackboard.FindFloat(ActKey::ActTimeLimit), 5.0f + 1.267f, 1e-4);
        // The stand starts its motion once the end motion is over (2 s).
        const size_t cut = History(ouse).size() - 1;
        const int64_t stands = StepUntil(ouse, [](const StepRecord& r) { return r.requestedMotion == 0; }, 200);
        ASSERT_GE(stands, 0);
        EXPECT_NEAR(static_cast<double>(stands - static_cast<int64_t>(cut)), 120.0, 2.0);
        Retire(ouse);
    }
}

TEST_F(OuseMoveRootTest, TheSlideCirclesTheTargetAndIsCutAfterTwoSeconds)
{
    Character::CharacterObject* ouse = Scene();
    ASSERT_NE(ouse, nullptr);
    Request(ouse, OuseAct::MOVE_SLIDE_LEFT, 999.0f);
    Step();
    // The target point is OUSE's offset from the target turned by -5 degrees.
    const StepRecord& first = History(ouse).back();
    const float angle = std::atan2(first.move.targetPoint.x, first.move.targetPoint.z);
    EXPECT_NEAR(OuseDistance(first.move.targetPoint, Math::Vector4{0, 0, 0, 1}), 500.0f, 1.0f);
    EXPECT_NEAR(angle, -5.0f * 0.017453292f, 0.05f);
    float& limit = ouse->blackboard.GetFloat(ActKey::ActTimeLimit);
    const int64_t cut = StepUntil(ouse, [&](const StepRecord&) { return limit <= 0.5f; }, 200);
    ASSERT_GE(cut, 0);
    EXPECT_NEAR(static_cast<double>(cut), 121.0, 2.0);
    EXPECT_EQ(History(ouse).back().move.acceleration, -1000.0f);
}

TEST_F(OuseMoveRootTest, DeathFadesOverTheLastSecondAndLeavesTheCount)
{
    Character::CharacterObject* ouse = Scene();
    ASSERT_NE(ouse, nullptr);
    Request(ouse, OuseAct::DEAD_REACTION, 999.0f);
    Step();
    EXPECT_EQ(History(ouse).back().requestedMotion, 39);
    EXPECT_NE(History(ouse).back().flags & 0x100u, 0u);
    const size_t start = History(ouse).size() - 1;
    const int64_t fading = StepUntil(ouse, [](const StepRecord& r) { return r.opacity < 1.0f; }, 200);
    ASSERT_GE(fading, 0);
    EXPECT_NEAR(static_cast<double>(fading - static_cast<int64_t>(start)), 60.0, 2.0);
    const int64_t gone = StepUntil(ouse, [](const StepRecord& r) { return (r.flags & 0x200u) != 0; }, 200);
    ASSERT_GE(gone, 0);
    EXPECT_LT(History(ouse)[gone - 1].opacity, 1e-3f);
}

TEST_F(OuseMoveRootTest, ALightHitSoundsAndAStrongOneDoesNot)
{
    struct Case {
        const char* name;
        uint32_t flags;
        size_t sounds;
    };
    for (const Case c : {Case{"light", 0x20u, 1}, Case{"strong", 0x60u, 0}}) {
        SCOPED_TRACE(c.name);
        Character::CharacterObject* ouse = Scene();
        ASSERT_NE(ouse, nullptr);
        Request(ouse, OuseAct::STAND);
        Step();
        const size_t from = History(ouse).size();
        ouse->flags |= c.flags;
        Step();
        EXPECT_EQ(StepsPlaying(ouse, 62720, from).size(), c.sounds);
        EXPECT_EQ(ouse->flags & 0x20u, 0u);
        Retire(ouse);
    }
}

TEST_F(OuseMoveRootTest, TheGraspSkipsThePassCountAndTheBarrier)
{
    Character::CharacterObject* ouse = HiddenBehindItsBarrier();
    ASSERT_NE(ouse, nullptr);
    Step();
    // Without fragments any pass that kept the barrier would end it.
    AnswerOwnFragments(ouse, 2, 0);
    const int32_t passes = ouse->blackboard.FindInt(ActKey::PassesSinceSafeWarp);
    Character::ActLink& link = ouse->GetActLink();
    link.self = ouse;
    link.ownMotion2 = 7;
    link.matrix = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {100, 0, 200, 1}}};
    Request(ouse, OuseAct::GRASP, 999.0f);
    Step();
    // Released: shown at once with the barrier's post effect, on the link's
    // motion and place.
    const StepRecord& released = History(ouse).back();
    EXPECT_EQ(released.opacity, 1.0f);
    EXPECT_NE(released.flags & kOuseFlagShown, 0u);
    EXPECT_TRUE(Posted(released, kOuseBarrierEffect));
    EXPECT_EQ(released.motion, 7);
    EXPECT_NEAR(released.position.x, 100.0f, 1e-3);
    EXPECT_EQ(link.self, nullptr);
    Steps(4);
    EXPECT_EQ(ouse->blackboard.FindInt(ActKey::PassesSinceSafeWarp), passes);
    EXPECT_EQ(ModeOf(ouse), ModeId("OUSE_BARRIER_MODE"));
}

// Without a target the warps place nothing: the side and forward warps
// end once hidden, the back warp half a second after.
TEST_F(OuseMoveRootTest, TargetlessWarpsEndOnceHidden)
{
    struct Case {
        int32_t act;
        double hiddenToEnd;  // updates
    };
    Character::CharacterObject* ouse = Scene(false);
    ASSERT_NE(ouse, nullptr);
    for (const Case c : {Case{OuseAct::MOVE_LEFT_WARP, 0.0}, Case{OuseAct::MOVE_RIGHT_WARP, 0.0},
                         Case{OuseAct::MOVE_FORWARD_WARP, 0.0}, Case{OuseAct::MOVE_BACK_WARP, 31.0}}) {
        SCOPED_TRACE(c.act);
        Request(ouse, OuseAct::STAND);
        Steps(40);  // opaque again after the last warp
        ASSERT_EQ(History(ouse).back().opacity, 1.0f);
        Request(ouse, c.act, 999.0f, 300.0f, 30.0f);
        Step();
        const size_t start = History(ouse).size() - 1;
        const int64_t hidden = StepUntil(ouse, [](const StepRecord& r) { return r.opacity == 0.0f; }, 200);
        ASSERT_GE(hidden, 0);
        const Act::Blackboard& bb = ouse->blackboard;
        int64_t ended = -1;
        for (int32_t i = 0; i < 120 && ended < 0; ++i) {
            if (bb.FindBool(ActKey::EndActRequest))
                ended = static_cast<int64_t>(History(ouse).size() - 1);
            else
                Step();
        }
        ASSERT_GE(ended, 0);
        EXPECT_GT(hidden, static_cast<int64_t>(start));
        EXPECT_NEAR(static_cast<double>(ended - hidden), c.hiddenToEnd, 1.0);
        EXPECT_TRUE(bb.FindBool(ActKey::WarpHidden));
    }
}

TEST_F(OuseMoveRootTest, TheEventAppearanceKeepsTheBarriersPostEffect)
{
    Character::CharacterObject* ouse = HiddenBehindItsBarrier();
    ASSERT_NE(ouse, nullptr);
    Request(ouse, OuseAct::EVENT_CMN_WARP_APPEAR, 1.0f, 350.0f, 0.0f);
    Step();
    EXPECT_TRUE(Posted(History(ouse).back(), kOuseBarrierEffect));
    const int64_t shown = StepUntil(ouse, [](const StepRecord& r) { return r.opacity == 1.0f; }, 60);
    ASSERT_GE(shown, 0);
    Step();
    EXPECT_TRUE(ouse->blackboard.FindBool(ActKey::EndActRequest));
    EXPECT_NEAR(OuseDistance(History(ouse).back().position, Math::Vector4{0, 0, 0, 1}), 350.0f, 1.0f);
}

TEST_F(OuseMoveRootTest, EveryStateRunsWithoutATarget)
{
    Character::CharacterObject* ouse = Scene(false);
    ASSERT_NE(ouse, nullptr);
    for (int32_t act = 0; act <= 34; ++act) {
        SCOPED_TRACE(act);
        Request(ouse, act, 999.0f, 300.0f, 30.0f, 10.0f);
        Steps(150);
    }
    Request(ouse, 40);
    Steps(3);
}

}  // namespace
