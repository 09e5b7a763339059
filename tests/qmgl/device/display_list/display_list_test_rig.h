// A device with display-list storage and a deferred recording context, and a
// dispatcher thread that replays the jobs the way the device's dispatcher
// does, for the display-list tests.
#pragma once
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "../device_test_rig.h"
#include "qmgl/device/display_list/dispatcher_progress.h"
#include "qmgl/device/display_list/display_list_context.h"
#include "qmgl/device/display_list/display_list_handlers.h"

namespace devicetest {

inline qmgl::S_CONTEXT_DESC SmallListDesc(int32_t bytes, int32_t wrapThreshold)
{
    qmgl::S_CONTEXT_DESC desc;
    desc.displayListSize = bytes;
    desc.wrapThreshold = wrapThreshold;
    desc.drawCountdownReload = 4;
    desc.jobRingEntries = 8;
    desc.fenceListCapacity = 16;
    return desc;
}

struct ListRig {
    DeviceRig rig;
    qmgl::CGraphicsContext* recording = nullptr;

    explicit ListRig(const qmgl::S_CONTEXT_DESC& desc)
    {
        recording = rig.device->CreateContext(true);
        EXPECT_NE(recording, nullptr);
        EXPECT_TRUE(rig.device->CreateDisplayListStorage(rig.device->GetDeviceAllocator(), desc));
        rig.device->SetRecordingContext(recording);
        rig.device->BeginDisplayList(0);
    }
    ~ListRig()
    {
        rig.device->ReleaseDisplayListStorage();
        rig.device->SetRecordingContext(nullptr);
        if (recording != nullptr)
            rig.device->DestroyContext(recording);
    }
    qmgl::CGraphicsDevice& List() { return *rig.device; }
    host::gpu::CallLog& RecordingLog() { return recording->GetHostContext()->Log(); }

    // Takes and replays every queued job on this thread; the number replayed.
    int Drain()
    {
        int count = 0;
        qmgl::S_DL_JOB job;
        while (List().TakeDisplayListJob(&job)) {
            EXPECT_EQ(qmgl::ReplayDisplayList(*job.context, job.begin, job.end), job.end);
            if (job.fenceSlot != nullptr)
                job.fenceSlot->store(~0ull, std::memory_order_release);
            ++count;
        }
        return count;
    }
};

// Replays jobs on its own thread until stopped, announcing each one (the
// device's dispatcher announces only the jobs a wait can be waiting for), so
// that waits on it wake.
class Dispatcher {
public:
    explicit Dispatcher(qmgl::CDisplayListContext& list) : m_list(list)
    {
        m_list.SetDispatcherProgress(&m_progress);
        m_thread = std::thread([this] { Run(); });
    }
    ~Dispatcher()
    {
        m_stop.store(true, std::memory_order_release);
        m_thread.join();
        m_list.SetDispatcherProgress(nullptr);
    }
    std::vector<qmgl::S_DL_JOB> Jobs()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_jobs;
    }
    // Waits until `count` jobs were replayed.
    void WaitFor(size_t count)
    {
        while (m_replayed.load(std::memory_order_acquire) < count)
            std::this_thread::yield();
    }

private:
    void Run()
    {
        while (!m_stop.load(std::memory_order_acquire)) {
            qmgl::S_DL_JOB job;
            if (!m_list.TakeDisplayListJob(&job)) {
                std::this_thread::yield();
                continue;
            }
            const bool whole = qmgl::ReplayDisplayList(*job.context, job.begin, job.end) == job.end;
            if (job.fenceSlot != nullptr)
                job.fenceSlot->store(~0ull, std::memory_order_release);
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_jobs.push_back(job);
                m_whole = m_whole && whole;
            }
            m_replayed.fetch_add(1, std::memory_order_acq_rel);
            m_progress.Advance();
        }
    }

    qmgl::CDisplayListContext& m_list;
    qmgl::CDispatcherProgress m_progress;
    std::atomic<bool> m_stop{false};
    std::atomic<size_t> m_replayed{0};
    std::mutex m_lock;
    std::vector<qmgl::S_DL_JOB> m_jobs;
    bool m_whole = true;
    std::thread m_thread;
};

}  // namespace devicetest
