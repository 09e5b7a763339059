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

// The holder as far as its lock file tells, the lock, and why the lock is
// not where the session's runtime folder would have it.
std::string DescribeHolder(const host::os::InstanceLockDetail& detail)
{
    std::string line = "another copy of the game";
    if (detail.holder != 0)
        line += " (process " + std::to_string(detail.holder) + ")";
    line += " holds the lock " + detail.path;
    if (!detail.reason.empty())
        line += " (" + detail.reason + ")";
    return line;
}

}  // namespace

SingleInstanceState CreateSingleInstanceMutex(std::string* refusal)
{
    InstanceLock& instance = TheLock();
    std::lock_guard<std::mutex> hold(instance.guard);
    if (instance.lock.IsHeld())
        return SingleInstanceState::Owned;
    host::os::InstanceLockDetail detail;
    switch (instance.lock.Acquire(kSingleInstanceName, nullptr, &detail)) {
    case host::os::InstanceLockResult::Acquired:
        return SingleInstanceState::Owned;
    case host::os::InstanceLockResult::AlreadyRunning:
        if (refusal != nullptr)
            *refusal = DescribeHolder(detail);
        return SingleInstanceState::AlreadyRunning;
    case host::os::InstanceLockResult::Failed:
        break;
    }
    if (refusal != nullptr)
        *refusal = "the single-instance lock cannot be taken: " + detail.reason;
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
