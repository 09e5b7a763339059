#include "qmgl/core/engine_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "host/os/clock.h"
#include "qmgl/core/file/file_system.h"

namespace {

using qmgl::CEngineContext;
using qmgl::CSafeResource;
using qmgl::S_ENGINE_CONTEXT_PARAM;

constexpr size_t kBlockSize = 1 << 20;

S_ENGINE_CONTEXT_PARAM NoFileSystem()
{
    S_ENGINE_CONTEXT_PARAM params;
    params.fileSystem.flags = 0;
    return params;
}

class EngineContextTest : public ::testing::Test {
protected:
    void TearDown() override { ASSERT_EQ(qmgl::GetEngineContext(), nullptr) << "a test leaked its context"; }
    std::vector<unsigned char> block = std::vector<unsigned char>(kBlockSize);
};

TEST_F(EngineContextTest, BuiltAtTheEndOfTheBlockWithTheFrontAsAllocator)
{
    const S_ENGINE_CONTEXT_PARAM params = NoFileSystem();
    CEngineContext* context = CEngineContext::Create(block.data(), block.size(), &params);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(qmgl::GetEngineContext(), context);
    EXPECT_EQ(context->GetReferenceCount(), 1);

    const auto* begin = block.data();
    const auto* end = begin + block.size();
    const auto* object = reinterpret_cast<const unsigned char*>(context);
    EXPECT_GE(object, begin);
    EXPECT_LE(object + sizeof(CEngineContext), end);
    EXPECT_LT(end - (object + sizeof(CEngineContext)), static_cast<ptrdiff_t>(alignof(CEngineContext)));

    qmgl::IMemoryAllocator* allocator = context->GetAllocator();
    ASSERT_NE(allocator, nullptr);
    EXPECT_TRUE(allocator->IsThreadSafe());
    void* p = allocator->Allocate(100, &qmgl::kEngineTag);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(static_cast<unsigned char*>(p), begin);
    EXPECT_LT(static_cast<unsigned char*>(p), object) << "allocations stay in front of the context";
    allocator->Free(p);

    EXPECT_EQ(CSafeResource::Release(context), 0u);
    EXPECT_EQ(qmgl::GetEngineContext(), nullptr);
}

TEST_F(EngineContextTest, SecondCreateReferencesTheSameContext)
{
    const S_ENGINE_CONTEXT_PARAM params = NoFileSystem();
    CEngineContext* first = CEngineContext::Create(block.data(), block.size(), &params);
    ASSERT_NE(first, nullptr);
    std::vector<unsigned char> other(kBlockSize, 0xAB);
    CEngineContext* second = CEngineContext::Create(other.data(), other.size(), &params);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetReferenceCount(), 2);
    for (unsigned char b : other)
        ASSERT_EQ(b, 0xAB) << "the second block must stay untouched";

    CEngineContext* acquired = CEngineContext::Acquire(nullptr, nullptr);
    EXPECT_EQ(acquired, first) << "Acquire prefers the existing context";
    EXPECT_EQ(first->GetReferenceCount(), 3);

    EXPECT_EQ(CSafeResource::Release(first), 2u);
    EXPECT_EQ(CSafeResource::Release(first), 1u);
    EXPECT_EQ(qmgl::GetEngineContext(), first);
    EXPECT_EQ(CSafeResource::Release(first), 0u);
}

TEST_F(EngineContextTest, BlockNoLargerThanTheContextGivesNull)
{
    const S_ENGINE_CONTEXT_PARAM params = NoFileSystem();
    EXPECT_EQ(CEngineContext::Create(block.data(), sizeof(CEngineContext), &params), nullptr);
    EXPECT_EQ(CEngineContext::Create(block.data(), 1, &params), nullptr);
    EXPECT_EQ(CEngineContext::Create(nullptr, kBlockSize, &params), nullptr);
    EXPECT_EQ(qmgl::GetEngineContext(), nullptr);
}

TEST_F(EngineContextTest, CreateAdoptsAContextNamedInTheParameters)
{
    const S_ENGINE_CONTEXT_PARAM params = NoFileSystem();
    CEngineContext* context = CEngineContext::Create(block.data(), block.size(), &params);
    ASSERT_NE(context, nullptr);
    S_ENGINE_CONTEXT_PARAM adopt = params;
    adopt.existingContext = context;
    EXPECT_EQ(CEngineContext::Create(nullptr, 0, &adopt), context);
    EXPECT_EQ(context->GetReferenceCount(), 2);
    CSafeResource::Release(context);
    CSafeResource::Release(context);
}

TEST_F(EngineContextTest, AcquireNeedsAThreadSafeAllocator)
{
    const S_ENGINE_CONTEXT_PARAM params = NoFileSystem();
    EXPECT_EQ(CEngineContext::Acquire(nullptr, &params), nullptr);

    qmgl::CMemoryAllocator unsafe;
    unsafe.Initialize(block.data(), block.size(), 4, 4, 16);
    EXPECT_EQ(CEngineContext::Acquire(&unsafe, &params), nullptr);

    std::vector<unsigned char> lockBlock(64);
    qmgl::NativeCriticalSection lock;
    qmgl::CSafeMemoryAllocator safe(&lock);
    safe.Initialize(block.data(), block.size(), 4, 4, 16);
    CEngineContext* context = CEngineContext::Acquire(&safe, &params);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetAllocator(), &safe);
    EXPECT_EQ(safe.GetAllocationCount(), 1) << "the context object itself";
    CSafeResource::Release(context);
    EXPECT_EQ(safe.GetAllocationCount(), 0) << "the context went back to its allocator";
}

TEST_F(EngineContextTest, DefaultParametersCreateAFileSystemAndFlagsZeroNone)
{
    CEngineContext* context = CEngineContext::Create(block.data(), block.size(), nullptr);
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->GetFileSystem(), nullptr);
    EXPECT_TRUE(context->GetFileSystem()->IsReady());
    const int64_t usedWithFileSystem = context->GetAllocator()->GetUsedSize();
    EXPECT_GT(usedWithFileSystem, 0);
    CSafeResource::Release(context);

    const S_ENGINE_CONTEXT_PARAM params = NoFileSystem();
    context = CEngineContext::Create(block.data(), block.size(), &params);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetFileSystem(), nullptr);
    EXPECT_EQ(context->GetAllocator()->GetUsedSize(), 0);
    CSafeResource::Release(context);
}

TEST_F(EngineContextTest, FileSystemThatDoesNotFitLeavesNoContext)
{
    // A block whose allocator cannot hold the file system's memory.
    const size_t small = sizeof(CEngineContext) + 200;
    CEngineContext* context = CEngineContext::Create(block.data(), small, nullptr);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(qmgl::GetEngineContext(), nullptr);
}

TEST_F(EngineContextTest, TimerComesFromTheMonotonicCounter)
{
    const S_ENGINE_CONTEXT_PARAM params = NoFileSystem();
    CEngineContext* context = CEngineContext::Create(block.data(), block.size(), &params);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->HasCpuid());
    EXPECT_TRUE(context->UsesHighResolutionCounter());
    EXPECT_EQ(context->GetTickRate(), host::os::QueryCounterFrequency());
    EXPECT_EQ(qmgl::GetTimerTickRate(), context->GetTickRate());

    // A sleeping thread uses no CPU time; the engine timer must still advance
    // by at least the time slept.
    const int64_t before = qmgl::GetTimerTicks();
    host::os::SleepMilliseconds(20);
    const int64_t after = qmgl::GetTimerTicks();
    EXPECT_GE(after - before, context->GetTickRate() / 50);
    CSafeResource::Release(context);
}

TEST_F(EngineContextTest, TimerAndLocksSurviveTheLastRelease)
{
    const S_ENGINE_CONTEXT_PARAM params = NoFileSystem();
    CEngineContext* context = CEngineContext::Create(block.data(), block.size(), &params);
    ASSERT_NE(context, nullptr);
    CSafeResource::Release(context);
    // Poison what the context occupied: nothing below may read it.
    std::fill(block.begin(), block.end(), 0xCD);
    const int64_t a = qmgl::GetTimerTicks();
    const int64_t b = qmgl::GetTimerTicks();
    EXPECT_GE(b, a);
    EXPECT_EQ(qmgl::GetTimerTickRate(), host::os::QueryCounterFrequency());
    EXPECT_EQ(qmgl::GetLockHook(), nullptr);
    qmgl::EnterReferenceCountLock();
    qmgl::LeaveReferenceCountLock();
}

TEST_F(EngineContextTest, LockHookBracketsTheGlobalLock)
{
    const S_ENGINE_CONTEXT_PARAM params = NoFileSystem();
    CEngineContext* context = CEngineContext::Create(block.data(), block.size(), &params);
    ASSERT_NE(context, nullptr);
    qmgl::LockHook hook = qmgl::GetLockHook();
    ASSERT_EQ(hook, &CEngineContext::GlobalLockHook);
    hook(false);
    EXPECT_TRUE(context->GetGlobalLock().TryEnter()) << "recursive for the holder";
    context->GetGlobalLock().Leave();
    hook(true);
    CSafeResource::Release(context);
}

struct RecordingShutdown final : qmgl::CEngineShutdownObject {
    RecordingShutdown(std::vector<int>* log, int id) : log(log), id(id) {}
    void OnEngineShutdown() override { log->push_back(id); }
    std::vector<int>* log;
    int id;
};

TEST_F(EngineContextTest, ShutdownObjectsAreToldNewestFirst)
{
    const S_ENGINE_CONTEXT_PARAM params = NoFileSystem();
    CEngineContext* context = CEngineContext::Create(block.data(), block.size(), &params);
    ASSERT_NE(context, nullptr);
    std::vector<int> log;
    RecordingShutdown a(&log, 1), b(&log, 2), c(&log, 3);
    EXPECT_EQ(context->AddShutdownObject(&a), nullptr);
    EXPECT_EQ(context->AddShutdownObject(&b), &a);
    EXPECT_EQ(context->AddShutdownObject(&c), &b);
    CSafeResource::Release(context);
    EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(a.next, nullptr);
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(c.next, nullptr);
}

}  // namespace
