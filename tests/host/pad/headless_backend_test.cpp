#include "host/pad/headless_backend.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/pad/key_codes.h"

namespace {

using namespace host::pad;

struct Offered {
    std::vector<DeviceInfo> devices;
};

bool Collect(const DeviceInfo& info, void* context)
{
    static_cast<Offered*>(context)->devices.push_back(info);
    return true;
}

IDevice* CreateReady(IDeviceSystem* system, const Guid& instance, DataFormat format)
{
    IDevice* device = nullptr;
    EXPECT_EQ(system->CreateDevice(instance, &device), host::pad::kOk);
    EXPECT_EQ(device->SetDataFormat(format), host::pad::kOk);
    EXPECT_EQ(device->Acquire(), host::pad::kOk);
    return device;
}

TEST(HeadlessBackend, DeviceReportsOnlyOnceSetUpAndAcquired)
{
    HeadlessBackend backend;
    const DeviceInfo info = MakeControllerInfo(1, 0x12345678);
    backend.AttachDevice(info);
    ControllerState raw;
    raw.x = -100;
    raw.buttons[3] = 0x80;
    backend.SetControllerInput(info.instance, raw);

    IDeviceSystem* system = backend.CreateDeviceSystem();
    ASSERT_NE(system, nullptr);
    IDevice* device = nullptr;
    ASSERT_EQ(system->CreateDevice(info.instance, &device), host::pad::kOk);
    ControllerState read;
    EXPECT_EQ(device->Acquire(), kErrorInvalidParameter) << "no data format yet";
    EXPECT_EQ(device->SetDataFormat(DataFormat::kMouse), kErrorInvalidParameter);
    ASSERT_EQ(device->SetDataFormat(DataFormat::kController), host::pad::kOk);
    EXPECT_EQ(device->Poll(), kErrorNotAcquired);
    ASSERT_EQ(device->Acquire(), host::pad::kOk);
    EXPECT_EQ(device->Poll(), host::pad::kOk);
    EXPECT_EQ(device->GetDeviceState(&read, 20), kErrorInvalidParameter) << "wrong size";
    ASSERT_EQ(device->GetDeviceState(&read, sizeof(read)), host::pad::kOk);
    EXPECT_EQ(read.x, -100);
    EXPECT_EQ(read.buttons[3], 0x80);

    // Gone is gone: attaching the same identity again gives a new device.
    backend.DetachDevice(info.instance);
    EXPECT_EQ(device->Poll(), kErrorInputLost);
    backend.AttachDevice(info);
    EXPECT_EQ(device->Acquire(), kErrorInputLost);
    IDevice* again = CreateReady(system, info.instance, DataFormat::kController);
    EXPECT_EQ(again->Poll(), host::pad::kOk);

    EXPECT_EQ(backend.GetLiveDeviceCount(), 2);
    again->Release();
    device->Release();
    system->Release();
    EXPECT_EQ(backend.GetLiveDeviceCount(), 0);
    EXPECT_EQ(backend.GetLiveDeviceSystemCount(), 0);
}

TEST(HeadlessBackend, EnumeratesByClassInAttachmentOrder)
{
    HeadlessBackend backend;
    backend.AttachDevice(MakeControllerInfo(7, 0x1));
    backend.AttachDevice(MakeMouseInfo(1));
    backend.AttachDevice(MakeControllerInfo(3, 0x2));
    IDeviceSystem* system = backend.CreateDeviceSystem();

    Offered controllers;
    Offered pointers;
    Offered keyboards;
    system->EnumDevices(DeviceClass::kGameController, &Collect, &controllers);
    system->EnumDevices(DeviceClass::kPointer, &Collect, &pointers);
    system->EnumDevices(DeviceClass::kKeyboard, &Collect, &keyboards);
    ASSERT_EQ(controllers.devices.size(), 2u);
    EXPECT_EQ(controllers.devices[0].instance.data1, 7u);
    EXPECT_EQ(controllers.devices[1].instance.data1, 3u);
    EXPECT_EQ(controllers.devices[1].product.data1, 0x2u);
    ASSERT_EQ(pointers.devices.size(), 1u);
    EXPECT_EQ(pointers.devices[0].type, DeviceType::kMouse);
    ASSERT_EQ(keyboards.devices.size(), 1u);
    EXPECT_EQ(keyboards.devices[0].instance, kSystemKeyboardGuid);

    backend.SetKeyboardAttached(false);
    keyboards.devices.clear();
    system->EnumDevices(DeviceClass::kKeyboard, &Collect, &keyboards);
    EXPECT_TRUE(keyboards.devices.empty());
    system->Release();
}

TEST(HeadlessBackend, MouseMovementIsReportedOnceAndKeysByScanCode)
{
    HeadlessBackend backend;
    const DeviceInfo mouseInfo = MakeMouseInfo(2);
    backend.AttachDevice(mouseInfo);
    IDeviceSystem* system = backend.CreateDeviceSystem();
    IDevice* mouse = CreateReady(system, mouseInfo.instance, DataFormat::kMouse);
    IDevice* keyboard = CreateReady(system, kSystemKeyboardGuid, DataFormat::kKeyboard);

    backend.MoveMouse(mouseInfo.instance, 5, -3, 0);
    backend.SetMouseButton(mouseInfo.instance, 1, true);
    MouseState sample;
    EXPECT_EQ(mouse->Poll(), kNoEffect) << "mice need no polling";
    ASSERT_EQ(mouse->GetDeviceState(&sample, sizeof(sample)), host::pad::kOk);
    EXPECT_EQ(sample.x, 5);
    EXPECT_EQ(sample.y, -3);
    EXPECT_EQ(sample.buttons[1], kKeyStateDown);
    ASSERT_EQ(mouse->GetDeviceState(&sample, sizeof(sample)), host::pad::kOk);
    EXPECT_EQ(sample.x, 0) << "movement is consumed by the read";
    EXPECT_EQ(sample.buttons[1], kKeyStateDown) << "buttons stay";

    backend.SetKey(kKeyW, true);
    uint8_t keys[kKeyboardStateSize];
    ASSERT_EQ(keyboard->GetDeviceState(keys, sizeof(keys)), host::pad::kOk);
    EXPECT_EQ(keys[kKeyW], kKeyStateDown);
    EXPECT_EQ(keys[kKeyS], 0);

    mouse->Release();
    keyboard->Release();
    system->Release();
}

TEST(HeadlessBackend, GamepadSlotsAnswerLikeUserSlots)
{
    HeadlessBackend backend;
    GamepadState state;
    EXPECT_EQ(backend.GetGamepadState(0, &state), kGamepadNotConnected);
    EXPECT_EQ(backend.GetGamepadState(4, &state), kGamepadBadArguments);
    EXPECT_EQ(backend.SetGamepadVibration(0, 1, 2), kGamepadNotConnected);

    GamepadState input;
    input.buttons = kGamepadA;
    input.thumbLeftX = 1234;
    backend.ConnectGamepad(2, input);
    ASSERT_EQ(backend.GetGamepadState(2, &state), kGamepadSuccess);
    EXPECT_EQ(state.buttons, kGamepadA);
    EXPECT_EQ(state.thumbLeftX, 1234);

    EXPECT_EQ(backend.SetGamepadVibration(2, 65535, 100), kGamepadSuccess);
    uint16_t left = 0;
    uint16_t right = 0;
    uint32_t count = 0;
    backend.GetGamepadMotors(2, &left, &right, &count);
    EXPECT_EQ(left, 65535);
    EXPECT_EQ(right, 100);
    EXPECT_EQ(count, 1u);

    backend.DisconnectGamepad(2);
    EXPECT_EQ(backend.GetGamepadState(2, &state), kGamepadNotConnected);
}

TEST(HeadlessBackend, InstalledBackendServesTheFreeCalls)
{
    HeadlessBackend backend;
    IBackend* previous = SetBackend(&backend);
    backend.ConnectGamepad(0);
    GamepadState state;
    EXPECT_EQ(GetGamepadState(0, &state), kGamepadSuccess);
    EXPECT_EQ(SetBackend(previous), &backend);
    EXPECT_NE(GetBackend(), &backend);
    EXPECT_EQ(GetGamepadState(0, &state), kGamepadNotConnected) << "the default has nothing attached";
}

}  // namespace
