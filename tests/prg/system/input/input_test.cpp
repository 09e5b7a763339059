#include "system/input/input.h"

#include <gtest/gtest.h>

#include "qmx/io/hw_pad.h"
#include "qmx/io/key_bindings.h"
#include "qmx/io/virtual_pad.h"
#include "support/input/game_input_rig.h"
#include "system/input/input_actions.h"
#include "system/input/input_options.h"
#include "system/input/key_name_table.h"

namespace {

namespace Input = System::Input;
using qmx::io::VirtualButton;

TEST(GameInputSlots, KeyConfigRowsAndBindingSlotsMapBothWays)
{
    for (uint32_t s = 0; s < 24; ++s) {
        const int32_t slot = Input::MapKeyConfigSlot(s, true);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(Input::MapKeyConfigSlot(static_cast<uint32_t>(slot), false), static_cast<int32_t>(s));
    }
    EXPECT_EQ(Input::MapKeyConfigSlot(24, true), -1);
    EXPECT_EQ(Input::MapKeyConfigSlot(24, false), -1);
    EXPECT_EQ(Input::MapKeyConfigSlot(0xFFFFFFFFu, true), -1);
    // Row 0 is the bottom face (slot 1), row 14 the left stick click (slot 6),
    // row 19 the right stick click (slot 9), row 23 pad right (slot 13).
    EXPECT_EQ(Input::MapKeyConfigSlot(0, true), 1);
    EXPECT_EQ(Input::MapKeyConfigSlot(14, true), 6);
    EXPECT_EQ(Input::MapKeyConfigSlot(19, true), 9);
    EXPECT_EQ(Input::MapKeyConfigSlot(23, true), 13);
}

TEST(GameInputSlots, KeyNameTableNamesTheRows)
{
    EXPECT_EQ(Input::KeyNameTable[0].row, 0);
    EXPECT_STREQ(Input::KeyNameTable[10].name, "F11");
    EXPECT_STREQ(Input::KeyNameTable[98].name, "ALT_R");
    EXPECT_EQ(Input::KeyNameTable[98].row, 98);
    EXPECT_EQ(Input::FindKeyRow("SEMICOLON"), 73);
    EXPECT_EQ(Input::FindKeyRow("KEY_0"), 56);
    EXPECT_EQ(Input::FindKeyRow("KPAD_PERIOD"), 92);
    EXPECT_EQ(Input::FindKeyRow("F12"), -1);
    for (const Input::KeyName& key : Input::KeyNameTable)
        EXPECT_NE(key.scanCode, 0) << key.name;
}

TEST(GameInputSlots, WithoutDevicesEveryQueryAnswersNothing)
{
    Input::Shutdown();
    EXPECT_EQ(Input::GetPad(0), nullptr);
    EXPECT_EQ(Input::GetPadCount(), 0u);
    EXPECT_FALSE(Input::IsControllerConnected(0));
    EXPECT_EQ(Input::GetPressedKeyCode(0), -1);
    EXPECT_EQ(Input::FindKeyBindingSlot(0, 43), -1);
    Input::ApplyKeyConfiguration(0);
    Input::Update();
}

class GameInput : public testsupport::GameInputRig {};

struct KeyCase {
    const char* key;
    int32_t button;     // the virtual button the key holds
    int32_t stick;      // for stick keys: 0 left, 1 right; -1 otherwise
    int32_t direction;  // for stick keys
};

TEST_F(GameInput, DefaultKeyConfigurationPlaysTheKeyboard)
{
    using namespace qmx::io;
    const KeyCase cases[] = {
        {"W", kVirtualLeftStickY, 0, Input::kStickUp},
        {"S", kVirtualLeftStickY, 0, Input::kStickDown},
        {"A", kVirtualLeftStickX, 0, Input::kStickLeft},
        {"D", kVirtualLeftStickX, 0, Input::kStickRight},
        {"I", kVirtualTopFace, -1, 0},
        {"K", kVirtualBottomFace, -1, 0},
        {"J", kVirtualLeftFace, -1, 0},
        {"L", kVirtualRightFace, -1, 0},
        {"TAB", kVirtualLeftShoulder, -1, 0},
        {"C", kVirtualLeftTrigger, -1, 0},
        {"E", kVirtualRightShoulder, -1, 0},
        {"O", kVirtualRightTrigger, -1, 0},
        {"BS", kVirtualStart, -1, 0},
        {"SHIFT_L", kVirtualBack, -1, 0},
        {"Q", kVirtualLeftStick, -1, 0},
        {"SPACE", kVirtualRightStick, -1, 0},
        {"U", kVirtualRightStickY, 1, Input::kStickUp},
        {"N", kVirtualRightStickY, 1, Input::kStickDown},
        {"H", kVirtualRightStickX, 1, Input::kStickLeft},
        {"SEMICOLON", kVirtualRightStickX, 1, Input::kStickRight},
        {"UP_ARROW", kVirtualDpadUp, -1, 0},
        {"DOWN_ARROW", kVirtualDpadDown, -1, 0},
        {"LEFT_ARROW", kVirtualDpadLeft, -1, 0},
        {"RIGHT_ARROW", kVirtualDpadRight, -1, 0},
    };
    Input::ApplyKeyConfiguration(0);
    for (const KeyCase& c : cases) {
        const int32_t row = Input::FindKeyRow(c.key);
        ASSERT_GE(row, 0) << c.key;
        const auto scanCode = static_cast<uint8_t>(Input::KeyNameTable[row].scanCode);
        env.backend.SetKey(scanCode, true);
        Frame();
        EXPECT_EQ(Entry()->pad->GetHeldMask(), 1u << c.button) << c.key;
        EXPECT_EQ(Input::GetPressedKeyCode(0), row) << c.key;
        if (c.stick >= 0) {
            EXPECT_TRUE(Input::IsStickDirectionHeld(Entry(), c.stick, c.direction, false)) << c.key;
        }
        env.backend.SetKey(scanCode, false);
        Frame();
        EXPECT_EQ(Entry()->pad->GetHeldMask(), 0u) << c.key;
    }
    EXPECT_EQ(Input::FindKeyBindingSlot(0, Input::FindKeyRow("W")), 16);
    EXPECT_EQ(Input::FindKeyBindingSlot(0, Input::FindKeyRow("K")), 1);
}

TEST_F(GameInput, ChangedAssignmentIsAppliedAgain)
{
    Input::ApplyKeyConfiguration(0);
    Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    options->SetKeyAssignment(0, 101);  // bottom face on mouse button 1
    options->SetKeyAssignment(1, 200);  // no such code: the slot is left as it was
    Input::ApplyKeyConfiguration(0);
    EXPECT_EQ(Input::FindKeyBindingSlot(0, 101), 1);
    EXPECT_EQ(qmx::io::GetKeyBinding(1), -1) << "the mouse code cleared the key";
    EXPECT_EQ(qmx::io::GetKeyBinding(2), Input::FindKeyRow("L"));
}

TEST_F(GameInput, WithoutAnOptionSourceTheBindingsStayAsTheyAre)
{
    Input::ApplyKeyConfiguration(0);
    const int32_t slotOfW = Input::FindKeyBindingSlot(0, Input::FindKeyRow("W"));
    ASSERT_EQ(slotOfW, 16);
    Menu::OptionManager::GetInstance()->SetKeyAssignment(0, 101);
    Input::SetInputOptionSource(Input::InputOptionSource{});
    Input::ApplyKeyConfiguration(0);
    EXPECT_EQ(Input::FindKeyBindingSlot(0, 101), -1) << "the option record is not read";
    EXPECT_EQ(Input::FindKeyBindingSlot(0, Input::FindKeyRow("W")), slotOfW);
    EXPECT_EQ(Input::FindKeyBindingSlot(0, Input::FindKeyRow("K")), 1);
}

TEST_F(GameInput, EveryRecordOfAFrameIsDrained)
{
    env.backend.ConnectGamepad(0);
    host::pad::GamepadState pressed;
    pressed.buttons = host::pad::kGamepadA;
    Frame();
    ASSERT_TRUE(Input::IsControllerConnected(0));
    qmx::io::CHWInputManager* manager = Input::GetHardwareInputManager();

    env.backend.SetGamepadInput(0, pressed);
    manager->PollOnce();
    env.backend.SetGamepadInput(0, host::pad::GamepadState{});
    manager->PollOnce();
    Input::Update();
    const uint32_t bottom = 1u << qmx::io::kVirtualBottomFace;
    EXPECT_EQ(Entry()->pad->GetReleasedMask(), bottom) << "pressed and released in one frame";
    EXPECT_EQ(Entry()->pad->GetHeldMask(), 0u);
    qmx::io::S_HW_PAD_RECORD left;
    EXPECT_FALSE(manager->GetPad(0)->DequeueRecord(&left)) << "nothing is left waiting";
}

TEST_F(GameInput, InitializingAgainReplacesTheDevices)
{
    env.backend.ConnectGamepad(0);
    Frame();
    ASSERT_TRUE(Input::IsControllerConnected(0));
    Input::ApplyKeyConfiguration(0);

    Input::DeviceSetup setup;
    setup.allocator = &env.arena;
    setup.mainWindow = env.window;
    setup.noInputThread = true;
    ASSERT_TRUE(Input::Initialize(1, env.context, setup));
    EXPECT_TRUE(Input::IsControllerConnected(0)) << "the gamepad went to the new pad";
    EXPECT_EQ(Input::FindKeyBindingSlot(0, Input::FindKeyRow("W")), -1)
        << "new devices clear the bindings until the configuration is applied again";
    EXPECT_EQ(Input::GetPadCount(), 1u);
    EXPECT_EQ(env.backend.GetLiveDeviceSystemCount(), 1);
}

}  // namespace
