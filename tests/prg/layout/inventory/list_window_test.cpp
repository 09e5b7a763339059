// The scrolling lists' window: the cursor row after moves with and without
// wrap, kept inside the list, for seven and six rows.
#include "layout/inventory/list_window.h"

#include <gtest/gtest.h>

namespace {

struct Move {
    const char* name;
    int32_t rows;
    int32_t count;
    int32_t selectedAfter;
    int32_t rowBefore;
    bool up;
    bool wrapped;
    int32_t rowAfter;
    int32_t firstShown;
};

TEST(ListWindowTest, TheCursorRunsDownToTheLastRowThenTheListScrolls)
{
    const Move moves[] = {
        {"3 entries, wrap up from entry 0", 7, 3, 2, 0, true, true, 2, 0},
        {"10 entries, down from row 6 at entry 6", 7, 10, 7, 6, false, false, 6, 1},
        {"10 entries, up from row 0 at entry 3", 7, 10, 2, 0, true, false, 0, 2},
        {"10 entries, wrap up to the last", 7, 10, 9, 0, true, true, 6, 3},
        {"10 entries, wrap down to the first", 7, 10, 0, 6, false, true, 0, 0},
        {"12 lenses, down from row 5", 6, 12, 6, 5, false, false, 5, 1},
        {"3 lenses, wrap up", 6, 3, 2, 0, true, true, 2, 0},
        {"3 lenses, down", 6, 3, 1, 0, false, false, 1, 0},
    };
    for (const Move& m : moves) {
        const int32_t moved = Layout::MoveWindowRow(m.rowBefore, m.count, m.rows, m.up, m.wrapped);
        const int32_t row = Layout::ClampWindowRow(m.selectedAfter, moved, m.count, m.rows);
        EXPECT_EQ(row, m.rowAfter) << m.name;
        EXPECT_EQ(Layout::FirstWindowEntry(m.selectedAfter, row), m.firstShown) << m.name;
    }
}

TEST(ListWindowTest, TheWindowNeverRunsPastTheEnd)
{
    // A remembered row too low for the selected entry near the end.
    EXPECT_EQ(Layout::ClampWindowRow(9, 2, 10, 7), 6);
    EXPECT_EQ(Layout::ClampWindowRow(0, 6, 10, 7), 0);
    EXPECT_EQ(Layout::ClampWindowRow(0, 0, 0, 7), 0);
}

}  // namespace
