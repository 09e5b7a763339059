#include "qmgl/core/thread_object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "host/os/thread.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/native_event.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CSafeResource;
using qmgl::CThreadObject;

constexpr uint32_t kStackSize = 64 * 1024;
constexpr int32_t kNormalPriority = 3;

// What a procedure saw, for the test thread to check after a hand-off.
struct Probe {
    std::atomic<int32_t> runs{0};
    CThreadObject* seenThread = nullptr;
    uint64_t seenThreadId = 0;
    int32_t seenReferenceCount = 0;
    char osName[32] = {};
    qmgl::NativeEvent go{true, true};  // the procedure waits for it; set by default
    uint32_t exitCode = 0;
};

uint32_t RecordingProcedure(CThreadObject* thread, void* argument)
{
    auto* probe = static_cast<Probe*>(argument);
    probe->go.Wait(qmgl::kInfiniteWait);
    probe->seenThread = thread;
    probe->seenThreadId = host::os::CurrentThreadId();
    probe->seenReferenceCount = thread->GetReferenceCount();
    host::os::GetCurrentThreadName(probe->osName, sizeof probe->osName);
    probe->runs.fetch_add(1, std::memory_order_release);
    return probe->exitCode;
}

TEST(ThreadObject, RunsOnlyAfterStartAndJoinReturnsTheExitCode)
{
    testsupport::EngineContextScope context;
    Probe probe;
    probe.exitCode = 0xC0DE1234u;
    CThreadObject* thread =
        context->CreateThread(&RecordingProcedure, &probe, kStackSize, kNormalPriority, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->GetReferenceCount(), 1);
    EXPECT_EQ(thread->GetPriorityIndex(), kNormalPriority);
    EXPECT_NE(thread->GetThreadId(), 0u);
    EXPECT_EQ(probe.runs.load(std::memory_order_acquire), 0);

    thread->Start();
    EXPECT_EQ(CThreadObject::Join(thread), 0xC0DE1234u);
    EXPECT_EQ(CThreadObject::Join(thread), 0xC0DE1234u) << "a second join reads the same code";
    EXPECT_EQ(probe.runs.load(std::memory_order_acquire), 1);
    EXPECT_EQ(probe.seenThread, thread);
    EXPECT_EQ(probe.seenThreadId, thread->GetThreadId());
    EXPECT_EQ(probe.seenReferenceCount, 2) << "creator and the running thread";
    EXPECT_FALSE(thread->IsNamed());
    EXPECT_STREQ(thread->GetName(), "");
    EXPECT_EQ(CSafeResource::Release(thread), 0u);
}

TEST(ThreadObject, NeverStartedThreadRunsNothingAndLivesUntilReleased)
{
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope context(&allocator);
    const int32_t before = allocator.LiveCount();
    Probe probe;
    CThreadObject* thread =
        context->CreateThread(&RecordingProcedure, &probe, kStackSize, kNormalPriority, 0, "Idle");
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(allocator.LiveCount(), before + 1);
    const qmgl::S_ALLOCATION_TAG* tag = allocator.GetAllocationTag(thread);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->category, qmgl::kTagCategoryEngine);

    // The last release lets the waiting thread leave before the object goes,
    // so a procedure that ran would have counted by now.
    EXPECT_EQ(CSafeResource::Release(thread), 0u);
    EXPECT_EQ(allocator.LiveCount(), before);
    EXPECT_EQ(probe.runs.load(std::memory_order_acquire), 0);
}

TEST(ThreadObject, CreatorMayReleaseWhileTheProcedureRuns)
{
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope context(&allocator);
    Probe probe;
    probe.go.Reset();
    CThreadObject* thread =
        context->CreateThread(&RecordingProcedure, &probe, kStackSize, kNormalPriority, 0, "Worker");
    ASSERT_NE(thread, nullptr);
    const int32_t freesBefore = allocator.FreeCount();
    thread->Start();
    thread->Start();  // a second start adds no reference
    EXPECT_EQ(CSafeResource::Release(thread), 1u) << "the thread keeps the object";
    probe.go.Set();

    // The thread's own release frees the object once the procedure is done.
    allocator.WaitForFreeCount(freesBefore + 1);
    EXPECT_EQ(probe.runs.load(std::memory_order_acquire), 1);
    EXPECT_EQ(probe.seenReferenceCount, 1) << "only the thread's reference was left";
    EXPECT_STREQ(probe.osName, "Worker");
}

TEST(ThreadObject, LongNameIsCutForTheOsButKeptInFull)
{
    testsupport::EngineContextScope context;
    Probe probe;
    const char* name = "QmglFsThread_Disc";
    CThreadObject* thread =
        context->CreateThread(&RecordingProcedure, &probe, kStackSize, kNormalPriority, 0, name);
    ASSERT_NE(thread, nullptr);
    thread->Start();
    CThreadObject::Join(thread);
    EXPECT_TRUE(thread->IsNamed());
    EXPECT_STREQ(thread->GetName(), "QmglFsThread_Disc");
    EXPECT_EQ(std::string(probe.osName), std::string(name, host::os::kMaxThreadNameLength));
    CSafeResource::Release(thread);
}

TEST(ThreadObject, EveryPriorityIndexRunsAndOthersAreRefused)
{
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope context(&allocator);
    for (int32_t index = 0; index < qmgl::kThreadPriorityCount; ++index) {
        Probe probe;
        probe.exitCode = static_cast<uint32_t>(index);
        CThreadObject* thread =
            context->CreateThread(&RecordingProcedure, &probe, kStackSize, index, 0, nullptr);
        ASSERT_NE(thread, nullptr) << "index " << index;
        thread->Start();
        EXPECT_EQ(CThreadObject::Join(thread), static_cast<uint32_t>(index));
        CSafeResource::Release(thread);
    }

    const int32_t live = allocator.LiveCount();
    Probe probe;
    for (int32_t index : {-1, qmgl::kThreadPriorityCount, 100, INT32_MIN}) {
        EXPECT_EQ(context->CreateThread(&RecordingProcedure, &probe, kStackSize, index, 0, "X"),
                  nullptr)
            << "index " << index;
    }
    EXPECT_EQ(context->CreateThread(nullptr, &probe, kStackSize, kNormalPriority, 0, "X"), nullptr);
    allocator.FailNext(1);
    EXPECT_EQ(context->CreateThread(&RecordingProcedure, &probe, kStackSize, kNormalPriority, 0,
                                    "X"),
              nullptr);
    EXPECT_EQ(allocator.LiveCount(), live);
    EXPECT_EQ(probe.runs.load(), 0);
}

TEST(CriticalSectionObject, IsRecursiveSharedAndExcludesOtherThreads)
{
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope context(&allocator);
    const int32_t before = allocator.LiveCount();
    qmgl::CCriticalSectionObject* section = context->CreateCriticalSection();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetReferenceCount(), 1);
    EXPECT_EQ(allocator.GetAllocationTag(section)->category, qmgl::kTagCategoryEngine);

    section->Enter();
    section->Enter();
    bool otherGotIt = true;
    std::thread([&] {
        otherGotIt = section->Section().TryEnter();
        if (otherGotIt)
            section->Leave();
    }).join();
    EXPECT_FALSE(otherGotIt);
    section->Leave();
    section->Leave();

    // Shared by a second owner; both count under it from two threads.
    EXPECT_EQ(CSafeResource::AddRef(section), 2u);
    constexpr int kIncrements = 20000;
    int64_t counter = 0;
    auto work = [&] {
        for (int i = 0; i < kIncrements; ++i) {
            section->Enter();
            ++counter;
            section->Leave();
        }
    };
    std::thread other(work);
    work();
    other.join();
    EXPECT_EQ(counter, 2 * kIncrements);

    EXPECT_EQ(CSafeResource::Release(section), 1u);
    EXPECT_EQ(allocator.LiveCount(), before + 1);
    EXPECT_EQ(CSafeResource::Release(section), 0u);
    EXPECT_EQ(allocator.LiveCount(), before);

    allocator.FailNext(1);
    EXPECT_EQ(context->CreateCriticalSection(), nullptr);
}

}  // namespace
