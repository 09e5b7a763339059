#include "system/input/input.h"

#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/input/input_device_param.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/io/hw_input_manager.h"
#include "qmx/io/hw_pad.h"
#include "qmx/io/key_bindings.h"
#include "qmx/io/virtual_pad.h"
#include "system/input/input_options.h"

namespace System::Input {
namespace {

// Update thread only.
struct InputState {
    PadEntry* entries = nullptr;
    qmgl::IMemoryAllocator* entryAllocator = nullptr;
    uint32_t padCount = 0;
    // One reference held; it owns the pads' device system.
    qmx::io::CHWInputManager* manager = nullptr;
};

InputState g_input;

// Key-configuration row -> binding slot.
constexpr int32_t kBindingSlotOfRow[qmx::io::kBindingSlotCount] = {
    1, 2, 0, 3, 4, 5, 7, 8, 11, 10, 16, 17, 19, 18, 6, 20, 21, 23, 22, 9, 14, 15, 12, 13};

// Hook 0: moves every waiting record of the hardware pad into the lists.
void DrainRecords(void* /*context*/, void* source, qmx::io::CPadStateList* states,
                  qmx::io::CPadAuxAList* auxA, qmx::io::CPadAuxBList* auxB)
{
    auto* pad = static_cast<qmx::io::CHWPad*>(source);
    qmx::io::S_HW_PAD_RECORD record;
    while (pad->DequeueRecord(&record)) {
        qmx::io::S_PAD_STATE state{};
        qmx::io::S_PAD_AUX_A recordA{};
        qmx::io::S_PAD_AUX_B recordB{};
        qmx::io::ConvertPadRecord(record, &state, &recordA, &recordB);
        states->Push(state);
        auxA->Push(recordA);
        auxB->Push(recordB);
    }
}

void SetPadVibrationPattern(void* /*context*/, void* source, uint32_t pattern)
{
    static_cast<qmx::io::CHWPad*>(source)->SetVibrationPattern(pattern);
}

void StopPadVibration(void* /*context*/, void* source)
{
    static_cast<qmx::io::CHWPad*>(source)->StopVibration();
}

void BindToHardwarePad(qmx::io::CVirtualPad* pad, uint32_t index)
{
    qmx::io::CHWPad* source = g_input.manager != nullptr ? g_input.manager->GetPad(index) : nullptr;
    pad->SetSource(source);
    pad->SetFetchHook(&DrainRecords, nullptr);
    pad->SetVibrationPatternHook(&SetPadVibrationPattern, nullptr);
    pad->SetStopVibrationHook(&StopPadVibration, nullptr);
}

void ReleaseEntries()
{
    for (uint32_t i = 0; i < g_input.padCount; ++i) {
        if (g_input.entries[i].pad != nullptr)
            g_input.entries[i].pad->ReleaseReference();
    }
    if (g_input.entries != nullptr)
        g_input.entryAllocator->Free(g_input.entries);
    g_input.entries = nullptr;
    g_input.entryAllocator = nullptr;
    g_input.padCount = 0;
}

void ReleaseManager()
{
    if (g_input.manager != nullptr)
        g_input.manager->ReleaseReference();
    g_input.manager = nullptr;
}

}  // namespace

bool Initialize(uint32_t padCount, qmgl::CEngineContext* engineContext, const DeviceSetup& setup)
{
    // The earlier virtual pads are bound to the earlier manager's pads: they
    // go first, then the manager (with its device system).
    ReleaseEntries();
    ReleaseManager();

    qmgl::S_INPUT_DEVICE_PARAM deviceParam;
    deviceParam.window = setup.mainWindow;
    deviceParam.cooperativeFlags = qmgl::kInputCooperativeFlags;

    qmx::io::S_HW_INPUT_MANAGER_PARAM managerParam;
    managerParam.allocator = setup.allocator;
    managerParam.engineContext = engineContext;
    managerParam.padCount = padCount;
    managerParam.pollPeriodMs = kInputPollPeriodMs;
    managerParam.threadPriorityIndex = kInputThreadPriorityIndex;
    managerParam.threadReserved = 0;
    managerParam.deviceParam = &deviceParam;
    managerParam.noInputThread = setup.noInputThread;
    managerParam.openHostDevices = true;
    g_input.manager = qmx::io::CHWInputManager::Create(&managerParam);

    if (setup.allocator == nullptr || padCount == 0)
        return false;
    g_input.entries = static_cast<PadEntry*>(
        setup.allocator->AllocateCleared(sizeof(PadEntry) * padCount, &qmgl::kDefaultTag));
    if (g_input.entries == nullptr)
        return false;
    g_input.entryAllocator = setup.allocator;
    for (uint32_t i = 0; i < padCount; ++i) {
        qmx::io::CVirtualPad* pad = qmx::io::CVirtualPad::Create(setup.allocator);
        if (pad == nullptr)
            break;
        BindToHardwarePad(pad, i);
        g_input.entries[i] = PadEntry{pad, static_cast<int32_t>(i), kDefaultStickDeadZone, 0, 0};
        g_input.padCount = i + 1;
    }
    return true;
}

void Shutdown()
{
    ReleaseEntries();
    ReleaseManager();
}

void Update()
{
    for (uint32_t i = 0; i < g_input.padCount; ++i)
        g_input.entries[i].pad->Update();
}

PadEntry* GetPad(uint32_t index)
{
    return index < g_input.padCount ? &g_input.entries[index] : nullptr;
}

uint32_t GetPadCount()
{
    return g_input.padCount;
}

qmx::io::CHWInputManager* GetHardwareInputManager()
{
    return g_input.manager;
}

bool IsControllerConnected(uint32_t index)
{
    return g_input.manager != nullptr && g_input.manager->IsControllerConnected(index);
}

bool IsDeviceOpen(uint32_t index)
{
    if (g_input.manager == nullptr)
        return false;
    const qmx::io::CHWPad* pad = g_input.manager->GetPad(index);
    return pad != nullptr && pad->HasOpenDevice();
}

int32_t GetPressedKeyCode(uint32_t index)
{
    return g_input.manager != nullptr ? g_input.manager->GetPressedCode(index) : -1;
}

int32_t FindKeyBindingSlot(uint32_t index, int32_t code)
{
    return g_input.manager != nullptr ? g_input.manager->FindBindingSlot(index, code) : -1;
}

void ApplyKeyConfiguration(uint32_t padIndex)
{
    const auto keyAssignment = GetInputOptionSource().keyAssignment;
    if (g_input.manager == nullptr || keyAssignment == nullptr)
        return;
    for (int32_t slot = 0; slot < qmx::io::kBindingSlotCount; ++slot) {
        const int32_t row = MapKeyConfigSlot(static_cast<uint32_t>(slot), false);
        g_input.manager->SetBinding(padIndex, slot, keyAssignment(row));
    }
}

int32_t MapKeyConfigSlot(uint32_t slot, bool toBinding)
{
    if (slot >= static_cast<uint32_t>(qmx::io::kBindingSlotCount))
        return -1;
    if (toBinding)
        return kBindingSlotOfRow[slot];
    for (int32_t row = 0; row < qmx::io::kBindingSlotCount; ++row) {
        if (kBindingSlotOfRow[row] == static_cast<int32_t>(slot))
            return row;
    }
    return -1;
}

}  // namespace System::Input
