// The rig of the menu state tests: the scripted pad 0 over the game input,
// the game arenas, an installed fade and message window (a window without
// a layout, answered by the test), recorded menu services and a machine.
// A test builds its layouts with `layouts`, registers its states and steps
// frames with Step, which runs the machine and then the given layouts.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "game/camera/camera_manager.h"
#include "host/pad/pad_types.h"
#include "layout/common/layout_common_window.h"
#include "menu/menu_cursor_memory.h"
#include "menu/menu_state_manager.h"
#include "prg/layout/screen_layout_rig.h"
#include "support/app/game_system_services_scope.h"
#include "support/layout/common_fade_scope.h"
#include "support/input/game_input_rig.h"
#include "support/layout/menu_services_recorder.h"
#include "system/memory/arenas.h"
#include "support/app/game_layout_services_scope.h"

namespace menutest {

// A state that only records its lifecycle (a page pushed over a menu).
class PageStub final : public Menu::MenuStateBase {
public:
    explicit PageStub(int32_t id) : MenuStateBase(id) {}
    void Enter() override { ++entered; }
    void OnEntered() override {}
    void Update() override {}
    int32_t entered = 0;
};

class MenuStateRig : public testsupport::GameInputRig {
    // The screens read the game through the services the start-up installs.
    testsupport::GameLayoutServicesScope m_gameLayoutServices;

protected:
    // The game's services in the bottom floor, as the game installs them.
    testsupport::GameSystemServicesScope m_systemServices;
    void SetUp() override
    {
        GameInputRig::SetUp();
        ASSERT_TRUE(System::InitializeArenas(env.context));
        Menu::ClearAllCursorMemory();
        env.backend.ConnectGamepad(0);
        Frame();
        layouts = std::make_unique<layouttest::ScreenLayoutRig>();
        fade = std::make_unique<testsupport::CommonFadeScope>();
        window = std::make_unique<Layout::LayoutCommonWindow>(nullptr);
        Layout::SetCommonWindow(window.get());
    }
    // Before the arenas go: the states' menus must be cleared.
    void TearDownRig()
    {
        machine.UnregisterAll();
        Layout::SetCommonWindow(nullptr);
        window.reset();
        fade.reset();
        layouts.reset();
        Menu::ClearAllCursorMemory();
        // The process-wide camera manager keeps what a menu or a scene set
        // (the mission select's viewer, the in-game default mode): the next
        // test starts from the manager's own state.
        Game::Camera::CameraManager::Reset();
        System::DestroyArenas();
        GameInputRig::TearDown();
    }
    bool Step(uint16_t buttons = 0)
    {
        host::pad::GamepadState pad;
        pad.buttons = buttons;
        env.backend.SetGamepadInput(0, pad);
        Frame();
        const bool done = machine.Update();
        if (afterMachine)
            afterMachine();
        window->Update();
        return done;
    }
    void Press(uint16_t button)
    {
        Step(button);
        Step();
    }
    // Answers the open window; the message it showed (-1 when none is open).
    int32_t Answer(bool yes)
    {
        if (!window->IsOpen())
            return -1;
        const int32_t message = window->GetMessageId();
        window->Close(true);
        window->Update();
        window->Update();
        window->firstResult = yes;
        return message;
    }
    bool RunToEnd()
    {
        for (int32_t i = 0; i < 100; ++i)
            if (Step())
                return true;
        return false;
    }

    testsupport::MenuServicesRecorder services;
    std::unique_ptr<layouttest::ScreenLayoutRig> layouts;
    std::unique_ptr<testsupport::CommonFadeScope> fade;
    std::unique_ptr<Layout::LayoutCommonWindow> window;
    Menu::MenuStateManager machine;
    // The layouts' step after the machine's.
    std::function<void()> afterMachine;
};

constexpr uint16_t kButtonUp = host::pad::kGamepadDpadUp;
constexpr uint16_t kButtonDown = host::pad::kGamepadDpadDown;
constexpr uint16_t kButtonDecide = host::pad::kGamepadA;
constexpr uint16_t kButtonCancel = host::pad::kGamepadB;

}  // namespace menutest
