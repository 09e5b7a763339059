// The IK worker thread: posting, waiting and stopping, never by sleeping.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "qmgl/core/native_event.h"
#include "qmgl/model/ik/fbik_worker.h"
#include "qmgl/model/ik/ik_settings.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace {

// A job that counts its runs and, when asked, holds until released.
class CountingJob final : public qmgl::IFbIkJob {
public:
    bool RunJob() override
    {
        started.Set();
        if (hold)
            release.Wait(qmgl::kInfiniteWait);
        runs.fetch_add(1);
        return runs.load() % 2 == 1;
    }
    bool hold = false;
    qmgl::NativeEvent started{false, false};
    qmgl::NativeEvent release{true, false};
    std::atomic<int32_t> runs{0};
};

struct WorkerRig {
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope engine;
};

TEST(FbIkWorker, PostedJobsRunAndWaitCollectsThem)
{
    WorkerRig rig;
    CountingJob job;
    qmgl::CFbIkWorker* worker = qmgl::CFbIkWorker::Start(&job, &rig.allocator);
    ASSERT_NE(worker, nullptr);
    worker->Wait();  // nothing posted: returns at once
    EXPECT_EQ(job.runs.load(), 0);
    worker->Post();
    worker->Wait();
    EXPECT_EQ(job.runs.load(), 1);
    EXPECT_EQ(worker->GetRunCount(), 1u);
    EXPECT_EQ(worker->GetSolvedCount(), 1u);
    // Two quick posts run once or twice, never more.
    for (int round = 0; round < 50; ++round) {
        const int32_t before = job.runs.load();
        worker->Post();
        worker->Post();
        worker->Wait();
        const int32_t ran = job.runs.load() - before;
        EXPECT_GE(ran, 1) << round;
        EXPECT_LE(ran, 2) << round;
    }
    worker->Lock();
    worker->Lock();  // the mutex is recursive
    worker->Unlock();
    worker->Unlock();
    qmgl::CFbIkWorker::Destroy(worker);
    EXPECT_EQ(rig.allocator.LiveCount(), 0);
}

TEST(FbIkWorker, APostDuringARunningJobKeepsWaitUntilItsRunIsDone)
{
    WorkerRig rig;
    CountingJob job;
    job.hold = true;
    qmgl::CFbIkWorker* worker = qmgl::CFbIkWorker::Start(&job, &rig.allocator);
    ASSERT_NE(worker, nullptr);
    worker->Post();
    job.started.Wait(qmgl::kInfiniteWait);
    worker->Post();  // while the first run holds
    job.release.Set();
    worker->Wait();
    EXPECT_EQ(job.runs.load(), 2) << "Wait returned before the second post had run";
    qmgl::CFbIkWorker::Destroy(worker);
}

TEST(FbIkWorker, StopEndsAnIdleWorkerAndWaitsForARunningJob)
{
    WorkerRig rig;
    {
        // Never posted: destroyed at once.
        CountingJob job;
        qmgl::CFbIkWorker* worker = qmgl::CFbIkWorker::Start(&job, &rig.allocator);
        ASSERT_NE(worker, nullptr);
        qmgl::CFbIkWorker::Destroy(worker);
        EXPECT_EQ(job.runs.load(), 0);
    }
    // A stop during a long job returns once the job has ended.
    CountingJob job;
    job.hold = true;
    qmgl::CFbIkWorker* worker = qmgl::CFbIkWorker::Start(&job, &rig.allocator);
    ASSERT_NE(worker, nullptr);
    worker->Post();
    job.started.Wait(qmgl::kInfiniteWait);
    std::atomic<int32_t> runsSeenAfterStop{-1};
    std::thread stopper([&] {
        qmgl::CFbIkWorker::Destroy(worker);
        runsSeenAfterStop.store(job.runs.load());
    });
    job.release.Set();
    stopper.join();
    EXPECT_EQ(runsSeenAfterStop.load(), 1) << "Destroy returned before the job ended";
    EXPECT_EQ(rig.allocator.LiveCount(), 0);
}

TEST(FbIkWorker, StartingNeedsAnOwnerAndTheSettingsAliasesKeepOneStore)
{
    WorkerRig rig;
    EXPECT_EQ(qmgl::CFbIkWorker::Start(nullptr, &rig.allocator), nullptr);
    CountingJob job;
    rig.allocator.FailNext(1);
    EXPECT_EQ(qmgl::CFbIkWorker::Start(&job, &rig.allocator), nullptr);
    EXPECT_EQ(rig.allocator.LiveCount(), 0);

    EXPECT_EQ(qmgl::InitializeFbIk(&rig.allocator), 0);
    EXPECT_EQ(qmgl::GetIkAllocator(), &rig.allocator);
    EXPECT_EQ(qmgl::GetIkWorkerPriority(), 0);
    const int32_t high = 5;
    EXPECT_EQ(qmgl::InitializeFbIkWithPriority(&rig.allocator, &high), 0);
    EXPECT_EQ(qmgl::GetIkWorkerPriority(), 5);
    const int32_t invalid = 40;
    qmgl::InitializeFbIkWithPriority(nullptr, &invalid);
    EXPECT_EQ(qmgl::GetIkWorkerPriority(), 0) << "an invalid priority keeps the lowest";
    EXPECT_EQ(qmgl::ShutdownFbIk(), 0);
    EXPECT_EQ(qmgl::GetIkAllocator(), nullptr);
}

}  // namespace
