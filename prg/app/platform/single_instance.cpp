#include "app/platform/single_instance.h"

#include <mutex>

#include "host/os/single_instance_lock.h"

namespace Game {
namespace {

// Taken on the main thread, given back on the render thread.
struct InstanceLock {
    std::mutex guard;
    host::os::SingleInstanceLock lock;
};

InstanceLock& TheLock()
{
    static InstanceLock instance;
    return instance;
}

}  // namespace

SingleInstanceState CreateSingleInstanceMutex()
{
    InstanceLock& instance = TheLock();
    std::lock_guard<std::mutex> hold(instance.guard);
    if (instance.lock.IsHeld())
        return SingleInstanceState::Owned;
    switch (instance.lock.Acquire(kSingleInstanceName)) {
    case host::os::InstanceLockResult::Acquired:
        return SingleInstanceState::Owned;
    case host::os::InstanceLockResult::AlreadyRunning:
        return SingleInstanceState::AlreadyRunning;
    case host::os::InstanceLockResult::Failed:
        break;
    }
    return SingleInstanceState::Failed;
}

void CloseSingleInstanceMutex()
{
    InstanceLock& instance = TheLock();
    std::lock_guard<std::mutex> hold(instance.guard);
    instance.lock.Release();
}

bool OwnsSingleInstanceMutex()
{
    InstanceLock& instance = TheLock();
    std::lock_guard<std::mutex> hold(instance.guard);
    return instance.lock.IsHeld();
}

}  // namespace Game
