#include "system/pause_manager.h"

#include <gtest/gtest.h>

#include "system/input/vibrate_manager.h"

namespace {

using Game::PauseManager;
using System::Vibrate::VibrateManager;

class PauseManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        System::InvalidateAllSingletons();
        pause = PauseManager::GetInstance();
        vibrate = VibrateManager::GetInstance();
    }
    void TearDown() override { System::InvalidateAllSingletons(); }
    PauseManager* pause = nullptr;
    VibrateManager* vibrate = nullptr;
};

TEST_F(PauseManagerTest, NestedRequestsSetAndClearTheFlagAtTheNextUpdate)
{
    EXPECT_EQ(pause->ChangePauseCount(0, true), 1u);
    EXPECT_EQ(pause->IsPaused(0), 0) << "flags follow only at the next update";
    pause->Update();
    EXPECT_EQ(pause->IsPaused(0), 1);
    EXPECT_TRUE(vibrate->IsPaused());

    EXPECT_EQ(pause->ChangePauseCount(0, true), 2u);
    EXPECT_EQ(pause->ChangePauseCount(0, false), 1u);
    pause->Update();
    EXPECT_EQ(pause->IsPaused(0), 1);
    EXPECT_EQ(pause->ChangePauseCount(0, false), 0u);
    pause->Update();
    EXPECT_EQ(pause->IsPaused(0), 0);
    EXPECT_FALSE(vibrate->IsPaused());
}

TEST_F(PauseManagerTest, LoweringAnIdleKindOrAnUnknownKindChangesNothing)
{
    EXPECT_EQ(pause->ChangePauseCount(1, false), 0u);
    EXPECT_EQ(pause->ChangePauseCount(4, true), 0u);
    EXPECT_EQ(pause->ChangePauseCount(-1, true), 0u);
    pause->Update();
    EXPECT_EQ(pause->GetPauseLevel(), 0);
    EXPECT_EQ(pause->IsPaused(7), 0);
}

TEST_F(PauseManagerTest, ARequestRaisedAndLoweredBetweenUpdatesLeavesTheFlags)
{
    pause->ChangePauseCount(0, true);
    pause->ChangePauseCount(0, false);
    pause->Update();
    EXPECT_EQ(pause->IsPaused(0), 0);
    EXPECT_FALSE(vibrate->IsPaused());
}

TEST_F(PauseManagerTest, LevelsFollowTheKinds)
{
    struct Case {
        bool kinds[4];
        int32_t level;
        bool vibrationPaused;
    };
    const Case cases[] = {
        {{false, false, false, false}, 0, false},
        {{false, true, false, false}, 1, false},
        {{true, false, false, false}, 2, true},
        {{true, true, false, false}, 2, true},
        {{true, false, true, false}, 3, true},
        {{false, false, false, true}, 3, false},
        {{false, false, true, false}, 3, true},
    };
    for (const Case& c : cases) {
        System::InvalidateAllSingletons();
        pause = PauseManager::GetInstance();
        vibrate = VibrateManager::GetInstance();
        for (int32_t kind = 0; kind < 4; ++kind) {
            if (c.kinds[kind])
                pause->ChangePauseCount(kind, true);
        }
        pause->Update();
        EXPECT_EQ(pause->GetPauseLevel(), c.level)
            << c.kinds[0] << c.kinds[1] << c.kinds[2] << c.kinds[3];
        EXPECT_EQ(vibrate->IsPaused(), c.vibrationPaused)
            << c.kinds[0] << c.kinds[1] << c.kinds[2] << c.kinds[3];
    }
}

TEST_F(PauseManagerTest, VibrationResumesOnlyWhenKindsZeroAndTwoAreBothClear)
{
    pause->ChangePauseCount(0, true);
    pause->ChangePauseCount(2, true);
    pause->ChangePauseCount(1, true);
    pause->Update();
    ASSERT_TRUE(vibrate->IsPaused());

    pause->ChangePauseCount(0, false);
    pause->Update();
    EXPECT_TRUE(vibrate->IsPaused()) << "kind 2 still holds it";

    pause->ChangePauseCount(2, false);
    pause->Update();
    EXPECT_FALSE(vibrate->IsPaused());

    // The end of a kind-1 pause also sends a resume while 0 and 2 are clear.
    vibrate->Pause();
    pause->ChangePauseCount(1, false);
    pause->Update();
    EXPECT_FALSE(vibrate->IsPaused());
}

TEST(PauseInputMode, IsTwo)
{
    EXPECT_EQ(Game::GetPauseInputMode(), 2);
}

}  // namespace
