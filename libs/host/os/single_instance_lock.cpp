#include "host/os/single_instance_lock.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/os/errno_text.h"
#include "host/os/file/runtime_directory.h"

namespace host::os {
namespace {

// Longest lock name accepted; the file name adds ".lock".
constexpr size_t kMaxLockNameLength = 128;
// Longest holder record read back: a process id in decimal and a line end.
constexpr size_t kMaxHolderRecord = 24;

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

void AddReason(InstanceLockDetail* detail, const std::string& reason)
{
    if (!detail->reason.empty())
        detail->reason += "; ";
    detail->reason += reason;
}

InstanceLockResult Fail(InstanceLockDetail* detail, const std::string& reason, int error = 0)
{
    AddReason(detail, reason);
    detail->error = error;
    return InstanceLockResult::Failed;
}

// The holder's record: "<pid>\n" in a file emptied first, so that no
// longer record of an earlier holder lingers. Only the holder writes it; a
// write that fails leaves the lock held, as the record only serves a message.
void WriteHolder(int descriptor)
{
    const std::string record = std::to_string(static_cast<long>(getpid())) + "\n";
    if (ftruncate(descriptor, 0) != 0)
        return;
    ssize_t written = 0;
    do {
        written = pwrite(descriptor, record.data(), record.size(), 0);
    } while (written < 0 && errno == EINTR);
}

// The process id the holder's record gives, or 0 when the file carries no
// valid one: empty (a holder between its lock and its write), too long or
// not a number. A holder that died leaves its record, and the next holder
// replaces it just after its lock: only a start in that moment reads the
// dead one's id.
long ReadHolder(int descriptor)
{
    char record[kMaxHolderRecord + 1];
    ssize_t length = 0;
    do {
        length = pread(descriptor, record, kMaxHolderRecord + 1, 0);
    } while (length < 0 && errno == EINTR);
    if (length <= 0 || static_cast<size_t>(length) > kMaxHolderRecord)
        return 0;
    ssize_t digits = length;
    if (record[digits - 1] == '\n')
        --digits;
    if (digits == 0)
        return 0;
    long holder = 0;
    for (ssize_t i = 0; i < digits; ++i) {
        if (record[i] < '0' || record[i] > '9')
            return 0;
        holder = holder * 10 + (record[i] - '0');
        if (holder > INT_MAX)
            return 0;
    }
    return holder;
}

}  // namespace

InstanceLockResult SingleInstanceLock::Acquire(const char* name, const char* folder,
                                               InstanceLockDetail* detail)
{
    Release();
    InstanceLockDetail unused;
    if (detail == nullptr)
        detail = &unused;
    *detail = InstanceLockDetail{};
    if (!IsValidLockName(name))
        return Fail(detail, name == nullptr ? std::string("no lock name")
                                            : "the lock name \"" + std::string(name) + "\" is not valid");
    std::string directory;
    if (folder != nullptr)
        directory = folder;
    else if (!GetRuntimeDirectory(&directory, &detail->reason))
        return Fail(detail, "no runtime folder for the lock");
    if (directory.empty())
        return Fail(detail, "no runtime folder for the lock");
    std::string path = directory;
    if (path.back() != '/')
        path += '/';
    path += name;
    path += ".lock";
    detail->path = path;

    // No following a link planted in the folder, and no descriptor leaking
    // into programs we start (they would hold the lock after we end).
    const int descriptor =
        open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0) {
        const int error = errno;
        return Fail(detail, "cannot open the lock file " + path + ": " + ErrnoText(error), error);
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        const int error = errno;
        close(descriptor);
        return Fail(detail, "cannot read the status of the lock file " + path + ": " + ErrnoText(error), error);
    }
    if (!S_ISREG(status.st_mode)) {
        close(descriptor);
        return Fail(detail, "the lock file " + path + " is not a regular file");
    }
    if (status.st_uid != geteuid()) {
        close(descriptor);
        return Fail(detail, "the lock file " + path + " belongs to user " +
                                std::to_string(static_cast<unsigned long>(status.st_uid)));
    }
    int result = 0;
    do {
        result = flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            detail->holder = ReadHolder(descriptor);
            close(descriptor);
            return InstanceLockResult::AlreadyRunning;
        }
        close(descriptor);
        return Fail(detail, "cannot lock the lock file " + path + ": " + ErrnoText(error), error);
    }
    WriteHolder(descriptor);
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
