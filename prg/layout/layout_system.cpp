#include "layout/layout_system.h"

#include <atomic>
#include <mutex>

namespace Layout {
namespace {

std::atomic<bool> g_ready{false};

std::recursive_mutex& SystemLock()
{
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace

void InitializeLayoutSystem(Graphics::Renderer* /*renderer*/)
{
    g_ready.store(true, std::memory_order_release);
}

void ReleaseLayoutSystem()
{
    g_ready.store(false, std::memory_order_release);
}

bool IsLayoutSystemReady()
{
    return g_ready.load(std::memory_order_acquire);
}

void LockLayoutSystem()
{
    SystemLock().lock();
}

bool TryLockLayoutSystem()
{
    return SystemLock().try_lock();
}

void UnlockLayoutSystem()
{
    SystemLock().unlock();
}

}  // namespace Layout
