// The layout job queue: priorities, the ready queue's fixed room, cancels
// that keep the order of the others, the ready flag held by a runner, the
// lock order (ready flag first, then the pending lock), the release queue,
// and a stress of producers, transfers, runs and cancels.
#include "qmgl/scl/layout_job_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <numeric>
#include <thread>
#include <vector>

#include "support/recording_allocator.h"

namespace {

using namespace qmgl::scl;

struct JobLog {
    std::atomic<int32_t> made{0};
    std::atomic<int32_t> destroyed{0};
    std::vector<int32_t> runs;  // ids in run order (single runner only)
    bool record = true;
};

class FakeJob final : public CLayoutJob {
public:
    FakeJob(JobLog* log, int32_t id, int32_t kind, int32_t priority, int32_t againRuns)
        : m_log(log), m_id(id), m_kind(kind), m_priority(priority), m_again(againRuns)
    {
        m_log->made.fetch_add(1);
    }
    int32_t GetJobKind() const override { return m_kind; }
    int32_t GetPriority() const override { return m_priority; }
    int32_t Run(ILayoutRenderer*) override
    {
        if (m_log->record)
            m_log->runs.push_back(m_id);
        if (m_again > 0) {
            --m_again;
            return kJobAgain;
        }
        return m_id % 2 == 0 ? kJobDone : kJobNothing;
    }
    void Destroy() override
    {
        m_log->destroyed.fetch_add(1);
        delete this;
    }

private:
    JobLog* m_log;
    int32_t m_id;
    int32_t m_kind;
    int32_t m_priority;
    int32_t m_again;
};

struct LayoutJobQueueQueueRig {
    testsupport::RecordingAllocator allocator;
    JobLog log;
    CLayoutJobQueue* queue = CLayoutJobQueue::Create(&allocator, &allocator);

    ~LayoutJobQueueQueueRig()
    {
        queue->ReleaseReference();
        EXPECT_EQ(log.made.load(), log.destroyed.load());
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    void Post(int32_t id, int32_t kind, int32_t priority, int32_t again = 0)
    {
        ASSERT_TRUE(queue->Post(new FakeJob(&log, id, kind, priority, again)));
    }
    std::vector<int32_t> RunAll()
    {
        log.runs.clear();
        queue->RunReady(nullptr);
        return log.runs;
    }
};

TEST(LayoutJobQueue, ReadyJobsRunByDescendingPriority)
{
    LayoutJobQueueQueueRig rig;
    ASSERT_NE(rig.queue, nullptr);
    rig.Post(1, 0, 0);
    rig.Post(2, 0, 2);
    rig.Post(3, 0, 2);
    rig.queue->TransferAndSort();
    EXPECT_EQ(rig.queue->GetPendingCount(), 0u);
    const std::vector<int32_t> order = rig.RunAll();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[2], 1);  // the two priority-2 jobs first, in either order
    EXPECT_EQ(rig.queue->GetReadyCount(), 0u);
}

// The ready order is a stable sort by descending priority, for the narrow
// ranges placed by counting and for wide ones, extremes included.
TEST(LayoutJobQueue, TheReadyOrderIsAStableSortByDescendingPriority)
{
    uint32_t seed = 7;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const std::vector<std::vector<int32_t>> cases = {
        [&] { std::vector<int32_t> p(300); for (int32_t& v : p) v = static_cast<int32_t>(next() >> 16) % 4; return p; }(),
        [&] { std::vector<int32_t> p(300); for (int32_t& v : p) v = static_cast<int32_t>(next() >> 24) - 100; return p; }(),
        [&] { std::vector<int32_t> p(300); for (int32_t& v : p) v = static_cast<int32_t>(next() % 5) - 2 + ((next() & 1) != 0 ? INT32_MAX - 2 : INT32_MIN + 2); return p; }(),
        {5, 5, 4, 4, 1, -3},
        {-3, 1, 4, 4, 5, 5},
        {INT32_MIN, INT32_MAX, 0, INT32_MAX, INT32_MIN},
    };
    for (const std::vector<int32_t>& priorities : cases) {
        LayoutJobQueueQueueRig rig;
        for (size_t i = 0; i < priorities.size(); ++i)
            rig.Post(static_cast<int32_t>(i), 0, priorities[i]);
        rig.queue->TransferAndSort();
        std::vector<int32_t> expected(priorities.size());
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(),
                         [&](int32_t a, int32_t b) { return priorities[a] > priorities[b]; });
        EXPECT_EQ(rig.RunAll(), expected);
    }
}

TEST(LayoutJobQueue, JobsThatAskAgainStayReady)
{
    LayoutJobQueueQueueRig rig;
    rig.Post(1, 0, 0, 2);
    rig.Post(2, 0, 0);
    rig.queue->TransferAndSort();
    EXPECT_EQ(rig.RunAll(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(rig.RunAll(), (std::vector<int32_t>{1}));
    EXPECT_EQ(rig.RunAll(), (std::vector<int32_t>{1}));
    EXPECT_EQ(rig.queue->GetReadyCount(), 0u);
}

TEST(LayoutJobQueue, AFullReadyQueueBlocksTheTransfer)
{
    LayoutJobQueueQueueRig rig;
    rig.log.record = false;
    for (int32_t n = 0; n < 512; ++n)
        rig.Post(n, 0, 0);
    rig.queue->TransferAndSort();
    EXPECT_EQ(rig.queue->GetReadyCount(), 512u);
    rig.Post(1000, 0, 5);
    rig.Post(1001, 0, 5);
    rig.queue->TransferAndSort();
    EXPECT_EQ(rig.queue->GetReadyCount(), 512u);
    EXPECT_EQ(rig.queue->GetPendingCount(), 2u);
    EXPECT_EQ(rig.queue->GetReadyCapacity(), 512u);
}

TEST(LayoutJobQueue, CancelPendingKeepsTheOtherJobsInOrder)
{
    LayoutJobQueueQueueRig rig;
    rig.Post(1, 0, 0);
    rig.Post(2, 5, 0);
    rig.Post(3, 1, 0);
    rig.Post(4, 5, 0);
    rig.Post(5, 0, 0);
    rig.queue->CancelPending(5);
    EXPECT_EQ(rig.log.destroyed.load(), 2);
    EXPECT_EQ(rig.queue->GetPendingCount(), 3u);
    rig.queue->TransferAndSort();
    EXPECT_EQ(rig.RunAll(), (std::vector<int32_t>{1, 3, 5}));
}

TEST(LayoutJobQueue, TransferWhileARunnerHoldsTheReadyFlagMovesNothing)
{
    LayoutJobQueueQueueRig rig;
    rig.Post(1, 0, 0);
    ASSERT_TRUE(rig.queue->TryLockReady());
    rig.queue->TransferAndSort();
    rig.queue->UnlockReady();
    EXPECT_EQ(rig.queue->GetPendingCount(), 1u);
    EXPECT_EQ(rig.queue->GetReadyCount(), 0u);
    rig.queue->TransferAndSort();
    EXPECT_EQ(rig.queue->GetReadyCount(), 1u);
}

TEST(LayoutJobQueue, TheReadyFlagIsRefusedUnderThePendingLock)
{
    LayoutJobQueueQueueRig rig;
    rig.Post(1, 0, 0);
    rig.queue->TransferAndSort();
    rig.queue->EnterPending();
    EXPECT_TRUE(rig.queue->HoldsPending());
    // Waiting here could deadlock against a transfer that holds the flag.
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(rig.queue->CancelReady(0)), "never taken under the pending lock");
    rig.queue->LeavePending();
    EXPECT_FALSE(rig.queue->HoldsPending());
#ifdef NDEBUG
    EXPECT_EQ(rig.queue->GetLockOrderRefusals(), 1u);
#endif
    EXPECT_EQ(rig.queue->GetReadyCount(), 1u);  // nothing was cancelled
    EXPECT_TRUE(rig.queue->CancelReady(0));
    EXPECT_EQ(rig.queue->GetReadyCount(), 0u);
}

TEST(LayoutJobQueue, ReleasesAreDestroyedByTheDrainAndResetEmptiesTheQueues)
{
    LayoutJobQueueQueueRig rig;
    JobLog* log = &rig.log;
    for (int32_t n = 0; n < 3; ++n)
        ASSERT_TRUE(rig.queue->PostRelease(new FakeJob(log, n, 5, 0, 0)));
    EXPECT_EQ(rig.queue->GetReleaseCount(), 3u);
    rig.queue->DrainReleases();
    EXPECT_EQ(rig.queue->GetReleaseCount(), 0u);
    EXPECT_EQ(log->destroyed.load(), 3);
    rig.Post(10, 0, 0);
    rig.queue->TransferAndSort();
    rig.Post(11, 7, 0);  // a kind outside 0-5 goes too
    ASSERT_TRUE(rig.queue->PostRelease(new FakeJob(log, 12, 5, 0, 0)));
    rig.queue->Reset();
    EXPECT_EQ(rig.queue->GetPendingCount(), 0u);
    EXPECT_EQ(rig.queue->GetReadyCount(), 0u);
    EXPECT_EQ(rig.queue->GetReleaseCount(), 0u);
    EXPECT_EQ(log->destroyed.load(), 6);
    rig.Post(13, 0, 0);  // still usable
}

TEST(LayoutJobQueue, ProducersTransfersRunsAndCancelsStress)
{
    LayoutJobQueueQueueRig rig;
    rig.log.record = false;
    std::atomic<bool> producing{true};
    std::vector<std::thread> threads;
    for (int32_t p = 0; p < 3; ++p) {
        threads.emplace_back([&, p] {
            for (int32_t n = 0; n < 2000; ++n) {
                const int32_t id = p * 100000 + n;
                auto* job = new FakeJob(&rig.log, id, n % 6, n % 3, n % 7 == 0 ? 1 : 0);
                // Producers inspect the pending queue under its lock and
                // never ask for the ready flag there.
                rig.queue->EnterPending();
                const bool posted = rig.queue->Post(job);
                if (n % 50 == 0)
                    rig.queue->CancelPending(5);
                rig.queue->LeavePending();
                if (!posted)
                    job->Destroy();
                if (n % 97 == 0)
                    rig.queue->CancelReady(2);
                if (n % 31 == 0)
                    rig.queue->PostRelease(new FakeJob(&rig.log, -id, 5, 0, 0));
            }
        });
    }
    std::thread render([&] {
        while (producing.load()) {
            rig.queue->TransferAndSort();
            rig.queue->RunReady(nullptr);
            rig.queue->DrainReleases();
        }
    });
    for (std::thread& thread : threads)
        thread.join();
    producing.store(false);
    render.join();
    EXPECT_EQ(rig.queue->GetLockOrderRefusals(), 0u);
    for (int32_t n = 0; n < 4 && rig.queue->GetPendingCount() + rig.queue->GetReadyCount() > 0; ++n) {
        rig.queue->TransferAndSort();
        rig.queue->RunReady(nullptr);
    }
    rig.queue->DrainReleases();
}

}  // namespace
