// The shape-motion scheduler: facial (shape) motions are written into their
// models off the update thread. A motion object posts one job per model per
// step; six workers take the jobs in turn (0, 1, ..., 5, 0, ...), and once per
// update step the application waits until every posted job has run, which
// also frees the jobs and makes the next step start at worker 0 again.
//
// A worker that could not be created is never touched: the jobs that would
// have gone to it run at once on the posting thread, so a machine short of
// memory or threads still applies every shape motion.
//
// Thread rules: initialised and released on the render thread while the
// application is built and torn down (no update runs then); posting and
// waiting on the update thread only. Between a post and the wait, the job's
// shape state (the model's shape weights, which the shape operation alone
// writes) belongs to a worker: the update thread may go on posing and
// placing the model, but must not touch its shape state. One job per model
// per step; checked builds report a second.
#pragma once
#include <cstdint>

namespace qmgl {
class CEngineContext;
class CG1AAnimation;
}  // namespace qmgl
namespace Graphics {
struct ModelReference;
}

namespace Character {

// Workers of the scheduler; jobs go to them in turn.
constexpr int32_t kShapeMotionWorkerCount = 6;

// Creates the six workers (destroying an earlier scheduler first), each
// with room for `entryCount` queued jobs; `flags` goes to thread creation.
void InitializeShapeMotionScheduler(qmgl::CEngineContext* context, int32_t entryCount,
                                    uint32_t flags);
// Waits for every job and destroys the workers; nothing when none exist.
void ReleaseShapeMotionScheduler();
// Sets the shape motion of the reference's model at `time`, on the worker
// whose turn it is. `reference` and `motion` must live until the next wait.
void PostShapeMotionJob(const Graphics::ModelReference* reference,
                        const qmgl::CG1AAnimation* motion, float time);
// Waits until every posted job has run, frees the jobs, and makes the next
// job go to worker 0.
void WaitShapeMotionJobs();
// The room given at initialisation, 0 while not initialised.
int32_t GetShapeMotionEntryCount();
// Index of the worker that receives the next job (0-5).
int32_t GetShapeMotionNextWorker();
// Whether worker `index` was created and runs; false while not initialised.
bool IsShapeMotionWorkerRunning(int32_t index);
// Jobs posted since the last wait (their memory is held until it).
int32_t GetShapeMotionPendingJobCount();

}  // namespace Character
