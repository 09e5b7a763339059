// The debug menu read from a scripted game pad through the game input.
#include "game/debug/debug_menu_input.h"

#include <gtest/gtest.h>

#include <string>

#include "game/debug/debug_menu_view.h"
#include "support/input/game_input_rig.h"

namespace {

using namespace Debug;

class DebugMenuPadTest : public testsupport::GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        env.backend.ConnectGamepad(0);
        Frame();
    }

    DebugMenuInput PadFrame(uint16_t buttons)
    {
        host::pad::GamepadState state;
        state.buttons = buttons;
        env.backend.SetGamepadInput(0, state);
        Frame();
        return ReadDebugMenuInput(Entry());
    }
};

TEST_F(DebugMenuPadTest, PadUpOnTheFirstItemWrapsToTheLast)
{
    DebugMenu root("Root", 4);
    for (const char* label : {"a", "b", "c"})
        root.Add(new DebugMenuItem(label, 1));
    DebugMenuView view(&root);
    const DebugMenuInput pressed = PadFrame(host::pad::kGamepadDpadUp);
    EXPECT_TRUE(pressed.Triggered(kMenuPadUp));
    EXPECT_TRUE(pressed.Held(kMenuPadUp));
    view.HandleInput(pressed);
    EXPECT_EQ(view.GetCursorItem()->GetLabel(), "c");
    // Held on: no longer triggered.
    const DebugMenuInput held = PadFrame(host::pad::kGamepadDpadUp);
    EXPECT_FALSE(held.Triggered(kMenuPadUp));
    EXPECT_TRUE(held.Held(kMenuPadUp));
}

TEST_F(DebugMenuPadTest, DisabledActionsAreNotSeen)
{
    System::Input::SetActionDisabled(kMenuPadDown, true);
    const DebugMenuInput input = PadFrame(host::pad::kGamepadDpadDown | host::pad::kGamepadDpadUp);
    EXPECT_FALSE(input.Held(kMenuPadDown));
    EXPECT_TRUE(input.Held(kMenuPadUp));
    EXPECT_EQ(ReadDebugMenuInput(nullptr).held, 0u);
}

}  // namespace
