#include "qmgl/model/ik/ik_settings.h"

#include <atomic>

#include "qmgl/core/thread_object.h"

namespace qmgl {
namespace {

// The lowest of the engine's thread priorities.
constexpr int32_t kLowestPriority = 0;

std::atomic<IMemoryAllocator*> g_allocator{nullptr};
std::atomic<int32_t> g_priority{kLowestPriority};

}  // namespace

int32_t SetIkSettings(IMemoryAllocator* allocator)
{
    g_allocator.store(allocator, std::memory_order_release);
    g_priority.store(kLowestPriority, std::memory_order_relaxed);
    return 0;
}

int32_t InitializeFbIk(IMemoryAllocator* allocator) { return SetIkSettings(allocator); }

int32_t InitializeFbIkWithPriority(IMemoryAllocator* allocator, const int32_t* priority)
{
    SetIkSettings(allocator);
    if (priority != nullptr && *priority >= 0 && *priority < kThreadPriorityCount)
        g_priority.store(*priority, std::memory_order_relaxed);
    return 0;
}

int32_t ShutdownFbIk() { return 0; }

IMemoryAllocator* GetIkAllocator()
{
    return g_allocator.load(std::memory_order_acquire);
}

int32_t GetIkWorkerPriority()
{
    return g_priority.load(std::memory_order_relaxed);
}

}  // namespace qmgl
