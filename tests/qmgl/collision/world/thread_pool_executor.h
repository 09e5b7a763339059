// A collision executor for tests: submitted tasks run on a small pool of
// std::threads; Wait blocks until every task of the batch has run. It also
// records the tasks it was handed, so tests can look at the split.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "qmgl/collision/world/collision_task.h"

namespace collisiontest {

class ThreadPoolExecutor final : public qmgl::ICollisionExecutor {
public:
    explicit ThreadPoolExecutor(int threads)
    {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { Work(); });
    }
    ~ThreadPoolExecutor() override
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    void Begin(uint32_t taskCount) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_begun.push_back(taskCount);
        m_submitted.clear();
    }
    void Submit(qmgl::CCollisionTask* task) override
    {
        if (onSubmit)
            onSubmit(task);
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_queue.push_back(task);
            m_submitted.push_back(task);
            ++m_pending;
        }
        m_wake.notify_one();
    }
    void Wait() override
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_done.wait(guard, [&] { return m_pending == 0; });
    }

    // Called on the submitting thread before a task is queued (tasks are
    // gone after the caller's Wait).
    std::function<void(qmgl::CCollisionTask*)> onSubmit;

    // Task counts of every Begin, and the tasks of the last batch.
    std::vector<uint32_t> Begun()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_begun;
    }
    std::vector<qmgl::CCollisionTask*> LastBatch()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_submitted;
    }

private:
    void Work()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        for (;;) {
            m_wake.wait(guard, [&] { return m_quit || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            qmgl::CCollisionTask* task = m_queue.front();
            m_queue.pop_front();
            guard.unlock();
            task->Run();
            guard.lock();
            if (--m_pending == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<qmgl::CCollisionTask*> m_queue;
    std::vector<qmgl::CCollisionTask*> m_submitted;
    std::vector<uint32_t> m_begun;
    std::vector<std::thread> m_threads;
    int64_t m_pending = 0;
    bool m_quit = false;
};

}  // namespace collisiontest
