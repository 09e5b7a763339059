#include "qmsl/engine/worker_thread.h"

#include "host/os/thread.h"

namespace qmsl {
namespace {

// The worker's stack as planned; the host raises it for the sanitizers.
constexpr size_t kWorkerStackSize = 64 * 1024;

std::atomic<uint32_t> g_liveWorkers{0};

}  // namespace

QmslWorkerThread::QmslWorkerThread() = default;

QmslWorkerThread::~QmslWorkerThread()
{
    Stop();
}

uint32_t QmslWorkerThread::LiveThreadCount()
{
    return g_liveWorkers.load(std::memory_order_acquire);
}

uint32_t QmslWorkerThread::ThreadMain(void* argument)
{
    auto* self = static_cast<QmslWorkerThread*>(argument);
    for (;;) {
        self->m_idle.Set();
        self->m_go.Wait(qmgl::kInfiniteWait);
        if (self->m_quit.load(std::memory_order_acquire) != 0)
            break;
        self->m_job(self->m_argument);
    }
    return 0;
}

bool QmslWorkerThread::Start()
{
    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_thread != nullptr)
        return false;
    m_go.Reset();
    m_idle.Reset();
    m_quit.store(0, std::memory_order_relaxed);
    m_thread = host::os::StartThread(&QmslWorkerThread::ThreadMain, this, kWorkerStackSize, 0);
    if (m_thread == nullptr)
        return false;
    g_liveWorkers.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void QmslWorkerThread::Stop()
{
    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_thread == nullptr)
        return;
    m_idle.Wait(qmgl::kInfiniteWait);
    m_quit.store(1, std::memory_order_release);
    m_idle.Reset();
    m_go.Set();
    host::os::JoinThread(m_thread, nullptr);
    host::os::ReleaseThread(m_thread);
    m_thread = nullptr;
    g_liveWorkers.fetch_sub(1, std::memory_order_acq_rel);
}

void QmslWorkerThread::Run(QmslJob job, void* argument)
{
    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_thread == nullptr) {
        job(argument);
        return;
    }
    m_idle.Wait(qmgl::kInfiniteWait);
    m_job = job;
    m_argument = argument;
    m_idle.Reset();
    m_go.Set();
    m_idle.Wait(qmgl::kInfiniteWait);
}

}  // namespace qmsl
