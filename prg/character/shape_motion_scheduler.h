// The shape-motion scheduler: runs the per-step shape-motion jobs that the
// update posts, and lets the update wait for them at the end of the step.
// Until its jobs exist nothing is posted and waiting returns at once.
//
// Thread rules: initialised and released on the render thread while the
// application is built and torn down; WaitShapeMotionJobs on the update thread.
#pragma once
#include <cstdint>

namespace qmgl {
class CEngineContext;
}

namespace Character {

// Room for `entryCount` posted jobs; `flags` as the engine passes them.
void InitializeShapeMotionScheduler(qmgl::CEngineContext* context, int32_t entryCount,
                                    uint32_t flags);
void ReleaseShapeMotionScheduler();
// Waits until every posted job has run.
void WaitShapeMotionJobs();
// The room given at initialisation, 0 while not initialised.
int32_t GetShapeMotionEntryCount();

}  // namespace Character
