#include "character/motion/shape_motion_scheduler.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "character/model/model_reference.h"
#include "qmgl/core/memory_allocator.h"
#include "../recording_model.h"
#include "support/arena_scope.h"
#include "support/expect_debug_checks.h"
#include "system/memory/arenas.h"

namespace {

using testsupport::ModelCall;
using testsupport::ModelCallLog;

constexpr int32_t kQueueLength = 32;

// Seven models (one job each per step) and a motion.
struct Models {
    char tags[14] = {};
    Graphics::ModelReference references[14];
    testsupport::TestMotion motion{2.0f, Animation::kShapeMotionKind};
    Models()
    {
        for (int i = 0; i < 14; ++i)
            references[i] = testsupport::RecordingModel(&tags[i]);
    }
};

// The scheduler for one test, released before the arenas it lives in go.
struct SchedulerScope {
    explicit SchedulerScope(qmgl::CEngineContext* context)
    {
        Character::InitializeShapeMotionScheduler(context, kQueueLength, 0);
    }
    ~SchedulerScope() { Character::ReleaseShapeMotionScheduler(); }
    SchedulerScope(const SchedulerScope&) = delete;
    SchedulerScope& operator=(const SchedulerScope&) = delete;
};

class ShapeMotionSchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { ModelCallLog::Get().Take(); }
    void TearDown() override
    {
        Character::ReleaseShapeMotionScheduler();
        ModelCallLog::Get().Take();
    }
};

TEST_F(ShapeMotionSchedulerTest, JobsGoToTheWorkersInTurnAndEveryStepStartsAtWorkerZero)
{
    testsupport::ArenaScope arenas;
    SchedulerScope scheduler(arenas.Context());
    ASSERT_EQ(Character::GetShapeMotionEntryCount(), kQueueLength);
    for (int32_t i = 0; i < Character::kShapeMotionWorkerCount; ++i)
        ASSERT_TRUE(Character::IsShapeMotionWorkerRunning(i)) << i;
    Models models;
    const std::thread::id update = std::this_thread::get_id();
    for (int step = 0; step < 2; ++step) {
        for (int i = 0; i < 7; ++i)
            Character::PostShapeMotionJob(&models.references[i], &models.motion.animation,
                                          0.25f * static_cast<float>(i));
        EXPECT_EQ(Character::GetShapeMotionNextWorker(), 1);
        EXPECT_EQ(Character::GetShapeMotionPendingJobCount(), 7);
        Character::WaitShapeMotionJobs();
        EXPECT_EQ(Character::GetShapeMotionNextWorker(), 0);
        EXPECT_EQ(Character::GetShapeMotionPendingJobCount(), 0);

        const std::vector<ModelCall> calls = ModelCallLog::Get().Take();
        ASSERT_EQ(calls.size(), 7u) << "step " << step;
        std::thread::id threadOf[7];
        int orderOf[7] = {};
        for (size_t c = 0; c < calls.size(); ++c) {
            const auto index = static_cast<const char*>(static_cast<void*>(calls[c].model)) -
                               models.tags;
            ASSERT_GE(index, 0);
            ASSERT_LT(index, 7);
            EXPECT_EQ(calls[c].kind, ModelCall::kSetShapeMotion);
            EXPECT_EQ(calls[c].motion, &models.motion.animation);
            EXPECT_FLOAT_EQ(calls[c].time, 0.25f * static_cast<float>(index));
            threadOf[index] = calls[c].thread;
            orderOf[index] = static_cast<int>(c);
        }
        // Jobs 1 and 7 share worker 0 and run in posting order; the first
        // six each have a worker of their own, none the update thread.
        EXPECT_EQ(threadOf[0], threadOf[6]) << "step " << step;
        EXPECT_LT(orderOf[0], orderOf[6]);
        std::set<std::thread::id> workers(threadOf, threadOf + 6);
        EXPECT_EQ(workers.size(), 6u);
        EXPECT_EQ(workers.count(update), 0u);
    }
}

TEST_F(ShapeMotionSchedulerTest, WaitingWithNoJobsFlushesEveryWorkerAndResetsTheTurn)
{
    testsupport::ArenaScope arenas;
    SchedulerScope scheduler(arenas.Context());
    Character::WaitShapeMotionJobs();
    EXPECT_EQ(Character::GetShapeMotionNextWorker(), 0);
    Models models;
    for (int i = 0; i < 3; ++i)
        Character::PostShapeMotionJob(&models.references[i], &models.motion.animation, 0.0f);
    EXPECT_EQ(Character::GetShapeMotionNextWorker(), 3);
    Character::WaitShapeMotionJobs();
    EXPECT_EQ(Character::GetShapeMotionNextWorker(), 0);
    EXPECT_EQ(ModelCallLog::Get().Take().size(), 3u);
    Character::WaitShapeMotionJobs();
    EXPECT_TRUE(ModelCallLog::Get().Take().empty());
}

TEST_F(ShapeMotionSchedulerTest, EveryJobsMemoryIsBackInTheMotionArenaAfterTheWait)
{
    testsupport::ArenaScope arenas;
    qmgl::IMemoryAllocator* motionArena = System::get_motion_allocator();
    ASSERT_NE(motionArena, nullptr);
    const int64_t before = motionArena->GetUsedSize();
    Character::InitializeShapeMotionScheduler(arenas.Context(), kQueueLength, 0);
    Models models;
    // A first step lets the job queue reach its size.
    for (int i = 0; i < 14; ++i)
        Character::PostShapeMotionJob(&models.references[i], &models.motion.animation, 0.0f);
    Character::WaitShapeMotionJobs();
    const int64_t settled = motionArena->GetUsedSize();
    for (int i = 0; i < 14; ++i)
        Character::PostShapeMotionJob(&models.references[i], &models.motion.animation, 0.0f);
    EXPECT_GT(motionArena->GetUsedSize(), settled) << "jobs come from the motion arena";
    Character::WaitShapeMotionJobs();
    EXPECT_EQ(motionArena->GetUsedSize(), settled);
    EXPECT_EQ(ModelCallLog::Get().Take().size(), 28u);
    Character::ReleaseShapeMotionScheduler();
    EXPECT_EQ(motionArena->GetUsedSize(), before) << "workers and queue given back";
    EXPECT_EQ(Character::GetShapeMotionEntryCount(), 0);
}

TEST_F(ShapeMotionSchedulerTest, WorkersThatCannotBeCreatedLeaveTheirJobsToThePostingThread)
{
    // Measure what the queue and six workers take, then give the motion
    // arena room for only some of the workers.
    int64_t queueAndWorkers = 0;
    int64_t queueOnly = 0;
    {
        testsupport::ArenaScope arenas;
        qmgl::IMemoryAllocator* motionArena = System::get_motion_allocator();
        const int64_t before = motionArena->GetUsedSize();
        Character::InitializeShapeMotionScheduler(arenas.Context(), kQueueLength, 0);
        queueAndWorkers = motionArena->GetUsedSize() - before;
        Character::ReleaseShapeMotionScheduler();
        Character::InitializeShapeMotionScheduler(nullptr, kQueueLength, 0);  // no workers
        queueOnly = motionArena->GetUsedSize() - before;
        Character::ReleaseShapeMotionScheduler();
    }
    ASSERT_GT(queueAndWorkers, queueOnly);
    const int64_t perWorker = (queueAndWorkers - queueOnly) / Character::kShapeMotionWorkerCount;

    struct Case {
        const char* name;
        bool arenas;
        int64_t motionBytes;  // 0: the game's size
        bool someRunning;
    } cases[] = {
        {"no arenas", false, 0, false},
        {"no room for a worker", true, queueOnly + perWorker / 2, false},
        {"room for some workers", true, queueOnly + perWorker * 3 + perWorker / 2, true},
    };
    const std::thread::id update = std::this_thread::get_id();
    for (const Case& c : cases) {
        System::ArenaSizing sizing;
        if (c.motionBytes != 0)
            sizing.arenaBytes[System::kArenaMotion] = static_cast<uint64_t>(c.motionBytes);
        std::optional<testsupport::ArenaScope> arenas;
        qmgl::CEngineContext* context = nullptr;
        if (c.arenas) {
            arenas.emplace(sizing);
            context = arenas->Context();
        }
        Character::InitializeShapeMotionScheduler(context, kQueueLength, 0);
        int running = 0;
        for (int32_t i = 0; i < Character::kShapeMotionWorkerCount; ++i)
            running += Character::IsShapeMotionWorkerRunning(i) ? 1 : 0;
        EXPECT_LT(running, Character::kShapeMotionWorkerCount) << c.name;
        EXPECT_EQ(running > 0, c.someRunning) << c.name;
        Models models;
        for (int i = 0; i < 7; ++i)
            Character::PostShapeMotionJob(&models.references[i], &models.motion.animation, 0.0f);
        Character::WaitShapeMotionJobs();
        const std::vector<ModelCall> calls = ModelCallLog::Get().Take();
        ASSERT_EQ(calls.size(), 7u) << c.name << ": every job ran";
        for (const ModelCall& call : calls) {
            const auto index = static_cast<const char*>(static_cast<void*>(call.model)) -
                               models.tags;
            const bool onWorker = Character::IsShapeMotionWorkerRunning(
                static_cast<int32_t>(index % Character::kShapeMotionWorkerCount));
            EXPECT_EQ(call.thread == update, !onWorker) << c.name << " job " << index;
        }
        Character::ReleaseShapeMotionScheduler();
    }
}

#if defined(QM_CHECKED)
TEST_F(ShapeMotionSchedulerTest, ASecondJobForOneModelInAStepIsReported)
{
    testsupport::ArenaScope arenas;
    SchedulerScope scheduler(arenas.Context());
    Models models;
    testsupport::ExpectDebugChecks checks;
    Character::PostShapeMotionJob(&models.references[0], &models.motion.animation, 0.0f);
    Character::PostShapeMotionJob(&models.references[1], &models.motion.animation, 0.0f);
    EXPECT_EQ(checks.Count(), 0u);
    Character::PostShapeMotionJob(&models.references[0], &models.motion.animation, 0.5f);
    EXPECT_EQ(checks.Count(), 1u);
    Character::WaitShapeMotionJobs();
    EXPECT_EQ(ModelCallLog::Get().Take().size(), 3u) << "the job still runs";
}
#endif

TEST_F(ShapeMotionSchedulerTest, PostingWithoutAnySchedulerRunsTheJobAtOnce)
{
    Models models;
    Character::PostShapeMotionJob(&models.references[0], &models.motion.animation, 1.5f);
    const std::vector<ModelCall> calls = ModelCallLog::Get().Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].time, 1.5f);
    Character::WaitShapeMotionJobs();
    EXPECT_EQ(Character::GetShapeMotionEntryCount(), 0);
}

}  // namespace
