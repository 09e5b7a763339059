// The task manager: runs client task records in parallel on a pool of up to
// eight worker threads ("qmx Task WorkerThread") behind one controller thread
// ("qmx Task Controller"). Submission never waits for the work; it queues a
// command that the controller carries out in order.
//
// Thread rules: submissions (Submit, SubmitBatch, Barrier, WaitAll) may come
// from any thread, but from one thread at a time. IsIdle is meaningful only
// while nothing is being submitted. Release the manager after WaitAll:
// commands still queued when it goes are dropped.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmx/task/task_threads.h"

namespace qmgl {
class CEngineContext;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmx::task {

struct S_TASK;
struct S_TASK_BATCH;

// Priority types of the creation record: 0 time critical, 1 highest, 2 above
// normal, 3 normal, 4 below normal, 5 lowest, 6 idle, 7 no thread.
constexpr int32_t kPriorityTimeCritical = 0;
constexpr int32_t kPriorityAboveNormal = 2;
constexpr int32_t kPriorityNormal = 3;
constexpr int32_t kPriorityBelowNormal = 4;
constexpr int32_t kPriorityNoThread = detail::kNoThreadPriorityType;

struct S_MANAGER_PARAM {
    qmgl::IMemoryAllocator* allocator = nullptr;     // must be thread-safe
    qmgl::CEngineContext* engineContext = nullptr;  // required
    void* reserved = nullptr;                        // not read
    const char* name = nullptr;                      // controller name, may be null
    int32_t workerTypes[detail::kMaximumWorkers] = {kPriorityNoThread, kPriorityNoThread,
                                                    kPriorityNoThread, kPriorityNoThread,
                                                    kPriorityNoThread, kPriorityNoThread,
                                                    kPriorityNoThread, kPriorityNoThread};
    int32_t threadWord = 0;                          // handed to the controller thread
    int32_t controllerType = kPriorityNormal;       // 7 refuses creation
};

// The pool the game's simulation asks for, scaled to the machine: three
// below-normal workers, and a normal one in position k (3 to 7) while
// processorCount - 1 > k. That gives max(3, min(processorCount - 1, 8)).
void SetScaledWorkerTypes(int32_t workerTypes[detail::kMaximumWorkers], uint32_t processorCount);

class CManager final : public qmgl::CSafeResource {
public:
    // Queues the task's run-one command; the task runs on a worker. False
    // (nothing queued) for a record not prepared with S_TASK::Prepare.
    bool Submit(S_TASK* task);
    // Queues the batch's command; its tasks are handed out in array order.
    // False for a batch not prepared with S_TASK_BATCH::Prepare.
    bool SubmitBatch(S_TASK_BATCH* batch);
    // Tasks submitted after the barrier start only when every task submitted
    // before it has returned. Does not wait.
    void Barrier();
    // Blocks until every task submitted before has returned. True.
    bool WaitAll();
    // True when every task and command submitted since the last true answer
    // has finished; both counts then restart from 0.
    bool IsIdle();
    bool IsAvailable() const { return true; }

    // Tasks that returned non-zero since creation (their workers go on).
    uint32_t GetFailedTaskCount() const;
    const detail::CController* GetController() const { return m_controller; }

    // Stops the controller and the workers, then frees everything.
    void Destroy() override;

private:
    friend CManager* CreateManager(const S_MANAGER_PARAM* param);
    CManager() = default;
    ~CManager() override = default;

    detail::CController* m_controller = nullptr;
    qmgl::IMemoryAllocator* m_allocator = nullptr;
};

// A manager holding one reference, or null when the record or its allocator
// is missing, the allocator is not thread-safe, the controller type is 7, or
// anything cannot be made (what was made is released).
CManager* CreateManager(const S_MANAGER_PARAM* param);

}  // namespace qmx::task
