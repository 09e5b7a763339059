#include "qmx/system/semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "qmx/system/event.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace {

using qmx::system::CSemaphore;
using qmx::system::S_SEMAPHORE_PARAM;

class SemaphoreTest : public ::testing::Test {
protected:
    S_SEMAPHORE_PARAM Param(int32_t initialCount, int32_t maximumCount)
    {
        S_SEMAPHORE_PARAM param;
        param.allocator = &m_allocator;
        param.engineContext = m_context.Get();
        param.initialCount = initialCount;
        param.maximumCount = maximumCount;
        param.name = "TestSemaphore";
        return param;
    }
    CSemaphore* Make(int32_t initialCount, int32_t maximumCount)
    {
        const S_SEMAPHORE_PARAM param = Param(initialCount, maximumCount);
        return CSemaphore::Create(&param);
    }

    testsupport::EngineContextScope m_context;
    testsupport::RecordingAllocator m_allocator;
};

TEST_F(SemaphoreTest, CreateRefusesMissingPartsAndImpossibleCounts)
{
    EXPECT_EQ(CSemaphore::Create(nullptr), nullptr);
    S_SEMAPHORE_PARAM noAllocator = Param(0, 1);
    noAllocator.allocator = nullptr;
    EXPECT_EQ(CSemaphore::Create(&noAllocator), nullptr);
    S_SEMAPHORE_PARAM noContext = Param(0, 1);
    noContext.engineContext = nullptr;
    EXPECT_EQ(CSemaphore::Create(&noContext), nullptr);

    struct Case {
        int32_t initialCount;
        int32_t maximumCount;
    };
    for (const Case& c : {Case{2, 1}, Case{0, 0}, Case{-1, 4}, Case{0, -3}}) {
        EXPECT_EQ(Make(c.initialCount, c.maximumCount), nullptr)
            << c.initialCount << " of " << c.maximumCount;
    }
    m_allocator.FailNext(1);
    EXPECT_EQ(Make(0, 1), nullptr);
    EXPECT_EQ(m_allocator.LiveCount(), 0) << "failed creations leave nothing behind";
}

TEST_F(SemaphoreTest, ReleaseBeyondTheMaximumFailsAndAddsNothing)
{
    CSemaphore* semaphore = Make(0, 2);
    ASSERT_NE(semaphore, nullptr);
    EXPECT_FALSE(semaphore->Release(3));
    EXPECT_FALSE(semaphore->Release(0));
    EXPECT_FALSE(semaphore->Release(-1));
    EXPECT_TRUE(semaphore->Release(2));
    EXPECT_FALSE(semaphore->Release(1));

    bool timedOut = true;
    EXPECT_TRUE(semaphore->TryWait(&timedOut));
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(semaphore->TryWait(nullptr));
    EXPECT_FALSE(semaphore->TryWait(&timedOut));
    EXPECT_TRUE(timedOut);
    qmgl::CSafeResource::Release(semaphore);
}

TEST_F(SemaphoreTest, WaitTakesOneUnitAndZeroMeansNoLimit)
{
    CSemaphore* semaphore = Make(2, 5);
    ASSERT_NE(semaphore, nullptr);
    EXPECT_TRUE(semaphore->Wait(0));
    EXPECT_TRUE(semaphore->Wait(1));
    EXPECT_FALSE(semaphore->Wait(1)) << "empty: the limit runs out";

    qmx::system::S_EVENT_PARAM eventParam;
    eventParam.allocator = &m_allocator;
    eventParam.engineContext = m_context.Get();
    qmx::system::CEvent* aboutToWait = qmx::system::CEvent::Create(&eventParam);
    ASSERT_NE(aboutToWait, nullptr);
    std::thread releaser([&] {
        aboutToWait->Wait(0);
        semaphore->Release(1);
    });
    aboutToWait->Set();
    EXPECT_TRUE(semaphore->Wait(0));
    releaser.join();
    EXPECT_FALSE(semaphore->TryWait(nullptr));

    qmgl::CSafeResource::Release(aboutToWait);
    qmgl::CSafeResource::Release(semaphore);
}

TEST_F(SemaphoreTest, EveryReleasedUnitIsTakenExactlyOnce)
{
    constexpr int kConsumers = 4;
    constexpr int kUnitsEach = 500;
    CSemaphore* semaphore = Make(0, kConsumers * kUnitsEach);
    ASSERT_NE(semaphore, nullptr);
    std::atomic<int> taken{0};
    std::vector<std::thread> consumers;
    for (int c = 0; c < kConsumers; ++c) {
        consumers.emplace_back([&] {
            for (int i = 0; i < kUnitsEach; ++i) {
                if (semaphore->Wait(0))
                    taken.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    for (int i = 0; i < kConsumers * kUnitsEach; ++i)
        ASSERT_TRUE(semaphore->Release(1));
    for (std::thread& consumer : consumers)
        consumer.join();
    EXPECT_EQ(taken.load(), kConsumers * kUnitsEach);
    EXPECT_FALSE(semaphore->TryWait(nullptr));
    qmgl::CSafeResource::Release(semaphore);
}

TEST_F(SemaphoreTest, LastReleaseFreesTheObjectThroughItsAllocator)
{
    CSemaphore* semaphore = Make(1, 1);
    ASSERT_NE(semaphore, nullptr);
    ASSERT_EQ(m_allocator.LiveCount(), 1);
    EXPECT_EQ(m_allocator.GetAllocationTag(semaphore)->category, qmgl::kTagCategoryEngine);
    EXPECT_EQ(qmgl::CSafeResource::AddRef(semaphore), 2u);
    EXPECT_EQ(qmgl::CSafeResource::Release(semaphore), 1u);
    EXPECT_EQ(m_allocator.LiveCount(), 1);
    EXPECT_EQ(qmgl::CSafeResource::Release(semaphore), 0u);
    EXPECT_EQ(m_allocator.LiveCount(), 0);
}

}  // namespace
