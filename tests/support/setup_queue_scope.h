// Publishes a resource setup queue for one test and flushes it (which also
// unpublishes it) when the scope ends, so that whatever the test released
// through it is gone before the arenas go: declare it after the arenas.
//
// Header-only, for the game's test program.
#pragma once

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

}  // namespace testsupport
