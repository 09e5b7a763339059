#include "system/input/vibrate_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "qmx/io/hw_pad.h"
#include "support/input/game_input_rig.h"

namespace {

using System::Vibrate::VibrateManager;
using System::Vibrate::VibrateStep;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int32_t kScriptPriority = 1000;

// The vibration manager driving the hardware pad of player 0.
class Vibration : public testsupport::GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        manager = VibrateManager::GetInstance();
        manager->Reset();
    }

    void TearDown() override
    {
        manager->Reset();
        GameInputRig::TearDown();
    }

    // The pattern the hardware pad now spreads over its polls.
    uint32_t PadPattern()
    {
        return System::Input::GetHardwareInputManager()->GetPad(0)->GetVibrationPattern();
    }

    VibrateManager* manager = nullptr;
};

TEST(VibrationLevels, LevelWordsSpreadTheirBits)
{
    struct Case {
        uint32_t level;
        uint32_t word;
    };
    const Case cases[] = {{0, 0},           {1, 0x80000000u},  {2, 0x80008000u},
                          {3, 0x80200400u}, {4, 0x80808080u},  {9, 0x91224488u},
                          {16, 0xAAAAAAAAu}, {31, 0xFFFFFFFEu}, {32, 0xFFFFFFFFu},
                          {99, 0xFFFFFFFFu}};
    for (const Case& c : cases)
        EXPECT_EQ(System::Vibrate::GetLevelWord(c.level), c.word) << c.level;
    for (uint32_t k = 0; k <= 32; ++k)
        EXPECT_EQ(static_cast<uint32_t>(__builtin_popcount(System::Vibrate::GetLevelWord(k))), k);
}

TEST_F(Vibration, ShortPatternPlaysEightFramesAndStopsOnTheNinth)
{
    const int32_t handle = manager->StartPatternById(1, kScriptPriority, 0);
    EXPECT_EQ(handle, 2) << "the first handle of a run";
    for (int frame = 1; frame <= 8; ++frame) {
        manager->Update(kFrame);
        EXPECT_EQ(PadPattern(), 0x91224488u) << "frame " << frame;
        EXPECT_EQ(manager->GetLastLevel(), 19661) << "frame " << frame;
    }
    manager->Update(kFrame);
    EXPECT_FALSE(manager->IsChannelActive(0));
    EXPECT_EQ(PadPattern(), 0u) << "idle channels stop the motors";
    EXPECT_EQ(manager->GetLastLevel(), 0);
}

TEST_F(Vibration, BothChannelsAtFullGiveEveryBit)
{
    const VibrateStep strong[] = {{10, 58982}, {System::Vibrate::kStepEnd, 0}};
    EXPECT_NE(manager->StartPattern(strong, 2, 0xFFFF, 0), 0);
    EXPECT_NE(manager->StartPattern(strong, 2, 0xFFFF, 1), 0);
    manager->Update(kFrame);
    EXPECT_EQ(manager->GetLastLevel(), 65535);
    EXPECT_EQ(PadPattern(), 0xFFFFFFFFu);
    EXPECT_EQ(manager->GetChannelPatternId(0), System::Vibrate::kCallerPatternId);
}

TEST_F(Vibration, PriorityDecidesWhoGetsTheChannel)
{
    const int32_t first = manager->StartPatternById(17, kScriptPriority, 0);
    ASSERT_NE(first, 0);
    EXPECT_EQ(manager->StartPatternById(5, kScriptPriority - 1, 0), 0);
    EXPECT_EQ(manager->GetChannelHandle(0), first);
    const int32_t second = manager->StartPatternById(5, kScriptPriority, 0);
    EXPECT_NE(second, 0) << "equal priority replaces";
    EXPECT_NE(second, first);
    EXPECT_EQ(manager->GetChannelPatternId(0), 5);

    EXPECT_EQ(manager->StartPatternById(26, kScriptPriority, 0), 0) << "unknown id";
    EXPECT_EQ(manager->StartPatternById(-1, kScriptPriority, 0), 0);
    EXPECT_EQ(manager->StartPatternById(1, kScriptPriority, 2), 0) << "unknown channel";

    manager->Stop(first);
    EXPECT_TRUE(manager->IsChannelActive(0)) << "a handle no channel holds stops nothing";
    manager->Stop(second);
    EXPECT_FALSE(manager->IsChannelActive(0));
    EXPECT_NE(manager->StartPatternById(1, 0, 0), 0) << "an idle channel has priority 0";
}

TEST_F(Vibration, PauseHoldsThePatternWhereItIs)
{
    manager->StartPatternById(1, kScriptPriority, 0);
    for (int frame = 0; frame < 4; ++frame)
        manager->Update(kFrame);
    EXPECT_EQ(PadPattern(), 0x91224488u);
    manager->Pause();
    EXPECT_EQ(PadPattern(), 0u) << "pausing stops the motors";
    for (int frame = 0; frame < 20; ++frame)
        manager->Update(kFrame);
    EXPECT_TRUE(manager->IsChannelActive(0));
    EXPECT_EQ(PadPattern(), 0u);
    manager->Resume();
    for (int frame = 0; frame < 4; ++frame) {
        manager->Update(kFrame);
        EXPECT_TRUE(manager->IsChannelActive(0)) << frame;
    }
    manager->Update(kFrame);
    EXPECT_FALSE(manager->IsChannelActive(0)) << "eight playing frames in all";
}

TEST_F(Vibration, DisableSilencesAndRefusesUntilEnabled)
{
    manager->StartPatternById(19, kScriptPriority, 0);
    manager->Disable();
    EXPECT_FALSE(manager->IsEnabled());
    EXPECT_FALSE(manager->IsChannelActive(0));
    EXPECT_EQ(manager->StartPatternById(1, kScriptPriority, 0), 0);
    manager->Enable();
    EXPECT_FALSE(manager->IsChannelActive(0)) << "enabling starts nothing";
    EXPECT_NE(manager->StartPatternById(1, kScriptPriority, 0), 0);
    manager->StopAll();
    EXPECT_FALSE(manager->IsChannelActive(0));
}

TEST_F(Vibration, LoopingPatternRepeatsItsSteps)
{
    // Pattern 19: 4/30 s full, 4/30 s off, 6/30 s full, 14/30 s off, again.
    manager->StartPatternById(19, kScriptPriority, 0);
    const float step = 1.0f / 30.0f;
    const struct {
        int steps;
        uint16_t level;
    } phases[] = {{4, 65535}, {4, 0}, {6, 65535}, {14, 0}, {4, 65535}, {4, 0}};
    for (const auto& phase : phases) {
        // Checked in the middle of each phase, away from float rounding at the edges.
        for (int i = 0; i < phase.steps; ++i) {
            manager->Update(i == 0 ? step * 0.5f : step);
            EXPECT_EQ(manager->GetLastLevel(), phase.level);
        }
        manager->Update(step * 0.5f);
    }
    EXPECT_TRUE(manager->IsChannelActive(0));
}

TEST_F(Vibration, LongElapsedTimeSkipsShortSteps)
{
    const VibrateStep steps[] = {{1, 100}, {1, 200}, {1, 300}, {30, 400}, {System::Vibrate::kStepEnd, 0}};
    manager->StartPattern(steps, 5, 1, 0);
    manager->Update(0.1f + 0.5f / 30.0f);
    EXPECT_EQ(manager->GetLastLevel(), 400);
}

TEST_F(Vibration, PatternsThatNeverTakeTimeOrNeverEndDoNotHang)
{
    const VibrateStep zeroLoop[] = {{0, 30000}, {0, 40000}, {System::Vibrate::kStepLoop, 0}};
    ASSERT_NE(manager->StartPattern(zeroLoop, 3, 1, 0), 0);
    manager->Update(kFrame);
    EXPECT_FALSE(manager->IsChannelActive(0)) << "a loop that takes no time ends";

    const VibrateStep noEnd[] = {{1, 30000}, {1, 40000}};
    ASSERT_NE(manager->StartPattern(noEnd, 2, 1, 0), 0);
    manager->Update(kFrame);
    EXPECT_EQ(manager->GetLastLevel(), 30000);
    manager->Update(1.0f / 30.0f);
    EXPECT_EQ(manager->GetLastLevel(), 40000);
    manager->Update(1.0f);
    EXPECT_FALSE(manager->IsChannelActive(0)) << "a pattern without an end stops at its last step";

    // A loop whose steps take time survives any elapsed time, finite or not.
    ASSERT_NE(manager->StartPatternById(10, 1, 0), 0);
    manager->Update(1.0e30f);
    manager->Update(std::numeric_limits<float>::infinity());
    manager->Update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(manager->IsChannelActive(0));

    const VibrateStep empty[] = {{System::Vibrate::kStepEnd, 0}};
    EXPECT_EQ(manager->StartPattern(empty, 1, 1, 1), 0);
    EXPECT_EQ(manager->StartPattern(nullptr, 4, 1, 1), 0);
    EXPECT_EQ(manager->StartPattern(zeroLoop, 0, 1, 1), 0);
}

}  // namespace
