#include "qmgl/core/input/joystick_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "support/input/input_environment.h"

namespace {

using host::pad::GamepadState;
using qmgl::CJoystickDevice;
using qmgl::CSafeResource;

qmgl::S_INPUT_DEVICE_PARAM GamepadParams()
{
    return qmgl::S_INPUT_DEVICE_PARAM{nullptr, nullptr, qmgl::kInputCooperativeFlags};
}

TEST(JoystickDevice, GamepadPathProbesOnlyTheLowestFreeUser)
{
    testsupport::InputEnvironment env;
    env.backend.ConnectGamepad(0);
    env.backend.ConnectGamepad(2);
    const qmgl::S_INPUT_DEVICE_PARAM params = GamepadParams();

    CJoystickDevice* first = CJoystickDevice::Open(&params);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsGamepad());
    EXPECT_EQ(first->GetUserIndex(), 0);
    EXPECT_EQ(first->GetDeviceSlot(), 0);
    // User 1 is free and empty, so user 2 is never looked at.
    EXPECT_EQ(CJoystickDevice::Open(&params), nullptr);

    env.backend.ConnectGamepad(1);
    CJoystickDevice* second = CJoystickDevice::Open(&params);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetUserIndex(), 1);
    CJoystickDevice* third = CJoystickDevice::Open(&params);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetUserIndex(), 2);

    // Closing user 0 makes it the lowest free user again.
    CSafeResource::Release(first);
    CJoystickDevice* reopened = CJoystickDevice::Open(&params);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetUserIndex(), 0);
    CSafeResource::Release(reopened);
    CSafeResource::Release(second);
    CSafeResource::Release(third);
    EXPECT_EQ(CJoystickDevice::GetOpenCount(), 0u);
    EXPECT_EQ(env.ContextAllocations(), 0);
}

struct GamepadCase {
    const char* name;
    GamepadState input;
    std::vector<int> down;  // canonical buttons expected down
    int32_t x, y, z, rz;
};

TEST(JoystickDevice, GamepadStateBecomesCanonical)
{
    auto pad = [](uint16_t buttons, uint8_t lt, uint8_t rt, int16_t lx, int16_t ly, int16_t rx,
                  int16_t ry) {
        GamepadState s;
        s.buttons = buttons;
        s.leftTrigger = lt;
        s.rightTrigger = rt;
        s.thumbLeftX = lx;
        s.thumbLeftY = ly;
        s.thumbRightX = rx;
        s.thumbRightY = ry;
        return s;
    };
    using namespace host::pad;
    const GamepadCase cases[] = {
        {"face buttons", pad(kGamepadX | kGamepadY | kGamepadA | kGamepadB, 0, 0, 0, 0, 0, 0),
         {0, 1, 2, 3}, 0, -1, 0, -1},
        {"shoulders, clicks, back, start",
         pad(kGamepadLeftShoulder | kGamepadRightShoulder | kGamepadLeftThumb |
                 kGamepadRightThumb | kGamepadBack | kGamepadStart,
             0, 0, 0, 0, 0, 0),
         {4, 5, 8, 9, 10, 11}, 0, -1, 0, -1},
        {"direction pad", pad(kGamepadDpadUp | kGamepadDpadRight | kGamepadDpadDown | kGamepadDpadLeft,
                              0, 0, 0, 0, 0, 0),
         {21, 22, 23, 24}, 0, -1, 0, -1},
        {"triggers at 30 stay up", pad(0, 30, 30, 0, 0, 0, 0), {}, 0, -1, 0, -1},
        {"triggers at 31 press", pad(0, 31, 31, 0, 0, 0, 0), {6, 7}, 0, -1, 0, -1},
        {"sticks to the corners", pad(0, 0, 0, 32767, 32767, -32768, -32768), {}, 127, -128, -128, 127},
        {"sticks shift by eight bits", pad(0, 0, 0, 256, -256, -257, 511), {}, 1, 0, -2, -2},
    };
    testsupport::InputEnvironment env;
    env.backend.ConnectGamepad(0);
    const qmgl::S_INPUT_DEVICE_PARAM params = GamepadParams();
    CJoystickDevice* joystick = CJoystickDevice::Open(&params);
    ASSERT_NE(joystick, nullptr);
    for (const GamepadCase& c : cases) {
        env.backend.SetGamepadInput(0, c.input);
        ASSERT_TRUE(joystick->Poll()) << c.name;
        const host::pad::ControllerState& state = joystick->GetState();
        for (int b = 0; b < 32; ++b) {
            const bool expected = std::find(c.down.begin(), c.down.end(), b) != c.down.end();
            EXPECT_EQ(state.buttons[b] != 0, expected) << c.name << ", button " << b;
        }
        EXPECT_EQ(state.x, c.x) << c.name;
        EXPECT_EQ(state.y, c.y) << c.name;
        EXPECT_EQ(state.z, c.z) << c.name;
        EXPECT_EQ(state.rz, c.rz) << c.name;
    }
    CSafeResource::Release(joystick);
}

TEST(JoystickDevice, GamepadSendsMotorsBeforeReadingAndClearsOnFailure)
{
    testsupport::InputEnvironment env;
    GamepadState held;
    held.buttons = host::pad::kGamepadA;
    held.thumbLeftX = 20000;
    env.backend.ConnectGamepad(0, held);
    const qmgl::S_INPUT_DEVICE_PARAM params = GamepadParams();
    CJoystickDevice* joystick = CJoystickDevice::Open(&params);
    ASSERT_NE(joystick, nullptr);

    joystick->SetMotorSpeeds(65535, 65535);
    ASSERT_TRUE(joystick->Poll());
    uint16_t left = 0;
    uint16_t right = 0;
    env.backend.GetGamepadMotors(0, &left, &right, nullptr);
    EXPECT_EQ(left, 65535);
    EXPECT_EQ(right, 65535);
    EXPECT_NE(joystick->GetState().buttons[2], 0);

    env.backend.DisconnectGamepad(0);
    EXPECT_FALSE(joystick->Poll());
    EXPECT_FALSE(joystick->IsValid());
    EXPECT_EQ(joystick->GetState().buttons[2], 0) << "a failed read clears the buttons";
    EXPECT_EQ(joystick->GetState().x, 0);
    CSafeResource::Release(joystick);
}

TEST(JoystickDevice, DeviceSystemPathTakesUsableControllersUpToSixteen)
{
    testsupport::InputEnvironment env;
    // The first controller cannot report its capabilities: passed over.
    host::pad::DeviceFaults broken;
    broken.failCapabilities = true;
    env.backend.AttachDevice(host::pad::MakeControllerInfo(100, 0xAAAA0001), broken);
    for (uint32_t serial = 1; serial <= 17; ++serial)
        env.backend.AttachDevice(host::pad::MakeControllerInfo(serial, 0xAAAA0000 + serial));
    host::pad::IDeviceSystem* system = env.backend.CreateDeviceSystem();
    const qmgl::S_INPUT_DEVICE_PARAM params{env.window, system, qmgl::kInputCooperativeFlags};

    std::vector<CJoystickDevice*> open;
    for (int i = 0; i < 16; ++i) {
        CJoystickDevice* joystick = CJoystickDevice::Open(&params);
        ASSERT_NE(joystick, nullptr) << "controller " << i;
        EXPECT_FALSE(joystick->IsGamepad());
        EXPECT_EQ(joystick->GetInstanceGuid().data1, static_cast<uint32_t>(i + 1))
            << "each open takes the next controller not open yet";
        EXPECT_TRUE(env.backend.IsAcquired(joystick->GetInstanceGuid()));
        open.push_back(joystick);
    }
    EXPECT_EQ(CJoystickDevice::GetOpenCount(), 16u);
    EXPECT_EQ(CJoystickDevice::Open(&params), nullptr) << "a seventeenth cannot be opened";

    // Closing one frees its slot for the next.
    const int32_t freedSlot = open[5]->GetDeviceSlot();
    CSafeResource::Release(open[5]);
    CJoystickDevice* replacement = CJoystickDevice::Open(&params);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->GetDeviceSlot(), freedSlot);
    open[5] = replacement;

    for (CJoystickDevice* joystick : open)
        CSafeResource::Release(joystick);
    EXPECT_EQ(CJoystickDevice::GetOpenCount(), 0u);
    system->Release();
}

TEST(JoystickDevice, SetUpFailureAbandonsTheDevice)
{
    testsupport::InputEnvironment env;
    host::pad::DeviceFaults faults;
    faults.failSetup = true;
    env.backend.AttachDevice(host::pad::MakeControllerInfo(1, 0x1), faults);
    host::pad::IDeviceSystem* system = env.backend.CreateDeviceSystem();
    const qmgl::S_INPUT_DEVICE_PARAM params{env.window, system, qmgl::kInputCooperativeFlags};
    EXPECT_EQ(CJoystickDevice::Open(&params), nullptr);
    EXPECT_EQ(env.backend.GetLiveDeviceCount(), 0);
    EXPECT_EQ(CJoystickDevice::GetOpenCount(), 0u);
    EXPECT_EQ(env.ContextAllocations(), 0);
    system->Release();
}

void SwapButtonsZeroAndOne(host::pad::ControllerState* state, int32_t, int32_t, int32_t, int32_t)
{
    std::swap(state->buttons[0], state->buttons[1]);
}

TEST(JoystickDevice, DeviceSystemPollMapsOrReacquires)
{
    testsupport::InputEnvironment env;
    const host::pad::DeviceInfo info = host::pad::MakeControllerInfo(1, 0x1);
    env.backend.AttachDevice(info);
    host::pad::ControllerState raw;
    raw.buttons[0] = 0x80;
    raw.x = 55;
    env.backend.SetControllerInput(info.instance, raw);
    host::pad::IDeviceSystem* system = env.backend.CreateDeviceSystem();
    const qmgl::S_INPUT_DEVICE_PARAM params{env.window, system, qmgl::kInputCooperativeFlags};
    CJoystickDevice* joystick = CJoystickDevice::Open(&params);
    ASSERT_NE(joystick, nullptr);

    ASSERT_TRUE(joystick->Poll());
    EXPECT_NE(joystick->GetState().buttons[0], 0) << "no mapping installed: raw";
    joystick->SetMappingFunction(&SwapButtonsZeroAndOne);
    ASSERT_TRUE(joystick->Poll());
    EXPECT_EQ(joystick->GetState().buttons[0], 0);
    EXPECT_NE(joystick->GetState().buttons[1], 0);
    EXPECT_EQ(joystick->GetState().x, 55);

    host::pad::DeviceFaults faults;
    faults.failPoll = true;
    env.backend.SetDeviceFaults(info.instance, faults);
    EXPECT_FALSE(joystick->Poll());
    env.backend.SetDeviceFaults(info.instance, host::pad::DeviceFaults{});
    EXPECT_TRUE(joystick->Poll()) << "the controller stays open and recovers";

    CSafeResource::Release(joystick);
    system->Release();
}

}  // namespace
