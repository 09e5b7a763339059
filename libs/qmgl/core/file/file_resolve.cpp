// Path resolution: from the paths callers use ("RES:stage/a.bin",
// "/RES/stage/a.bin", "a.bin") to a mount and a relative path, the native
// path on its drive, and the fallback for native paths.
#include "host/os/file/virtual_drive.h"
#include "qmgl/core/file/drive_thread.h"
#include "qmgl/core/file/file_records.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/native_path.h"
#include "qmgl/core/file/path_text.h"

namespace qmgl {
namespace {

bool IsPathSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

bool IsUncPath(const char16_t* path)
{
    return path[0] == u'\\' && path[1] == u'\\';
}

}  // namespace

int32_t CFileSystem::Resolve(const char16_t* path, char16_t separator, CMount** mount,
                             char16_t* relative)
{
    *mount = nullptr;
    relative[0] = 0;
    if (path == nullptr)
        return kFileInvalidArgument;
    if (IsUncPath(path))
        return kFileBadPath;

    if (!m_slashPaths) {
        CMount* found = nullptr;
        const char16_t* rest = path;
        if (const char16_t* colon = FindFirstPathChar(path, u':')) {
            const int64_t nameLength = colon - path + 1;
            if (nameLength >= kMountNameCapacity)
                return kFileBadPath;
            char16_t name[kMountNameCapacity];
            for (int64_t i = 0; i < nameLength; ++i)
                name[i] = path[i];
            name[nameLength] = 0;
            found = FindMount(name);
            rest = colon + 1;
        } else {
            found = m_currentMount;
        }
        if (found == nullptr)
            return kFileBadPath;
        int32_t result = kFileOk;
        if (IsPathSeparator(rest[0])) {
            result = JoinPath(u"", rest + 1, relative, kPathCapacity, separator);
        } else {
            ScopedCriticalSection guard(found->lock);
            result = JoinPath(found->currentPath, rest, relative, kPathCapacity, separator);
        }
        if (result != kFileOk)
            return result;
        *mount = found;
        return kFileOk;
    }

    // Slash-path mode: build the full path with '/', then find the mount
    // whose name begins it.
    char16_t full[kPathCapacity];
    int32_t result = kFileOk;
    if (path[0] == u'/') {
        if (path[1] == 0)
            result = CopyWide(full, kPathCapacity, u"/") ? kFileOk : kFileTextTooLong;
        else
            result = JoinPath(u"", path + 1, full, kPathCapacity, u'/');
    } else {
        char16_t base[kPathCapacity] = {};
        if (m_currentMount != nullptr) {
            ScopedCriticalSection guard(m_currentMount->lock);
            int32_t length = 0;
            if (!AppendWide(base, kPathCapacity, &length, m_currentMount->name) ||
                !AppendWide(base, kPathCapacity, &length, m_currentMount->currentPath))
                return kFileTextTooLong;
        }
        result = JoinPath(base, path, full, kPathCapacity, u'/');
    }
    if (result != kFileOk)
        return result;
    if (full[0] == 0)
        return kFileOk;
    if (full[0] == u'/' && full[1] == 0) {
        relative[0] = separator;
        relative[1] = 0;
        return kFileOk;
    }
    for (CMount* candidate = m_mountList; candidate != nullptr; candidate = candidate->next) {
        ScopedCriticalSection guard(candidate->lock);
        int32_t length = 0;
        while (candidate->name[length] != 0 && candidate->name[length] == full[length])
            ++length;
        if (length == 0 || candidate->name[length] != 0)
            continue;
        if (full[length] != 0 && !IsPathSeparator(full[length]))
            continue;
        if (CopyPathWithSeparator(full + length, relative, kPathCapacity, separator) != kFileOk)
            return kFileTextTooLong;
        *mount = candidate;
        return kFileOk;
    }
    return kFileBadPath;
}

int32_t CFileSystem::BuildNativePath(CMount* mount, const char16_t* relative, char16_t* native)
{
    ScopedCriticalSection guard(mount->lock);
    int32_t length = 0;
    if (!AppendWide(native, kPathCapacity, &length, mount->directory) ||
        !AppendWide(native, kPathCapacity, &length, relative))
        return kFileTextTooLong;
    return kFileOk;
}

int32_t CFileSystem::ResolveNative(const char16_t* path, CMount** mount, char16_t* native)
{
    char16_t relative[kPathCapacity];
    const int32_t result = Resolve(path, u'\\', mount, relative);
    if (result != kFileOk)
        return result;
    if (*mount == nullptr)
        return kFileBadPath;
    return BuildNativePath(*mount, relative, native);
}

int32_t CFileSystem::ResolveNativeLocked(const char16_t* path, char16_t* native,
                                         char16_t* mirrorKey)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    CMount* mount = nullptr;
    char16_t relative[kPathCapacity];
    int32_t result = Resolve(path, u'\\', &mount, relative);
    if (result == kFileOk && mount == nullptr)
        result = kFileBadPath;
    if (result == kFileOk)
        result = BuildNativePath(mount, relative, native);
    if (result == kFileOk && mirrorKey != nullptr)
        CacheDropFile(mount, relative, mirrorKey);
    return result;
}

int32_t CFileSystem::ResolveForOpen(const char16_t* path, uint32_t mode, CMount** mount,
                                    char16_t* stored, bool* topLevel)
{
    *mount = nullptr;
    *topLevel = false;
    if (path == nullptr)
        return kFileInvalidArgument;
    if ((mode & kFileModeNativePath) == 0) {
        const int32_t result = Resolve(path, u'/', mount, stored);
        if (result == kFileOk) {
            *topLevel = *mount == nullptr;
            return kFileOk;
        }
        if ((mode & kFileModeNoFallback) != 0)
            return result;
        if (!m_nativePaths)
            return kFileBadPath;
    }

    CDriveThread* thread = nullptr;
    if (IsUncPath(path)) {
        thread = m_threads[kDriveNw];
        if (!CopyWide(stored, kPathCapacity, path))
            return kFileTextTooLong;
    } else {
        char narrow[kHostPathCapacity];
        char full[kHostPathCapacity];
        if (ConvertPathToNarrow(path, narrow, static_cast<int32_t>(sizeof(narrow))) < 0)
            return kFileTextTooLong;
        if (!host::os::GetFullVirtualPath(narrow, full, sizeof(full)))
            return kFileBadPath;
        if (ConvertPathToWide(full, stored, kPathCapacity) < 0)
            return kFileTextTooLong;
        thread = ThreadForDriveRoot(stored);
    }
    if (thread == nullptr)
        return kFileBadPath;
    // Stored with '/'; a UNC path keeps its two leading backslashes.
    ReplacePathChar(IsUncPath(stored) ? stored + 2 : stored, u'\\', u'/');
    *mount = &thread->pseudoMount;
    return kFileOk;
}

int32_t CFileSystem::GetNativePath(const char* path, char* buffer, int32_t size)
{
    char16_t wide[kPathCapacity];
    int32_t result = ToWidePath(path, wide);
    if (result != kFileOk)
        return result;
    if (buffer == nullptr)
        return kFileInvalidArgument;
    char16_t native[kPathCapacity];
    result = GetNativePath(wide, native, kPathCapacity);
    if (result != kFileOk)
        return result;
    return ConvertPathToNarrow(native, buffer, size) < 0 ? kFileTextTooLong : kFileOk;
}

int32_t CFileSystem::GetNativePath(const char16_t* path, char16_t* buffer, int32_t size)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    if (path == nullptr || buffer == nullptr)
        return kFileInvalidArgument;
    CMount* mount = nullptr;
    char16_t native[kPathCapacity];
    const int32_t result = ResolveNative(path, &mount, native);
    if (result != kFileOk)
        return result;
    return CopyWide(buffer, size, native) ? kFileOk : kFileTextTooLong;
}

}  // namespace qmgl
