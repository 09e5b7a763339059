#include "qmx/io/hw_input_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "host/pad/key_codes.h"
#include "qmgl/core/thread_object.h"
#include "qmx/io/hw_pad.h"
#include "qmx/io/key_bindings.h"
#include "support/input/pad_rig.h"

namespace {

using qmx::io::CHWInputManager;
using qmx::io::S_HW_INPUT_MANAGER_PARAM;
using testsupport::InputEnvironment;
using testsupport::PadRig;

S_HW_INPUT_MANAGER_PARAM ThreadedParam(InputEnvironment& env, uint32_t padCount,
                                       const qmgl::S_INPUT_DEVICE_PARAM* deviceParam)
{
    S_HW_INPUT_MANAGER_PARAM param;
    param.allocator = &env.arena;
    param.engineContext = env.context;
    param.padCount = padCount;
    param.pollPeriodMs = 1;
    param.threadPriorityIndex = 3;
    param.deviceParam = deviceParam;
    return param;
}

TEST(HWInputManager, CreationChecksItsRecord)
{
    InputEnvironment env;
    const qmgl::S_INPUT_DEVICE_PARAM devices{env.window, nullptr, qmgl::kInputCooperativeFlags};

    S_HW_INPUT_MANAGER_PARAM param = ThreadedParam(env, 5, &devices);
    EXPECT_EQ(CHWInputManager::Create(&param), nullptr) << "at most four pads";
    EXPECT_EQ(env.arena.GetAllocationCount(), 0) << "a failed creation frees what it made";
    param.padCount = 1;
    param.allocator = nullptr;
    EXPECT_EQ(CHWInputManager::Create(&param), nullptr);
    param.allocator = &env.arena;
    param.engineContext = nullptr;
    EXPECT_EQ(CHWInputManager::Create(&param), nullptr);
    EXPECT_EQ(CHWInputManager::Create(nullptr), nullptr);

    // No pads is fine: the thread still runs.
    param = ThreadedParam(env, 0, &devices);
    CHWInputManager* manager = CHWInputManager::Create(&param);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetPadCount(), 0u);
    EXPECT_EQ(manager->GetPad(0), nullptr);
    ASSERT_NE(manager->GetThread(), nullptr);
    EXPECT_EQ(std::string(manager->GetThread()->GetName()), "::UpdateThreadProcess");
    EXPECT_EQ(manager->GetThread()->GetPriorityIndex(), 3);
    manager->ReleaseReference();
    EXPECT_EQ(env.arena.GetAllocationCount(), 0);
}

TEST(HWInputManager, InputThreadDeliversRecords)
{
    InputEnvironment env;
    host::pad::GamepadState pressed;
    pressed.buttons = host::pad::kGamepadStart;
    env.backend.ConnectGamepad(0, pressed);
    host::pad::IDeviceSystem* system = env.backend.CreateDeviceSystem();
    const qmgl::S_INPUT_DEVICE_PARAM devices{env.window, system, qmgl::kInputCooperativeFlags};
    S_HW_INPUT_MANAGER_PARAM param = ThreadedParam(env, 2, &devices);
    CHWInputManager* manager = CHWInputManager::Create(&param);
    ASSERT_NE(manager, nullptr);

    // The thread's first records come through the queue.
    qmx::io::S_HW_PAD_RECORD record{};
    // Until the thread's first record: however slow a busy machine makes
    // the thread, it comes (a thread that never polls hangs the test).
    while (!manager->GetPad(0)->DequeueRecord(&record))
        std::this_thread::yield();
    EXPECT_EQ(record.buttons, qmx::io::kPadButtonStart);
    EXPECT_TRUE(manager->IsControllerConnected(0));
    EXPECT_FALSE(manager->IsControllerConnected(1)) << "one gamepad, two pads";

    manager->ReleaseReference();
    system->Release();
}

TEST(HWInputManager, ReleaseWakesTheThreadInItsPollWait)
{
    // An hour between polls: once the first record is out, the thread sits
    // in its wait, and the release returns only if the stop wakes it (a
    // stop that waited out the period would hang the test).
    InputEnvironment env;
    env.backend.ConnectGamepad(0, host::pad::GamepadState{});
    host::pad::IDeviceSystem* system = env.backend.CreateDeviceSystem();
    const qmgl::S_INPUT_DEVICE_PARAM devices{env.window, system, qmgl::kInputCooperativeFlags};
    S_HW_INPUT_MANAGER_PARAM param = ThreadedParam(env, 1, &devices);
    param.pollPeriodMs = 3600 * 1000;
    CHWInputManager* manager = CHWInputManager::Create(&param);
    ASSERT_NE(manager, nullptr);

    qmx::io::S_HW_PAD_RECORD record{};
    // Until the thread's first record: however slow a busy machine makes
    // the thread, it comes (a thread that never polls hangs the test).
    while (!manager->GetPad(0)->DequeueRecord(&record))
        std::this_thread::yield();

    manager->ReleaseReference();
    EXPECT_EQ(env.arena.GetAllocationCount(), 0) << "thread joined, manager freed";
    system->Release();
}

TEST(HWInputManager, BindingsGoToOneTableAndClearTheOther)
{
    InputEnvironment env;
    PadRig rig(env);
    CHWInputManager* manager = rig.manager;
    for (int32_t slot = 0; slot < qmx::io::kBindingSlotCount; ++slot) {
        EXPECT_EQ(qmx::io::GetKeyBinding(slot), -1) << "a new pad clears every binding";
        EXPECT_EQ(qmx::io::GetMouseBinding(slot), -1);
    }

    manager->SetBinding(0, 3, 29);
    EXPECT_EQ(qmx::io::GetKeyBinding(3), 29);
    manager->SetBinding(0, 3, 100);
    EXPECT_EQ(qmx::io::GetMouseBinding(3), 100);
    EXPECT_EQ(qmx::io::GetKeyBinding(3), -1) << "the mouse code replaces the key";
    manager->SetBinding(0, 3, 98);
    EXPECT_EQ(qmx::io::GetKeyBinding(3), 98);
    EXPECT_EQ(qmx::io::GetMouseBinding(3), -1);
    manager->SetBinding(0, 4, 99);
    EXPECT_EQ(qmx::io::GetMouseBinding(4), 99) << "99 is taken into the mouse table";

    struct Ignored {
        uint32_t pad;
        int32_t slot;
        int32_t code;
    };
    const Ignored ignored[] = {{0, 5, -1}, {0, 5, 103}, {1, 5, 10}, {0, 24, 10}, {0, -1, 10}};
    for (const Ignored& c : ignored) {
        manager->SetBinding(c.pad, c.slot, c.code);
        EXPECT_EQ(qmx::io::GetKeyBinding(5), -1) << c.pad << "/" << c.slot << "/" << c.code;
        EXPECT_EQ(qmx::io::GetMouseBinding(5), -1);
    }

    EXPECT_EQ(manager->FindBindingSlot(0, 98), 3);
    EXPECT_EQ(manager->FindBindingSlot(0, 99), 4);
    EXPECT_EQ(manager->FindBindingSlot(0, 50), -1);
    EXPECT_EQ(manager->FindBindingSlot(1, 98), -1) << "no such pad";
}

TEST(HWInputManager, PressedCodePrefersKeysOverMouseButtons)
{
    InputEnvironment env;
    const host::pad::DeviceInfo mouseInfo = host::pad::MakeMouseInfo(1);
    env.backend.AttachDevice(mouseInfo);
    PadRig rig(env);
    CHWInputManager* manager = rig.manager;
    EXPECT_EQ(manager->GetPressedCode(0), -1);

    env.backend.SetMouseButton(mouseInfo.instance, 2, true);
    manager->PollOnce();
    EXPECT_EQ(manager->GetPressedCode(0), 102);
    env.backend.SetKey(host::pad::kKeyRightAlt, true);  // row 98
    env.backend.SetKey(host::pad::kKeyI, true);         // row 29
    manager->PollOnce();
    EXPECT_EQ(manager->GetPressedCode(0), 29) << "the lowest row held";
    EXPECT_EQ(manager->GetPressedCode(1), -1);
}

// A manager that opens the host devices itself holds one device system for
// its pads' life and gives it back with them.
TEST(HWInputManager, OpenedHostDevicesLiveAsLongAsTheManager)
{
    InputEnvironment env;
    qmgl::S_INPUT_DEVICE_PARAM devices;
    devices.window = env.window;
    devices.cooperativeFlags = qmgl::kInputCooperativeFlags;
    S_HW_INPUT_MANAGER_PARAM param = ThreadedParam(env, 1, &devices);
    param.noInputThread = true;
    param.openHostDevices = true;
    CHWInputManager* manager = CHWInputManager::Create(&param);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(env.backend.GetLiveDeviceSystemCount(), 1);
    env.backend.SetKey(host::pad::kKeyI, true);  // row 29
    manager->PollOnce();
    EXPECT_EQ(manager->GetPressedCode(0), 29) << "the keyboard came from the opened system";
    manager->ReleaseReference();
    EXPECT_EQ(env.backend.GetLiveDeviceSystemCount(), 0);
}

}  // namespace
