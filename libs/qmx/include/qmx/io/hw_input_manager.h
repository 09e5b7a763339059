// qmx::io::CHWInputManager: the input devices of up to four local players,
// one hardware pad each, and the input thread ("::UpdateThreadProcess") that
// polls every pad at a fixed period and queues one record per pad and poll.
//
// Thread rules: Create and the last release run on the owning thread while
// nothing else uses the manager. The update thread calls the queries and
// the binding calls; the input thread polls. Created with `noInputThread`,
// the manager starts no thread and the owner drives PollOnce itself (tests).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "qmgl/core/input/input_device_param.h"
#include "qmgl/core/resource.h"

namespace qmgl {
class CEngineContext;
class CThreadObject;
class IMemoryAllocator;
}

namespace host::pad {
class IDeviceSystem;
}

namespace qmx::io {

class CHWPad;

// The input thread's stack.
constexpr uint32_t kInputThreadStackSize = 0x8000;
// The input thread's name.
inline constexpr const char kInputThreadName[] = "::UpdateThreadProcess";

struct S_HW_INPUT_MANAGER_PARAM {
    qmgl::IMemoryAllocator* allocator = nullptr;
    qmgl::CEngineContext* engineContext = nullptr;
    uint32_t padCount = 0;           // 0-4
    uint32_t pollPeriodMs = 16;
    int32_t threadPriorityIndex = 3;
    uint32_t threadReserved = 0;     // passed on to thread creation
    const qmgl::S_INPUT_DEVICE_PARAM* deviceParam = nullptr;
    // No input thread: the owner calls PollOnce.
    bool noInputThread = false;
    // The manager opens the host's pad device system for its pads (the
    // deviceParam's system is then ignored) and releases it after them, so
    // that its owner never reaches the host layer itself.
    bool openHostDevices = false;
};

class CHWInputManagerBase {
public:
    virtual ~CHWInputManagerBase() = default;

protected:
    uint32_t m_padCount = 0;
    CHWPad** m_pads = nullptr;
};

class CHWInputManager final : public CHWInputManagerBase, public qmgl::CResource {
public:
    // The manager holding one reference, its pads created and its thread
    // running; null on any failure (more than 4 pads among them).
    static CHWInputManager* Create(const S_HW_INPUT_MANAGER_PARAM* param);

    // One poll of every pad in index order: the input thread's step.
    void PollOnce();

    uint32_t GetPadCount() const { return m_padCount; }
    // Null when `index` is not below the pad count.
    CHWPad* GetPad(uint32_t index) const;
    bool IsControllerConnected(uint32_t index) const;
    // The pad's pressed key row or mouse code, else -1.
    int32_t GetPressedCode(uint32_t index) const;
    // The first slot bound to `code` (keys first, then mouse), else -1.
    int32_t FindBindingSlot(uint32_t index, int32_t code) const;
    // Codes 0-98 bind a key and 99-102 a mouse code, clearing the slot's
    // other entry; other codes, slots outside 0-23 and missing pads are ignored.
    void SetBinding(uint32_t index, int32_t slot, int32_t code);

    // The input thread, or null.
    qmgl::CThreadObject* GetThread() const { return m_thread.load(std::memory_order_acquire); }
    uint32_t GetPollPeriod() const { return m_pollPeriodMs; }

    // Stops the thread, releases the pads and frees the manager.
    void Destroy() override;

private:
    explicit CHWInputManager(qmgl::IMemoryAllocator* allocator);
    ~CHWInputManager() override = default;

    static uint32_t UpdateThreadProcess(qmgl::CThreadObject* thread, void* argument);
    void ReleasePads();

    qmgl::IMemoryAllocator* m_allocator;
    // Owner -> input thread: cleared to make the thread leave its loop.
    std::atomic<qmgl::CThreadObject*> m_thread{nullptr};
    // The thread's wait between polls: Destroy sets m_stopping under the
    // mutex and wakes it, so a stop never waits out a poll period.
    std::mutex m_waitMutex;
    std::condition_variable m_waitCondition;
    bool m_stopping = false;
    uint32_t m_pollPeriodMs = 0;
    // Opened with openHostDevices; released after the pads.
    host::pad::IDeviceSystem* m_deviceSystem = nullptr;
};

}  // namespace qmx::io
