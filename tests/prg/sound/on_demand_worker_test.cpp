#include "sound/on_demand_worker.h"

#include <gtest/gtest.h>

#include <atomic>

#include "qmgl/core/native_event.h"
#include "support/engine_context_scope.h"

namespace Sound {
namespace {

struct Runs {
    std::atomic<int> count{0};
    // Optional hand-shake for the first run: it reports that it runs and
    // waits until the test lets it finish.
    qmgl::NativeEvent* running = nullptr;
    qmgl::NativeEvent* release = nullptr;
};

void CountRun(OnDemandWorker*, void* userData)
{
    auto* runs = static_cast<Runs*>(userData);
    const int run = runs->count.fetch_add(1) + 1;
    if (run == 1 && runs->running != nullptr) {
        runs->running->Set();
        runs->release->Wait(qmgl::kInfiniteWait);
    }
}

TEST(OnDemandWorker, StopRightAfterStartRunsNothing)
{
    testsupport::EngineContextScope context;
    Runs runs;
    OnDemandWorker worker;
    ASSERT_TRUE(worker.Start(&CountRun, &runs, "SoundOnDemandWorker", 0, 3, 16384));
    EXPECT_TRUE(worker.IsIdle());
    worker.WaitIdle();  // no kick: returns at once
    worker.Stop();
    EXPECT_EQ(runs.count.load(), 0);
    EXPECT_TRUE(worker.IsStopRequested());
    worker.Stop();  // a second stop has nothing to do
}

TEST(OnDemandWorker, KickDuringARunRunsAgainBeforeIdle)
{
    testsupport::EngineContextScope context;
    qmgl::NativeEvent running(true, false);
    qmgl::NativeEvent release(true, false);
    Runs runs;
    runs.running = &running;
    runs.release = &release;
    OnDemandWorker worker;
    ASSERT_TRUE(worker.Start(&CountRun, &runs, "SoundOnDemandWorker", 0, 3, 16384));
    worker.Kick();
    ASSERT_EQ(running.Wait(qmgl::kInfiniteWait), qmgl::WaitResult::Signaled);
    worker.Kick();  // while the first run is in progress
    EXPECT_FALSE(worker.IsIdle());
    release.Set();
    worker.WaitIdle();
    // Idle only after the run the second kick asked for.
    EXPECT_EQ(runs.count.load(), 2);
    worker.Stop();
    EXPECT_EQ(runs.count.load(), 2);
}

TEST(OnDemandWorker, EveryKickIsServedBeforeWaitIdleReturns)
{
    testsupport::EngineContextScope context;
    Runs runs;
    OnDemandWorker worker;
    ASSERT_TRUE(worker.Start(&CountRun, &runs, "SoundOnDemandWorker", 0, 3, 16384));
    constexpr int kKicks = 2000;
    for (int i = 1; i <= kKicks; ++i) {
        worker.Kick();
        if (i % 3 == 0)
            worker.Kick();  // a second kick may land before or during the run
        worker.WaitIdle();
        ASSERT_GE(runs.count.load(), i) << i;
    }
    worker.Stop();
    EXPECT_LE(runs.count.load(), kKicks + kKicks / 3);
}

TEST(OnDemandWorker, StartNeedsAnEngineContext)
{
    Runs runs;
    OnDemandWorker worker;
    EXPECT_FALSE(worker.Start(&CountRun, &runs, "SoundOnDemandWorker", 0, 3, 16384));
    worker.Kick();  // nothing started: ignored
    EXPECT_TRUE(worker.IsIdle());
}

}  // namespace
}  // namespace Sound
