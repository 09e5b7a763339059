#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "act/behavior_factories.h"
#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/player/player_com_nodes.h"
#include "act/player/player_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "support/arena_scope.h"
#include "support/input/game_input_rig.h"
#include "support/input/virtual_button_feed.h"
#include "system/input/input_actions.h"

namespace {

using Character::ActMacroDataBehavior;
using Character::CharacterManager;
using Character::CharacterObject;
namespace Com = CharacterAct::PLAYER_ComBehavior;
namespace Keys = Act::Keys;

// Game actions 0-20 sit on the virtual buttons of the same number, so the
// cases name the buttons by their actions.

// A root that counts its runs.
class CountingRoot final : public Act::behavior_macro_detail::action_node {
public:
    explicit CountingRoot(int32_t* runs) : m_runs(runs) {}
    int32_t Run(Act::Blackboard&) override
    {
        ++*m_runs;
        return Act::kBehaviorSuccess;
    }

private:
    int32_t* m_runs;
};

class PlayerPadControlTest : public testsupport::GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        CharacterManager::Initialize();
        feed = new testsupport::VirtualButtonFeed(Entry()->pad);
        character = CharacterManager::CreateCharacter(1, 1, 0);
        ASSERT_NE(character, nullptr);
        ASSERT_TRUE(CharacterAct::CreateBehaviorForType(1, character));
        host = static_cast<ActMacroDataBehavior*>(character->behavior);
    }
    void TearDown() override
    {
        CharacterManager::Shutdown();
        delete feed;
        GameInputRig::TearDown();
    }
    // Presses `down` in a frame after a frame with nothing down.
    void Press(const std::vector<int32_t>& down)
    {
        feed->Frame({});
        feed->Frame(down);
    }

    testsupport::ArenaScope arenas;
    testsupport::VirtualButtonFeed* feed = nullptr;
    CharacterObject* character = nullptr;
    ActMacroDataBehavior* host = nullptr;
    Act::Blackboard bb;
    Com::PAD_CONTROL pad;
};

TEST_F(PlayerPadControlTest, ShiftHeldPicksAMacroAndFails)
{
    struct Case {
        const char* name;
        std::vector<int32_t> down;
        int32_t macro;  // -1: nothing written
    };
    const Case cases[] = {
        {"15 and 12", std::vector<int32_t>({7, 15, 12}), 85},
        {"15 and 11", std::vector<int32_t>({7, 15, 11}), 86},
        {"15 and 9", std::vector<int32_t>({7, 15, 9}), 87},
        {"15 and 10", std::vector<int32_t>({7, 15, 10}), 88},
        {"15, 12 wins over 11", std::vector<int32_t>({7, 15, 12, 11}), 85},
        {"16 and 12", std::vector<int32_t>({7, 16, 12}), 89},
        {"16 and 11", std::vector<int32_t>({7, 16, 11}), 57},
        {"16 and 9", std::vector<int32_t>({7, 16, 9}), 58},
        {"16 and 10", std::vector<int32_t>({7, 16, 10}), -1},
        {"15 wins over 16", std::vector<int32_t>({7, 15, 16, 9}), 87},
        {"no pick", std::vector<int32_t>({7, 15}), -1},
        {"shift alone", std::vector<int32_t>({7}), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Act::Blackboard board;
        board.GetInt(Keys::NextAct) = Com::PlayerAct::PAD_WALK;
        board.GetFloat(Keys::ActTimer) = 1.0f;
        Press(c.down);
        EXPECT_EQ(pad.Run(board), Act::kBehaviorFailure);
        EXPECT_EQ(board.FindInt(Keys::MacroIndex), c.macro);
        if (c.macro == -1) {
            EXPECT_EQ(board.Find(Keys::MacroIndex), nullptr);
        }
        EXPECT_EQ(board.FindInt(Keys::NextAct), Com::PlayerAct::PAD_WALK);
        EXPECT_EQ(board.FindFloat(Keys::ActTimer), 1.0f);
    }
}

TEST_F(PlayerPadControlTest, WithoutTheShiftAPressPicksAnActAndZeroesTheTimer)
{
    struct Case {
        const char* name;
        std::vector<int32_t> down;
        int32_t act;
    };
    const Case cases[] = {
        {"14", std::vector<int32_t>({14}), Com::PlayerAct::STAND},
        {"16", std::vector<int32_t>({16}), Com::PlayerAct::CRAWL},
        {"15", std::vector<int32_t>({15}), Com::PlayerAct::FACE_UP},
        {"13", std::vector<int32_t>({13}), Com::PlayerAct::DOWN_DMG_FRONT_CHECK_AVOID},
        {"14 wins over 13", std::vector<int32_t>({13, 14}), Com::PlayerAct::STAND},
        {"16 wins over 15", std::vector<int32_t>({15, 16}), Com::PlayerAct::CRAWL},
        {"nothing", std::vector<int32_t>{}, Com::PlayerAct::PAD_RUN},
        {"other buttons", std::vector<int32_t>({9, 12}), Com::PlayerAct::PAD_RUN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Act::Blackboard board;
        board.GetInt(Keys::NextAct) = Com::PlayerAct::PAD_RUN;
        board.GetFloat(Keys::ActTimer) = 2.0f;
        Press(c.down);
        EXPECT_EQ(pad.Run(board), Act::kBehaviorSuccess);
        EXPECT_EQ(board.FindInt(Keys::NextAct), c.act);
        EXPECT_EQ(board.FindFloat(Keys::ActTimer), 0.0f);
        EXPECT_EQ(board.Find(Keys::MacroIndex), nullptr);
    }
}

TEST_F(PlayerPadControlTest, HeldIsNotPressedAndDisabledActionsDoNotCount)
{
    feed->Frame({14});
    feed->Frame({14});  // held, no longer pressed
    bb.GetInt(Keys::NextAct) = Com::PlayerAct::PAD_RUN;
    EXPECT_EQ(pad.Run(bb), Act::kBehaviorSuccess);
    EXPECT_EQ(bb.FindInt(Keys::NextAct), Com::PlayerAct::PAD_RUN);

    System::Input::SetActionDisabled(14, true);
    Press({14});
    EXPECT_EQ(pad.Run(bb), Act::kBehaviorSuccess);
    EXPECT_EQ(bb.FindInt(Keys::NextAct), Com::PlayerAct::PAD_RUN);
    System::Input::SetActionDisabled(7, true);
    Press({7, 15, 12});
    EXPECT_EQ(pad.Run(bb), Act::kBehaviorSuccess);  // the shift does not count either
    EXPECT_EQ(bb.Find(Keys::MacroIndex), nullptr);
}

TEST_F(PlayerPadControlTest, UnderPadControlTheComBehaviorRootRunsOnlyWhenPadControlFails)
{
    int32_t comRuns = 0;
    Act::DeleteBehaviorNode(host->comRoot, host->allocator);
    host->comRoot = Act::NewBehaviorNodeIn<CountingRoot>(host->allocator, &comRuns);
    host->owner.state |= Character::kOwnerStateManualControl;
    Act::Blackboard& board = character->blackboard;

    // No press: PAD_CONTROL keeps the act, zeroes the timer and succeeds.
    board.GetFloat(Keys::ActTimer) = 5.0f;
    Press({});
    host->Decide(&board, character, 1.0f / 60.0f);
    EXPECT_EQ(comRuns, 0);
    EXPECT_EQ(board.FindInt(Keys::CurrentAct), Com::PlayerAct::STAND);
    EXPECT_EQ(board.FindFloat(Keys::ActTimer), 0.0f);

    // A press picks the act, which the host adopts.
    Press({16});
    host->Decide(&board, character, 1.0f / 60.0f);
    EXPECT_EQ(comRuns, 0);
    EXPECT_EQ(board.FindInt(Keys::CurrentAct), Com::PlayerAct::CRAWL);
    EXPECT_TRUE(board.FindBool(Keys::ActEnded));

    // The shift held: PAD_CONTROL fails after writing its macro, and the
    // pad-control tree's own event check takes the macro (leaving none) and
    // succeeds, so the ComBehavior root still does not run.
    Press({7, 15, 12});
    host->Decide(&board, character, 1.0f / 60.0f);
    EXPECT_EQ(board.FindInt(Keys::MacroIndex), -1);
    EXPECT_EQ(comRuns, 0);

    // Pad control off: the ComBehavior root runs every frame.
    host->owner.state &= ~Character::kOwnerStateManualControl;
    const int32_t before = comRuns;
    Press({14});
    host->Decide(&board, character, 1.0f / 60.0f);
    EXPECT_EQ(comRuns, before + 1);
}

TEST_F(PlayerPadControlTest, InitializeAsksForStandAndFails)
{
    Com::Initialize leaf;
    bb.GetInt(Keys::NextAct) = Com::PlayerAct::CRAWL;
    EXPECT_EQ(leaf.Run(bb), Act::kBehaviorFailure);
    EXPECT_EQ(bb.FindInt(Keys::NextAct), Com::PlayerAct::STAND);
}

}  // namespace
