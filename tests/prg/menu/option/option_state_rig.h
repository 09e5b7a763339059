// The rig of the option state tests: the menu state rig with a recording
// option layout, every option state registered over a stand-in title menu
// (state 0), and the pad's left and right buttons.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menu/option/state_new_game.h"
#include "menu/option/state_option_basic.h"
#include "menu/option/state_option_camera.h"
#include "menu/option/state_option_display_sound.h"
#include "menu/option/state_option_graphic.h"
#include "menu/option/state_option_key_config.h"
#include "menu/option/state_option_top.h"
#include "character/option/option_manager.h"
#include "prg/character/option/applied_options_reset.h"
#include "prg/menu/menu_state_rig.h"
#include "support/layout/recording_option_layout.h"

namespace menutest {

constexpr uint16_t kButtonLeft = host::pad::kGamepadDpadLeft;
constexpr uint16_t kButtonRight = host::pad::kGamepadDpadRight;

class OptionStateRig : public MenuStateRig {
protected:
    void SetUp() override
    {
        MenuStateRig::SetUp();
        for (Menu::MenuStateBase* state : States())
            machine.RegisterState(state);
    }
    // The pages apply what they change (speeds, volume, switches) to the
    // game as they go: it goes back to its start values for the next test.
    void TearDown() override
    {
        for (Menu::MenuBase* menu : Menus())
            menu->Clear();
        ResetAppliedOptions();
        TearDownRig();
    }
    // The title stand-in at the bottom and `id` pushed over it.
    void OpenOver(int32_t id)
    {
        ASSERT_TRUE(machine.Start(Menu::kStateTitleMenu));
        ASSERT_TRUE(machine.RequestPush(id));
        machine.ApplyRequest();
        Step();
        ASSERT_EQ(machine.GetCurrentId(), id);
    }
    Menu::OptionManager* Options() { return Menu::OptionManager::GetInstance(); }
    bool LayoutSaw(const std::string& call) const { return layout.Saw(call); }
    bool Logged(const std::string& line) const
    {
        return std::find(services.log.begin(), services.log.end(), line) != services.log.end();
    }
    int32_t CountSounds(int32_t id) const
    {
        return static_cast<int32_t>(std::count(services.sounds.begin(), services.sounds.end(), id));
    }

    testsupport::RecordingOptionLayout layout;
    PageStub title{Menu::kStateTitleMenu};
    Menu::StateNewGame newGame;
    Menu::StateOptionTop top;
    Menu::StateOptionManual manual;
    Menu::StateOptionBasic basic;
    Menu::StateOptionCamera camera;
    Menu::StateOptionDisplaySound displaySound;
    Menu::StateOptionGraphic graphic;
    Menu::StateOptionKeyConfig keyConfig;

private:
    std::vector<Menu::MenuStateBase*> States()
    {
        return {&title, &newGame, &top, &manual, &basic, &camera, &displaySound, &graphic, &keyConfig};
    }
    std::vector<Menu::MenuBase*> Menus()
    {
        return {&newGame.GetMenu(), &top.GetMenu(),          &basic.GetMenu(),   &camera.GetMenu(),
                &displaySound.GetMenu(), &graphic.GetMenu(), &keyConfig.GetMenu()};
    }
};

}  // namespace menutest
