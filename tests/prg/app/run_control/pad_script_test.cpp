#include "app/run_control/pad_script.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/seed_corpus.h"
#include "support/temp_directory.h"

namespace {

using host::pad::GamepadState;

struct Expected {
    uint32_t frame;
    uint16_t buttons;
    int16_t leftX;
    int16_t leftY;
    uint8_t rightTrigger;
    bool close;
};

TEST(PadScript, EveryKindOfStepIsReadWithItsMoment)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<Expected> steps;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"comments and blank lines only", "# plan\n\n   \t\n# more\n", {}},
        {"frame and one button", "0 a\n", {{0, host::pad::kGamepadA, 0, 0, 0, false}}},
        {"buttons together, comment after",
         "10 start back up # menu\n",
         {{10, host::pad::kGamepadStart | host::pad::kGamepadBack | host::pad::kGamepadDpadUp, 0,
           0, 0, false}}},
        {"release with a dash and with nothing",
         "5 b\n6 -\n7\n",
         {{5, host::pad::kGamepadB, 0, 0, 0, false},
          {6, 0, 0, 0, 0, false},
          {7, 0, 0, 0, 0, false}}},
        {"seconds at sixty frames", "2s a\n2.5s\n", {{120, host::pad::kGamepadA, 0, 0, 0, false},
                                                     {150, 0, 0, 0, 0, false}}},
        {"relative frames and seconds", "30 a\n+5\n+0.5s x\n",
         {{30, host::pad::kGamepadA, 0, 0, 0, false},
          {35, 0, 0, 0, 0, false},
          {65, host::pad::kGamepadX, 0, 0, 0, false}}},
        {"a relative first step counts from the start", "+4 y\n",
         {{4, host::pad::kGamepadY, 0, 0, 0, false}}},
        {"sticks at full and half, trigger",
         "1 lx=-1 ly=0.5 rt=1\n",
         {{1, 0, -32767, 16384, 255, false}}},
        {"close with the input held", "100 lb close\n",
         {{100, host::pad::kGamepadLeftShoulder, 0, 0, 0, true}}},
        {"carriage returns and tabs", "1\ta\r\n2\t-\r\n",
         {{1, host::pad::kGamepadA, 0, 0, 0, false}, {2, 0, 0, 0, 0, false}}},
        {"no newline at the end", "3 rb", {{3, host::pad::kGamepadRightShoulder, 0, 0, 0, false}}},
        {"one tap", "10 a for 6\n+4 b\n",
         {{10, host::pad::kGamepadA, 0, 0, 0, false},
          {16, 0, 0, 0, 0, false},
          {20, host::pad::kGamepadB, 0, 0, 0, false}}},
        {"taps repeated, in seconds", "1s a lx=1 for 0.1s every 0.5s times 3\n",
         {{60, host::pad::kGamepadA, 32767, 0, 0, false},
          {66, 0, 0, 0, 0, false},
          {90, host::pad::kGamepadA, 32767, 0, 0, false},
          {96, 0, 0, 0, 0, false},
          {120, host::pad::kGamepadA, 32767, 0, 0, false},
          {126, 0, 0, 0, 0, false}}},
    };
    for (const Case& c : cases) {
        Game::PadScript script;
        std::string error;
        ASSERT_TRUE(Game::ReadPadScript(c.text, "walk.pad", &script, &error)) << c.name << ": " << error;
        ASSERT_EQ(script.steps.size(), c.steps.size()) << c.name;
        for (size_t n = 0; n < c.steps.size(); ++n) {
            const Game::PadScriptStep& step = script.steps[n];
            const Expected& want = c.steps[n];
            EXPECT_EQ(step.frame, want.frame) << c.name << " step " << n;
            EXPECT_EQ(step.input.buttons, want.buttons) << c.name << " step " << n;
            EXPECT_EQ(step.input.thumbLeftX, want.leftX) << c.name << " step " << n;
            EXPECT_EQ(step.input.thumbLeftY, want.leftY) << c.name << " step " << n;
            EXPECT_EQ(step.input.rightTrigger, want.rightTrigger) << c.name << " step " << n;
            EXPECT_EQ(step.closeWindow, want.close) << c.name << " step " << n;
        }
    }
}

// Waits split the script into segments: the steps after a wait count from
// its milestone, whatever the moments before it were.
TEST(PadScript, WaitsOpenSegmentsWhoseStepsCountFromTheirMilestone)
{
    struct Step {
        uint32_t segment;
        uint32_t frame;
        uint16_t buttons;
    };
    struct Wait {
        const char* milestone;
        uint32_t within;
        uint32_t line;
    };
    struct Case {
        const char* name;
        const char* text;
        std::vector<Wait> waits;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a wait between steps",
         "30 a for 6 every 40 times 2\nafter \"mission: start point 9 begins\" within 90s\n+30 x\n+2 -\n",
         {{"mission: start point 9 begins", 5400, 2}},
         {{0, 30, host::pad::kGamepadA}, {0, 36, 0}, {0, 70, host::pad::kGamepadA}, {0, 76, 0},
          {1, 30, host::pad::kGamepadX}, {1, 32, 0}}},
        {"the moment after a wait restarts below the last one",
         "900 a\nafter \"scene: in-game\" within 100\n+1 b\n",
         {{"scene: in-game", 100, 2}},
         {{0, 900, host::pad::kGamepadA}, {1, 1, host::pad::kGamepadB}}},
        {"two waits in a row, a wait first, indented, with a comment and '#' in the milestone",
         "  after \"photo: #1 taken\" within 2 # the first\nafter\"b\"\twithin 0.5s\n+1s y for 1\n",
         {{"photo: #1 taken", 2, 1}, {"b", 30, 2}},
         {{2, 60, host::pad::kGamepadY}, {2, 61, 0}}},
        {"a milestone's inner spaces are kept", "after \"save:  two  spaces \" within 1\n",
         {{"save:  two  spaces ", 1, 1}}, {}},
    };
    for (const Case& c : cases) {
        Game::PadScript script;
        std::string error;
        ASSERT_TRUE(Game::ReadPadScript(c.text, "walk.pad", &script, &error)) << c.name << ": " << error;
        ASSERT_EQ(script.waits.size(), c.waits.size()) << c.name;
        for (size_t n = 0; n < c.waits.size(); ++n) {
            EXPECT_EQ(script.waits[n].milestone, c.waits[n].milestone) << c.name << " wait " << n;
            EXPECT_EQ(script.waits[n].within, c.waits[n].within) << c.name << " wait " << n;
            EXPECT_EQ(script.waits[n].line, c.waits[n].line) << c.name << " wait " << n;
        }
        ASSERT_EQ(script.steps.size(), c.steps.size()) << c.name;
        for (size_t n = 0; n < c.steps.size(); ++n) {
            EXPECT_EQ(script.steps[n].segment, c.steps[n].segment) << c.name << " step " << n;
            EXPECT_EQ(script.steps[n].frame, c.steps[n].frame) << c.name << " step " << n;
            EXPECT_EQ(script.steps[n].input.buttons, c.steps[n].buttons) << c.name << " step " << n;
        }
    }
}

TEST(PadScript, AMalformedLineIsRefusedWithItsFileAndLine)
{
    struct Case {
        std::string_view text;
        const char* message;  // the whole start of the error
    };
    const Case cases[] = {
        {"0 a\n# fine\nsoon a\n", "walk.pad:3: 'soon' is no moment"},
        {"0 q\n", "walk.pad:1: unknown button 'q'"},
        {"0 A\n", "walk.pad:1: unknown button 'A'"},
        {"0 a a\n", "walk.pad:1: 'a' given twice"},
        {"10 a\n10 b\n", "walk.pad:2: the moment (frame 10) is not after the previous step's (frame 10)"},
        {"10 a\n5 b\n", "walk.pad:2: the moment (frame 5) is not after"},
        {"10 a\n+0 b\n", "walk.pad:2: the moment (frame 10) is not after"},
        {"0 lx=1.5\n", "walk.pad:1: 'lx' takes a value in -1..1, not '1.5'"},
        {"0 lt=-0.1\n", "walk.pad:1: 'lt' takes a value in 0..1"},
        {"0 ly=\n", "walk.pad:1: 'ly' takes a value in -1..1, not ''"},
        {"0 ly=+1\n", "walk.pad:1: 'ly' takes a value"},
        {"0 ly=nan\n", "walk.pad:1: 'ly' takes a value"},
        {"0 ly=0.5x\n", "walk.pad:1: 'ly' takes a value"},
        {"0 lx=1 lx=0\n", "walk.pad:1: 'lx' given twice"},
        {"0 zz=1\n", "walk.pad:1: unknown axis 'zz'"},
        {"0 - a\n", "walk.pad:1: '-' releases everything"},
        {"0 lx=0 -\n", "walk.pad:1: '-' releases everything"},
        {"0 close close\n", "walk.pad:1: 'close' given twice"},
        {"-5 a\n", "walk.pad:1: '-5' is no moment"},
        {"-1s a\n", "walk.pad:1: '-1s' is no moment"},
        {"s a\n", "walk.pad:1: 's' is no moment"},
        {"1.5 a\n", "walk.pad:1: '1.5' is no moment"},
        {"99999999999999999999 a\n", "walk.pad:1: '99999999999999999999' is no moment"},
        {"5184001 a\n", "walk.pad:1: '5184001' is no moment"},
        {"5184000 a\n+1 b\n", "walk.pad:2: the moment lies past 5184000 frames"},
        {"+ a\n", "walk.pad:1: '+' is no moment"},
        {std::string_view("0 a\0\n", 5), "walk.pad:1: the line holds a zero byte"},
        {"0 a for\n", "walk.pad:1: taps are written 'for HOLD' or"},
        {"0 a for 6 every 40\n", "walk.pad:1: taps are written"},
        {"0 a for 6 each 40 times 2\n", "walk.pad:1: taps are written"},
        {"0 a for 0\n", "walk.pad:1: '0' is no hold of at least one frame"},
        {"0 a for 6 every 6 times 2\n", "walk.pad:1: '6' is no period longer than the hold"},
        {"0 a for 6 every 10 times 0\n", "walk.pad:1: '0' is no count of taps"},
        {"0 a for 6 every 10 times 99999999\n", "walk.pad:1: '99999999' is no count of taps"},
        {"0 close for 6\n", "walk.pad:1: 'close' is no input to tap"},
        {"0 a for 6 every 1000000 times 7\n", "walk.pad:1: the taps last past 5184000 frames"},
        // The next step comes after the last release, not after the first press.
        {"0 a for 6 every 10 times 3\n+0 b\n", "walk.pad:2: the moment (frame 26) is not after"},
        {"0 a for 6 every 10 times 3\n25 b\n", "walk.pad:2: the moment (frame 25) is not after"},
        {"after within 5\n", "walk.pad:1: a wait is written 'after \"MILESTONE\" within LIMIT'"},
        {"after mission within 5\n", "walk.pad:1: a wait is written"},
        {"after \"mission within 5\n", "walk.pad:1: the milestone's closing '\"' is missing"},
        {"after \"\" within 5\n", "walk.pad:1: the milestone is empty"},
        {"after \"a\tb\" within 5\n", "walk.pad:1: the milestone holds a control character"},
        {"after \"mission\"\n", "walk.pad:1: a wait is bounded"},
        {"after \"mission\" within\n", "walk.pad:1: a wait is bounded"},
        {"after \"mission\" for 5\n", "walk.pad:1: a wait is bounded"},
        {"after \"mission\" within 5 a\n", "walk.pad:1: a wait is bounded"},
        {"after \"mission\" within 0\n", "walk.pad:1: '0' is no bound of at least one frame"},
        {"after \"mission\" within soon\n", "walk.pad:1: 'soon' is no bound"},
        {"after \"mission\" within 5184001\n", "walk.pad:1: '5184001' is no bound"},
        // After a wait, moments count from its milestone only.
        {"after \"mission\" within 5\n30 a\n", "walk.pad:2: a step after a wait counts from its milestone"},
        {"after \"mission\" within 5\n+0 a\n", "walk.pad:2: a step after a wait comes at least one frame"},
        {"0 a\nafter \"m\" within 5\n+4 b\n+0 x\n", "walk.pad:4: the moment (frame 4) is not after"},
        {"0 a\nafter \"m\" within 5\n+4 b\nafter \"n\" within x\n", "walk.pad:4: 'x' is no bound"},
    };
    for (const Case& c : cases) {
        Game::PadScript script;
        std::string error;
        EXPECT_FALSE(Game::ReadPadScript(c.text, "walk.pad", &script, &error)) << c.message;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
        EXPECT_TRUE(script.steps.empty()) << c.message;
        EXPECT_TRUE(script.waits.empty()) << c.message;
    }
}

TEST(PadScript, OverlongLinesAreRefused)
{
    Game::PadScript script;
    std::string error;
    const std::string text = "0 a\n1 " + std::string(Game::kPadScriptMaxLineLength, ' ') + "b\n";
    EXPECT_FALSE(Game::ReadPadScript(text, "long.pad", &script, &error));
    EXPECT_EQ(error.rfind("long.pad:2: the line is longer than", 0), 0u) << error;
}

TEST(PadScript, AFileIsReadUnderItsPathOrRefusedWhenMissing)
{
    testsupport::TempDirectory folder;
    folder.Write("walk.pad", std::string_view("# boot\n60 start\n+10 -\n"));
    Game::PadScript script;
    std::string error;
    ASSERT_TRUE(Game::LoadPadScript(folder.At("walk.pad"), &script, &error)) << error;
    ASSERT_EQ(script.steps.size(), 2u);
    EXPECT_EQ(script.steps[1].frame, 70u);
    EXPECT_EQ(script.steps[1].line, 3u);

    folder.Write("bad.pad", std::string_view("60 start\n70 jump\n"));
    EXPECT_FALSE(Game::LoadPadScript(folder.At("bad.pad"), &script, &error));
    EXPECT_EQ(error, folder.At("bad.pad") + ":2: unknown button 'jump'");

    EXPECT_FALSE(Game::LoadPadScript(folder.At("missing.pad"), &script, &error));
    EXPECT_EQ(error, folder.At("missing.pad") + ": the pad script cannot be opened");
}

TEST(PadScript, SeedsAreTheScriptsOfTheseTests)
{
    const auto bytes = [](std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    testsupport::CheckOrWriteSeedCorpus(
        "pad_script", {{"walk.pad", bytes("# to the title and in\n60 start\n+10 -\n2s a lx=-1 ly=0.5 rt=1\n+0.5s\n"
                                           "200 up down left right lb rb ls rs back x y b\n240 close\n")},
                       {"waits.pad", bytes("30 a for 6 every 40 times 85\nafter \"scene: in-game\" within 90s\n"
                                            "+30 ly=1\nafter \"save: the game is saved\" within 20s\n+1 close\n")},
                       {"bad_moment.pad", bytes("10 a\n5 b\n")},
                       {"bad_axis.pad", bytes("0 lx=1.5\n")}});
}

}  // namespace
