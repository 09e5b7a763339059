// The host's act bookkeeping as the player's trees see it: the act timer,
// the end request and the mode positions, through Decide on a player
// behaviour (a character without a player object, so the decisions keep
// out of the way). A probe at the end of the ComBehavior root sees what
// the checkers saw and writes what a checker would.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "act/behavior_factories.h"
#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/player/player_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/act/act_name_tables.h"
#include "character/character_manager.h"
#include "support/arena_scope.h"

namespace {

using Character::ActMacroDataBehavior;
using Character::CharacterManager;
using Character::CharacterObject;
namespace Com = CharacterAct::PLAYER_ComBehavior;
namespace Keys = Act::Keys;

constexpr float kActMachineStep = 0.5f;

struct ActMachineSeen {
    bool ended;
    float timer;
    int32_t mode;
    int32_t act;
};

class ActMachineProbe final : public Act::behavior_macro_detail::action_node {
public:
    ActMachineProbe(std::vector<ActMachineSeen>* log, int32_t* writeMode) : m_log(log), m_writeMode(writeMode) {}
    int32_t Run(Act::Blackboard& bb) override
    {
        m_log->push_back(ActMachineSeen{bb.GetBool(Keys::ActEnded), bb.GetFloat(Keys::ActTimer), bb.GetInt(Keys::ModeIndex),
                              bb.GetInt(Keys::NextAct)});
        if (*m_writeMode >= -1)
            bb.GetInt(Keys::ModeIndex) = *m_writeMode;
        return Act::kBehaviorSuccess;
    }

private:
    std::vector<ActMachineSeen>* m_log;
    int32_t* m_writeMode;
};

class PlayerActMachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        character = CharacterManager::CreateCharacter(1, 1, 0);
        ASSERT_NE(character, nullptr);
        ASSERT_TRUE(CharacterAct::CreateBehaviorForType(1, character));
        host = static_cast<ActMacroDataBehavior*>(character->behavior);
        auto* root = dynamic_cast<Act::CompositeBehaviorNode*>(host->comRoot);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(root->PushChild(Act::NewBehaviorNode<ActMachineProbe>(&seen, &writeMode)));
    }
    void TearDown() override { CharacterManager::Shutdown(); }

    ActMachineSeen Decide()
    {
        host->Decide(&bb(), character, kActMachineStep);
        host->Move(&bb(), character);
        EXPECT_FALSE(seen.empty());
        return seen.empty() ? ActMachineSeen{} : seen.back();
    }
    Act::Blackboard& bb() { return character->blackboard; }
    static int32_t ModeId(int32_t position)
    {
        return Character::ActModeNameTable::FindId(Com::PlayerModeNames().first[position]);
    }

    testsupport::ArenaScope arenas;
    CharacterObject* character = nullptr;
    ActMacroDataBehavior* host = nullptr;
    std::vector<ActMachineSeen> seen;
    int32_t writeMode = -2;  // below -1: the probe writes no mode
};

TEST_F(PlayerActMachineTest, TheActTimerCountsDownAndEndsTheActAtZero)
{
    bb().GetFloat(Keys::ActTimer) = 1.0f;
    ActMachineSeen s = Decide();
    EXPECT_FALSE(s.ended);
    EXPECT_FLOAT_EQ(s.timer, 0.5f);
    EXPECT_EQ(s.act, Com::PlayerAct::STAND);
    s = Decide();
    EXPECT_TRUE(s.ended);
    EXPECT_EQ(s.timer, 0.0f);
    // A timer at 0 does not run: the act goes on without ending again.
    s = Decide();
    EXPECT_FALSE(s.ended);
    EXPECT_EQ(s.timer, 0.0f);
    EXPECT_EQ(bb().FindInt(Keys::CurrentAct), Com::PlayerAct::STAND);
}

TEST_F(PlayerActMachineTest, TheLargestFloatNeverRunsOut)
{
    bb().GetFloat(Keys::ActTimer) = 3.4028235e38f;
    for (int32_t frame = 0; frame < 100; ++frame) {
        const ActMachineSeen s = Decide();
        ASSERT_FALSE(s.ended) << frame;
        ASSERT_EQ(s.timer, FLT_MAX) << frame;
    }
}

TEST_F(PlayerActMachineTest, AnEndRequestEndsTheActAtTheNextDecide)
{
    bb().GetFloat(Keys::ActTimer) = 10.0f;
    Decide();
    bb().GetBool(Keys::EndActRequest) = true;  // as a mover asks
    const ActMachineSeen s = Decide();
    EXPECT_TRUE(s.ended);
    EXPECT_EQ(s.timer, 0.0f);
    EXPECT_FALSE(bb().FindBool(Keys::EndActRequest));
    EXPECT_FALSE(Decide().ended);
}

TEST_F(PlayerActMachineTest, ModePositionsComeBackAsModeIds)
{
    for (int32_t position = 0; position < Com::kPlayerModeCount; ++position) {
        SCOPED_TRACE(position);
        ASSERT_NE(ModeId(position), -1);
        writeMode = position;
        Decide();
        EXPECT_EQ(bb().FindInt(Keys::ModeIndex), ModeId(position));
    }
    // The movement tree runs with the player's empty movement mode list.
    EXPECT_EQ(host->moveModes.GetCount(), 0u);
}

}  // namespace
