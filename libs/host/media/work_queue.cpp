#include "host/media/work_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace host::media {
namespace {

class WorkQueue {
public:
    ~WorkQueue()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        // Workers finish what was put before they leave.
        for (std::thread& worker : m_workers)
            worker.join();
    }

    bool Put(WorkItem* item)
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_stop)
                return false;
            if (m_workers.empty() && !StartWorkers())
                return false;
            m_items.push_back(item);
        }
        m_wake.notify_one();
        return true;
    }

private:
    // Lock held.
    bool StartWorkers()
    {
        for (int32_t i = 0; i < kMediaWorkers; ++i)
            m_workers.emplace_back(&WorkQueue::Work, this);
        return !m_workers.empty();
    }

    void Work()
    {
        for (;;) {
            WorkItem* item = nullptr;
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_wake.wait(hold, [&] { return m_stop || !m_items.empty(); });
                if (m_items.empty())
                    return;
                item = m_items.front();
                m_items.pop_front();
            }
            item->Run();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<WorkItem*> m_items;
    std::vector<std::thread> m_workers;
    bool m_stop = false;
};

WorkQueue& Queue()
{
    static WorkQueue queue;
    return queue;
}

}  // namespace

bool PutWorkItem(WorkItem* item)
{
    if (item == nullptr)
        return false;
    return Queue().Put(item);
}

}  // namespace host::media
