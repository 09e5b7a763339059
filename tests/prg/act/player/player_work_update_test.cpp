// The act work update: the sticks through the dead zone, input locks, the
// run and look counters (only with a camera view), and ZAVURO's stance with
// its stance macros.
#include <gtest/gtest.h>

#include "act/player/player_com_nodes.h"
#include "character/character_manager.h"
#include "prg/act/player/player_decision_rig.h"
#include "system/input/input_actions.h"

namespace decisiontest {
namespace {

using CharacterAct::PLAYER_ComBehavior::PLAYER_MAIN_ActWorkUpdate;

constexpr int32_t kActionRun = 39;
constexpr int32_t kActionLook = 37;
constexpr int16_t kFullStick = 32767;

class PlayerWorkUpdateTest : public PlayerDecisionTest {
protected:
    void TearDown() override
    {
        System::Input::ResetInputLocks();
        PlayerDecisionTest::TearDown();
    }
    void Update() { Run<PLAYER_MAIN_ActWorkUpdate>(); }
};

TEST_F(PlayerWorkUpdateTest, TheSticksAreReadUnlessInputIsLocked)
{
    LeftStick(0, kFullStick);
    Update();
    EXPECT_NEAR(Work().moveStick.z, -1.0f, 0.01f) << "up on the stick is -z";
    EXPECT_EQ(Work().moveStick.x, 0.0f);
    EXPECT_NEAR(Work().rawStick.z, -1.0f, 0.01f);

    LeftStick(0, 0);
    Update();
    EXPECT_EQ(Work().moveStick.z, 0.0f) << "let go";

    LeftStick(0, kFullStick);
    System::Input::SetScriptInputLock(true);
    Work().finderViewFlag = 1;
    Update();
    EXPECT_EQ(Work().moveStick.z, 0.0f) << "a locked stick reads centred";
    EXPECT_EQ(Work().rawStick.z, 0.0f);
    EXPECT_EQ(Work().finderViewFlag, 0) << "cleared every frame";
    System::Input::SetScriptInputLock(false);

    player->GetFinder().inputBlock = true;
    Update();
    EXPECT_EQ(Work().moveStick.z, 0.0f) << "the Finder's input block reads centred";
    player->GetFinder().inputBlock = false;
}

TEST_F(PlayerWorkUpdateTest, TheRunCounterStartsOnThePressAndTheLookActionStopsIt)
{
    players.RunFpsCamera();
    ASSERT_NE(Game::Camera::CameraManager::GetActiveView(), nullptr);
    Hold({kActionRun});
    Update();
    EXPECT_EQ(Work().runCounter, 0) << "pressed";
    Update();
    EXPECT_EQ(Work().runCounter, 1) << "held";
    Update();
    EXPECT_EQ(Work().runCounter, 2);
    Hold({kActionRun, kActionLook});
    Update();
    EXPECT_EQ(Work().runCounter, -1) << "the look action stops the run";
    EXPECT_EQ(Work().lookCounter, 1);
    Hold({kActionRun});
    Update();
    EXPECT_EQ(Work().runCounter, -1) << "held without a new press does not start";
    EXPECT_EQ(Work().lookCounter, 0);
}

TEST_F(PlayerWorkUpdateTest, WithoutAViewTheCountersStay)
{
    ASSERT_EQ(Game::Camera::CameraManager::GetActiveView(), nullptr);
    Work().runCounter = 7;
    Work().lookCounter = 3;
    Hold({kActionLook});
    Update();
    EXPECT_EQ(Work().runCounter, 7);
    EXPECT_EQ(Work().lookCounter, 3);
    EXPECT_EQ(Work().cameraMoveDir.z, 1.0f);
    EXPECT_EQ(Work().cameraForward.z, 1.0f);
}

TEST_F(PlayerWorkUpdateTest, ZavurosStanceChangesAskForTheirMacrosWhileSheStands)
{
    MakePlayer(3);
    players.RunFpsCamera();
    struct Step {
        const char* name;
        int32_t life;
        int32_t macro;
        int32_t stance;
    };
    const Step steps[] = {
        {"the first stance is taken quietly", 600, -1, 0},
        {"weakened", 30, 83, 2},
        {"still weakened", 30, -1, 2},
        {"back to normal", 600, 84, 0},
    };
    character->maxHitPoints = 600;
    for (const Step& s : steps) {
        character->hitPoints = s.life;
        NextAct() = 4;
        Board().GetInt(Keys::MacroIndex) = -1;
        Update();
        EXPECT_EQ(Board().FindInt(Keys::MacroIndex), s.macro) << s.name;
        EXPECT_EQ(player->GetActWorkState(), s.stance) << s.name;
    }
    // Type 1 has no stances.
    MakePlayer(0);
    players.RunFpsCamera();
    character->maxHitPoints = 600;
    character->hitPoints = 30;
    Board().GetInt(Keys::MacroIndex) = -1;
    Update();
    EXPECT_EQ(Board().FindInt(Keys::MacroIndex), -1);
}

}  // namespace
}  // namespace decisiontest
