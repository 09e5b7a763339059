#include "qmx/io/hw_input_manager.h"

#include <chrono>
#include <new>

#include "host/pad/backend.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/thread_object.h"
#include "qmx/io/hw_pad.h"
#include "qmx/io/key_bindings.h"

namespace qmx::io {

CHWInputManager::CHWInputManager(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator) {}

CHWInputManager* CHWInputManager::Create(const S_HW_INPUT_MANAGER_PARAM* param)
{
    if (param == nullptr || param->allocator == nullptr || param->engineContext == nullptr)
        return nullptr;
    void* memory = param->allocator->AllocateAligned(sizeof(CHWInputManager),
                                                     alignof(CHWInputManager), &qmgl::kDefaultTag);
    if (memory == nullptr)
        return nullptr;
    auto* manager = new (memory) CHWInputManager(param->allocator);

    if (param->padCount > kMaxHWPads) {
        manager->Destroy();
        return nullptr;
    }
    qmgl::S_INPUT_DEVICE_PARAM devices;
    if (param->deviceParam != nullptr)
        devices = *param->deviceParam;
    if (param->openHostDevices) {
        manager->m_deviceSystem = host::pad::CreateDeviceSystem();
        devices.deviceSystem = manager->m_deviceSystem;
    }
    if (param->padCount != 0) {
        manager->m_pads = static_cast<CHWPad**>(param->allocator->AllocateCleared(
            sizeof(CHWPad*) * param->padCount, &qmgl::kDefaultTag));
        if (manager->m_pads == nullptr) {
            manager->Destroy();
            return nullptr;
        }
        manager->m_padCount = param->padCount;
        for (uint32_t i = 0; i < param->padCount; ++i) {
            S_HW_PAD_PARAM padParam;
            padParam.allocator = param->allocator;
            padParam.engineContext = param->engineContext;
            padParam.index = i;
            padParam.deviceParam =
                param->deviceParam != nullptr || param->openHostDevices ? &devices : nullptr;
            manager->m_pads[i] = CHWPad::Create(padParam);
            if (manager->m_pads[i] == nullptr) {
                manager->Destroy();
                return nullptr;
            }
        }
    }

    manager->m_pollPeriodMs = param->pollPeriodMs;
    if (!param->noInputThread) {
        qmgl::CThreadObject* thread = param->engineContext->CreateThread(
            &UpdateThreadProcess, manager, kInputThreadStackSize, param->threadPriorityIndex,
            param->threadReserved, kInputThreadName);
        if (thread == nullptr) {
            manager->Destroy();
            return nullptr;
        }
        // Stored before the thread may run: its loop lasts while this is set.
        manager->m_thread.store(thread, std::memory_order_release);
        thread->Start();
    }
    manager->SetReferenceCount(1);
    return manager;
}

uint32_t CHWInputManager::UpdateThreadProcess(qmgl::CThreadObject* /*thread*/, void* argument)
{
    auto* manager = static_cast<CHWInputManager*>(argument);
    const std::chrono::milliseconds period(manager->m_pollPeriodMs);
    while (manager->m_thread.load(std::memory_order_acquire) != nullptr) {
        manager->PollOnce();
        std::unique_lock<std::mutex> lock(manager->m_waitMutex);
        if (manager->m_waitCondition.wait_for(lock, period,
                                              [manager] { return manager->m_stopping; }))
            break;
    }
    return 0;
}

void CHWInputManager::PollOnce()
{
    for (uint32_t i = 0; i < m_padCount; ++i) {
        if (m_pads[i] != nullptr)
            m_pads[i]->Poll();
    }
}

CHWPad* CHWInputManager::GetPad(uint32_t index) const
{
    return index < m_padCount ? m_pads[index] : nullptr;
}

bool CHWInputManager::IsControllerConnected(uint32_t index) const
{
    const CHWPad* pad = GetPad(index);
    return pad != nullptr && pad->IsControllerConnected();
}

int32_t CHWInputManager::GetPressedCode(uint32_t index) const
{
    const CHWPad* pad = GetPad(index);
    return pad != nullptr ? pad->GetPressedCode() : -1;
}

int32_t CHWInputManager::FindBindingSlot(uint32_t index, int32_t code) const
{
    if (GetPad(index) == nullptr)
        return -1;
    for (int32_t slot = 0; slot < kBindingSlotCount; ++slot) {
        if (GetKeyBinding(slot) == code)
            return slot;
    }
    for (int32_t slot = 0; slot < kBindingSlotCount; ++slot) {
        if (GetMouseBinding(slot) == code)
            return slot;
    }
    return -1;
}

void CHWInputManager::SetBinding(uint32_t index, int32_t slot, int32_t code)
{
    // Slots are checked as well as codes: a slot outside the tables is ignored.
    if (GetPad(index) == nullptr || slot < 0 || slot >= kBindingSlotCount ||
        static_cast<uint32_t>(code) > static_cast<uint32_t>(kHighestBindingCode))
        return;
    if (code < kKeyRowCount) {
        SetKeyBinding(slot, code);
        SetMouseBinding(slot, kNoBinding);
    } else {
        SetMouseBinding(slot, code);
        SetKeyBinding(slot, kNoBinding);
    }
}

void CHWInputManager::ReleasePads()
{
    if (m_pads == nullptr)
        return;
    for (uint32_t i = 0; i < m_padCount; ++i) {
        if (m_pads[i] != nullptr)
            m_pads[i]->ReleaseReference();
    }
    m_allocator->Free(m_pads);
    m_pads = nullptr;
    m_padCount = 0;
}

void CHWInputManager::Destroy()
{
    // The loop ends after at most one more poll: the wait between polls is
    // woken here rather than waited out.
    if (qmgl::CThreadObject* thread = m_thread.exchange(nullptr, std::memory_order_acq_rel)) {
        {
            std::lock_guard<std::mutex> lock(m_waitMutex);
            m_stopping = true;
        }
        m_waitCondition.notify_all();
        qmgl::CThreadObject::Join(thread);
        qmgl::CSafeResource::Release(thread);
    }
    ReleasePads();
    if (m_deviceSystem != nullptr)
        m_deviceSystem->Release();
    m_deviceSystem = nullptr;
    qmgl::IMemoryAllocator* allocator = m_allocator;
    this->~CHWInputManager();
    allocator->Free(this);
}

}  // namespace qmx::io
