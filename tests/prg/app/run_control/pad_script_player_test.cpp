#include "app/run_control/pad_script_player.h"

#include <gtest/gtest.h>

#include <string>

#include "host/pad/backend.h"
#include "system/milestone_report.h"

namespace {

Game::PadScript Read(const char* text)
{
    Game::PadScript script;
    std::string error;
    EXPECT_TRUE(Game::ReadPadScript(text, "test.pad", &script, &error)) << error;
    return script;
}

uint16_t HeldButtons()
{
    host::pad::GamepadState state;
    EXPECT_EQ(host::pad::GetGamepadState(0, &state), host::pad::kGamepadSuccess);
    return state.buttons;
}

TEST(PadScriptPlayer, ThePadHoldsTheStepInForceAtEveryPass)
{
    Game::PadScriptPlayer player(Read("2 a\n5 b lx=1\n6 -\n9 x\n"));
    player.Install();
    struct Case {
        uint64_t pass;
        uint16_t buttons;
    };
    // Passes 7 and 8 are skipped, as a slow pass may skip them: the pad
    // then has the last step that came due, never an earlier one.
    const Case passes[] = {
        {0, 0}, {1, 0}, {2, host::pad::kGamepadA}, {3, host::pad::kGamepadA},
        {5, host::pad::kGamepadB}, {9, host::pad::kGamepadX}, {40, host::pad::kGamepadX},
    };
    for (const Case& c : passes) {
        EXPECT_FALSE(player.Advance(c.pass)) << "pass " << c.pass;
        EXPECT_EQ(HeldButtons(), c.buttons) << "pass " << c.pass;
    }
    EXPECT_TRUE(player.IsFinished());
    player.Uninstall();
}

TEST(PadScriptPlayer, AStepSkippedOverStillReleasesWhatItReleased)
{
    Game::PadScriptPlayer player(Read("0 a lx=1\n1 -\n"));
    player.Install();
    player.Advance(0);
    player.Advance(3);
    host::pad::GamepadState state;
    ASSERT_EQ(host::pad::GetGamepadState(0, &state), host::pad::kGamepadSuccess);
    EXPECT_EQ(state.buttons, 0);
    EXPECT_EQ(state.thumbLeftX, 0);
}

TEST(PadScriptPlayer, ACloseIsAskedForOnceEvenWhenItsPassIsSkipped)
{
    Game::PadScriptPlayer player(Read("3 close\n4 a\n"));
    player.Install();
    EXPECT_FALSE(player.Advance(2));
    EXPECT_TRUE(player.Advance(4));
    EXPECT_FALSE(player.Advance(5));
}

TEST(PadScriptPlayer, TheScriptedPadIsThereOnlyWhileInstalled)
{
    host::pad::GamepadState state;
    ASSERT_EQ(host::pad::GetGamepadState(0, &state), host::pad::kGamepadNotConnected);
    {
        Game::PadScriptPlayer player(Read("0 start\n"));
        player.Install();
        player.Advance(0);
        EXPECT_EQ(HeldButtons(), host::pad::kGamepadStart);
    }
    // The player's end gives the pads back.
    EXPECT_EQ(host::pad::GetGamepadState(0, &state), host::pad::kGamepadNotConnected);
}

// The steps after a wait play from the pass its milestone was reported at,
// which the player hears from the game's reports; the steps before it that
// had not come due are dropped.
TEST(PadScriptPlayer, StepsAfterAWaitPlayFromThePassOfItsMilestone)
{
    Game::PadScriptPlayer player(Read("0 a for 2 every 10 times 50\n"
                                      "after \"mission: start point 9 begins\" within 1000\n"
                                      "+3 b\n+2 -\n"
                                      "after \"scene: in-game\" within 20\n+1 x\n"));
    player.Install();
    struct Case {
        uint64_t pass;
        const char* reported;  // during the pass, after the player's step
        uint16_t buttons;
    };
    const Case passes[] = {
        {0, nullptr, host::pad::kGamepadA},
        {10, nullptr, host::pad::kGamepadA},
        // Another line, and the second wait's before the first's, are no
        // milestone of the wait in force.
        {12, "scene: in-game", 0},
        {20, "mission: start point 9 began", host::pad::kGamepadA},
        {30, "mission: start point 9 begins", host::pad::kGamepadA},
        // The milestone came: the taps still to come are dropped.
        {31, nullptr, 0},
        {32, nullptr, 0},
        {33, nullptr, host::pad::kGamepadB},
        {34, nullptr, host::pad::kGamepadB},
        {35, "scene: in-game", 0},
        {36, nullptr, host::pad::kGamepadX},
        {40, nullptr, host::pad::kGamepadX},
    };
    for (const Case& c : passes) {
        EXPECT_FALSE(player.Advance(c.pass)) << "pass " << c.pass;
        EXPECT_EQ(HeldButtons(), c.buttons) << "pass " << c.pass;
        if (c.reported != nullptr)
            System::ReportMilestone("%s", c.reported);
    }
    EXPECT_TRUE(player.IsFinished());
    EXPECT_EQ(player.GetFailure(), "");
    player.Uninstall();
}

// A wait whose milestone does not come within its bound (from the previous
// wait's milestone) closes the window once, releases the pad and names the
// wait; the steps after it never play.
TEST(PadScriptPlayer, AWaitPastItsBoundClosesTheWindowWithTheReason)
{
    Game::PadScriptPlayer player(Read("0 a\nafter \"scene: in-game\" within 10\n+1 b\n"
                                      "after \"ghost: appeared, type 30, id 2\" within 5\n+1 x\n"));
    player.Install();
    EXPECT_FALSE(player.Advance(0));
    EXPECT_FALSE(player.Advance(4));
    System::ReportMilestone("scene: in-game");
    EXPECT_FALSE(player.Advance(5));
    EXPECT_EQ(HeldButtons(), host::pad::kGamepadB);
    EXPECT_FALSE(player.Advance(9)) << "the second bound counts from the first milestone";
    EXPECT_TRUE(player.Advance(10));
    EXPECT_EQ(HeldButtons(), 0);
    EXPECT_EQ(player.GetFailure(),
              "test.pad:4: \"ghost: appeared, type 30, id 2\" was not reported within 5 passes of "
              "\"scene: in-game\" (pass 10)");
    System::ReportMilestone("ghost: appeared, type 30, id 2");
    EXPECT_FALSE(player.Advance(11)) << "the close is asked for once";
    EXPECT_FALSE(player.Advance(12));
    EXPECT_EQ(HeldButtons(), 0);
    EXPECT_FALSE(player.IsFinished());
    player.Uninstall();

    // The first wait's bound counts from the start.
    Game::PadScriptPlayer first(Read("after \"scene: boot\" within 3\n"));
    first.Install();
    EXPECT_FALSE(first.Advance(3));
    EXPECT_TRUE(first.Advance(4));
    EXPECT_EQ(first.GetFailure(), "test.pad:1: \"scene: boot\" was not reported within 3 passes of the start (pass 4)");
}

// The passes that begin with a file load in flight do not count towards the
// bound of the wait in force (the file threads keep the machine's pace, not
// the game's); the next wait's bound counts afresh, and the steps keep
// counting every pass.
TEST(PadScriptPlayer, PassesWithALoadInFlightDoNotCountTowardsAWaitsBound)
{
    Game::PadScriptPlayer player(Read("after \"scene: in-game\" within 4\n+2 b\n"
                                      "after \"ghost: appeared, type 30, id 2\" within 3\n"));
    player.Install();
    // The loads in flight move on at every pass.
    uint64_t progress = 0;
    const auto loading = [&progress](bool inFlight) {
        Game::PadScriptLoads loads;
        loads.inFlight = inFlight;
        loads.progress = ++progress;
        return loads;
    };
    uint64_t pass = 0;
    for (; pass < 4; ++pass)
        EXPECT_FALSE(player.Advance(pass, loading(false))) << "pass " << pass;
    for (; pass < 10; ++pass)
        EXPECT_FALSE(player.Advance(pass, loading(true))) << "pass " << pass << ", loading";
    EXPECT_FALSE(player.Advance(pass++, loading(false))) << "four passes counted";
    System::ReportMilestone("scene: in-game");
    EXPECT_FALSE(player.Advance(pass++, loading(true)));
    EXPECT_EQ(HeldButtons(), 0);
    EXPECT_FALSE(player.Advance(pass++, loading(true)));
    EXPECT_EQ(HeldButtons(), host::pad::kGamepadB) << "the steps count every pass";
    // The second bound counts from the milestone's pass 10, afresh: passes
    // 11 and 12 were loading, so it runs out after pass 15.
    EXPECT_FALSE(player.Advance(pass++, loading(false)));
    EXPECT_FALSE(player.Advance(pass++, loading(false)));
    EXPECT_FALSE(player.Advance(pass++, loading(false)));
    EXPECT_TRUE(player.Advance(pass, loading(false)));
    EXPECT_EQ(player.GetFailure(),
              "test.pad:3: \"ghost: appeared, type 30, id 2\" was not reported within 3 passes of "
              "\"scene: in-game\" (pass 16; 2 passes with a load in flight not counted)");
    player.Uninstall();
}

// Loads in flight that stand still fail the wait in force once both bounds
// have passed: a minute of the clock and six hundred passes since their
// progress last changed. A clock that jumps alone, passes made quickly, a
// load that keeps moving however slowly, and a pass count that goes on
// without loads fail nothing.
TEST(PadScriptPlayer, AWaitBehindLoadsThatStandStillFailsNamingTheLoad)
{
    // Passes the cases run at most.
    constexpr uint64_t kCasePasses = 7000;
    struct Case {
        const char* name;
        bool inFlight;
        int64_t millisecondsPerPass;
        uint64_t progressEvery;  // passes between two changes of progress; 0: never
        uint64_t failsAt;        // 0: not within kCasePasses
    };
    const Case cases[] = {
        {"stuck, a second a pass", true, 1000, 0, 600},
        {"stuck, the clock jumping", true, 10000, 0, 600},
        {"stuck, passes quick", true, 10, 0, 6000},
        {"moving every 500 passes", true, 1000, 500, 0},
        {"no load in flight", false, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        Game::PadScriptPlayer player(Read("after \"scene: in-game\" within 100000\n"));
        player.Install();
        Game::PadScriptLoads loads;
        loads.inFlight = c.inFlight;
        loads.oldest = c.inFlight ? "RES:/stage/stuck.bin" : "";
        uint64_t failedAt = 0;
        for (uint64_t pass = 0; pass < kCasePasses && failedAt == 0; ++pass) {
            loads.milliseconds = static_cast<int64_t>(pass) * c.millisecondsPerPass;
            if (c.progressEvery != 0 && pass % c.progressEvery == 0)
                ++loads.progress;
            if (player.Advance(pass, loads))
                failedAt = pass;
        }
        EXPECT_EQ(failedAt, c.failsAt) << c.name;
        if (c.failsAt != 0) {
            EXPECT_NE(player.GetFailure().find("waits for the load of \"RES:/stage/stuck.bin\""), std::string::npos)
                << c.name << ": " << player.GetFailure();
        }
        player.Uninstall();
    }
    Game::PadScriptPlayer player(Read("0 a\nafter \"scene: in-game\" within 4\n"));
    player.Install();
    Game::PadScriptLoads loads;
    loads.inFlight = true;
    loads.oldest = "RES:/stage/stuck.bin";
    for (uint64_t pass = 0; pass < 600; ++pass) {
        loads.milliseconds = static_cast<int64_t>(pass) * 1000;
        ASSERT_FALSE(player.Advance(pass, loads)) << pass;
    }
    loads.milliseconds = 600000;
    EXPECT_TRUE(player.Advance(600, loads));
    EXPECT_EQ(HeldButtons(), 0) << "the pad is let go";
    EXPECT_EQ(player.GetFailure(), "test.pad:2: \"scene: in-game\" waits for the load of \"RES:/stage/stuck.bin\", "
                                   "which made no progress in 600 s and 600 passes (pass 600)");
    EXPECT_FALSE(player.Advance(601, loads)) << "the close is asked for once";
    player.Uninstall();
}

// Milestones reported before the player is installed or after it is gone
// meet no wait.
TEST(PadScriptPlayer, OnlyTheInstalledPlayerHearsMilestones)
{
    Game::PadScriptPlayer player(Read("after \"scene: boot\" within 100\n+1 a\n"));
    System::ReportMilestone("scene: boot");
    player.Install();
    player.Advance(5);
    EXPECT_EQ(HeldButtons(), 0);
    EXPECT_FALSE(player.IsFinished());
    player.Uninstall();
    System::ReportMilestone("scene: boot");
    player.Install();
    player.Advance(6);
    EXPECT_EQ(HeldButtons(), 0);
    // Reported during pass 6: its step one pass later.
    System::ReportMilestone("scene: boot");
    player.Advance(7);
    EXPECT_EQ(HeldButtons(), host::pad::kGamepadA);
    player.Uninstall();
}

}  // namespace
