// The game input over the scripted input world, without an input thread:
// Frame() polls the devices once and updates the virtual pads, as the input
// thread and the frame update would. GameInputRigOver<Base> lays the same
// over another fixture (its SetUp runs first, its TearDown last).
#pragma once
#include <gtest/gtest.h>

#include "menu/option_manager.h"
#include "qmx/io/hw_input_manager.h"
#include "support/input_environment.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace testsupport {

template <class Base = ::testing::Test>
class GameInputRigOver : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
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
        Base::TearDown();
    }

    // One poll of the devices, then the frame's input update.
    void Frame()
    {
        System::Input::GetHardwareInputManager()->PollOnce();
        System::Input::Update();
    }

    System::Input::PadEntry* Entry() { return System::Input::GetPad(0); }

    InputEnvironment env;
};

class GameInputRig : public GameInputRigOver<> {};

}  // namespace testsupport
