// The behaviour pass: who senses and decides, in which order, with which
// step and count of others.
#include <gtest/gtest.h>

#include <vector>

#include "act/blackboard_keys.h"
#include "act/sensor_pass.h"
#include "character/act/act_behavior.h"
#include "character/character_manager.h"
#include "support/arena_scope.h"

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
std::vector<uint16_t> g_sensed;
int32_t g_groupPasses = 0;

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
        g_decided.clear();
        g_moved.clear();
        g_sensed.clear();
        g_groupPasses = 0;
        Act::SetSensorPassHook([](Act::Blackboard&, CharacterObject* c) { g_sensed.push_back(c->GetKey().id); });
        CharacterAct::SetGroupPassHook([](CharacterObject* const*, CharacterObject* const*) { ++g_groupPasses; });
    }
    void TearDown() override
    {
        for (CharacterObject* c : m_made)
            c->behavior = nullptr;
        Act::SetSensorPassHook(nullptr);
        CharacterAct::SetGroupPassHook(nullptr);
        CharacterManager::Shutdown();
    }
    CharacterObject* Make(uint16_t id, float distance)
    {
        CharacterObject* c = CharacterManager::CreateCharacter(30, id, 0);
        EXPECT_NE(c, nullptr);
        c->behavior = &m_behavior;  // the test keeps it
        if (distance != -1.0f)
            c->blackboard.GetFloat(Keys::TargetDistance) = distance;
        m_made.push_back(c);
        return c;
    }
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
    CharacterManager::CreateCharacter(31, 9, 0);  // no behaviour
    Pass(1.0f / 60);
    EXPECT_TRUE(g_sensed.empty());
    EXPECT_TRUE(g_decided.empty());
    EXPECT_TRUE(g_moved.empty());
    EXPECT_EQ(g_groupPasses, 0);
    // The pass ended its walk: creating a character is allowed again.
    EXPECT_NE(CharacterManager::CreateCharacter(31, 10, 0), nullptr);
}

TEST_F(BehaviorPassTest, NearestDecidesFirstWithItsOwnStep)
{
    CharacterObject* far = Make(1, 500.0f);
    CharacterObject* stopped = Make(2, 100.0f);
    CharacterObject* untargeted = Make(3, -1.0f);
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
    EXPECT_EQ(g_sensed.size(), 5u);
    EXPECT_EQ(g_groupPasses, 1);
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
    EXPECT_EQ(g_sensed, (std::vector<uint16_t>{1}));
}

}  // namespace
