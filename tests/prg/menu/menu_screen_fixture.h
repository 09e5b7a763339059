// A list model for the menu tests whose BuildItems builds a grid from a
// table (insides with their kind, capacity, selected value, wrap and
// values, unavailable cells, or a plain grid without insides), and a rig
// that drives it from a scripted pad 0 with the game arenas set up.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/pad/pad_types.h"
#include "menu/menu_base.h"
#include "menu/menu_cursor_memory.h"
#include "menu/menu_inside.h"
#include "menu/menu_screen.h"
#include "support/input/game_input_rig.h"
#include "system/memory/arenas.h"

namespace menutest {

struct Screen {};

struct InsideSpec {
    int32_t kind = Menu::kInsidePlain;
    int32_t capacity = 0;
    int32_t selected = -1;
    bool wrap = true;
    std::vector<int32_t> values;
};

struct GridSpec {
    bool insides = true;
    int32_t orientation = Menu::kInsidesAreColumns;
    bool wrap = true;  // across insides
    std::vector<InsideSpec> list;
    std::vector<Menu::MenuCell> unavailable;
    // Without insides.
    int32_t columns = 1;
    int32_t rows = 1;
    bool wrapX = false;
    bool wrapY = false;
    bool wrapOnFreshPress = false;
};

// One column of the values, selected value first, wrapping.
inline GridSpec Column(std::vector<int32_t> values, bool wrap = true)
{
    GridSpec grid;
    InsideSpec inside;
    inside.capacity = static_cast<int32_t>(values.size());
    inside.selected = values.empty() ? -1 : values[0];
    inside.wrap = wrap;
    inside.values = std::move(values);
    grid.list.push_back(inside);
    return grid;
}

}  // namespace menutest

namespace Menu {

template <>
class Menu<menutest::Screen> : public MenuBase {
public:
    explicit Menu(int32_t menuId = kMenuItemList) : MenuBase(menuId) {}
    ~Menu() override = default;

    void BuildItems() override
    {
        SetWrapOnFreshPress(grid.wrapOnFreshPress);
        for (const MenuCell& cell : grid.unavailable)
            AddUnavailableCell(cell.x, cell.y);
        if (!grid.insides) {
            SetGridSize(grid.columns, grid.rows);
            SetWrapX(grid.wrapX);
            SetWrapY(grid.wrapY);
            return;
        }
        const int32_t count = static_cast<int32_t>(grid.list.size());
        insidesMade = CreateInsides(grid.orientation, count, grid.wrap);
        for (int32_t i = 0; i < count; ++i) {
            const menutest::InsideSpec& inside = grid.list[i];
            if (!InitInside(i, inside.kind, inside.capacity, inside.selected, inside.wrap))
                continue;
            for (int32_t value : inside.values)
                AddItem(i, value);
        }
    }
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override { ++events; }

    menutest::GridSpec grid;
    bool insidesMade = false;
    int32_t events = 0;
};

}  // namespace Menu

namespace menutest {

using TestMenu = Menu::Menu<Screen>;

class MenuRig : public testsupport::GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        ASSERT_TRUE(System::InitializeArenas(env.context));
        Menu::ClearAllCursorMemory();
        env.backend.ConnectGamepad(0);
        Frame();
    }
    void TearDown() override
    {
        menu.Clear();
        Menu::ClearAllCursorMemory();
        System::DestroyArenas();
        GameInputRig::TearDown();
    }

    // One frame of pad 0 (buttons as kGamepad* bits, the left stick in
    // -32768..32767), then the menu's step.
    void Step(uint16_t buttons, int16_t stickX = 0, int16_t stickY = 0)
    {
        host::pad::GamepadState state;
        state.buttons = buttons;
        state.thumbLeftX = stickX;
        state.thumbLeftY = stickY;
        env.backend.SetGamepadInput(0, state);
        Frame();
        menu.Update();
    }
    // A press and a release frame.
    void Tap(uint16_t buttons)
    {
        Step(buttons);
        Step(0);
    }
    void Open(const GridSpec& grid)
    {
        menu.Clear();
        menu.grid = grid;
        menu.Reset();
    }

    TestMenu menu;
};

constexpr uint16_t kUp = host::pad::kGamepadDpadUp;
constexpr uint16_t kDown = host::pad::kGamepadDpadDown;
constexpr uint16_t kLeft = host::pad::kGamepadDpadLeft;
constexpr uint16_t kRight = host::pad::kGamepadDpadRight;
constexpr uint16_t kDecide = host::pad::kGamepadA;
constexpr uint16_t kCancel = host::pad::kGamepadB;
constexpr int16_t kStickFull = 32767;

}  // namespace menutest
