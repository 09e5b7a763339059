// YUUKON_K's behaviour set on whole ghosts in the fake world: a YUUKON_G
// (type 59) decides, moves and sets its target rows exactly as a YUUKON_K
// (type 58) from the same seed, a decision in which no node passes leaves
// the act that ran in place, and a side change near the target turns the
// ghost about before the next decision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_numbers.h"
#include "support/act/fake_character_world.h"
#include "support/random_script.h"

namespace yuukon_k_scenario_test {

namespace K = CharacterAct::KeysF;
namespace A = CharacterAct::GroupF::YuukonKAct;

constexpr int32_t kYuukonKType = 58;
constexpr int32_t kYuukonGType = 59;
constexpr int32_t kRunSteps = 3000;
// Steps of the player's walk round the circle.
constexpr int32_t kWalkPeriod = 2400;
constexpr int32_t kRunSeed = 5858;
// The player walks a circle of this radius.
constexpr float kWalkRadiusY = 350.0f;
// A large hit lands every so many steps (the flag the sensor pass reads as
// DamageHit), so that the reactions and their target rows run too.
constexpr int32_t kHitEvery = 500;
constexpr uint32_t kLargeHitFlag = 0x40;

// One ghost of a type in a world of its own, so that two runs share nothing
// but the seed.
class YuukonRunWorld final : public testsupport::FakeCharacterWorld {
public:
    struct Run {
        std::vector<int32_t> acts;  // CurrentAct after each step
        std::vector<int32_t> modes;  // BehaviorMode (a mode id) after each step
        std::vector<int32_t> rows;   // the Finder target rows set, in order
    };

    Run RunType(int32_t type)
    {
        Run run;
        SetUp();
        if (AddPlayer(Math::Vector4{0.0f, 0.0f, kWalkRadiusY, 1.0f}) != nullptr) {
            qmx::math::SetRandomSeed(kRunSeed);
            Character::CharacterObject* ghost = Spawn(type, Math::Vector4{0.0f, 0.0f, 450.0f, 1.0f}, 180.0f);
            if (ghost != nullptr) {
                SetLife(ghost, 100, 100);
                for (int32_t step = 0; step < kRunSteps; ++step) {
                    Walk(step);
                    if (step % kHitEvery == kHitEvery - 1)
                        ghost->flags |= kLargeHitFlag;
                    Step();
                    run.acts.push_back(ghost->blackboard.FindInt(K::CurrentAct));
                    run.modes.push_back(ghost->blackboard.FindInt(K::BehaviorMode));
                }
                for (const testsupport::ServiceCall& call : CallsOf(ghost, testsupport::ServiceCall::kSetTargetRow))
                    run.rows.push_back(call.a);
            }
        }
        TearDown();
        return run;
    }

private:
    void TestBody() override {}
    void Walk(int32_t step)
    {
        const float a = 6.2831855f * static_cast<float>(step) / static_cast<float>(kWalkPeriod);
        Place(playerCharacter, Math::Vector4{kWalkRadiusY * std::sin(a), 0.0f, kWalkRadiusY * std::cos(a), 1.0f},
              Math::Vector4{std::cos(a), 0.0f, -std::sin(a), 0.0f});
    }
};

TEST(YuukonKScenario, OneSeedGivesYuukonKAndYuukonGTheSameActs)
{
    YuukonRunWorld::Run k;
    YuukonRunWorld::Run g;
    {
        YuukonRunWorld world;
        k = world.RunType(kYuukonKType);
    }
    {
        YuukonRunWorld world;
        g = world.RunType(kYuukonGType);
    }
    ASSERT_EQ(k.acts.size(), static_cast<size_t>(kRunSteps));
    ASSERT_EQ(g.acts.size(), k.acts.size());
    for (size_t i = 0; i < k.acts.size(); ++i) {
        ASSERT_EQ(g.acts[i], k.acts[i]) << "step " << i;
        ASSERT_EQ(g.modes[i], k.modes[i]) << "step " << i;
    }
    EXPECT_EQ(g.rows, k.rows) << "both types set the same target rows";
    EXPECT_FALSE(k.rows.empty());
    const std::set<int32_t> acts(k.acts.begin(), k.acts.end());
    EXPECT_GE(acts.size(), 5u) << "the ghost hardly decided";
    const std::set<int32_t> modes(k.modes.begin(), k.modes.end());
    EXPECT_EQ(modes.size(), 2u) << "the ghost fought on both sides";
    EXPECT_EQ(acts.count(A::GRASP), 0u);
}

class YuukonKHostTest : public testsupport::FakeCharacterWorld {};

// On the back side with the target 200 away, a pick of the back attack
// before the fifth range decision leaves no node that passes: the host
// keeps the act that ran, with no change reported.
TEST_F(YuukonKHostTest, ADecisionInWhichNoNodePassesKeepsTheAct)
{
    ASSERT_NE(AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}), nullptr);
    Character::CharacterObject* ghost = Spawn(kYuukonKType, Math::Vector4{0.0f, 0.0f, 200.0f, 1.0f}, 0.0f);
    ASSERT_NE(ghost, nullptr);
    SetLife(ghost, 100, 100);
    const int32_t back = ModeId("YUUKON_BACK_MODE");
    ASSERT_NE(back, -1);
    testsupport::ScriptNextRandomValue(0);
    const Decision d = Decide(ghost, [back](Act::Blackboard& bb) {
        // The act that ran (Decide hands it to the tree as CurrentAct).
        bb.GetInt(K::PreviousAct) = A::BACK_GRAPPLE;
        bb.GetFloat(K::ActTimer) = 0.0f;
        bb.GetBool(K::ActEndRequest) = false;
        bb.GetInt(K::BehaviorMode) = back;
        bb.GetInt(K::SecondaryPressure) = 0;
        bb.GetInt(K::AttackPressure) = 0;
        bb.GetInt(K::HitPoints) = 100;
        bb.GetFloat(K::TargetDistance) = 200.0f;
        bb.GetFloat(K::TargetHorizontalDistance) = 300.0f;
        bb.GetFloat(K::TargetAngle) = 180.0f;
    });
    EXPECT_EQ(ghost->blackboard.FindInt(K::CurrentAct), A::BACK_GRAPPLE);
    EXPECT_EQ(ghost->blackboard.FindInt(K::PreviousAct), A::BACK_GRAPPLE);
    EXPECT_FALSE(ghost->blackboard.FindBool(K::ActChanged));
    EXPECT_EQ(ghost->blackboard.FindFloat(K::ActTimer), 0.0f);
    EXPECT_EQ(ghost->blackboard.FindInt(K::SecondaryPressure), 1) << "the range decision was made";
    EXPECT_EQ(d.chosen, nullptr) << d.node;
}

// A side change chosen with the target near: the walk's entry turns the
// ghost about and writes the new side, the walk ends in that step, and the
// next decision is made on the new side, with the target now behind.
TEST_F(YuukonKHostTest, ASideChangeNearTheTargetTurnsAboutAndDecidesAgainOnTheNewSide)
{
    ASSERT_NE(AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}), nullptr);
    Character::CharacterObject* ghost = Spawn(kYuukonKType, Math::Vector4{0.0f, 0.0f, 150.0f, 1.0f}, 180.0f);
    ASSERT_NE(ghost, nullptr);
    SetLife(ghost, 100, 100);
    const int32_t front = ModeId("YUUKON_FRONT_MODE");
    const int32_t back = ModeId("YUUKON_BACK_MODE");
    Act::Blackboard& bb = ghost->blackboard;
    ASSERT_EQ(bb.FindInt(K::BehaviorMode), back) << "the ghost starts on its back side";
    bb.GetFloat(K::ActTimer) = 0.0f;
    bb.GetInt(K::SecondaryPressure) = 5;
    const float facingBefore = ghost->GetWorldMatrix().r[2].z;
    Step();
    EXPECT_EQ(History(ghost).back().act, A::MOVE_TO_TARGET);
    EXPECT_EQ(bb.FindInt(K::BehaviorMode), front);
    EXPECT_EQ(bb.FindInt(K::SecondaryPressure), 0);
    EXPECT_TRUE(bb.FindBool(K::ActEndRequest)) << "the walk ends at once";
    EXPECT_LT(facingBefore * ghost->GetWorldMatrix().r[2].z, 0.0f) << "turned about";
    Step();
    const int32_t next = bb.FindInt(K::CurrentAct);
    EXPECT_TRUE(next == A::FRONT_TURN_ATTACK || next == A::FRONT_GRAPPLE) << next;
    EXPECT_EQ(bb.FindInt(K::BehaviorMode), front);
}

}  // namespace yuukon_k_scenario_test
