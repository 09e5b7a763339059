#include "host/os/file/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>

#include "host/os/file/file_error.h"
#include "host/os/file/file_status.h"

namespace host::os {
namespace {

// The largest single transfer handed to the kernel; longer requests loop.
constexpr uint64_t kMaxTransfer = 1u << 30;

// Set by tests, read by every reader; the hook itself needs no ordering.
std::atomic<FileReadHook> g_readHook{nullptr};
std::atomic<FileWriteHook> g_writeHook{nullptr};

// Writes every byte or reports how far it got.
uint32_t WriteAll(int fd, uint64_t offset, const void* data, uint64_t size, uint64_t* done)
{
    uint64_t total = 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (total < size) {
        const uint64_t step = size - total < kMaxTransfer ? size - total : kMaxTransfer;
        const ssize_t put = pwrite(fd, bytes + total, step, static_cast<off_t>(offset + total));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            if (done != nullptr)
                *done = total;
            return ErrorFromErrno(errno);
        }
        if (put == 0)
            break;
        total += static_cast<uint64_t>(put);
    }
    if (done != nullptr)
        *done = total;
    return total == size ? kErrorNone : kErrorDiskFull;
}

int Descriptor(int64_t file)
{
    return file >= 0 && file <= INT_MAX ? static_cast<int>(file) : -1;
}

}  // namespace

uint32_t OpenFile(const char* path, uint32_t access, FileDisposition disposition, int64_t* file)
{
    return OpenFile(path, access, disposition, file, nullptr);
}

uint32_t OpenFile(const char* path, uint32_t access, FileDisposition disposition, int64_t* file,
                  FileStatus* status)
{
    if (path == nullptr || file == nullptr || (access & (kFileAccessRead | kFileAccessWrite)) == 0)
        return kErrorBadArguments;
    *file = kNoFile;
    const bool write = (access & kFileAccessWrite) != 0;
    int flags = O_CLOEXEC;
    flags |= write ? ((access & kFileAccessRead) != 0 ? O_RDWR : O_WRONLY) : O_RDONLY;
    if (write && disposition != FileDisposition::OpenExisting)
        flags |= O_CREAT;
    const int fd = open(path, flags, 0666);
    if (fd < 0)
        return ErrorForPath(errno, path);
    // One status query tells a directory apart and, when asked, the size and times.
    bool isRegular = false;
    uint64_t size = 0;
    FileTimes* times = status != nullptr ? &status->times : nullptr;
    if (StatusTimes(fd, "", AT_EMPTY_PATH, times, nullptr, &size, &isRegular) != kErrorNone ||
        !isRegular) {
        close(fd);
        return kErrorAccessDenied;
    }
    // A reader shares with readers; a writer shares with nobody.
    if (flock(fd, (write ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return ErrorFromErrno(error);
    }
    if (write && disposition == FileDisposition::CreateAlways) {
        if (ftruncate(fd, 0) != 0) {
            const int error = errno;
            close(fd);
            return ErrorFromErrno(error);
        }
        size = 0;
        // Emptying the file moved its times.
        if (status != nullptr) {
            const uint32_t error = StatusTimes(fd, "", AT_EMPTY_PATH, times, nullptr, nullptr);
            if (error != kErrorNone) {
                close(fd);
                return error;
            }
        }
    }
    if (status != nullptr)
        status->size = size;
    *file = fd;
    return kErrorNone;
}

FileReadHook SetFileReadHook(FileReadHook hook)
{
    return g_readHook.exchange(hook, std::memory_order_acq_rel);
}

uint32_t ReadFileAt(int64_t file, uint64_t offset, void* buffer, uint64_t size, uint64_t* done)
{
    if (const FileReadHook hook = g_readHook.load(std::memory_order_acquire))
        hook(file, offset, size);
    if (done != nullptr)
        *done = 0;
    const int fd = Descriptor(file);
    if (fd < 0)
        return kErrorInvalidHandle;
    if (buffer == nullptr && size != 0)
        return kErrorInvalidParameter;
    if (offset > static_cast<uint64_t>(LLONG_MAX) || size > static_cast<uint64_t>(LLONG_MAX) - offset)
        return kErrorInvalidParameter;
    uint64_t total = 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (total < size) {
        const uint64_t step = size - total < kMaxTransfer ? size - total : kMaxTransfer;
        const ssize_t got = pread(fd, bytes + total, step, static_cast<off_t>(offset + total));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (done != nullptr)
                *done = total;
            return ErrorFromErrno(errno);
        }
        if (got == 0)
            break;
        total += static_cast<uint64_t>(got);
    }
    if (done != nullptr)
        *done = total;
    return kErrorNone;
}

FileWriteHook SetFileWriteHook(FileWriteHook hook)
{
    return g_writeHook.exchange(hook, std::memory_order_acq_rel);
}

uint32_t WriteFileAt(int64_t file, uint64_t offset, const void* data, uint64_t size,
                     uint64_t* done)
{
    if (done != nullptr)
        *done = 0;
    const int fd = Descriptor(file);
    if (fd < 0)
        return kErrorInvalidHandle;
    if (data == nullptr && size != 0)
        return kErrorInvalidParameter;
    if (offset > static_cast<uint64_t>(LLONG_MAX) || size > static_cast<uint64_t>(LLONG_MAX) - offset)
        return kErrorInvalidParameter;
    uint64_t allowed = size;
    if (const FileWriteHook hook = g_writeHook.load(std::memory_order_acquire))
        allowed = hook(file, offset, size);
    if (allowed < size) {
        WriteAll(fd, offset, data, allowed, done);
        return kErrorDiskFull;
    }
    return WriteAll(fd, offset, data, size, done);
}


uint32_t GetFileSize(int64_t file, uint64_t* size)
{
    const int fd = Descriptor(file);
    if (fd < 0 || size == nullptr)
        return kErrorInvalidHandle;
    struct stat status {};
    if (fstat(fd, &status) != 0)
        return ErrorFromErrno(errno);
    *size = static_cast<uint64_t>(status.st_size);
    return kErrorNone;
}

uint32_t GetFileTimes(int64_t file, FileTimes* times)
{
    const int fd = Descriptor(file);
    if (fd < 0 || times == nullptr)
        return kErrorInvalidHandle;
    return StatusTimes(fd, "", AT_EMPTY_PATH, times, nullptr, nullptr);
}

uint32_t FlushFile(int64_t file)
{
    const int fd = Descriptor(file);
    if (fd < 0)
        return kErrorInvalidHandle;
    return fsync(fd) == 0 ? kErrorNone : ErrorFromErrno(errno);
}

void CloseFile(int64_t file)
{
    const int fd = Descriptor(file);
    if (fd >= 0)
        close(fd);
}

uint32_t TruncateFile(const char* path, uint64_t size)
{
    if (path == nullptr || size > static_cast<uint64_t>(LLONG_MAX))
        return kErrorInvalidParameter;
    return truncate(path, static_cast<off_t>(size)) == 0 ? kErrorNone : ErrorForPath(errno, path);
}

}  // namespace host::os
