#include "host/os/single_instance_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/os/file/runtime_directory.h"

namespace host::os {
namespace {

// Longest lock name accepted; the file name adds ".lock".
constexpr size_t kMaxLockNameLength = 128;

bool IsValidLockName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == '.')
        return false;
    const size_t length = std::strlen(name);
    if (length > kMaxLockNameLength)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = name[i];
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!allowed)
            return false;
    }
    return true;
}

}  // namespace

InstanceLockResult SingleInstanceLock::Acquire(const char* name, const char* folder)
{
    Release();
    if (!IsValidLockName(name))
        return InstanceLockResult::Failed;
    std::string directory;
    if (folder != nullptr)
        directory = folder;
    else if (!GetRuntimeDirectory(&directory))
        return InstanceLockResult::Failed;
    if (directory.empty())
        return InstanceLockResult::Failed;
    std::string path = directory;
    if (path.back() != '/')
        path += '/';
    path += name;
    path += ".lock";

    // No following a link planted in the folder, and no descriptor leaking
    // into programs we start (they would hold the lock after we end).
    const int descriptor =
        open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        return InstanceLockResult::Failed;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != geteuid()) {
        close(descriptor);
        return InstanceLockResult::Failed;
    }
    int result = 0;
    do {
        result = flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(descriptor);
        return held ? InstanceLockResult::AlreadyRunning : InstanceLockResult::Failed;
    }
    m_descriptor = descriptor;
    m_path = path;
    return InstanceLockResult::Acquired;
}

void SingleInstanceLock::Release()
{
    if (m_descriptor < 0)
        return;
    // Closing the only descriptor of the open file drops the flock.
    close(m_descriptor);
    m_descriptor = -1;
    m_path.clear();
}

}  // namespace host::os
