#include "qmx/system/event.h"

#include <gtest/gtest.h>

#include <thread>

#include "qmgl/core/allocation_tag.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace {

using qmx::system::CEvent;
using qmx::system::S_EVENT_PARAM;

class EventTest : public ::testing::Test {
protected:
    CEvent* Make(bool manualReset, bool initialState)
    {
        S_EVENT_PARAM param;
        param.allocator = &m_allocator;
        param.engineContext = m_context.Get();
        param.manualReset = manualReset;
        param.initialState = initialState;
        param.name = "TestEvent";
        return CEvent::Create(&param);
    }

    testsupport::EngineContextScope m_context;
    testsupport::RecordingAllocator m_allocator;
};

TEST_F(EventTest, CreateRefusesAMissingRecordAllocatorOrContext)
{
    S_EVENT_PARAM noAllocator;
    noAllocator.engineContext = m_context.Get();
    S_EVENT_PARAM noContext;
    noContext.allocator = &m_allocator;
    EXPECT_EQ(CEvent::Create(nullptr), nullptr);
    EXPECT_EQ(CEvent::Create(&noAllocator), nullptr);
    EXPECT_EQ(CEvent::Create(&noContext), nullptr);
    m_allocator.FailNext(1);
    EXPECT_EQ(Make(false, false), nullptr);
    EXPECT_EQ(m_allocator.LiveCount(), 0);
}

TEST_F(EventTest, AutoResetTryWaitConsumesTheSignal)
{
    CEvent* event = Make(false, false);
    ASSERT_NE(event, nullptr);
    bool timedOut = false;
    EXPECT_FALSE(event->TryWait(&timedOut));
    EXPECT_TRUE(timedOut);

    EXPECT_TRUE(event->Set());
    EXPECT_TRUE(event->TryWait(&timedOut));
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(event->TryWait(&timedOut));
    EXPECT_TRUE(timedOut);
    EXPECT_FALSE(event->TryWait(nullptr));

    // Set twice is still one signal; Reset withdraws it.
    event->Set();
    event->Set();
    EXPECT_TRUE(event->TryWait(nullptr));
    EXPECT_FALSE(event->TryWait(nullptr));
    event->Set();
    EXPECT_TRUE(event->Reset());
    EXPECT_FALSE(event->TryWait(nullptr));
    qmgl::CSafeResource::Release(event);
}

TEST_F(EventTest, InitialStateAndResetModeTable)
{
    struct Case {
        bool manualReset;
        bool initialState;
        bool firstLook;
        bool secondLook;
    };
    const Case cases[] = {
        {false, false, false, false},
        {false, true, true, false},
        {true, false, false, false},
        {true, true, true, true},
    };
    for (const Case& c : cases) {
        CEvent* event = Make(c.manualReset, c.initialState);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->TryWait(nullptr), c.firstLook)
            << "manual " << c.manualReset << " signalled " << c.initialState;
        EXPECT_EQ(event->TryWait(nullptr), c.secondLook)
            << "manual " << c.manualReset << " signalled " << c.initialState;
        qmgl::CSafeResource::Release(event);
    }
}

TEST_F(EventTest, ManualResetStaysSignalledUntilReset)
{
    CEvent* event = Make(true, false);
    ASSERT_NE(event, nullptr);
    event->Set();
    EXPECT_TRUE(event->Wait(0));
    EXPECT_TRUE(event->Wait(1));
    EXPECT_TRUE(event->TryWait(nullptr));
    event->Reset();
    bool timedOut = false;
    EXPECT_FALSE(event->TryWait(&timedOut));
    EXPECT_TRUE(timedOut);
    qmgl::CSafeResource::Release(event);
}

TEST_F(EventTest, WaitZeroBlocksUntilSetAndATimedWaitRunsOut)
{
    CEvent* event = Make(false, false);
    CEvent* aboutToWait = Make(false, false);
    ASSERT_NE(event, nullptr);
    ASSERT_NE(aboutToWait, nullptr);

    EXPECT_FALSE(event->Wait(1)) << "nothing set: the limit runs out";

    // The setter runs only once this thread is on its way into Wait(0); a
    // Wait(0) that merely looked would come back false.
    std::thread setter([&] {
        aboutToWait->Wait(0);
        event->Set();
    });
    aboutToWait->Set();
    EXPECT_TRUE(event->Wait(0));
    setter.join();
    EXPECT_FALSE(event->TryWait(nullptr)) << "the wait consumed the signal";

    qmgl::CSafeResource::Release(aboutToWait);
    qmgl::CSafeResource::Release(event);
}

TEST_F(EventTest, LastReleaseFreesTheObjectThroughItsAllocator)
{
    CEvent* event = Make(false, false);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetReferenceCount(), 1);
    EXPECT_TRUE(event->IsThreadSafe());
    ASSERT_EQ(m_allocator.LiveCount(), 1);
    EXPECT_EQ(m_allocator.GetAllocationTag(event)->category, qmgl::kTagCategoryEngine);

    EXPECT_EQ(qmgl::CSafeResource::AddRef(event), 2u);
    EXPECT_EQ(qmgl::CSafeResource::Release(event), 1u);
    EXPECT_EQ(m_allocator.LiveCount(), 1);
    EXPECT_EQ(event->ReleaseReference(), 0u);
    EXPECT_EQ(m_allocator.LiveCount(), 0);
    EXPECT_EQ(m_allocator.FreeCount(), 1);
}

}  // namespace
