// QmslWorkerThread: one thread that runs one job at a time for its callers,
// who block until their job has run. Without a thread, a job runs on the
// caller's thread.
//
// Thread rules: Start, Stop and Run may be called from any thread; the
// worker lock serialises them (it is recursive). A job must not call Run on
// its own worker.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/core/native_critical_section.h"
#include "qmgl/core/native_event.h"

namespace host::os {
struct NativeThread;
}

namespace qmsl {

using QmslJob = void (*)(void* argument);

class QmslWorkerThread {
public:
    QmslWorkerThread();
    ~QmslWorkerThread();
    QmslWorkerThread(const QmslWorkerThread&) = delete;
    QmslWorkerThread& operator=(const QmslWorkerThread&) = delete;

    // False when a thread already exists or none can be started.
    bool Start();
    void Stop();
    // Runs job(argument) on the worker and waits for it.
    void Run(QmslJob job, void* argument);
    bool HasThread() const { return m_thread != nullptr; }

    qmgl::NativeCriticalSection& Lock() { return m_lock; }

    // Worker threads running in the process (tests check nothing is left).
    static uint32_t LiveThreadCount();

private:
    static uint32_t ThreadMain(void* argument);

    qmgl::NativeCriticalSection m_lock;
    host::os::NativeThread* m_thread = nullptr;
    qmgl::NativeEvent m_go{false, false};   // auto-reset: a job (or quit) is ready
    qmgl::NativeEvent m_idle{true, false};  // manual-reset: no job runs
    // Read by the worker after the go event, written before it.
    std::atomic<int32_t> m_quit{0};
    QmslJob m_job = nullptr;
    void* m_argument = nullptr;
};

}  // namespace qmsl
