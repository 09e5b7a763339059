#include "host/os/file/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "host/os/debug_output.h"
#include "host/os/file/file_error.h"
#include "host/os/file/file_status.h"

namespace host::os {
namespace {

std::atomic<FolderFlushHook> g_folderFlushHook{nullptr};

struct Search {
    DIR* directory = nullptr;
    std::string folder;   // the directory searched, for the status of each entry
    std::string pattern;
};

bool HasWildcard(const char* pattern)
{
    return std::strpbrk(pattern, "*?") != nullptr;
}

bool SameLetter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// The entry's name, with no status yet.
uint32_t NameEntry(const char* name, DirectoryEntry* entry)
{
    if (std::strlen(name) + 1 > kEntryNameCapacity)
        return kErrorFilenameTooLong;
    *entry = DirectoryEntry{};
    std::memcpy(entry->name, name, std::strlen(name) + 1);
    return kErrorNone;
}

uint32_t FillEntry(const std::string& folder, const char* name, DirectoryEntry* entry)
{
    if (entry == nullptr)
        return kErrorNone;
    const uint32_t named = NameEntry(name, entry);
    if (named != kErrorNone)
        return named;
    const std::string path = folder + "/" + name;
    uint64_t size = 0;
    // An entry that vanished or dangles is still reported, without status.
    if (StatusTimes(AT_FDCWD, path.c_str(), 0, &entry->times, &entry->isDirectory, &size) == 0)
        entry->size = entry->isDirectory ? 0 : size;
    return kErrorNone;
}

// One named entry: its status, without listing the directory (a folder of
// thousands of files would make every look-up a scan). The query that tells
// whether it exists also fills the entry.
uint32_t FindNamedEntry(const char* path, const char* name, DirectoryEntry* entry)
{
    FileTimes times;
    bool isDirectory = false;
    uint64_t size = 0;
    const uint32_t status = StatusTimes(AT_FDCWD, path, 0, &times, &isDirectory, &size);
    if (status != kErrorNone || entry == nullptr)
        return status;
    const uint32_t named = NameEntry(name, entry);
    if (named != kErrorNone)
        return named;
    entry->times = times;
    entry->isDirectory = isDirectory;
    entry->size = isDirectory ? 0 : size;
    return kErrorNone;
}

// The next entry of the search that matches its pattern; kErrorNoMoreFiles at the end.
uint32_t NextMatch(Search* search, DirectoryEntry* entry)
{
    if (search->directory == nullptr)
        return kErrorNoMoreFiles;  // a search for one named entry
    for (;;) {
        errno = 0;
        const dirent* found = readdir(search->directory);
        if (found == nullptr)
            return errno == 0 ? kErrorNoMoreFiles : ErrorFromErrno(errno);
        if (MatchEntryPattern(found->d_name, search->pattern.c_str()))
            return FillEntry(search->folder, found->d_name, entry);
    }
}

// The folder that holds `path`: "." for a bare name, "/" for a name at the root.
std::string HoldingFolder(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr)
        return ".";
    if (slash == path)
        return "/";
    return std::string(path, static_cast<size_t>(slash - path));
}

// Writes the folder's entries through to the device, as FlushFile does a
// file's bytes.
uint32_t FlushFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return ErrorFromErrno(errno);
    const int flushed = fsync(fd);
    const int error = errno;
    close(fd);
    return flushed == 0 ? kErrorNone : ErrorFromErrno(error);
}

}  // namespace

bool MatchEntryPattern(const char* name, const char* pattern)
{
    if (std::strcmp(pattern, "*.*") == 0 || std::strcmp(pattern, "*") == 0)
        return true;
    // Iterative match with one backtrack point: the last '*' seen.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name != 0) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || (*pattern != 0 && SameLetter(*pattern, *name))) {
            ++pattern;
            ++name;
        } else if (starPattern != nullptr) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

uint32_t FindFirstEntry(const char* pattern, int64_t* search, DirectoryEntry* entry)
{
    if (pattern == nullptr || search == nullptr)
        return kErrorInvalidParameter;
    *search = kNoSearch;
    const char* slash = std::strrchr(pattern, '/');
    if (slash == nullptr)
        return kErrorPathNotFound;
    std::string folder(pattern, static_cast<size_t>(slash - pattern));
    if (folder.empty())
        folder.push_back('/');  // push_back: assigning a literal here trips a false GCC 12 -Wrestrict at -O3
    const char* part = slash + 1;
    if (part[0] == 0)
        return kErrorFileNotFound;
    auto* state = new (std::nothrow) Search;
    if (state == nullptr)
        return kErrorNotEnoughMemory;
    if (!HasWildcard(part)) {
        const uint32_t status = FindNamedEntry(pattern, part, entry);
        if (status != kErrorNone) {
            delete state;
            return status;
        }
        *search = reinterpret_cast<intptr_t>(state);
        return kErrorNone;
    }
    state->directory = opendir(folder.c_str());
    if (state->directory == nullptr) {
        const int error = errno;
        delete state;
        return error == ENOENT ? kErrorPathNotFound : ErrorFromErrno(error);
    }
    state->folder = folder;
    state->pattern = part;
    const uint32_t result = NextMatch(state, entry);
    if (result != kErrorNone) {
        closedir(state->directory);
        delete state;
        return result == kErrorNoMoreFiles ? kErrorFileNotFound : result;
    }
    *search = reinterpret_cast<intptr_t>(state);
    return kErrorNone;
}

uint32_t FindNextEntry(int64_t search, DirectoryEntry* entry)
{
    if (search == kNoSearch || search == 0)
        return kErrorInvalidHandle;
    return NextMatch(reinterpret_cast<Search*>(static_cast<intptr_t>(search)), entry);
}

void FindCloseSearch(int64_t search)
{
    if (search == kNoSearch || search == 0)
        return;
    auto* state = reinterpret_cast<Search*>(static_cast<intptr_t>(search));
    if (state->directory != nullptr)
        closedir(state->directory);
    delete state;
}

uint32_t GetPathKind(const char* path, bool* isDirectory)
{
    if (path == nullptr || isDirectory == nullptr)
        return kErrorInvalidParameter;
    return StatusTimes(AT_FDCWD, path, 0, nullptr, isDirectory, nullptr);
}

uint32_t CreateDirectoryAt(const char* path)
{
    if (path == nullptr)
        return kErrorInvalidParameter;
    return mkdir(path, 0777) == 0 ? kErrorNone : ErrorForPath(errno, path);
}

uint32_t RemoveDirectoryAt(const char* path)
{
    if (path == nullptr)
        return kErrorInvalidParameter;
    return rmdir(path) == 0 ? kErrorNone : ErrorForPath(errno, path);
}

uint32_t DeleteFileAt(const char* path)
{
    if (path == nullptr)
        return kErrorInvalidParameter;
    return unlink(path) == 0 ? kErrorNone : ErrorForPath(errno, path);
}

FolderFlushHook SetFolderFlushHook(FolderFlushHook hook)
{
    return g_folderFlushHook.exchange(hook, std::memory_order_acq_rel);
}

uint32_t ReplacePath(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return kErrorInvalidParameter;
    if (rename(from, to) != 0)
        return ErrorForPath(errno, from);
    // Until the folder is flushed, a power cut may bring back the old file
    // although the writer flushed the new one's bytes.
    const std::string folder = HoldingFolder(to);
    uint32_t flushed = FlushFolder(folder);
    if (const FolderFlushHook hook = g_folderFlushHook.load(std::memory_order_acquire))
        flushed = hook(folder.c_str(), flushed);
    if (flushed != kErrorNone) {
        char line[64];
        std::snprintf(line, sizeof line, "' not flushed after a replace (error %u)\n", flushed);
        OutputDebugText(("host: folder '" + folder + line).c_str());
    }
    return kErrorNone;
}

uint32_t MovePath(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return kErrorInvalidParameter;
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return kErrorNone;
    if (errno != EINVAL && errno != ENOSYS)
        return errno == ENOENT ? ErrorForPath(errno, from) : ErrorFromErrno(errno);
    // A file system without the no-replace flag: check, then move. Another
    // process could slip in between; the engine's own callers cannot.
    struct stat status {};
    if (lstat(to, &status) == 0)
        return kErrorAlreadyExists;
    return rename(from, to) == 0 ? kErrorNone : ErrorForPath(errno, from);
}

uint32_t SetPathTimes(const char* path, const FileTime* /*creation*/, const FileTime* lastWrite,
                      const FileTime* lastAccess)
{
    if (path == nullptr)
        return kErrorInvalidParameter;
    bool isDirectory = false;
    const uint32_t status = StatusTimes(AT_FDCWD, path, 0, nullptr, &isDirectory, nullptr);
    if (status != kErrorNone)
        return status;
    if (isDirectory)
        return kErrorAccessDenied;  // opening a directory for writing is refused
    timespec times[2];
    const FileTime* given[2] = {lastAccess, lastWrite};
    for (int i = 0; i < 2; ++i) {
        if (given[i] == nullptr) {
            times[i].tv_sec = 0;
            times[i].tv_nsec = UTIME_OMIT;
            continue;
        }
        int64_t seconds = *given[i] / 1000000000;
        int64_t nanoseconds = *given[i] % 1000000000;
        if (nanoseconds < 0) {
            nanoseconds += 1000000000;
            --seconds;
        }
        times[i].tv_sec = static_cast<time_t>(seconds);
        times[i].tv_nsec = static_cast<long>(nanoseconds);
    }
    return utimensat(AT_FDCWD, path, times, 0) == 0 ? kErrorNone : ErrorForPath(errno, path);
}

}  // namespace host::os
