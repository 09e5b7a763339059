// TORIKO_EX's movement root inside the whole behaviour pass, deciding only
// by request.
#include "act/group_b/toriko_ex/toriko_ex_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "act/group_b/toriko_ex/toriko_ex_names.h"
#include "character/character_manager.h"
#include "character/motion/animation/motion_chance_curves.h"
#include "game/story/story_manager.h"
#include "support/random_script.h"
#include "support/act/toriko_move_rig.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace ExMove = CharacterAct::TORIKO_EX_ComBehavior::TorikoExState;
using testsupport::ServiceCall;

constexpr int32_t kExType = 35;
constexpr uint32_t kExShotFlag = 0x20;

class TorikoExMoveRootTest : public testsupport::TorikoMoveRig {
public:
    Character::CharacterObject* SpawnEx(const Math::Vector4& position, bool withTree = false)
    {
        return SpawnToriko(position, kExType, withTree);
    }
};

struct ExCurveAndDifficultyRestore {
    int32_t curve;
    const Character::CurvePoint* previous;
    Game::Story::StoryManager* story;
    int32_t difficulty;
    ~ExCurveAndDifficultyRestore()
    {
        story->SetDifficulty(difficulty);
        Character::ReplaceChanceCurve(curve, previous);
    }
};

// The drill's attack is open to damage while the motion's chance curve is
// at the difficulty's threshold or above.
TEST_F(TorikoExMoveRootTest, TheDrillAttackOpensAtTheDifficultysThreshold)
{
    // 750 at 1.0 s, rising 750 a second.
    static const Character::CurvePoint kRising[] = {{0.0f, 0.0f}, {2.0f, 1500.0f}, {-1.0f, 0.0f}};
    constexpr int32_t kCurve = 50;
    const Character::CurvePoint* previous = Character::ReplaceChanceCurve(kCurve, kRising);
    ASSERT_NE(previous, nullptr);
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    // The curve and the difficulty go back also when an assertion returns early.
    const ExCurveAndDifficultyRestore restore{kCurve, previous, story, story->GetDifficulty()};
    SetMotion(51, 3.0f, 0, -1, false, kCurve);
    struct Case {
        int32_t level;
        float opensAt;  // seconds of motion time
    };
    const Case cases[] = {{1, 1.0f}, {3, 4.0f / 3.0f}, {2, 2.0f / 3.0f}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        story->SetDifficulty(c.level);
        Character::CharacterObject* t = SpawnEx(Math::Vector4{x, 0.0f, 0.0f, 1.0f});
        x += 3000.0f;
        Request(t, ExMove::EV_ATTACK, 10.0f);
        Step();
        EXPECT_EQ(t->damageReduction, 100);
        int32_t shieldedSteps = 0;
        int32_t openSteps = 0;
        for (int32_t i = 0; i < 150; ++i) {
            const float before = History(t).back().motionTime;
            Step();
            if (History(t).back().motion != 51)
                break;
            const float value = Character::EvaluateParamCurve(&kCurve, before);
            EXPECT_EQ(t->damageReduction, value >= static_cast<float>(Game::Story::GetDifficultyThreshold()) ? 0 : 100)
                << before;
            ++(t->damageReduction == 0 ? openSteps : shieldedSteps);
            if (before < c.opensAt - 0.02f) {
                EXPECT_EQ(t->damageReduction, 100) << before;
            } else if (before > c.opensAt + 0.02f) {
                EXPECT_EQ(t->damageReduction, 0) << before;
            }
        }
        EXPECT_NEAR(shieldedSteps, c.opensAt * 60.0f, 2.0f);
        EXPECT_GT(openSteps, 60);
    }
}

TEST_F(TorikoExMoveRootTest, TheDeathFadeStartsPastThePlayheadThresholds)
{
    struct Case {
        uint16_t draw;  // the death motion's pick: 65535 gives 103, 0 gives 104
        int32_t motion;
        float noFade;
    };
    const Case cases[] = {{65535, 103, 2.8666668f}, {0, 104, 7.3000002f}};
    SetMotion(99, 0.1f);
    SetMotion(100, 0.1f);
    SetMotion(103, 10.0f);
    SetMotion(104, 10.0f);
    AddPlayer(Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        Character::CharacterObject* t = SpawnEx(Math::Vector4{x, 0.0f, 0.0f, 1.0f});
        x += 200.0f;
        Request(t, ExMove::DEAD_REACTION, 100.0f);
        Step();
        ASSERT_GE(StepUntil(t, [](const StepRecord& r) { return r.motionEnded; }), 0);
        ASSERT_TRUE(testsupport::FindDraws({{c.draw, c.draw}}));
        Step();
        ASSERT_EQ(t->animation.GetMotionId(), c.motion);
        EXPECT_NE(t->flags & 0x100u, 0u);
        t->animation.SetSpeed(0.0f);
        SetMotionTime(t, c.noFade);
        Step();
        EXPECT_EQ(t->fade0.GetWeight(), 1.0f) << "no fade at the threshold's float";
        SetMotionTime(t, std::nextafter(c.noFade, 100.0f));
        Step();
        EXPECT_LT(t->fade0.GetWeight(), 1.0f) << "the next float fades";
        ASSERT_GE(StepUntil(t, [](const StepRecord& r) { return r.opacity == 0.0f; }, 90), 0);
        Step();
        EXPECT_NE(t->flags & 0x200u, 0u);
    }
}

// The warp moves the character only when the state is left, also when its
// time runs out, onto the ground at the target's local point.
TEST_F(TorikoExMoveRootTest, TheRandomWarpPlacesOnLeaving)
{
    AddPlayer(Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    Character::CharacterObject* t = SpawnEx(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    t->blackboard.GetBool(KeysBC::WarpPlaced) = true;
    Request(t, ExMove::WARP_RANDOM, 0.5f, 400.0f, 0.0f);
    Steps(20);
    EXPECT_EQ(History(t).back().position.z, 0.0f) << "not yet";
    Steps(15);
    const Math::Vector4 p = History(t).back().position;
    EXPECT_NEAR(p.x, 0.0f, 0.01f);
    EXPECT_NEAR(p.y, 0.0f, 0.01f);
    EXPECT_NEAR(p.z, 1400.0f, 0.01f);
}

TEST_F(TorikoExMoveRootTest, TheDrillWarpReplacesWhileHiddenAndDoesNotShowEarly)
{
    AddPlayer(Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    Character::CharacterObject* t = SpawnEx(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    Request(t, ExMove::EV_ATTACK_WARP, 10.0f, 500.0f, 0.0f);
    const int32_t hidden = StepUntil(t, [](const StepRecord& r) { return r.opacity == 0.0f; });
    ASSERT_GE(hidden, 0);
    for (int32_t i = 0; i < 3; ++i) {
        Step();
        EXPECT_EQ(Count(History(t).back().calls, ServiceCall::kPlaceFacing), 1) << i;
    }
    Character::CharacterObject* early = SpawnEx(Math::Vector4{3000.0f, 0.0f, 0.0f, 1.0f});
    Request(early, ExMove::EV_ATTACK_WARP, 10.0f, 500.0f, 0.0f);
    Steps(5);
    ASSERT_GT(History(early).back().opacity, 0.0f);
    Request(early, ExMove::STAND);
    Steps(40);
    EXPECT_EQ(History(early).back().opacity, 0.0f) << "left half faded: it stays hidden";
    EXPECT_EQ(History(early).back().flags & 0x10000u, 0u);
}

// A shot cuts the jidou stand short; its last frame posts id 1, which no
// TORIKO_EX decision answers.
TEST_F(TorikoExMoveRootTest, TheJidouStandIsCutShortByAShot)
{
    AddPlayer(Math::Vector4{0.0f, 0.0f, 300.0f, 1.0f});
    Character::CharacterObject* t = SpawnEx(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, true);
    Request(t, ExMove::EV_JIDOU_STAND, 10.0f);
    Step();
    t->flags |= kExShotFlag;
    Step();
    EXPECT_EQ(t->blackboard.FindFloat(KeysBC::MoveTime), 0.33333334f);
    EXPECT_EQ(t->blackboard.FindInt(KeysBC::ActMacro), 0);
    const int32_t last = StepUntil(t, [&](const StepRecord&) { return t->blackboard.FindInt(KeysBC::ActMacro) == 1; });
    ASSERT_GE(last, 0);
    EXPECT_LE(t->blackboard.FindFloat(KeysBC::MoveTime), 0.033333335f);
    EXPECT_NE(t->flags & 0x200u, 0u);
    const Decision d = Decide(t);
    EXPECT_NE(d.node, "CharacterAct::TORIKO_EX_ComBehavior::EVENT");
}

TEST_F(TorikoExMoveRootTest, ASquealLeftEarlyKeepsTheSquealMode)
{
    SetMotion(2, 2.0f);
    Character::CharacterObject* t = SpawnEx(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    Request(t, ExMove::SQUEAL);
    Steps(10);
    Request(t, ExMove::STAND);
    Steps(5);
    EXPECT_EQ(t->blackboard.FindInt(KeysBC::Mode), ModeId("TORIKO_SQUEAL_MODE"));
}

// The scripted grapple entered after a motion that had ended plays to its
// own end instead of finishing in its entry step.
TEST_F(TorikoExMoveRootTest, TheWaterGrappleAfterAnEndedMotionStillPlays)
{
    constexpr int32_t kStand = 0;
    constexpr int32_t kGrapple = 76;
    SetMotion(kStand, 0.1f);
    SetMotion(kGrapple, 1.0f);
    AddPlayer(Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    Character::CharacterObject* t = SpawnEx(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    Request(t, ExMove::STAND);
    ASSERT_GE(StepUntil(t, [](const StepRecord& r) { return r.motionEnded; }, 60), 0);
    Request(t, ExMove::EV_WARP_WATER_GRAPPLE);
    Step();
    EXPECT_FALSE(Finished(t));
    EXPECT_EQ(History(t).back().motion, kGrapple);
    const int32_t end = StepUntil(t, [&](const StepRecord&) { return Finished(t); }, 120);
    EXPECT_GE(end, 0) << "it ends with its own motion";
}

TEST_F(TorikoExMoveRootTest, EveryStateRunsWithoutAPlayerAndPlacesNothing)
{
    Character::CharacterObject* t = SpawnEx(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    for (int32_t state = -1; state < CharacterAct::TORIKO_EX_ComBehavior::kTorikoExStateCount; ++state) {
        SCOPED_TRACE(state);
        const size_t before = Calls(t).size();
        Request(t, state, 1.0f, 300.0f, 10.0f);
        Steps(60);
        for (size_t i = before; i < Calls(t).size(); ++i) {
            EXPECT_NE(Calls(t)[i].service, ServiceCall::kPlaceFacing);
            EXPECT_NE(Calls(t)[i].service, ServiceCall::kSetPosition);
        }
    }
}

// On a bounded floor the target's local point lies off it: the random
// warp's probe misses and nothing is placed.
class TorikoExGroundMissTest : public TorikoExMoveRootTest {
protected:
    TorikoExGroundMissTest() { floorHalfExtent = kExFloorHalfExtent; }
    static constexpr float kExFloorHalfExtent = 500.0f;
};

TEST_F(TorikoExGroundMissTest, TheRandomWarpPlacesNothingOffTheGround)
{
    AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    Character::CharacterObject* t = SpawnEx(Math::Vector4{0.0f, 0.0f, -300.0f, 1.0f});
    t->blackboard.GetBool(KeysBC::WarpPlaced) = true;
    Request(t, ExMove::WARP_RANDOM, 0.5f, 800.0f, 0.0f);
    Steps(35);
    EXPECT_TRUE(CallsOf(t, ServiceCall::kPlaceFacing).empty());
    EXPECT_NEAR(History(t).back().position.z, -300.0f, 0.01f);
}

}  // namespace
