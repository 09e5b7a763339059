// host::media work queue: the process's pool of worker threads on which
// media work runs away from its caller (a byte stream's asynchronous read).
// Workers start with the first item and run until the process ends; items
// run in the order they were put, up to kMediaWorkers at a time.
//
// Thread rules: any thread may put items; an item runs once, on a worker,
// and owns itself from then on (Run may delete it).
#pragma once
#include <cstdint>

namespace host::media {

class WorkItem {
public:
    virtual ~WorkItem() = default;
    virtual void Run() = 0;
};

// Worker threads of the queue.
constexpr int32_t kMediaWorkers = 2;

// Queues the item; false (the item not taken) when no worker could be
// started.
bool PutWorkItem(WorkItem* item);

}  // namespace host::media
