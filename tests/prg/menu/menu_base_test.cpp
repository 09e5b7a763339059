// The grid of a menu list model: Reset's placement from the cursor memory
// (by value) or from the first inside's selected value, the rows of the
// three inside kinds, full insides, the arenas a menu uses (nothing per
// frame, everything back on Clear) and the inside's own accessors.
#include "menu/menu_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/os/debug_output.h"
#include "menu/menu_inside.h"
#include "prg/menu/menu_screen_fixture.h"

namespace {

using namespace menutest;

std::vector<std::string>* g_menuDebugLines = nullptr;
void CaptureMenuDebug(const char* text)
{
    if (g_menuDebugLines != nullptr)
        g_menuDebugLines->push_back(text);
}

class MenuBaseTest : public MenuRig {
protected:
    // One row of the values (orientation 0), `selected` first.
    static GridSpec Row(std::vector<int32_t> values, int32_t selected)
    {
        GridSpec grid = Column(std::move(values));
        grid.orientation = Menu::kInsidesAreRows;
        grid.list[0].selected = selected;
        return grid;
    }
    // Leaves the menu and opens it again on other values.
    void Reopen(const GridSpec& grid)
    {
        menu.Clear();
        menu.grid = grid;
        menu.Reset();
    }
};

TEST_F(MenuBaseTest, TheCursorMemoryFindsTheValueAgain)
{
    Open(Row({5, 3, 7}, 5));
    ASSERT_EQ(menu.GetCursorX(), 0) << "the initial selected value";
    Tap(kRight);
    ASSERT_EQ(menu.GetCursorX(), 1);
    EXPECT_EQ(Menu::MenuBase::GetRememberedX(menu.GetMenuId()), 3) << "a row remembers its value";
    EXPECT_EQ(Menu::MenuBase::GetRememberedY(menu.GetMenuId()), 0);

    struct Case {
        const char* name;
        std::vector<int32_t> values;
        int32_t x;
    };
    const Case cases[] = {
        {"value 3 at a new position", {9, 8, 3}, 2},
        {"value 3 gone", {9, 8}, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Menu::SetCursorMemoryFirst(menu.GetMenuId(), 3);
        Reopen(Row(test.values, 8));
        EXPECT_EQ(menu.GetCursorX(), test.x);
        EXPECT_EQ(menu.GetSelectedValue(0), test.values[test.x]);
    }
    // Forgotten: the initial selected value again.
    Menu::MenuBase::ClearCursorMemory(menu.GetMenuId());
    EXPECT_EQ(Menu::MenuBase::GetRememberedX(menu.GetMenuId()), -1);
    Reopen(Row({9, 8, 3}, 8));
    EXPECT_EQ(menu.GetCursorX(), 1);
}

TEST_F(MenuBaseTest, ColumnsRememberTheColumnAndTheValue)
{
    GridSpec grid;
    grid.orientation = Menu::kInsidesAreColumns;
    for (const std::vector<int32_t>& values : {std::vector<int32_t>{0, 1}, std::vector<int32_t>{10, 11, 12}}) {
        InsideSpec inside;
        inside.capacity = 3;
        inside.selected = values[0];
        inside.values = values;
        grid.list.push_back(inside);
    }
    Open(grid);
    ASSERT_EQ(menu.GetColumns(), 2);
    Tap(kRight);
    Tap(kDown);
    Tap(kDown);
    ASSERT_EQ(menu.GetCursorX(), 1);
    ASSERT_EQ(menu.GetCursorY(), 2);
    EXPECT_EQ(Menu::MenuBase::GetRememberedX(menu.GetMenuId()), 1);
    EXPECT_EQ(Menu::MenuBase::GetRememberedY(menu.GetMenuId()), 12);
    grid.list[1].values = {12, 10};
    Reopen(grid);
    EXPECT_EQ(menu.GetCursorX(), 1);
    EXPECT_EQ(menu.GetCursorY(), 0);
    EXPECT_EQ(menu.GetRows(), 2);
    // A remembered column beyond the insides is the last one.
    Menu::SetCursorMemoryFirst(menu.GetMenuId(), 9);
    Reopen(grid);
    EXPECT_EQ(menu.GetCursorX(), 1);
}

TEST_F(MenuBaseTest, EnteringARowFollowsItsKind)
{
    struct Case {
        const char* name;
        int32_t kind;
        int32_t x;
    };
    const Case cases[] = {
        {"plain: pulled back to the last item", Menu::kInsidePlain, 1},
        {"open end: kept past the end", Menu::kInsideOpenEnd, 4},
        {"remembers: put on its selected value", Menu::kInsideRemembers, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Menu::ClearAllCursorMemory();
        GridSpec grid = Row({0, 1, 2, 3, 4}, 4);
        InsideSpec shorter;
        shorter.kind = test.kind;
        shorter.capacity = 2;
        shorter.selected = 20;
        shorter.values = {20, 21};
        grid.list.push_back(shorter);
        Open(grid);
        ASSERT_EQ(menu.GetCursorX(), 4);
        Step(kDown);
        EXPECT_EQ(menu.GetCursorY(), 1);
        EXPECT_EQ(menu.GetCursorX(), test.x);
        EXPECT_EQ(menu.GetColumns(), 2);
        Step(0);
    }
}

TEST_F(MenuBaseTest, AFullInsideRefusesItsItemWithOneMessage)
{
    std::vector<std::string> lines;
    g_menuDebugLines = &lines;
    const host::os::DebugOutputHook saved = host::os::SetDebugOutputHook(&CaptureMenuDebug);
    GridSpec grid = Column({0, 1, 2});
    grid.list[0].capacity = 2;
    Open(grid);
    host::os::SetDebugOutputHook(saved);
    g_menuDebugLines = nullptr;
    EXPECT_EQ(lines, (std::vector<std::string>{"[menu]MenuInside is Full\n"}));
    EXPECT_EQ(menu.GetInsideCount(0), 2);
    EXPECT_FALSE(menu.AddItem(0, 5));
    EXPECT_FALSE(menu.AddItem(7, 5)) << "no such inside";
    EXPECT_FALSE(menu.CreateInsides(Menu::kInsidesAreRows, 2, true)) << "insides exist";
    EXPECT_FALSE(menu.InitInside(0, 0, 4, 0, true)) << "the inside is set up";
}

TEST_F(MenuBaseTest, UpdateAllocatesNothingAndClearGivesEverythingBack)
{
    qmgl::IMemoryAllocator* game = System::get_game_allocator();
    qmgl::IMemoryAllocator* arena = System::get_menu_allocator();
    const int32_t gameBefore = game->GetAllocationCount();
    const int32_t menuBefore = arena->GetAllocationCount();
    GridSpec grid = Row({0, 1, 2, 3}, 0);
    grid.list.push_back(grid.list[0]);
    grid.unavailable = {{1, 0}, {2, 1}};
    Open(grid);
    const int32_t gameOpen = game->GetAllocationCount();
    const int32_t menuOpen = arena->GetAllocationCount();
    const int64_t gameUsed = game->GetUsedSize();
    const int64_t menuUsed = arena->GetUsedSize();
    EXPECT_GT(menuOpen, menuBefore);
    const uint16_t script[] = {kRight, kRight, 0, kDown, kLeft | kUp, kDecide, kCancel, 0, kDown, kRight};
    for (int32_t frame = 0; frame < 100; ++frame) {
        Step(script[frame % 10]);
        if (menu.IsDecided() || menu.IsCancelled())
            menu.SetLocked(false);
    }
    EXPECT_EQ(game->GetAllocationCount(), gameOpen);
    EXPECT_EQ(arena->GetAllocationCount(), menuOpen);
    EXPECT_EQ(game->GetUsedSize(), gameUsed);
    EXPECT_EQ(arena->GetUsedSize(), menuUsed);
    menu.Clear();
    EXPECT_EQ(arena->GetAllocationCount(), menuBefore);
    EXPECT_EQ(menu.GetColumns(), 1);
    EXPECT_EQ(menu.GetRows(), 1);
    EXPECT_LE(game->GetAllocationCount(), gameBefore + 1) << "at most the unavailable-cell array stays";
}

TEST_F(MenuBaseTest, SelectValueMovesTheCursorToTheValue)
{
    Open(Row({4, 5, 6}, 4));
    EXPECT_EQ(menu.SelectValue(0, 6), 6);
    EXPECT_EQ(menu.GetCursorX(), 2);
    EXPECT_EQ(Menu::MenuBase::GetRememberedX(menu.GetMenuId()), 6);
    EXPECT_EQ(menu.SelectValue(0, 9), 4) << "absent: position 0";
    EXPECT_EQ(menu.GetCursorX(), 0);
    EXPECT_EQ(menu.GetSelectedValue(0), 9);
}

TEST_F(MenuBaseTest, AnInsideAnswersOutsideItsItems)
{
    Menu::MenuInside inside;
    EXPECT_FALSE(inside.Init(0, -1, 0, true));
    ASSERT_TRUE(inside.Init(Menu::kInsidePlain, 3, 7, false));
    EXPECT_FALSE(inside.Init(Menu::kInsidePlain, 3, 7, false)) << "twice";
    EXPECT_FALSE(inside.GetWrap());
    EXPECT_EQ(inside.GetSelected(), 7);
    EXPECT_TRUE(inside.Push(7));
    EXPECT_TRUE(inside.Push(8));
    EXPECT_EQ(inside.ItemAt(-1), 0);
    EXPECT_EQ(inside.ItemAt(2), 0) << "past the count, inside the capacity";
    EXPECT_EQ(inside.IndexOfValue(8), 1);
    EXPECT_EQ(inside.IndexOfValue(-1), 0) << "an empty slot's -1 is not an item";
    inside.SelectIndex(5);
    EXPECT_EQ(inside.GetSelected(), 7);
    inside.SetItemAt(1, 9);
    EXPECT_EQ(inside.ItemAt(1), 9);
    EXPECT_EQ(inside.GetSelected(), 9);
    inside.SetItemAt(2, 4);
    EXPECT_EQ(inside.GetCount(), 2);
    EXPECT_TRUE(inside.Push(1));
    EXPECT_TRUE(inside.IsFull());
    EXPECT_FALSE(inside.Push(2));
    inside.Release();
    EXPECT_EQ(inside.GetCount(), 0);
}

}  // namespace
