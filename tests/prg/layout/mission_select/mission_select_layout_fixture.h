// The mission select layouts on layouts built in memory: the inventory
// layouts' fixture (a layout manager, message files whose every text is its
// own id, text and pane probes) with pad 0 over the game input, so that the
// held and pressed actions the screens read can be scripted. The input world
// is made after the loader fixture's engine context, which owns the file
// system.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "layout/object/layout_object.h"
#include "character/option/option_manager.h"
#include "prg/layout/inventory/inventory_layout_fixture.h"
#include "qmgl/scl/pane/pane.h"
#include "qmx/io/hw_input_manager.h"
#include "support/input/input_environment.h"
#include "support/input/pad_action_probe.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace missionselecttest {

class MissionSelectLayoutFixture : public inventorytest::InventoryLayoutFixture {
protected:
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
    }
    void TearDown() override
    {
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
    // Holds exactly the pad-0 buttons of the actions (none: lets go of all)
    // and runs the input frame.
    void HoldActions(std::initializer_list<int32_t> actions)
    {
        host::pad::GamepadState all;
        for (const int32_t action : actions) {
            auto known = m_padStates.find(action);
            if (known == m_padStates.end())
                known = m_padStates
                            .emplace(action, testsupport::FindActionPadState(input->backend, action, [this] { Frame(); }))
                            .first;
            all.buttons = static_cast<uint16_t>(all.buttons | known->second.buttons);
        }
        input->backend.SetGamepadInput(0, all);
        Frame();
    }
    // The text of a pane of a part instance.
    std::u16string PartText(const Layout::LayoutObject& part, const char* pane, int32_t index = 0) const
    {
        return Text(Layout::MakePartName(part.GetPartIndex(), pane).c_str(), index);
    }
    bool PartShown(const Layout::LayoutObject& part, const char* pane, int32_t index = 0) const
    {
        return Shown(Layout::MakePartName(part.GetPartIndex(), pane).c_str(), index);
    }
    // The first corner colour of a pane of a part instance.
    uint32_t PartColour(const Layout::LayoutObject& part, const char* pane) const
    {
        const qmgl::scl::CPane* found = rig.Pane(Layout::MakePartName(part.GetPartIndex(), pane).c_str());
        return found != nullptr ? found->GetVertexColor(0) : 0;
    }
    // What a text pane's first corner reads after SetTextColor (r, g, b):
    // the colour goes through `scratch`'s pane and is read back.
    uint32_t TextColour(Layout::LayoutObject& scratch, const char* pane, uint8_t r, uint8_t g, uint8_t b) const
    {
        scratch.SetTextColor(pane, r, g, b);
        const qmgl::scl::CPane* found = scratch.FindPane(pane);
        return found != nullptr ? found->GetVertexColor(0) : 0xdeadbeef;
    }

    std::unique_ptr<testsupport::InputEnvironment> input;

private:
    std::map<int32_t, host::pad::GamepadState> m_padStates;
};

}  // namespace missionselecttest
