// Engine thread and critical-section objects. Both are reference-counted
// thread-safe resources made by the engine context from its allocator, so a
// thread can outlive the code that started it and a lock can be shared.
//
// A thread is created held at its start event: it runs its procedure only
// after the creator signals the event (Start). Start gives the thread a
// reference of its own, which it drops when its procedure returns, so the
// creator may release its reference at any time. A thread released without
// ever being started runs nothing: the last release wakes it with nothing to
// do, waits for it to leave and frees the object. Join may be called by any
// thread holding a reference to a started thread.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/core/native_critical_section.h"
#include "qmgl/core/resource.h"

namespace host::os {
struct NativeThread;
}

namespace qmgl {

class CEngineContext;
class NativeEvent;

using ThreadProcedure = uint32_t (*)(class CThreadObject* thread, void* argument);

// Priority indices: idle, lowest, below normal, normal, above normal,
// highest, time critical.
constexpr int32_t kThreadPriorityCount = 7;
// The Windows-style priority each index stands for.
extern const int32_t kThreadPriorities[kThreadPriorityCount];

// The exit code reported when a thread's code cannot be read.
constexpr uint32_t kStillActiveExitCode = 259;

class CCriticalSectionObject final : public CSafeResource {
public:
    NativeCriticalSection& Section() { return m_section; }
    void Enter() { m_section.Enter(); }
    void Leave() { m_section.Leave(); }

    void Destroy() override;

private:
    friend class CEngineContext;
    CCriticalSectionObject() = default;
    ~CCriticalSectionObject() override = default;

    NativeCriticalSection m_section;
};

class CThreadObject final : public CSafeResource {
public:
    // Lets the thread run its procedure. The caller holds a reference; a
    // second Start changes nothing.
    void Start();

    // Waits without limit for the thread to end; its exit code, or 259 when
    // that cannot be read.
    static uint32_t Join(CThreadObject* thread);

    uint64_t GetThreadId() const { return m_threadId; }
    bool IsNamed() const { return m_named != 0; }
    // The full name (the OS may hold a shortened one); "" when unnamed.
    const char* GetName() const;
    int32_t GetPriorityIndex() const { return m_priorityIndex; }

    void Destroy() override;

private:
    friend class CEngineContext;
    CThreadObject() = default;
    ~CThreadObject() override = default;

    static uint32_t ThreadEntry(void* object);

    uint64_t m_threadId = 0;
    host::os::NativeThread* m_thread = nullptr;
    NativeEvent* m_startEvent = nullptr;
    int32_t m_named = 0;
    int32_t m_priorityIndex = 0;
    void* m_argument = nullptr;
    ThreadProcedure m_procedure = nullptr;
    // Set once by Start (before the start event); read by the last release.
    std::atomic<bool> m_started{false};
    // Set by the last release of a never-started thread before it wakes the
    // thread, which then returns without running the procedure.
    std::atomic<bool> m_abandoned{false};
    // The name follows the object in the same allocation.
};

}  // namespace qmgl
