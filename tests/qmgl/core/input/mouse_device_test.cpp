#include "qmgl/core/input/mouse_device.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/input/input_environment.h"

namespace {

using qmgl::CMouseDevice;
using qmgl::CSafeResource;

TEST(MouseDevice, OpensOnlyMiceAndAtMostSixteen)
{
    testsupport::InputEnvironment env;
    env.backend.AttachDevice(host::pad::MakeMouseInfo(99, host::pad::DeviceType::kOtherPointer));
    for (uint32_t serial = 1; serial <= 17; ++serial)
        env.backend.AttachDevice(host::pad::MakeMouseInfo(serial));
    host::pad::IDeviceSystem* system = env.backend.CreateDeviceSystem();
    const qmgl::S_INPUT_DEVICE_PARAM params{env.window, system, qmgl::kInputCooperativeFlags};

    const qmgl::S_INPUT_DEVICE_PARAM noSystem{env.window, nullptr, qmgl::kInputCooperativeFlags};
    EXPECT_EQ(CMouseDevice::Open(&noSystem), nullptr) << "mice come only from a device system";

    std::vector<CMouseDevice*> open;
    for (int i = 0; i < 16; ++i) {
        CMouseDevice* mouse = CMouseDevice::Open(&params);
        ASSERT_NE(mouse, nullptr) << "mouse " << i;
        EXPECT_EQ(mouse->GetDeviceSlot(), i);
        open.push_back(mouse);
    }
    EXPECT_EQ(CMouseDevice::Open(&params), nullptr) << "a seventeenth cannot be opened";
    EXPECT_EQ(CMouseDevice::GetOpenCount(), 16u);
    for (CMouseDevice* mouse : open)
        CSafeResource::Release(mouse);
    EXPECT_EQ(CMouseDevice::GetOpenCount(), 0u);
    EXPECT_EQ(env.ContextAllocations(), 0);
    system->Release();
}

TEST(MouseDevice, ButtonStaysActiveWhileDownInEitherSample)
{
    testsupport::InputEnvironment env;
    const host::pad::DeviceInfo info = host::pad::MakeMouseInfo(1);
    env.backend.AttachDevice(info);
    host::pad::IDeviceSystem* system = env.backend.CreateDeviceSystem();
    const qmgl::S_INPUT_DEVICE_PARAM params{env.window, system, qmgl::kInputCooperativeFlags};
    CMouseDevice* mouse = CMouseDevice::Open(&params);
    ASSERT_NE(mouse, nullptr);

    EXPECT_FALSE(mouse->Poll()) << "an idle mouse with nothing new reads no sample";
    EXPECT_FALSE(mouse->IsButtonActive(0));

    env.backend.SetMouseButton(info.instance, 0, true);
    EXPECT_TRUE(mouse->Poll());
    EXPECT_TRUE(mouse->IsButtonActive(0));
    EXPECT_FALSE(mouse->IsButtonActive(1));
    EXPECT_TRUE(mouse->Poll()) << "a held button is news";
    EXPECT_TRUE(mouse->IsButtonActive(0));

    // Released: the previous sample still holds the press.
    env.backend.SetMouseButton(info.instance, 0, false);
    env.backend.MoveMouse(info.instance, 4, 0, 0);
    EXPECT_TRUE(mouse->Poll());
    EXPECT_TRUE(mouse->IsButtonActive(0)) << "still active on the poll after release";
    EXPECT_EQ(mouse->GetCurrentSample().state.x, 4);
    env.backend.MoveMouse(info.instance, 1, 0, 0);
    EXPECT_TRUE(mouse->Poll());
    EXPECT_FALSE(mouse->IsButtonActive(0));
    EXPECT_FALSE(mouse->IsButtonActive(3)) << "only three buttons are read";

    CSafeResource::Release(mouse);
    system->Release();
}

}  // namespace
