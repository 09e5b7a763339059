// The camera page's tables: the lens slot rotation of the display rows,
// the points counter's digits, and the help line ids where they depend on
// the level and the mission kind.
#include "layout/inventory/camera_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CameraTablesTest, TheMiddleRowShowsTheSelectedSlot)
{
    struct Case {
        int32_t selected;
        std::vector<int32_t> rows;
    };
    const Case cases[] = {{0, {1, 0, 2}}, {1, {2, 1, 0}}, {2, {0, 2, 1}}};
    for (const Case& c : cases)
        for (int32_t row = 0; row < 3; ++row)
            EXPECT_EQ(Layout::GetLensSlotOfDisplayRow(row, c.selected), c.rows[row]) << c.selected << " " << row;
    EXPECT_EQ(Layout::GetLensSlotOfDisplayRow(3, 0), -1);
}

TEST(CameraTablesTest, ThePointsShowUpToTheirHighestDigit)
{
    struct Case {
        int32_t points;
        int32_t shown;
        int32_t highest;
    };
    const Case cases[] = {{0, 1, 0}, {99999999, 8, 9}, {1000000, 7, 1}, {7, 1, 7}, {10, 2, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Layout::CountShownPointDigits(c.points), c.shown) << c.points;
        EXPECT_EQ(Layout::GetPointDigit(c.points, c.shown - 1), c.highest) << c.points;
    }
    EXPECT_EQ(Layout::GetPointDigit(1000000, 0), 0);
    EXPECT_EQ(Layout::GetPointDigit(99999999, 7), 9);
}

TEST(CameraTablesTest, HelpIdsFollowLevelAndMissionKind)
{
    struct Case {
        const char* name;
        int32_t id;
        int32_t expected;
    };
    const Case cases[] = {
        {"lens 2 below level 3", Layout::GetLensEnhancementHelpId(2, 2), 0},
        {"lens 2 at level 3", Layout::GetLensEnhancementHelpId(2, 3), 581},
        {"lens 0 at level 1", Layout::GetLensEnhancementHelpId(0, 1), 546},
        {"second camera, function 3, level 0", Layout::GetCameraFunctionHelpId(3, 0, 1), 542},
        {"second camera, function 3, level 1", Layout::GetCameraFunctionHelpId(3, 1, 1), 543},
        {"second camera, function 3, level 2", Layout::GetCameraFunctionHelpId(3, 2, 1), 544},
        {"second camera, function 3, level 3", Layout::GetCameraFunctionHelpId(3, 3, 1), 581},
        {"first camera, function 3, level 1", Layout::GetCameraFunctionHelpId(3, 1, 0), 540},
        {"part 0", Layout::GetPartHelpId(0, 0), 186},
        {"part 0, second camera", Layout::GetPartHelpId(0, 1), 187},
        {"an empty lens slot", Layout::GetLensHelpId(-1), 0},
        {"lens 11", Layout::GetLensHelpId(11), 158},
        {"film 4", Layout::GetFilmHelpId(4), 152},
        {"menu, lens enhancement", Layout::GetCameraMenuHelpId(5), 482},
        {"function 3's name, second camera", Layout::GetCameraFunctionNameTextId(3, 1), 541},
        {"function 3's name", Layout::GetCameraFunctionNameTextId(3, 0), 539},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.id, c.expected) << c.name;
}

}  // namespace
