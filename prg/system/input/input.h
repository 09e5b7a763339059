// System::Input: the game's one entry to input. It owns the hardware input
// manager and one virtual pad per player, updates the virtual pads first in
// every frame, answers device questions and applies the keyboard key
// configuration of the option record. Actions, locks and stick queries are
// in input_actions.h.
//
// Game code asks about an action this way: take GetPad(0), test
// IsActionEnabled, take GetActionButton, and test that bit in the virtual
// pad's held, triggered, released or repeat mask.
//
// Thread rules: Initialize and Shutdown run while no frame update runs;
// everything else runs on the update thread.
#pragma once
#include <cstdint>

#include "host/os/foreground_window.h"

namespace qmgl {
class CEngineContext;
class IMemoryAllocator;
}

namespace qmx::io {
class CHWInputManager;
class CVirtualPad;
}

namespace System::Input {

// The stick dead zone of a new pad entry.
constexpr float kDefaultStickDeadZone = 0.3f;
// The input thread's period and priority index.
constexpr uint32_t kInputPollPeriodMs = 16;
constexpr int32_t kInputThreadPriorityIndex = 3;

struct PadEntry {
    qmx::io::CVirtualPad* pad;  // one reference held
    int32_t playerIndex;
    float deadZone;
    // Set by the player's aim record when it resets the aim and when it
    // restarts aim input; the pad's aim code clears them once read.
    uint8_t aimResetLatch = 0;
    uint8_t aimInputLatch = 0;
};

// Where the input lives: the arena its objects come from (the load-set
// arena in the game) and the window the devices report to.
struct DeviceSetup {
    qmgl::IMemoryAllocator* allocator = nullptr;
    host::os::WindowHandle mainWindow = nullptr;
    // No input thread: the owner polls through GetHardwareInputManager.
    bool noInputThread = false;
};

// Creates the devices and `padCount` virtual pads bound to hardware pads
// 0..padCount-1, replacing an earlier set. The pad count becomes the number
// of virtual pads made. False when no entry list could be made.
bool Initialize(uint32_t padCount, qmgl::CEngineContext* engineContext, const DeviceSetup& setup);
void Shutdown();
// Updates every virtual pad, in index order.
void Update();

PadEntry* GetPad(uint32_t index);
uint32_t GetPadCount();
qmx::io::CHWInputManager* GetHardwareInputManager();

// Forwarded to the hardware input manager; false, -1 and -1 without one.
bool IsControllerConnected(uint32_t index);
// A game pad is present: the layouts choose pad or keyboard texts by it.
inline bool IsPadConnected(int32_t index)
{
    return index >= 0 && IsControllerConnected(static_cast<uint32_t>(index));
}
// The hardware input manager's device `index` exists and has a device open;
// false without a manager or past the device count.
bool IsDeviceOpen(uint32_t index);
// A device sits in the hardware manager's slot (one of its two device
// interfaces is set); false without a manager.
inline bool HasInputDevice(uint32_t slot) { return IsDeviceOpen(slot); }
int32_t GetPressedKeyCode(uint32_t index);
int32_t FindKeyBindingSlot(uint32_t index, int32_t code);

// Binds every binding slot of the pad to the key the option record assigns
// to it (input_options.h). Does nothing without a hardware input manager
// or without an option source.
void ApplyKeyConfiguration(uint32_t padIndex);

// Key-configuration row to binding slot (toBinding) or back; -1 for a slot
// above 23.
int32_t MapKeyConfigSlot(uint32_t slot, bool toBinding);

}  // namespace System::Input
