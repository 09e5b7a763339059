#include "qmx/io/hw_pad.h"

#include <gtest/gtest.h>

#include "host/pad/key_codes.h"
#include "qmgl/core/input/joystick_device.h"
#include "qmx/io/controller_model_mapping.h"
#include "qmx/io/key_bindings.h"
#include "support/input/pad_rig.h"

namespace {

using host::pad::GamepadState;
using qmx::io::S_HW_PAD_RECORD;
using testsupport::InputEnvironment;
using testsupport::PadRig;

// Group I maps the raw buttons one to one and leaves the axes alone.
constexpr uint32_t kIdentityModel = 0x333111FF;

struct ButtonCase {
    const char* name;
    uint16_t buttons;
    uint8_t leftTrigger;
    uint8_t rightTrigger;
    uint32_t recordBit;
};

TEST(HWPad, ControllerButtonsLandOnTheirRecordBits)
{
    using namespace host::pad;
    const ButtonCase cases[] = {
        {"back", kGamepadBack, 0, 0, 0},           {"start", kGamepadStart, 0, 0, 1},
        {"left click", kGamepadLeftThumb, 0, 0, 2}, {"right click", kGamepadRightThumb, 0, 0, 3},
        {"left trigger", 0, 255, 0, 4},            {"right trigger", 0, 0, 255, 5},
        {"left shoulder", kGamepadLeftShoulder, 0, 0, 6},
        {"right shoulder", kGamepadRightShoulder, 0, 0, 7},
        {"pad up", kGamepadDpadUp, 0, 0, 8},       {"pad down", kGamepadDpadDown, 0, 0, 9},
        {"pad left", kGamepadDpadLeft, 0, 0, 10},  {"pad right", kGamepadDpadRight, 0, 0, 11},
        {"top face", kGamepadY, 0, 0, 12},         {"bottom face", kGamepadA, 0, 0, 13},
        {"left face", kGamepadX, 0, 0, 14},        {"right face", kGamepadB, 0, 0, 15},
    };
    InputEnvironment env;
    env.backend.ConnectGamepad(0);
    PadRig rig(env);
    ASSERT_TRUE(rig.Pad()->IsControllerConnected());
    for (const ButtonCase& c : cases) {
        GamepadState input;
        input.buttons = c.buttons;
        input.leftTrigger = c.leftTrigger;
        input.rightTrigger = c.rightTrigger;
        env.backend.SetGamepadInput(0, input);
        S_HW_PAD_RECORD record;
        ASSERT_TRUE(rig.PollRecord(&record)) << c.name;
        EXPECT_EQ(record.buttons, 1u << c.recordBit) << c.name;
        EXPECT_EQ(record.leftStickX, 127u) << c.name;
        EXPECT_EQ(record.reserved[0], 0u);
        EXPECT_EQ(record.analog[0], 0u) << "no analog values are built";
    }
}

struct StickCase {
    const char* name;
    int32_t axis;
    uint32_t horizontal;  // as lX (left horizontal) and lZ (right horizontal)
    uint32_t vertical;    // as lY (left vertical) and lRz (right vertical)
};

TEST(HWPad, AxesBecomeStickValuesThroughTheDeadZone)
{
    const StickCase cases[] = {
        {"centre", 0, 127, 127},
        {"horizontal bound 38", 38, 127, 127},
        {"just past 38", 39, 166, 127},
        {"vertical bound 39", 40, 167, 86},
        {"horizontal bound -38", -38, 127, 164},
        {"vertical bound -37", -37, 127, 127},
        {"just past -38", -39, 88, 165},
        {"full low", -128, 0, 254},
        {"full high", 127, 254, 0},
    };
    InputEnvironment env;
    const host::pad::DeviceInfo info = host::pad::MakeControllerInfo(1, kIdentityModel);
    env.backend.AttachDevice(info);
    PadRig rig(env);
    ASSERT_TRUE(rig.Pad()->IsControllerConnected());
    for (const StickCase& c : cases) {
        host::pad::ControllerState raw;
        raw.pov[0] = 0xFFFFFFFFu;
        raw.x = c.axis;
        raw.y = c.axis;
        raw.z = c.axis;
        raw.rz = c.axis;
        env.backend.SetControllerInput(info.instance, raw);
        S_HW_PAD_RECORD record;
        ASSERT_TRUE(rig.PollRecord(&record)) << c.name;
        EXPECT_EQ(record.leftStickX, c.horizontal) << c.name;
        EXPECT_EQ(record.rightStickX, c.horizontal) << c.name;
        EXPECT_EQ(record.leftStickY, c.vertical) << c.name;
        EXPECT_EQ(record.rightStickY, c.vertical) << c.name;
    }
}

TEST(HWPad, KeysAndMouseButtonsPlayThroughTheBindingSlots)
{
    InputEnvironment env;
    const host::pad::DeviceInfo controllerInfo = host::pad::MakeControllerInfo(1, kIdentityModel);
    const host::pad::DeviceInfo mouseInfo = host::pad::MakeMouseInfo(1);
    env.backend.AttachDevice(controllerInfo);
    env.backend.AttachDevice(mouseInfo);
    PadRig rig(env);
    // Key rows: W 43, S 39, D 24, A 21, K 31.
    rig.manager->SetBinding(0, 16, 43);
    rig.manager->SetBinding(0, 17, 39);
    rig.manager->SetBinding(0, 18, 24);
    rig.manager->SetBinding(0, 19, 21);
    rig.manager->SetBinding(0, 1, 31);
    rig.manager->SetBinding(0, 3, 100);

    host::pad::ControllerState raw;
    raw.pov[0] = 0xFFFFFFFFu;
    raw.x = -128;  // pushed fully left
    env.backend.SetControllerInput(controllerInfo.instance, raw);
    env.backend.SetKey(host::pad::kKeyW, true);
    env.backend.SetKey(host::pad::kKeyS, true);
    env.backend.SetKey(host::pad::kKeyD, true);
    env.backend.SetKey(host::pad::kKeyK, true);
    env.backend.SetMouseButton(mouseInfo.instance, 0, true);
    S_HW_PAD_RECORD record;
    ASSERT_TRUE(rig.PollRecord(&record));
    EXPECT_EQ(record.leftStickY, 255u) << "the first slot of a pair wins";
    EXPECT_EQ(record.leftStickX, 255u) << "a key overrides the controller";
    EXPECT_EQ(record.buttons, qmx::io::kPadButtonBottomFace | qmx::io::kPadButtonTopFace);

    env.backend.SetKey(host::pad::kKeyW, false);
    env.backend.SetKey(host::pad::kKeyD, false);
    env.backend.SetKey(host::pad::kKeyA, true);
    env.backend.SetKey(host::pad::kKeyK, false);
    env.backend.SetMouseButton(mouseInfo.instance, 0, false);
    ASSERT_TRUE(rig.PollRecord(&record));
    EXPECT_EQ(record.leftStickY, 0u);
    EXPECT_EQ(record.leftStickX, 0u);
    EXPECT_EQ(record.buttons, 0u);
}

TEST(HWPad, NothingHappensWhileTheWindowIsInTheBackground)
{
    InputEnvironment env;
    PadRig rig(env);
    S_HW_PAD_RECORD record;
    ASSERT_TRUE(rig.PollRecord(&record)) << "the keyboard alone makes records";
    EXPECT_FALSE(rig.Pad()->IsControllerConnected());

    host::os::SetForegroundWindow(env.otherWindow);
    env.backend.ConnectGamepad(0);
    EXPECT_FALSE(rig.PollRecord(&record));
    EXPECT_FALSE(rig.PollRecord(&record));
    EXPECT_FALSE(rig.Pad()->IsControllerConnected()) << "no device is sought in the background";

    host::os::SetForegroundWindow(env.window);
    EXPECT_TRUE(rig.PollRecord(&record));
    EXPECT_TRUE(rig.Pad()->IsControllerConnected());
}

TEST(HWPad, UnpluggedGamepadGoesAndComesBack)
{
    InputEnvironment env;
    GamepadState pressed;
    pressed.buttons = host::pad::kGamepadA;
    env.backend.ConnectGamepad(0, pressed);
    PadRig rig(env);
    S_HW_PAD_RECORD record;
    ASSERT_TRUE(rig.PollRecord(&record));
    EXPECT_EQ(record.buttons, qmx::io::kPadButtonBottomFace);

    env.backend.DisconnectGamepad(0);
    EXPECT_FALSE(rig.PollRecord(&record)) << "the failing poll drops the record";
    EXPECT_FALSE(rig.Pad()->IsControllerConnected());
    ASSERT_TRUE(rig.PollRecord(&record)) << "the keyboard still plays";
    EXPECT_EQ(record.buttons, 0u);

    env.backend.ConnectGamepad(0, pressed);
    ASSERT_TRUE(rig.PollRecord(&record));
    EXPECT_TRUE(rig.Pad()->IsControllerConnected()) << "found at the next poll";
    ASSERT_TRUE(rig.PollRecord(&record));
    EXPECT_EQ(record.buttons, qmx::io::kPadButtonBottomFace);
}

TEST(HWPad, RefusedModelIsNeverUsed)
{
    InputEnvironment env;
    env.backend.AttachDevice(host::pad::MakeControllerInfo(1, qmx::io::kRefusedControllerModel));
    PadRig rig(env);
    S_HW_PAD_RECORD record;
    rig.PollRecord(&record);
    rig.PollRecord(&record);
    EXPECT_FALSE(rig.Pad()->IsControllerConnected());
    EXPECT_EQ(qmgl::CJoystickDevice::GetOpenCount(), 0u);
}

TEST(HWPad, BothPadsFollowTheModelOpenedLast)
{
    InputEnvironment env;
    // Group D puts raw button 0 on canonical 0 (left face); group I too, but
    // group A takes canonical 0 from raw button 3.
    const host::pad::DeviceInfo first = host::pad::MakeControllerInfo(1, 0x00090F0D);
    const host::pad::DeviceInfo second = host::pad::MakeControllerInfo(2, 0x12345678);
    env.backend.AttachDevice(first);
    env.backend.AttachDevice(second);
    PadRig rig(env, 2);
    ASSERT_TRUE(rig.Pad(0)->IsControllerConnected());
    ASSERT_TRUE(rig.Pad(1)->IsControllerConnected());
    EXPECT_EQ(qmx::io::GetCurrentControllerModel(), 0x12345678u);

    host::pad::ControllerState raw;
    raw.pov[0] = 0xFFFFFFFFu;
    raw.z = 50;
    raw.buttons[3] = 0x80;
    env.backend.SetControllerInput(first.instance, raw);
    env.backend.SetControllerInput(second.instance, raw);
    S_HW_PAD_RECORD record;
    ASSERT_TRUE(rig.PollRecord(&record, 0));
    EXPECT_EQ(record.buttons, qmx::io::kPadButtonLeftFace) << "group A's order, not group D's";
    ASSERT_TRUE(rig.PollRecord(&record, 1));
    EXPECT_EQ(record.buttons, qmx::io::kPadButtonLeftFace);
}

TEST(HWPad, PatternDrivesTheMotorsOneBitPerPoll)
{
    InputEnvironment env;
    env.backend.ConnectGamepad(0);
    PadRig rig(env);
    qmx::io::CHWPad* pad = rig.Pad();
    pad->SetVibrationEnabled(true);
    pad->SetVibrationPattern(0xA0000000u);  // on, off, on, then off

    const bool expected[] = {true, false, true, false, false};
    S_HW_PAD_RECORD record;
    rig.PollRecord(&record);  // computes bit 0; sent with the next poll
    for (bool on : expected) {
        rig.PollRecord(&record);
        uint16_t left = 1;
        uint16_t right = 1;
        env.backend.GetGamepadMotors(0, &left, &right, nullptr);
        EXPECT_EQ(left, on ? 65535 : 0);
        EXPECT_EQ(right, left);
    }

    pad->SetVibrationPattern(0xFFFFFFFFu);
    rig.PollRecord(&record);
    rig.PollRecord(&record);
    uint16_t left = 0;
    env.backend.GetGamepadMotors(0, &left, nullptr, nullptr);
    EXPECT_EQ(left, 65535);

    pad->StopVibration();
    EXPECT_EQ(pad->GetVibrationPattern(), 0u);
    rig.PollRecord(&record);
    env.backend.GetGamepadMotors(0, &left, nullptr, nullptr);
    EXPECT_EQ(left, 0) << "stopping silences the motors at the next poll";
    rig.PollRecord(&record);
    env.backend.GetGamepadMotors(0, &left, nullptr, nullptr);
    EXPECT_EQ(left, 0);
}

TEST(HWPad, PatternIsKeptButMotorsStayOffUntilEnabled)
{
    InputEnvironment env;
    env.backend.ConnectGamepad(0);
    PadRig rig(env);
    rig.Pad()->SetVibrationPattern(0xFFFFFFFFu);
    S_HW_PAD_RECORD record;
    rig.PollRecord(&record);
    rig.PollRecord(&record);
    uint16_t left = 1;
    env.backend.GetGamepadMotors(0, &left, nullptr, nullptr);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(rig.Pad()->GetVibrationPattern(), 0xFFFFFFFFu);
}

TEST(HWPad, PollingAllocatesNothing)
{
    InputEnvironment env;
    env.backend.ConnectGamepad(0);
    env.backend.AttachDevice(host::pad::MakeMouseInfo(1));
    PadRig rig(env);
    S_HW_PAD_RECORD record;
    ASSERT_TRUE(rig.PollRecord(&record));

    const int32_t arenaCount = env.arena.GetAllocationCount();
    const int32_t contextCount = env.ContextAllocations();
    env.arena.ResetPeakUsedSize();
    env.context->GetAllocator()->ResetPeakUsedSize();
    GamepadState input;
    for (int i = 0; i < 200; ++i) {
        input.buttons = static_cast<uint16_t>(i);
        env.backend.SetGamepadInput(0, input);
        rig.manager->PollOnce();
        if (i % 3 == 0) {
            while (rig.Pad()->DequeueRecord(&record)) {
            }
        }
    }
    EXPECT_EQ(env.arena.GetAllocationCount(), arenaCount);
    EXPECT_EQ(env.ContextAllocations(), contextCount);
    // Nothing allocated and freed in between either.
    EXPECT_EQ(env.arena.GetPeakUsedSize(), env.arena.GetUsedSize());
    EXPECT_EQ(env.context->GetAllocator()->GetPeakUsedSize(),
              env.context->GetAllocator()->GetUsedSize());
}

TEST(HWPad, KeyboardThatCannotOpenStaysPresentAndSilent)
{
    InputEnvironment env;
    host::pad::DeviceFaults faults;
    faults.failSetup = true;
    env.backend.SetKeyboardFaults(faults);
    PadRig rig(env);
    env.backend.SetKeyboardFaults(host::pad::DeviceFaults{});
    env.backend.SetKey(host::pad::kKeyF1, true);
    rig.manager->SetBinding(0, 10, 0);
    S_HW_PAD_RECORD record;
    ASSERT_TRUE(rig.PollRecord(&record)) << "a closed keyboard still counts as present";
    EXPECT_EQ(record.buttons, 0u);
    EXPECT_EQ(rig.manager->GetPressedCode(0), -1);
    ASSERT_TRUE(rig.PollRecord(&record));
    EXPECT_EQ(record.buttons, 0u) << "and it is not opened again";
}

}  // namespace
