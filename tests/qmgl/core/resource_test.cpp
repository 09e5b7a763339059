#include "qmgl/core/resource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "qmgl/core/engine_context.h"

namespace {

using qmgl::CSafeResource;

// Counts Destroy calls and checks that the reference-count lock is free then.
class ProbeResource final : public CSafeResource {
public:
    void Destroy() override
    {
        ++destroyed;
        // Destroy runs outside the lock, so it may take the lock itself.
        qmgl::EnterReferenceCountLock();
        qmgl::LeaveReferenceCountLock();
        destroyingThread = std::this_thread::get_id();
    }
    std::atomic<int> destroyed{0};
    std::thread::id destroyingThread;
};

class PlainResource final : public qmgl::CResource {
public:
    void Destroy() override { ++destroyed; }
    int destroyed = 0;
};

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        context = qmgl::CEngineContext::Create(block.data(), block.size(), &params);
        ASSERT_NE(context, nullptr);
    }
    void TearDown() override { CSafeResource::Release(context); }
    std::vector<unsigned char> block = std::vector<unsigned char>(1 << 16);
    qmgl::CEngineContext* context = nullptr;
};

TEST_F(ResourceTest, ReleaseReturnsTheNewCountAndDestroysOnceAtZero)
{
    ProbeResource r;
    r.SetReferenceCount(1);
    EXPECT_TRUE(r.IsThreadSafe());
    EXPECT_EQ(CSafeResource::AddRef(&r), 2u);
    EXPECT_EQ(r.ReleaseReference(), 1u);
    EXPECT_EQ(r.destroyed, 0);
    EXPECT_EQ(CSafeResource::Release(&r), 0u);
    EXPECT_EQ(r.destroyed, 1);
    EXPECT_EQ(r.destroyingThread, std::this_thread::get_id());
}

TEST_F(ResourceTest, PlainResourceCountsWithoutTheLock)
{
    PlainResource r;
    EXPECT_FALSE(r.IsThreadSafe());
    r.AddReference();
    r.AddReference();
    EXPECT_EQ(r.ReleaseReference(), 1u);
    EXPECT_EQ(r.ReleaseReference(), 0u);
    EXPECT_EQ(r.destroyed, 1);
}

TEST_F(ResourceTest, ConcurrentCountsStayExactAndDestroyRunsOnce)
{
    ProbeResource r;
    r.SetReferenceCount(1);
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&r] {
            for (int i = 0; i < kRounds; ++i) {
                CSafeResource::AddRef(&r);
                CSafeResource::Release(&r);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(r.GetReferenceCount(), 1);
    EXPECT_EQ(r.destroyed, 0);
    CSafeResource::Release(&r);
    EXPECT_EQ(r.destroyed, 1);
}

TEST_F(ResourceTest, HolderResetReleasesAndEmpties)
{
    ProbeResource r;
    r.SetReferenceCount(1);
    qmgl::SafeResourcePtr holder{&r};
    qmgl::SafeResourcePtr::Reset(&holder);
    EXPECT_EQ(holder.pointer, nullptr);
    EXPECT_EQ(r.destroyed, 1);
    qmgl::SafeResourcePtr::Reset(&holder);  // empty: nothing happens
    EXPECT_EQ(r.destroyed, 1);
}

}  // namespace
