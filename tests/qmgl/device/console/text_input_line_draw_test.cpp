// Drawing the text input line: the blink of its cursor and where the cursor
// and the text land.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_test_target.h"
#include "qmgl/device/console/text_console.h"
#include "qmgl/device/console/text_input_line.h"

namespace {

using devicetest::Lines;
using devicetest::RecordingTarget;

TEST(CursorBlink, AdvancesByTheRefreshRateAndNeverDividesByZero)
{
    struct Case {
        const char* name;
        uint8_t counter;
        uint32_t hertz;
        uint32_t alpha;
        uint8_t next;
    };
    const Case cases[] = {
        {"60 Hz steps by 3", 0, 60, 4, 4},
        {"past 100 the cursor is opaque", 100, 60, 255, 104},
        {"at 100 still rising", 97, 60, 101, 101},
        {"no rate known blinks as at 60 Hz", 0, 0, 4, 4},
        {"a multiple of 256 Hz has low bits 0", 0, 512, 4, 4},
        {"only the low 8 bits count", 0, 256 + 94, 3, 3},
        {"the count wraps", 253, 1, 255, 186},
        {"a rate above 188 does not step", 10, 200, 11, 11},
    };
    for (const Case& c : cases) {
        uint8_t counter = c.counter;
        EXPECT_EQ(qmgl::AdvanceCursorBlink(&counter, c.hertz), c.alpha) << c.name;
        EXPECT_EQ(counter, c.next) << c.name;
    }
}

struct InputRig {
    explicit InputRig(bool block, uint32_t cursorFromEnd)
    {
        console.InitializeFixedFont(&target, 0, 0, 80, 16, nullptr, 0);
        console.SetColor(0x80FFFFFFu);
        line.Attach(buffer, sizeof(buffer));
        std::vector<int16_t> events = {'a', 'b', 'c'};
        for (uint32_t n = 0; n < cursorFromEnd; ++n)
            events.push_back(static_cast<int16_t>(0xFF00 | 'P'));
        line.ProcessEvents(events.data(), static_cast<uint32_t>(events.size()));
        line.SetBlock(block);
    }
    RecordingTarget target;
    qmgl::CTextConsole console;
    qmgl::CTextInputLine line;
    char buffer[16] = {};
};

TEST(InputLineDrawing, LineCursorAtTheLeftEdgeOfItsCell)
{
    InputRig rig(false, 2);
    qmgl::SetCursorBlink(0);
    rig.target.refreshRate = 0;  // no division by zero on an unknown rate
    rig.line.Draw(rig.console);
    EXPECT_EQ(Lines(rig.target), std::vector<std::string>{"abc"});
    ASSERT_EQ(rig.target.lines.size(), 1u);
    const RecordingTarget::Line& cursor = rig.target.lines[0];
    EXPECT_EQ(cursor.x0, 8);
    EXPECT_EQ(cursor.x1, 8);
    EXPECT_EQ(cursor.y0, 0);
    EXPECT_EQ(cursor.y1, 16);
    EXPECT_EQ(cursor.colour, 0x04FFFFFFu);  // alpha from the blink
    EXPECT_EQ(qmgl::GetCursorBlink(), 4);
    for (const qmgl::S_TEXT_QUAD& quad : rig.target.quads)
        EXPECT_EQ(quad.colour, 0x80FFFFFFu);
}

TEST(InputLineDrawing, BlockCursorSelectsTheFlatProgramAndInvertsWhenHigh)
{
    struct Case {
        const char* name;
        uint8_t blink;
        uint32_t blockColour;
        uint32_t underColour;
    };
    const Case cases[] = {
        {"dark half: the character is printed normally", 0, 0x04FFFFFFu, 0x80FFFFFFu},
        {"bright half: the character is inverted", 120, 0xFFFFFFFFu, 0x80000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputRig rig(true, 1);
        rig.target.shader = 4;
        qmgl::SetCursorBlink(c.blink);
        rig.line.Draw(rig.console);
        EXPECT_EQ(rig.target.selections, (std::vector<uint32_t>{0, 4}));
        EXPECT_TRUE(rig.target.lines.empty());
        // a, b, the block, c under it, nothing after.
        ASSERT_EQ(rig.target.quads.size(), 4u);
        const qmgl::S_TEXT_QUAD& block = rig.target.quads[2];
        EXPECT_EQ(block.x0, 16);
        EXPECT_EQ(block.x1, 24);
        EXPECT_EQ(block.colour, c.blockColour);
        EXPECT_EQ(rig.target.quads[3].x0, 16);
        EXPECT_EQ(rig.target.quads[3].colour, c.underColour);
        EXPECT_EQ(rig.console.GetPrintableColour(), 0x80FFFFFFu);
    }
}

TEST(InputLineDrawing, CursorAtTheEndHasNothingUnderIt)
{
    InputRig rig(false, 0);
    rig.line.Draw(rig.console);
    EXPECT_EQ(Lines(rig.target), std::vector<std::string>{"abc"});
    ASSERT_EQ(rig.target.lines.size(), 1u);
    EXPECT_EQ(rig.target.lines[0].x0, 24);
}

}  // namespace
