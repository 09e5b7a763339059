// The behaviour pass: who senses and decides, in which order, with which
// step and count of others. Sensing shows in the sensor keys (a character
// that did not sense has no PlayerDistance entry), the group pass in the
// counts (EnemyCount).
#include <gtest/gtest.h>

#include <vector>

#include "act/behavior_factories.h"
#include "act/sensor_pass.h"
#include "character/act/act_behavior.h"
#include "character/act/behavior_pass_services.h"
#include "character/act/blackboard_keys.h"
#include "character/character_manager.h"
#include "support/arena_scope.h"
#include "system/memory/arena_failure_countdown.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;
namespace Keys = Act::Keys;

struct PassCall {
    uint16_t id;
    float dt;
    uint32_t others;
};
std::vector<PassCall> g_decided;
std::vector<uint16_t> g_moved;

// Without a player, the sensor measures every character against a point
// 10000 below it: a character at height y - 10000 gets TargetDistance |y|.
constexpr float kAbsentPlayerDepth = -10000.0f;

struct RecordingBehavior final : Character::ActBehaviorBase {
    void Decide(Act::Blackboard* blackboard, CharacterObject* character, float dt) override
    {
        g_decided.push_back({character->GetKey().id, dt, blackboard->FindUInt(Keys::CountedOthers)});
    }
    void Move(Act::Blackboard*, CharacterObject* character) override { g_moved.push_back(character->GetKey().id); }
};

class BehaviorPassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        CharacterAct::InstallBehaviorPassServices();
        g_decided.clear();
        g_moved.clear();
    }
    void TearDown() override
    {
        for (CharacterObject* c : m_made)
            c->behavior = nullptr;
        CharacterManager::Shutdown();
        Character::SetBehaviorPassServices({});
    }
    // A character whose sensed TargetDistance will be `distance`.
    CharacterObject* Make(uint16_t id, float distance)
    {
        CharacterObject* c = CharacterManager::CreateCharacter(30, id, 0);
        EXPECT_NE(c, nullptr);
        c->behavior = &m_behavior;  // the test keeps it
        Math::Matrix44 world = c->GetWorldMatrix();
        world.r[3].y = distance + kAbsentPlayerDepth;
        c->SetWorldMatrix(world);
        m_made.push_back(c);
        return c;
    }
    static bool Sensed(const CharacterObject* c) { return c->blackboard.Find(Keys::PlayerDistance) != nullptr; }
    static bool Counted(const CharacterObject* c) { return c->blackboard.Find(Keys::EnemyCount) != nullptr; }
    void Pass(float dt)
    {
        CharacterIteration walk = CharacterManager::BeginIteration();
        CharacterManager::UpdateBehaviors(walk, dt);
    }
    using CharacterIteration = Character::CharacterIteration;

    testsupport::ArenaScope m_arenas;
    RecordingBehavior m_behavior;
    std::vector<CharacterObject*> m_made;
};

TEST_F(BehaviorPassTest, NobodyEligibleRunsNoGroupPassAndNoBehaviour)
{
    CharacterObject* flagged[] = {Make(1, 10), Make(2, 10), Make(3, 10), Make(4, 10)};
    flagged[0]->flags |= 0x2;
    flagged[1]->flags |= 0x4;
    flagged[2]->flags |= 0x8;
    flagged[3]->flags |= 0x200;  // vanished: would otherwise keep deciding
    CharacterObject* without = CharacterManager::CreateCharacter(31, 9, 0);  // no behaviour
    Pass(1.0f / 60);
    for (CharacterObject* c : flagged) {
        EXPECT_FALSE(Sensed(c)) << c->GetKey().id;
        EXPECT_FALSE(Counted(c)) << c->GetKey().id;
    }
    EXPECT_FALSE(Sensed(without));
    EXPECT_TRUE(g_decided.empty());
    EXPECT_TRUE(g_moved.empty());
    // The pass ended its walk: creating a character is allowed again.
    EXPECT_NE(CharacterManager::CreateCharacter(31, 10, 0), nullptr);
}

TEST_F(BehaviorPassTest, NearestDecidesFirstWithItsOwnStep)
{
    CharacterObject* far = Make(1, 500.0f);
    CharacterObject* stopped = Make(2, 100.0f);
    CharacterObject* untargeted = Make(3, 50.0f);
    CharacterObject* slowed = Make(4, 200.0f);
    CharacterObject* delayed = Make(5, 300.0f);
    stopped->stopTimer = 1.0f;
    slowed->slowTimer = 1.0f;
    slowed->slowFactor = 0.25f;
    delayed->stopTimer = 1.0f;
    delayed->stopOverride = 0.5f;
    delayed->slowTimer = 1.0f;
    delayed->slowFactor = 0.5f;
    (void)far;
    (void)untargeted;
    Pass(0.5f);
    ASSERT_EQ(g_decided.size(), 5u);
    const uint16_t order[] = {3, 2, 4, 5, 1};
    const float steps[] = {0.5f, 0.0f, 0.125f, 0.25f, 0.5f};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(g_decided[i].id, order[i]) << i;
        EXPECT_EQ(g_decided[i].dt, steps[i]) << i;
        EXPECT_EQ(g_decided[i].others, 0u) << i;
        EXPECT_EQ(g_moved[i], order[i]) << i;
    }
    // One group pass over the sorted list: the five (enemies of type 30)
    // are indexed in the order they decide.
    for (size_t i = 0; i < 5; ++i) {
        const CharacterObject* c = CharacterManager::Find(30, order[i]);
        EXPECT_TRUE(Sensed(c)) << i;
        EXPECT_EQ(c->blackboard.FindUInt(Keys::EnemyCount), 5u) << i;
        EXPECT_EQ(c->blackboard.FindInt(Keys::EnemyIndex), static_cast<int32_t>(i)) << i;
    }
    EXPECT_NEAR(untargeted->blackboard.FindFloat(Keys::TargetDistance), 50.0f, 1e-2f);
    EXPECT_NE(CharacterManager::CreateCharacter(31, 10, 0), nullptr);
}

TEST_F(BehaviorPassTest, AVanishedCharacterNeitherSensesNorDecides)
{
    Make(1, 10.0f);
    CharacterObject* dismissed = Make(2, 5.0f);
    dismissed->flags |= Character::kCharacterFlagVanished;
    Pass(0.5f);
    ASSERT_EQ(g_decided.size(), 1u);
    EXPECT_EQ(g_decided[0].id, 1);
    EXPECT_TRUE(Sensed(m_made[0]));
    EXPECT_FALSE(Sensed(dismissed));
}

// Without the trees' passes installed the characters still decide and
// move, on the keys as they stand: nothing is sensed or counted.
TEST_F(BehaviorPassTest, WithoutPassServicesCharactersDecideUnsensed)
{
    Character::SetBehaviorPassServices({});
    CharacterObject* c = Make(1, 10.0f);
    Pass(0.5f);
    ASSERT_EQ(g_decided.size(), 1u);
    EXPECT_EQ(g_moved.size(), 1u);
    EXPECT_FALSE(Sensed(c));
    EXPECT_FALSE(Counted(c));
}

// The pass takes its list from the character arena; when that arena is
// exhausted the frame's pass is skipped whole, and the next one runs.
TEST_F(BehaviorPassTest, AnExhaustedCharacterArenaSkipsOnePass)
{
    Make(1, 10.0f);
    Make(2, 20.0f);
    ASSERT_TRUE(System::SetArenaFailureCountdown(System::kArenaCharacter, 0));
    Pass(0.5f);
    EXPECT_TRUE(System::HasArenaFailureFired(System::kArenaCharacter));
    EXPECT_TRUE(g_decided.empty());
    EXPECT_TRUE(g_moved.empty());
    EXPECT_FALSE(Sensed(m_made[0]));
    // The walk was ended: creating a character is allowed again.
    EXPECT_NE(CharacterManager::CreateCharacter(31, 10, 0), nullptr);
    System::SetArenaFailureCountdown(System::kArenaCharacter, -1);
    Pass(0.5f);
    EXPECT_EQ(g_decided.size(), 2u);
}

}  // namespace
