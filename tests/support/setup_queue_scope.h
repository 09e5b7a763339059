// Publishes a resource setup queue for one test and flushes it (which also
// unpublishes it) when the scope ends, so that whatever the test released
// through it is gone before the arenas go: declare it after the arenas.
//
// Header-only, for the game's test program.
#pragma once
#include <cstdint>

#include <gtest/gtest.h>

#include "system/resource/resource_setup_queue.h"

namespace qmgl {
class CEngineContext;
}

namespace testsupport {

class SetupQueueScope {
public:
    // Null from Get when the queue's locks cannot be made.
    explicit SetupQueueScope(qmgl::CEngineContext* context) : m_queue(System::ResourceSetupQueue::Create(context)) {}
    ~SetupQueueScope()
    {
        if (m_queue != nullptr)
            m_queue->Flush();
    }
    SetupQueueScope(const SetupQueueScope&) = delete;
    SetupQueueScope& operator=(const SetupQueueScope&) = delete;

    System::ResourceSetupQueue* Get() const { return m_queue; }

private:
    System::ResourceSetupQueue* m_queue;
};

// Runs the queue's render and update sides as the frames in flight do and
// expects what was released through it to stay (live() == held) until the
// render side's last destruction pass has handed it to the update side,
// whose next pass lets it go (live() < held).
template <typename Live>
void ExpectHeldThroughTheFramesInFlight(System::ResourceSetupQueue* queue, Live live, int64_t held)
{
    constexpr int kPassesBeforeTheHandOver = 3;
    for (int pass = 0; pass < kPassesBeforeTheHandOver; ++pass) {
        queue->ProcessGraphics(nullptr);
        queue->ProcessData();
        EXPECT_EQ(live(), held) << "pass " << pass;
    }
    queue->ProcessGraphics(nullptr);
    EXPECT_EQ(live(), held) << "the render side only hands it over";
    queue->ProcessData();
    EXPECT_LT(live(), held) << "it went back to its allocator on the update side";
}

}  // namespace testsupport
