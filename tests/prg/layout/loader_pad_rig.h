// The scripted game pad for layout tests that run over a loader fixture:
// the headless pad backend, a game window in front and the game input on
// the fixture's engine context (a second engine context cannot be made
// beside it), without an input thread. Frame() polls once with the given
// buttons held, as the input thread and the frame update would.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/os/foreground_window.h"
#include "host/pad/headless_backend.h"
#include "character/option/option_manager.h"
#include "qmgl/core/free_list_allocator.h"
#include "qmx/io/hw_input_manager.h"
#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace layouttest {

class LoaderPadRig {
public:
    // After the loader fixture's SetUp; a connected pad 0.
    void Start(qmgl::CEngineContext* context)
    {
        m_previousBackend = host::pad::SetBackend(&backend);
        m_previousWindow = host::os::SetForegroundWindow(m_window);
        m_block.resize(1u << 20);
        m_arena.Initialize(m_block.data(), m_block.size(), 4, 4, 16);
        Menu::OptionManager::GetInstance()->SetDefaults();
        System::Input::ResetInputLocks();
        System::Input::DeviceSetup setup;
        setup.allocator = &m_arena;
        setup.mainWindow = m_window;
        setup.noInputThread = true;
        ASSERT_TRUE(System::Input::Initialize(1, context, setup));
        m_started = true;
        backend.ConnectGamepad(0);
        Frame(0);
    }
    // Before the loader fixture's TearDown.
    void Stop()
    {
        if (!m_started)
            return;
        m_started = false;
        System::Input::Shutdown();
        System::Input::ResetInputLocks();
        m_arena.Finalize();
        Menu::OptionManager::GetInstance()->SetDefaults();
        host::os::SetForegroundWindow(m_previousWindow);
        host::pad::SetBackend(m_previousBackend);
    }

    // One poll with `buttons` held on pad 0.
    void Frame(uint16_t buttons)
    {
        host::pad::GamepadState state;
        state.buttons = buttons;
        backend.SetGamepadInput(0, state);
        System::Input::GetHardwareInputManager()->PollOnce();
        System::Input::Update();
    }
    // The gamepad button that drives `action`, found by pressing each.
    uint16_t ButtonOf(int32_t action)
    {
        const int32_t virtualButton = System::Input::GetActionButton(System::Input::GetPad(0), action);
        for (int32_t bit = 0; bit < 16; ++bit) {
            const uint16_t button = static_cast<uint16_t>(1u << bit);
            Frame(button);
            const bool held =
                System::Input::IsButtonInMask(System::Input::GetPad(0)->pad->GetHeldMask(), virtualButton);
            Frame(0);
            if (held)
                return button;
        }
        ADD_FAILURE() << "no button for action " << action;
        return 0;
    }

    host::pad::HeadlessBackend backend;

private:
    bool m_started = false;
    host::pad::IBackend* m_previousBackend = nullptr;
    char m_windowTag = 0;
    host::os::WindowHandle m_window = reinterpret_cast<host::os::WindowHandle>(&m_windowTag);
    host::os::WindowHandle m_previousWindow = nullptr;
    std::vector<uint8_t> m_block;
    qmgl::CMemoryAllocator m_arena;
};

}  // namespace layouttest
