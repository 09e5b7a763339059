// The cursor of a menu list model under a scripted pad: wrapping and its
// fresh-press rule, stepping past unavailable cells, the priorities of
// opposite directions, the decided and cancelled events that hold the
// cursor until acknowledged, and grids with an empty dimension.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "menu/menu_ids.h"
#include "menu/menu_state_names.h"
#include "prg/menu/menu_screen_fixture.h"
#include "support/milestone_lines.h"
#include "support/arena_exhaustion.h"

namespace {

using namespace menutest;

class MenuCursorInputTest : public MenuRig {};

TEST_F(MenuCursorInputTest, UpOnTheFirstItemWrapsOnlyWithWrap)
{
    struct Case {
        bool wrap;
        int32_t y;
        bool changed;
    };
    for (const Case& test : {Case{true, 3, true}, Case{false, 0, false}}) {
        SCOPED_TRACE(test.wrap);
        Menu::ClearAllCursorMemory();
        Open(Column({0, 1, 2, 3}, test.wrap));
        ASSERT_EQ(menu.GetCursorY(), 0);
        EXPECT_EQ(menu.GetWrapY(), test.wrap) << "the column's wrap flag";
        Step(kUp);
        EXPECT_EQ(menu.GetCursorY(), test.y);
        EXPECT_EQ(menu.IsChanged(), test.changed);
        EXPECT_EQ(menu.IsWrappedY(), test.wrap);
        EXPECT_EQ(menu.IsMovedUp(), test.wrap);
        EXPECT_EQ(menu.GetSelectedValue(0), test.y);
    }
}

TEST_F(MenuCursorInputTest, WithWrapOnFreshPressOnlyANewButtonPressWraps)
{
    GridSpec grid = Column({0, 1, 2, 3});
    grid.wrapOnFreshPress = true;
    Open(grid);
    // Held down: the press and the repeats scroll to the last item and stop.
    for (int32_t frame = 0; frame < 60; ++frame) {
        Step(kDown);
        ASSERT_FALSE(menu.IsWrappedY()) << frame;
    }
    EXPECT_EQ(menu.GetCursorY(), 3);
    Step(0);
    Step(kDown);
    EXPECT_EQ(menu.GetCursorY(), 0) << "a new press wraps";
    EXPECT_TRUE(menu.IsWrappedY());
    Step(0);
    // The stick never wraps, not even on its first frame.
    Step(kUp);
    ASSERT_EQ(menu.GetCursorY(), 3);
    Step(0);
    Step(0, 0, -kStickFull);
    EXPECT_EQ(menu.GetCursorY(), 3);
    EXPECT_FALSE(menu.IsChanged());
    Step(0);
    Step(0, 0, kStickFull);
    EXPECT_EQ(menu.GetCursorY(), 2) << "the stick moves within the list";
}

TEST_F(MenuCursorInputTest, MovesStepPastUnavailableItems)
{
    struct Case {
        const char* name;
        std::vector<Menu::MenuCell> unavailable;
        int32_t from;
        uint16_t press;
        int32_t to;
        bool changed;
    };
    const Case cases[] = {
        {"down past the second lands on the third", {{0, 1}}, 0, kDown, 2, true},
        {"down from the last, wrap off, item before unavailable", {{0, 2}}, 3, kDown, 3, false},
        {"up from the last past the one before", {{0, 2}}, 3, kUp, 1, true},
        {"every cell of the way unavailable", {{0, 0}, {0, 1}, {0, 2}}, 3, kUp, 3, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Menu::ClearAllCursorMemory();
        GridSpec grid = Column({0, 1, 2, 3}, false);
        grid.unavailable = test.unavailable;
        Open(grid);
        menu.SetCursorRow(test.from, 0, false, false);
        Step(test.press);
        EXPECT_EQ(menu.GetCursorY(), test.to);
        EXPECT_EQ(menu.IsChanged(), test.changed);
        EXPECT_EQ(menu.GetCursor().stepCount, 0);
        Step(0);
    }
}

TEST_F(MenuCursorInputTest, DecideIgnoresUnavailableCellsAndCancelAlwaysCounts)
{
    GridSpec grid = Column({0, 1, 2});
    grid.unavailable = {{0, 1}};
    Open(grid);
    menu.SetCursorRow(1, 0, false, false);
    Tap(kDecide);
    EXPECT_FALSE(menu.IsDecided());
    Tap(kCancel);
    EXPECT_TRUE(menu.IsCancelled());
    menu.SetLocked(false);
    EXPECT_FALSE(menu.IsCancelled());
    menu.SetCursorRow(2, 0, false, false);
    Tap(kDecide);
    EXPECT_TRUE(menu.IsDecided());
}

TEST_F(MenuCursorInputTest, OppositeDirectionsTogetherMoveRightAndUp)
{
    GridSpec grid;
    grid.insides = false;
    grid.columns = 3;
    grid.rows = 3;
    Open(grid);
    menu.SetCursor(1, 1, 0, false, false);
    Step(kRight | kLeft);
    EXPECT_EQ(menu.GetCursorX(), 2);
    EXPECT_TRUE(menu.IsMovedRight());
    EXPECT_FALSE(menu.IsMovedLeft());
    Step(0);
    Step(kUp | kDown);
    EXPECT_EQ(menu.GetCursorY(), 0);
    EXPECT_TRUE(menu.IsMovedUp());
    EXPECT_FALSE(menu.IsMovedDown());
    EXPECT_EQ(Menu::MenuBase::GetRememberedX(menu.GetMenuId()), 2) << "a plain grid remembers (x, y)";
    EXPECT_EQ(Menu::MenuBase::GetRememberedY(menu.GetMenuId()), 0);
}

TEST_F(MenuCursorInputTest, APendingEventHoldsTheCursorUntilAcknowledged)
{
    for (const uint16_t event : {kDecide, kCancel}) {
        SCOPED_TRACE(event);
        Menu::ClearAllCursorMemory();
        Open(Column({0, 1, 2}));
        Tap(event);
        ASSERT_TRUE(menu.IsDecided() || menu.IsCancelled());
        Tap(kDown);
        EXPECT_EQ(menu.GetCursorY(), 0) << "directions are ignored";
        menu.SetLocked(false);
        EXPECT_FALSE(menu.IsDecided());
        EXPECT_FALSE(menu.IsCancelled());
        Tap(kDown);
        EXPECT_EQ(menu.GetCursorY(), 1);
    }
    // While locked, Update does nothing at all.
    const int32_t events = menu.events;
    menu.SetLocked(true);
    Tap(kDown);
    EXPECT_EQ(menu.GetCursorY(), 1);
    EXPECT_EQ(menu.events, events);
}

TEST_F(MenuCursorInputTest, AnAxisLockIgnoresItsAxis)
{
    GridSpec grid;
    grid.insides = false;
    grid.columns = 3;
    grid.rows = 3;
    Open(grid);
    menu.SetAxisLock(Menu::kAxisLockHorizontal);
    Step(kRight | kDown);
    EXPECT_EQ(menu.GetCursorPosition().x, 0);
    EXPECT_EQ(menu.GetCursorPosition().y, 1);
    Step(0);
    menu.SetAxisLock(Menu::kAxisLockVertical);
    Step(kRight | kDown);
    EXPECT_EQ(menu.GetCursorPosition().x, 1);
    EXPECT_EQ(menu.GetCursorPosition().y, 1);
}

TEST_F(MenuCursorInputTest, StaggeredSteppingTurnsAroundUnavailableCells)
{
    struct Case {
        const char* name;
        bool staggered;
        uint16_t press;
        Menu::MenuCell to;
        bool changed;
    };
    const Case cases[] = {
        {"plain: left goes on along the row", false, kLeft, {0, 1}, true},
        {"staggered: left turns up", true, kLeft, {1, 0}, true},
        {"staggered: a move right is not advanced", true, kRight, {0, 1}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Menu::ClearAllCursorMemory();
        GridSpec grid;
        grid.insides = false;
        grid.columns = 3;
        grid.rows = 3;
        grid.unavailable = {{1, 1}};
        Open(grid);
        menu.SetStaggeredStep(test.staggered);
        menu.SetCursor(test.press == kLeft ? 2 : 0, 1, 0, false, false);
        Step(test.press);
        EXPECT_EQ(menu.GetCursorX(), test.to.x);
        EXPECT_EQ(menu.GetCursorY(), test.to.y);
        EXPECT_EQ(menu.IsChanged(), test.changed);
        Step(0);
    }
}

// An empty inside, or insides that could not be made, leave a dimension of
// 0: the cursor stays on 0 in place of going to -1 (columns - 1), and no
// inside is indexed.
TEST_F(MenuCursorInputTest, AnEmptyDimensionKeepsTheCursorOnZero)
{
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        Menu::ClearAllCursorMemory();
        GridSpec grid = Column({}, wrap);
        grid.list[0].capacity = 4;
        Open(grid);
        ASSERT_EQ(menu.GetRows(), 0);
        for (const uint16_t press : {kDown, kUp, kRight, kLeft}) {
            Step(press);
            EXPECT_EQ(menu.GetCursorX(), 0) << press;
            EXPECT_EQ(menu.GetCursorY(), 0) << press;
            EXPECT_FALSE(menu.IsChanged()) << press;
            Step(0);
        }
    }

    // No room for the insides, with a remembered cursor: an empty grid.
    for (const int32_t orientation : {Menu::kInsidesAreRows, Menu::kInsidesAreColumns}) {
        SCOPED_TRACE(orientation);
        Menu::SetCursorMemoryFirst(menu.GetMenuId(), 2);
        Menu::SetCursorMemorySecond(menu.GetMenuId(), 1);
        GridSpec grid = Column({0, 1, 2});
        grid.orientation = orientation;
        menu.Clear();
        menu.grid = grid;
        {
            testsupport::ArenaExhaustion full(System::get_menu_allocator());
            menu.Reset();
        }
        EXPECT_FALSE(menu.insidesMade);
        EXPECT_EQ(menu.GetColumns(), 0);
        EXPECT_EQ(menu.GetRows(), 0);
        for (const uint16_t press : {kDown, kRight, kUp}) {
            Step(press);
            EXPECT_EQ(menu.GetCursorX(), 0) << press;
            EXPECT_EQ(menu.GetCursorY(), 0) << press;
            EXPECT_FALSE(menu.IsChanged()) << press;
            Step(0);
        }
    }
}

// A script walks a menu by its cursor lines: each move that changes the
// cursor says where it left it, under the list's name; a press the grid
// refuses, a decide and a cancel say nothing.
TEST_F(MenuCursorInputTest, EachMoveSaysWhereItLeftTheCursor)
{
    testsupport::MilestoneLines lines;
    GridSpec grid;
    grid.orientation = Menu::kInsidesAreColumns;
    grid.wrap = false;
    grid.list = {InsideSpec{Menu::kInsidePlain, 3, 0, true, {0, 1, 2}},
                 InsideSpec{Menu::kInsidePlain, 3, 0, true, {0, 1, 2}}};
    Open(grid);
    Tap(kDown);
    Tap(kRight);
    Tap(kRight);  // no wrap across the columns: refused
    Tap(kUp);
    Tap(kUp);  // wraps to the last row
    Tap(kDecide);
    menu.SetLocked(false);
    Tap(kCancel);
    const std::vector<std::string> expected = {
        "menu: item list cursor at 0, 1", "menu: item list cursor at 1, 1", "menu: item list cursor at 1, 0",
        "menu: item list cursor at 1, 2"};
    EXPECT_EQ(lines.Take(), expected);
}

// Every list and every state has a name of its own, so that no two menus'
// lines look alike; an id outside the tables is "unknown".
TEST(MenuNames, EveryMenuIdAndStateIdHasItsOwnName)
{
    struct Table {
        const char* what;
        int32_t count;
        const char* (*name)(int32_t);
    };
    for (const Table& table : {Table{"lists", Menu::kMenuIdCount, Menu::GetMenuListName},
                               Table{"states", Menu::kStateIdCount, Menu::GetMenuStateName}}) {
        SCOPED_TRACE(table.what);
        std::set<std::string> seen;
        for (int32_t id = 0; id < table.count; ++id) {
            const char* name = table.name(id);
            ASSERT_NE(name, nullptr) << id;
            EXPECT_STRNE(name, "unknown") << id;
            EXPECT_TRUE(seen.insert(name).second) << id << " repeats " << name;
        }
        EXPECT_STREQ(table.name(-1), "unknown");
        EXPECT_STREQ(table.name(table.count), "unknown");
    }
}

}  // namespace
