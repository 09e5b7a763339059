// Direct operations on paths: create and remove directories, delete, move,
// rename and re-date. They resolve under the file system's lock and call the
// platform on the calling thread with no lock held.
#include "host/os/file/directory.h"
#include "qmgl/core/file/file_date_time.h"
#include "qmgl/core/file/file_records.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/native_path.h"
#include "qmgl/core/file/read_cache.h"

namespace qmgl {
namespace {

// The platform's error for a path that names no drive directory.
constexpr uint32_t kPlatformPathNotFound = 3;
// A renamed file's native path stays below the platform's classic limit.
constexpr int32_t kRenamedPathLimit = 260;

bool IsPathSeparatorChar(char16_t c)
{
    return c == u'/' || c == u'\\';
}

// 0 with the host path, or the code for a path that names no drive.
int32_t HostPathOf(const char16_t* native, char (&hostPath)[kHostPathCapacity])
{
    return NativeToHostPath(native, hostPath, sizeof(hostPath))
               ? kFileOk
               : PlatformErrorToResult(kPlatformPathNotFound);
}

// A rename's new name stays in the file's directory: a bare, non-empty name
// without separators, drive colons or control characters, and not "." or "..".
bool IsBareName(const char16_t* name)
{
    if (name[0] == 0)
        return false;
    if (name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0)))
        return false;
    for (const char16_t* p = name; *p != 0; ++p) {
        if (IsPathSeparatorChar(*p) || *p == u':' || IsPathControl(*p))
            return false;
    }
    return true;
}

// Creates the directory at `hostPath` unless it exists; -6 for an existing
// non-directory.
int32_t EnsureDirectory(const char* hostPath)
{
    bool isDirectory = false;
    if (host::os::GetPathKind(hostPath, &isDirectory) == 0)
        return isDirectory ? kFileOk : kFileBadPath;
    return PlatformErrorToResult(host::os::CreateDirectoryAt(hostPath));
}

}  // namespace

int32_t CFileSystem::ResolveHostPath(const char16_t* path, char* hostPath, char16_t* mirrorKey)
{
    char16_t native[kPathCapacity];
    const int32_t result = ResolveNativeLocked(path, native, mirrorKey);
    if (result != kFileOk)
        return result;
    return NativeToHostPath(native, hostPath, kHostPathCapacity) ? kFileOk
                                                                 : PlatformErrorToResult(kPlatformPathNotFound);
}

int32_t CFileSystem::CreateDirectory(const char* path)
{
    char16_t wide[kPathCapacity];
    const int32_t result = ToWidePath(path, wide);
    return result != kFileOk ? result : CreateDirectory(wide);
}

int32_t CFileSystem::CreateDirectory(const char16_t* path)
{
    char hostPath[kHostPathCapacity];
    const int32_t result = ResolveHostPath(path, hostPath, nullptr);
    return result != kFileOk ? result : EnsureDirectory(hostPath);
}

int32_t CFileSystem::CreateDirectories(const char* path)
{
    char16_t wide[kPathCapacity];
    const int32_t result = ToWidePath(path, wide);
    return result != kFileOk ? result : CreateDirectories(wide);
}

int32_t CFileSystem::CreateDirectories(const char16_t* path)
{
    char16_t native[kPathCapacity];
    int32_t junction = -1;
    {
        ScopedCriticalSection guard(m_lock);
        if (!IsReady())
            return kFileNotReady;
        CMount* mount = nullptr;
        const int32_t result = ResolveNative(path, &mount, native);
        if (result != kFileOk)
            return result;
        ScopedCriticalSection mountGuard(mount->lock);
        junction = PathLength(mount->directory);
    }
    const char16_t* driveEnd = native[0] != 0 ? FindFirstPathChar(native + 1, u'\\') : nullptr;
    if (driveEnd == nullptr)
        return kFileBadPath;
    int32_t at = static_cast<int32_t>(driveEnd - native) + 1;
    for (;;) {
        const int32_t start = at;
        while (native[at] != 0 && !IsPathSeparatorChar(native[at]))
            at = static_cast<int32_t>(PathCharNext(native + at) - native);
        if (native[at] == 0)
            return kFileOk;  // the last part is a file name: not created
        if (at == start) {
            // A mount directory that ends with a separator meets a relative
            // path that starts with one: that is not an empty part.
            if (start != junction)
                return kFileBadPath;
            ++at;
            continue;
        }
        char16_t prefix[kPathCapacity];
        for (int32_t i = 0; i < at; ++i)
            prefix[i] = native[i];
        prefix[at] = 0;
        char hostPath[kHostPathCapacity];
        int32_t result = HostPathOf(prefix, hostPath);
        if (result == kFileOk)
            result = EnsureDirectory(hostPath);
        if (result != kFileOk)
            return result;
        ++at;
    }
}

int32_t CFileSystem::RemoveDirectory(const char* path)
{
    char16_t wide[kPathCapacity];
    const int32_t result = ToWidePath(path, wide);
    return result != kFileOk ? result : RemoveDirectory(wide);
}

int32_t CFileSystem::RemoveDirectory(const char16_t* path)
{
    char hostPath[kHostPathCapacity];
    const int32_t result = ResolveHostPath(path, hostPath, nullptr);
    return result != kFileOk ? result
                             : PlatformErrorToResult(host::os::RemoveDirectoryAt(hostPath));
}

int32_t CFileSystem::DeleteFile(const char* path)
{
    char16_t wide[kPathCapacity];
    const int32_t result = ToWidePath(path, wide);
    return result != kFileOk ? result : DeleteFile(wide);
}

int32_t CFileSystem::DeleteFile(const char16_t* path)
{
    char16_t mirrorKey[kCacheKeyCapacity];
    char hostPath[kHostPathCapacity];
    const int32_t result = ResolveHostPath(path, hostPath, mirrorKey);
    if (result != kFileOk)
        return result;
    MirrorDropFile(mirrorKey);
    return PlatformErrorToResult(host::os::DeleteFileAt(hostPath));
}

int32_t CFileSystem::MoveFile(const char* path, const char* newPath)
{
    char16_t wide[kPathCapacity];
    char16_t wideNew[kPathCapacity];
    int32_t result = ToWidePath(path, wide);
    if (result == kFileOk)
        result = ToWidePath(newPath, wideNew);
    return result != kFileOk ? result : MoveFile(wide, wideNew);
}

int32_t CFileSystem::MoveFile(const char16_t* path, const char16_t* newPath)
{
    char16_t mirrorKey[kCacheKeyCapacity];
    char hostPath[kHostPathCapacity];
    char hostNew[kHostPathCapacity];
    // The target first: a move that cannot happen leaves the caches alone.
    int32_t result = ResolveHostPath(newPath, hostNew, nullptr);
    if (result == kFileOk)
        result = ResolveHostPath(path, hostPath, mirrorKey);
    if (result != kFileOk)
        return result;
    MirrorDropFile(mirrorKey);
    return PlatformErrorToResult(host::os::MovePath(hostPath, hostNew));
}

int32_t CFileSystem::RenameFile(const char* path, const char* newName)
{
    char16_t wide[kPathCapacity];
    char16_t wideName[kPathCapacity];
    int32_t result = ToWidePath(path, wide);
    if (result == kFileOk)
        result = ToWidePath(newName, wideName);
    return result != kFileOk ? result : RenameFile(wide, wideName);
}

int32_t CFileSystem::RenameFile(const char16_t* path, const char16_t* newName)
{
    if (newName == nullptr)
        return kFileInvalidArgument;
    if (!IsReady())
        return kFileNotReady;
    // The new name may not lead out of the file's directory (or mount).
    if (!IsBareName(newName))
        return kFileBadPath;
    char16_t mirrorKey[kCacheKeyCapacity];
    char16_t native[kPathCapacity];
    const int32_t resolved = ResolveNativeLocked(path, native, mirrorKey);
    if (resolved != kFileOk)
        return resolved;
    MirrorDropFile(mirrorKey);
    int32_t cut = -1;
    for (int32_t i = 0; native[i] != 0; ++i) {
        if (IsPathSeparatorChar(native[i]) || native[i] == u':')
            cut = i;
    }
    const int32_t length = PathLength(native);
    if (cut < 0 || cut == length - 1)
        return kFileBadPath;
    char16_t renamed[kPathCapacity];
    int32_t renamedLength = 0;
    for (int32_t i = 0; i <= cut; ++i)
        renamed[renamedLength++] = native[i];
    renamed[renamedLength] = 0;
    if (!AppendWide(renamed, kRenamedPathLimit, &renamedLength, newName))
        return kFileTextTooLong;
    char hostPath[kHostPathCapacity];
    char hostNew[kHostPathCapacity];
    int32_t result = HostPathOf(native, hostPath);
    if (result == kFileOk)
        result = HostPathOf(renamed, hostNew);
    return result != kFileOk ? result : PlatformErrorToResult(host::os::MovePath(hostPath, hostNew));
}

int32_t CFileSystem::SetFileTime(const char* path, const S_FILE_DATE_TIME* creation,
                                 const S_FILE_DATE_TIME* lastWrite,
                                 const S_FILE_DATE_TIME* lastAccess)
{
    char16_t wide[kPathCapacity];
    const int32_t result = ToWidePath(path, wide);
    return result != kFileOk ? result : SetFileTime(wide, creation, lastWrite, lastAccess);
}

int32_t CFileSystem::SetFileTime(const char16_t* path, const S_FILE_DATE_TIME* creation,
                                 const S_FILE_DATE_TIME* lastWrite,
                                 const S_FILE_DATE_TIME* lastAccess)
{
    char16_t native[kPathCapacity];
    const int32_t resolved = ResolveNativeLocked(path, native, nullptr);
    if (resolved != kFileOk)
        return resolved;
    const S_FILE_DATE_TIME* given[3] = {creation, lastWrite, lastAccess};
    PlatformFileTime times[3] = {};
    for (int i = 0; i < 3; ++i) {
        // A date that names no time is refused rather than stored as some other time.
        if (given[i] != nullptr && !DateToFileTime(&times[i], *given[i]))
            return kFileInvalidArgument;
    }
    char hostPath[kHostPathCapacity];
    const int32_t result = HostPathOf(native, hostPath);
    if (result != kFileOk)
        return result;
    return PlatformErrorToResult(host::os::SetPathTimes(
        hostPath, creation != nullptr ? &times[0] : nullptr,
        lastWrite != nullptr ? &times[1] : nullptr, lastAccess != nullptr ? &times[2] : nullptr));
}

}  // namespace qmgl
