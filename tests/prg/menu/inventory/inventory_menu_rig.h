// The rig of the inventory's list model tests: the game arenas, pad 0 over
// the game input, a layout manager whose mission kind a start point sets,
// and a press that runs one menu through a press and a release frame. The
// Finder customisation and the item tables are put back at the end.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "system/singleton_ptr.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "host/pad/pad_types.h"
#include "item/inventory/item_state.h"
#include "layout/layout_manager.h"
#include "menu/menu_base.h"
#include "menu/menu_cursor_memory.h"
#include "support/layout/finder_part_panes.h"
#include "support/input/game_input_rig.h"
#include "system/memory/arenas.h"
#include "support/app/game_layout_services_scope.h"

namespace menutest {

class InventoryMenuRig : public testsupport::GameInputRig {
    // The screens read the game through the services the start-up installs.
    testsupport::GameLayoutServicesScope m_gameLayoutServices;

protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        ASSERT_TRUE(System::InitializeArenas(env.context));
        Menu::ClearAllCursorMemory();
        env.backend.ConnectGamepad(0);
        Frame();
        manager = Layout::LayoutManager::Create();
        Mission(0);
    }
    // After the menus are cleared.
    void TearDownRig()
    {
        mission.reset();
        Layout::LayoutManager::Destroy();
        System::SingletonPtr<Game::Player::FinderCustomizeManager>::Holder().Handle(
            System::SingletonInvalidateEvent{});
        Game::Baggage::BaggageManager::ResetTables();
        Menu::ClearAllCursorMemory();
        System::DestroyArenas();
        GameInputRig::TearDown();
    }
    void Mission(int32_t kind)
    {
        mission.reset();
        mission = std::make_unique<testsupport::ScopedFinderMissionKind>(manager, kind);
    }
    void Press(Menu::MenuBase* menu, uint16_t buttons)
    {
        for (uint16_t state : {buttons, uint16_t{0}}) {
            host::pad::GamepadState pad;
            pad.buttons = state;
            env.backend.SetGamepadInput(0, pad);
            Frame();
            menu->Update();
        }
    }
    static std::vector<int32_t> Items(const Menu::MenuBase& menu, int32_t inside)
    {
        std::vector<int32_t> items;
        for (int32_t i = 0; i < menu.GetInsideCount(inside); ++i)
            items.push_back(menu.GetInsideItem(inside, i));
        return items;
    }

    Layout::LayoutManager* manager = nullptr;
    std::unique_ptr<testsupport::ScopedFinderMissionKind> mission;
};

}  // namespace menutest
