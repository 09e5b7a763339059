// The job runner: growth, the three ways of running, the cursor, and the
// executor split.
#include "qmgl/collision/world/collision_job_runner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/recording_allocator.h"
#include "thread_pool_executor.h"

namespace {

using collisiontest::ThreadPoolExecutor;
using qmgl::CCollisionJobRunner;

struct CollisionJobRunnerRecord {
    uint64_t index;
    uint64_t touched;
    uint64_t byWhom;
    uint64_t pad;
};

void Touch(void* record)
{
    auto* r = static_cast<CollisionJobRunnerRecord*>(record);
    ++r->touched;
}

void TouchTwice(void* record)
{
    static_cast<CollisionJobRunnerRecord*>(record)->touched += 2;
}

class JobRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        runner.Construct();
        runner.Initialize(&storage, &tasks);
        runner.SetStride(sizeof(CollisionJobRunnerRecord));
    }
    void TearDown() override
    {
        runner.Release();
        EXPECT_EQ(storage.LiveCount(), 0);
        EXPECT_EQ(tasks.LiveCount(), 0);
    }
    void AppendMany(uint64_t count, uint64_t initial = 4, uint64_t growth = 4)
    {
        for (uint64_t i = 0; i < count; ++i) {
            CollisionJobRunnerRecord r{i, 0, 0, 0};
            qmgl::S_COLLISION_JOB_DESC desc;
            desc.record = &r;
            desc.function = i % 3 == 0 ? &TouchTwice : &Touch;
            desc.initialCapacity = initial;
            desc.growth = growth;
            ASSERT_TRUE(runner.Append(desc, 1.0f));
        }
    }
    void ExpectEachRunOnce(uint64_t count)
    {
        for (uint64_t i = 0; i < count; ++i) {
            const auto* r = static_cast<const CollisionJobRunnerRecord*>(runner.GetRecord(i));
            ASSERT_EQ(r->index, i);
            ASSERT_EQ(r->touched, i % 3 == 0 ? 2u : 1u) << i;
        }
    }

    testsupport::RecordingAllocator storage;
    testsupport::RecordingAllocator tasks;
    CCollisionJobRunner runner;
};

TEST_F(JobRunnerTest, GrowthKeepsEarlierRecordsAndFunctionsAndAZeroStepStillGrows)
{
    AppendMany(5, 4, 3);
    EXPECT_EQ(runner.GetCapacity(), 7u) << "4, then one growth step of 3";
    EXPECT_EQ(runner.GetFunction(0), &TouchTwice);
    EXPECT_EQ(runner.GetFunction(1), &Touch);
    AppendMany(3, 0, 0);  // a zero growth step would loop for ever
    EXPECT_EQ(runner.GetCount(), 8u);
    EXPECT_GE(runner.GetCapacity(), 8u);
    runner.RunSerial();
    for (uint64_t i = 0; i < 8; ++i) {
        const auto* r = static_cast<const CollisionJobRunnerRecord*>(runner.GetRecord(i));
        EXPECT_EQ(r->index, i < 5 ? i : i - 5);
    }
}

TEST_F(JobRunnerTest, AFailedGrowthAppendsNothing)
{
    AppendMany(4);
    storage.FailNext(1);
    CollisionJobRunnerRecord r{9, 0, 0, 0};
    qmgl::S_COLLISION_JOB_DESC desc;
    desc.record = &r;
    desc.function = &Touch;
    desc.growth = 4;
    EXPECT_FALSE(runner.Append(desc, 1.0f));
    EXPECT_EQ(runner.GetCount(), 4u);
    EXPECT_EQ(runner.GetCapacity(), 4u);
}

TEST_F(JobRunnerTest, NextWalksFinishedRecordsInAppendOrder)
{
    EXPECT_EQ(runner.Next(), nullptr) << "nothing before any run";
    runner.RunSerial();
    EXPECT_EQ(runner.GetCompleted(), 0u) << "no function array yet";
    AppendMany(6);
    EXPECT_EQ(runner.Next(), nullptr) << "appended but not run";
    for (int way = 0; way < 3; ++way) {
        runner.ResetCursor();
        ThreadPoolExecutor executor(2);
        if (way == 0)
            runner.RunSerial();
        else if (way == 1)
            runner.RunOnExecutor(&executor);
        else
            runner.Run();
        EXPECT_EQ(runner.GetCompleted(), 6u);
        for (uint64_t i = 0; i < 6; ++i) {
            auto* r = static_cast<CollisionJobRunnerRecord*>(runner.Next());
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->index, i);
        }
        EXPECT_EQ(runner.Next(), nullptr);
    }
}

TEST_F(JobRunnerTest, ThirteenRecordsOnAnExecutorMakeTwelveChunks)
{
    AppendMany(13);
    ThreadPoolExecutor executor(3);
    std::vector<uint32_t> sizes;
    executor.onSubmit = [&](qmgl::CCollisionTask* task) {
        sizes.push_back(static_cast<qmgl::CCollisionJobSliceTask*>(task)->GetCount());
    };
    ASSERT_TRUE(runner.RunOnExecutor(&executor));
    ASSERT_EQ(executor.Begun(), std::vector<uint32_t>{12});
    EXPECT_EQ(sizes, (std::vector<uint32_t>{2, 2, 2, 2, 2, 2, 1, 0, 0, 0, 0, 0}));
    ExpectEachRunOnce(13);
    EXPECT_EQ(tasks.LiveCount(), 0) << "chunk tasks are freed after the wait";
}

TEST_F(JobRunnerTest, WithoutTaskMemoryTheExecutorWayStillRunsEveryJob)
{
    AppendMany(13);
    ThreadPoolExecutor executor(2);
    tasks.FailNext(1);
    ASSERT_TRUE(runner.RunOnExecutor(&executor));
    EXPECT_EQ(runner.GetCompleted(), 13u) << "a dispatcher waiting for completion must not hang";
    ExpectEachRunOnce(13);
}

TEST_F(JobRunnerTest, TenThousandJobsOnEightWorkersTouchOnlyTheirOwnRecord)
{
    AppendMany(10000, 10, 1000);
    runner.SetWorkerCount(8);
    ASSERT_TRUE(runner.Run());
    EXPECT_EQ(runner.GetCompleted(), 10000u);
    ExpectEachRunOnce(10000);

    ThreadPoolExecutor executor(8);
    runner.RunOnExecutor(&executor);
    for (uint64_t i = 0; i < 10000; ++i)
        ASSERT_EQ(static_cast<const CollisionJobRunnerRecord*>(runner.GetRecord(i))->touched, i % 3 == 0 ? 4u : 2u);
}

TEST_F(JobRunnerTest, RunWithNoRecordsCompletesAtZero)
{
    ASSERT_TRUE(runner.Run());
    EXPECT_EQ(runner.GetCompleted(), 0u);
    EXPECT_TRUE(runner.IsDone());
    AppendMany(2);
    runner.ResetCount();
    EXPECT_EQ(runner.GetCount(), 0u);
}

}  // namespace
