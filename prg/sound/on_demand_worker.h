// Sound::OnDemandWorker: a thread that runs one callback each time it is
// kicked and reports when the run is over, so that a caller can hand a job
// to it and later wait for the job's end.
//
// Thread rules: the owner calls Init, Start, Kick, WaitIdle and Stop from
// one thread; the callback runs on the worker thread. Idle is read and
// written under the worker's lock. A kick during a run asks for one more
// run, and the worker is idle only once no kick is left unserved.
#pragma once
#include <atomic>
#include <cstdint>

namespace qmgl {
class CCriticalSectionObject;
class CThreadObject;
class NativeEvent;
}  // namespace qmgl

namespace Sound {

class OnDemandWorker {
public:
    using Callback = void (*)(OnDemandWorker* worker, void* userData);

    OnDemandWorker() { Init(); }
    ~OnDemandWorker() { Stop(); }
    OnDemandWorker(const OnDemandWorker&) = delete;
    OnDemandWorker& operator=(const OnDemandWorker&) = delete;

    void Init();
    // Starts the thread of the engine context (its stack size, priority
    // index 0-6, flags and name); the first run waits for the first Kick.
    // False when the thread or the lock cannot be made.
    bool Start(Callback callback, void* userData, const char* name, uint32_t flags,
               int32_t priorityIndex, uint32_t stackSize);
    void Kick();
    bool IsIdle();
    void SetIdle(bool idle);
    // Blocks until the worker is idle.
    void WaitIdle();
    // Waits for idle, ends the thread and releases thread and lock.
    void Stop();
    bool IsStopRequested() const { return m_stopRequested.load(std::memory_order_acquire); }
    void SetStopRequested(bool value) { m_stopRequested.store(value, std::memory_order_release); }

private:
    static uint32_t ThreadMain(qmgl::CThreadObject* thread, void* argument);

    qmgl::CThreadObject* m_thread = nullptr;
    qmgl::CCriticalSectionObject* m_lock = nullptr;
    Callback m_callback = nullptr;
    // Guarded by m_lock: no run pending or running; a kick not yet taken up.
    bool m_idle = true;
    bool m_kickPending = false;
    // Written by the owner, read by the worker after its wake.
    std::atomic<bool> m_stopRequested{false};
    void* m_userData = nullptr;
    qmgl::NativeEvent* m_wake = nullptr;       // auto-reset: a kick or the stop
    qmgl::NativeEvent* m_idleEvent = nullptr;  // manual-reset: set while idle
};

}  // namespace Sound
