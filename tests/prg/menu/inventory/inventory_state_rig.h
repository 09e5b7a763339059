// The rig of the inventory page state tests: the inventory layout fixture
// (messages, layout manager, player, Finder customisation, mission kind)
// with the game input over its engine context (the input environment is
// made after the loader's context, so that it shares it) and pad 0, a
// common window without a layout that
// the test answers, recorded menu services, a top layout built in memory
// and a machine whose page is pushed over a stub of the top page. Step
// runs the machine, then the page's layouts, the top layout and the
// window.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/inventory/inventory_menu_top_layout.h"
#include "layout/common/layout_common_window.h"
#include "menu/menu_cursor_memory.h"
#include "menu/menu_state_manager.h"
#include "prg/layout/inventory/inventory_layout_fixture.h"
#include "prg/menu/menu_state_rig.h"
#include "qmx/io/hw_input_manager.h"
#include "character/option/option_manager.h"
#include "support/input/input_environment.h"
#include "system/input/input.h"
#include "support/layout/inventory_layout_builder.h"
#include "support/layout/menu_services_recorder.h"

namespace menutest {

class InventoryStateRig : public inventorytest::InventoryLayoutFixture {
protected:
    static constexpr int32_t kPartSlots = 4;

    void SetUp() override
    {
        InventoryLayoutFixture::SetUp();
        input = std::make_unique<testsupport::InputEnvironment>();
        Menu::OptionManager::GetInstance()->SetDefaults();
        System::Input::ResetInputLocks();
        System::Input::DeviceSetup setup;
        setup.allocator = &input->arena;
        setup.mainWindow = input->window;
        setup.noInputThread = true;
        ASSERT_TRUE(System::Input::Initialize(1, input->context, setup));
        input->backend.ConnectGamepad(0);
        Frame();
        window = std::make_unique<Layout::LayoutCommonWindow>(nullptr);
        Layout::SetCommonWindow(window.get());
    }
    // After the test's state and page layouts are gone.
    void TearDown() override
    {
        machine.UnregisterAll();
        Layout::SetCommonWindow(nullptr);
        window.reset();
        top.reset();
        topRig.ReleaseAll();
        Menu::ClearAllCursorMemory();
        System::Input::Shutdown();
        System::Input::ResetInputLocks();
        Menu::OptionManager::GetInstance()->SetDefaults();
        input.reset();
        InventoryLayoutFixture::TearDown();
    }
    void Frame()
    {
        System::Input::GetHardwareInputManager()->PollOnce();
        System::Input::Update();
    }
    // A fresh top layout in `topRig`.
    void BuildTop()
    {
        topRig.Build(0, testsupport::InventoryTopPanes(), testsupport::InventoryTopAnimations());
        top = std::make_unique<Layout::InventoryMenuTopLayout>(topRig.Instance(0));
        const std::vector<testsupport::PaneSpec> parts = testsupport::InventoryTopPartPanes();
        for (int32_t slot = 0; slot < kPartSlots; ++slot) {
            topRig.Build(slot + 1, parts[slot], testsupport::InventoryTopPartAnimations());
            top->SetPartSlot(slot, topRig.Instance(slot + 1));
        }
        top->Setup();
    }
    // The page pushed over the top page's stub, its openings run out.
    void StartPage(Menu::MenuStateBase* page)
    {
        machine.UnregisterAll();
        machine.RegisterState(&below);
        machine.RegisterState(page);
        ASSERT_TRUE(machine.Start(Menu::kStateInventoryTop));
        ASSERT_TRUE(machine.RequestPush(page->GetId()));
        machine.ApplyRequest();
        Step();
        ASSERT_EQ(machine.GetCurrentId(), page->GetId());
        Settle();
        services.TakeSounds();
    }
    bool Step(uint16_t buttons = 0)
    {
        host::pad::GamepadState pad;
        pad.buttons = buttons;
        input->backend.SetGamepadInput(0, pad);
        Frame();
        const bool done = machine.Update();
        for (Layout::LayoutBase* layout : stepped)
            layout->Update();
        if (top != nullptr)
            top->Update();
        window->Update();
        return done;
    }
    bool Busy() const
    {
        if (top != nullptr && top->IsBusy())
            return true;
        for (const auto& busy : busyChecks)
            if (busy())
                return true;
        return false;
    }
    void Settle()
    {
        for (int32_t i = 0; i < 300 && Busy(); ++i)
            Step();
        Step();
    }
    void Press(uint16_t button)
    {
        Step(button);
        Step();
        Settle();
    }
    // Answers the open window with its first choice or not, and steps.
    void Answer(bool yes)
    {
        window->Close(true);
        window->Update();
        window->Update();
        window->firstResult = yes;
        Step();
    }
    static std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

    std::unique_ptr<testsupport::InputEnvironment> input;
    testsupport::MenuServicesRecorder services;
    std::unique_ptr<Layout::LayoutCommonWindow> window;
    layouttest::ScreenLayoutRig topRig;
    std::unique_ptr<Layout::InventoryMenuTopLayout> top;
    // The page's layouts, stepped after the machine, and their busy tests.
    std::vector<Layout::LayoutBase*> stepped;
    std::vector<std::function<bool()>> busyChecks;
    PageStub below{Menu::kStateInventoryTop};
    Menu::MenuStateManager machine;
};

}  // namespace menutest
