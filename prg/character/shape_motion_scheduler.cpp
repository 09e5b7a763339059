#include "character/shape_motion_scheduler.h"

#include <atomic>

namespace Character {
namespace {

std::atomic<int32_t> g_entryCount{0};

}  // namespace

void InitializeShapeMotionScheduler(qmgl::CEngineContext* /*context*/, int32_t entryCount,
                                    uint32_t /*flags*/)
{
    g_entryCount.store(entryCount, std::memory_order_release);
}

void ReleaseShapeMotionScheduler()
{
    g_entryCount.store(0, std::memory_order_release);
}

void WaitShapeMotionJobs()
{
}

int32_t GetShapeMotionEntryCount()
{
    return g_entryCount.load(std::memory_order_acquire);
}

}  // namespace Character
