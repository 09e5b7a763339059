// The game input over the scripted input world, without an input thread:
// Frame() polls the devices once and updates the virtual pads, as the input
// thread and the frame update would. GameInputRigOver<Base> lays the same
// over another fixture (its SetUp runs first, its TearDown last).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>

#include "app/hookup/game_system_hookup.h"
#include "character/option/option_manager.h"
#include "qmx/io/hw_input_manager.h"
#include "support/input/input_environment.h"
#include "support/input/pad_action_probe.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"
#include "system/input/input_options.h"

namespace testsupport {

template <class Base = ::testing::Test>
class GameInputRigOver : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        // The input reads the game's option record, as in the game.
        Game::InstallGameInputOptions();
        Menu::OptionManager::GetInstance()->SetDefaults();
        System::Input::ResetInputLocks();
        System::Input::DeviceSetup setup;
        setup.allocator = &env.arena;
        setup.mainWindow = env.window;
        setup.noInputThread = true;
        ASSERT_TRUE(System::Input::Initialize(1, env.context, setup));
    }

    void TearDown() override
    {
        System::Input::Shutdown();
        System::Input::ResetInputLocks();
        Menu::OptionManager::GetInstance()->SetDefaults();
        System::Input::SetInputOptionSource(System::Input::InputOptionSource{});
        Base::TearDown();
    }

    // One poll of the devices, then the frame's input update.
    void Frame()
    {
        System::Input::GetHardwareInputManager()->PollOnce();
        System::Input::Update();
    }

    System::Input::PadEntry* Entry() { return System::Input::GetPad(0); }

    // Pad 0's left stick at (x, y), no button held, and the input frame.
    void LeftStick(int16_t x, int16_t y)
    {
        host::pad::GamepadState state;
        state.thumbLeftX = x;
        state.thumbLeftY = y;
        env.backend.SetGamepadInput(0, state);
        Frame();
    }

    // Holds exactly the pad-0 buttons of `actions` (none: releases all) and
    // runs the input frame: an action newly held reads pressed once. Pad 0
    // must be connected.
    void HoldActions(std::initializer_list<int32_t> actions)
    {
        HoldActionList(std::span<const int32_t>(actions.begin(), actions.size()));
    }
    // The same for a list held elsewhere.
    void HoldActionList(std::span<const int32_t> actions)
    {
        env.backend.SetGamepadInput(0, ActionListPadState(actions));
        Frame();
    }

    // The pad state that holds exactly the pad-0 buttons of `actions`.
    host::pad::GamepadState ActionListPadState(std::span<const int32_t> actions)
    {
        host::pad::GamepadState all;
        for (const int32_t action : actions) {
            const host::pad::GamepadState one = ActionPadState(action);
            all.buttons = static_cast<uint16_t>(all.buttons | one.buttons);
            all.leftTrigger = std::max(all.leftTrigger, one.leftTrigger);
            all.rightTrigger = std::max(all.rightTrigger, one.rightTrigger);
        }
        return all;
    }

    // The pad state that holds `action` alone, found once (finding it lets
    // go of every button).
    host::pad::GamepadState ActionPadState(int32_t action)
    {
        auto known = m_actionPadStates.find(action);
        if (known != m_actionPadStates.end())
            return known->second;
        return m_actionPadStates[action] = FindActionPadState(env.backend, action, [this] { Frame(); });
    }

    InputEnvironment env;

private:
    std::map<int32_t, host::pad::GamepadState> m_actionPadStates;
};

class GameInputRig : public GameInputRigOver<> {};

}  // namespace testsupport
