// Directory searches (handles of their own kind that run on the drive
// threads), the listing of mounts in slash-path mode, and information on
// files and open handles.
#include <cstring>

#include "host/os/file/directory.h"
#include "qmgl/core/file/drive_thread.h"
#include "qmgl/core/file/file_records.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/native_path.h"
#include "qmgl/core/file/path_text.h"

namespace qmgl {
namespace {

// The platform's error for a path that names no drive directory.
constexpr uint32_t kSearchPlatformPathNotFound = 3;

// Clears everything after `kind`, as every fill of an information record does.
void ClearInfo(S_FILE_INFO* info, int32_t kind)
{
    *info = S_FILE_INFO{};
    info->kind = kind;
}

// Writes `prefix` (UTF-16) and then `suffix` (8-bit) as the record's name.
int32_t SetInfoName(S_FILE_INFO* info, const char16_t* prefix, const char* suffix)
{
    const int32_t length = ConvertPathToNarrow(prefix, info->name, kFileInfoNameBytes);
    if (length < 0)
        return kFileTextTooLong;
    const size_t more = std::strlen(suffix);
    if (static_cast<size_t>(length) + more + 1 > static_cast<size_t>(kFileInfoNameBytes))
        return kFileTextTooLong;
    std::memcpy(info->name + length, suffix, more + 1);
    return kFileOk;
}

// A found entry: name = mount name + stored path up to its last '/' + the
// entry's own name.
int32_t FillEntryInfo(S_FILE_INFO* info, const host::os::DirectoryEntry& entry,
                      uint32_t driveCode, const char16_t* mountName, const char16_t* stored)
{
    ClearInfo(info, entry.isDirectory ? kFileInfoKindDirectory : kFileInfoKindFile);
    info->driveCode = static_cast<int32_t>(driveCode);
    info->size = entry.size;
    FileTimesToDates(entry.times, &info->creationTime, &info->lastWriteTime, &info->lastAccessTime);
    char16_t prefix[kMountNameCapacity + kPathCapacity];
    int32_t length = 0;
    if (!AppendWide(prefix, kMountNameCapacity + kPathCapacity, &length, mountName))
        return kFileTextTooLong;
    const char16_t* slash = FindLastPathChar(stored, u'/');
    const int32_t keep = slash != nullptr ? static_cast<int32_t>(slash - stored) + 1 : 0;
    for (int32_t i = 0; i < keep; ++i)
        prefix[length++] = stored[i];
    prefix[length] = 0;
    return SetInfoName(info, prefix, entry.name);
}

}  // namespace

int32_t CFileSystem::FindFirst(const char* path, uint32_t mode, int32_t priority,
                               S_FILE_INFO* info, uint64_t* handle, bool async)
{
    char16_t wide[kPathCapacity];
    const int32_t result = ToWidePath(path, wide);
    return result != kFileOk ? result : FindFirst(wide, mode, priority, info, handle, async);
}

int32_t CFileSystem::FindFirst(const char16_t* path, uint32_t mode, int32_t priority,
                               S_FILE_INFO* info, uint64_t* handleOut, bool async)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    if (path == nullptr || handleOut == nullptr)
        return kFileInvalidArgument;
    const char16_t* pattern = FindFileNamePart(path);
    if (pattern == nullptr)
        return kFileBadPath;
    char16_t directoryPart[kPathCapacity];
    const int64_t directoryLength = pattern - path;
    if (directoryLength >= kPathCapacity)
        return kFileTextTooLong;
    for (int64_t i = 0; i < directoryLength; ++i)
        directoryPart[i] = path[i];
    directoryPart[directoryLength] = 0;

    CMount* mount = nullptr;
    char16_t stored[kPathCapacity];
    bool topLevel = false;
    int32_t result = kFileOk;
    if ((mode & kFileModeNativePath) == 0) {
        result = Resolve(directoryPart, u'/', &mount, stored);
        if (result == kFileOk) {
            topLevel = mount == nullptr;
            int32_t length = PathLength(stored);
            const bool endsWithSeparator =
                length > 0 && (stored[length - 1] == u'/' || stored[length - 1] == u'\\');
            if ((!endsWithSeparator && !AppendWide(stored, kPathCapacity, &length, u"/")) ||
                !AppendWide(stored, kPathCapacity, &length, pattern))
                return kFileTextTooLong;
        } else {
            if ((mode & kFileModeNoFallback) != 0)
                return result;
            if (!m_nativePaths)
                return kFileBadPath;
        }
    }
    if (result != kFileOk || (mode & kFileModeNativePath) != 0) {
        result = ResolveForOpen(path, mode | kFileModeNativePath, &mount, stored, &topLevel);
        if (result != kFileOk)
            return result;
    }

    CFile* file = TakeFreeFile();
    CHandle* handle = TakeFreeHandle();
    if (file == nullptr || handle == nullptr)
        return kFileNoFreeRecord;
    CDriveThread* thread = mount != nullptr ? mount->thread : nullptr;
    {
        ScopedCriticalSection fileGuard(file->lock);
        file->kind = kFileKindSearch;
        file->mode = mode;
        file->nativeHandle = kNoNativeHandle;
        file->path[0] = 0;
        int32_t length = 0;
        if (topLevel)
            AppendWide(file->path, kPathCapacity, &length, u"/");
        if (!AppendWide(file->path, kPathCapacity, &length, topLevel ? pattern : stored))
            return kFileTextTooLong;
        file->size = 0;
        file->driveCode = thread != nullptr ? thread->GetDriveCode() : 0;
        file->mount = mount;
        file->openCount = 1;
    }
    result = BindHandle(handle, file, mount, kHandleKindSearch, mode, priority, false);
    if (result != kFileOk) {
        FreeFile(file);
        return result;
    }
    uint64_t value = 0;
    {
        ScopedCriticalSection handleGuard(handle->lock);
        value = handle->handle;
    }
    if (topLevel) {
        // Slash-path mode at the top: list the mounts, here and now.
        result = FillMountListing(handle, m_mountList, info);
        if (result != kFileOk) {
            ReleaseHandle(handle, false);
            return result;
        }
        ScopedCriticalSection handleGuard(handle->lock);
        handle->state = kHandleReady;
        *handleOut = value;
        return kFileOk;
    }
    {
        ScopedCriticalSection handleGuard(handle->lock);
        handle->searchInfo = info;
        handle->state = kHandleOpening;
        handle->doneEvent.Reset();
    }
    return PostOpen(handle, value, priority, async, handleOut);
}

int32_t CFileSystem::FillMountListing(CHandle* handle, CMount* from, S_FILE_INFO* info)
{
    CFile* file = nullptr;
    {
        ScopedCriticalSection handleGuard(handle->lock);
        file = handle->file;
    }
    char16_t pattern[kPathCapacity];
    {
        ScopedCriticalSection fileGuard(file->lock);
        CopyWide(pattern, kPathCapacity, file->path + 1);
    }
    for (CMount* mount = from; mount != nullptr; mount = mount->next) {
        ScopedCriticalSection mountGuard(mount->lock);
        if (!MatchWildcard(mount->name + 1, pattern))
            continue;
        if (info != nullptr) {
            ClearInfo(info, kFileInfoKindDirectory);
            if (SetInfoName(info, mount->name, "") != kFileOk)
                return kFileTextTooLong;
        }
        ScopedCriticalSection handleGuard(handle->lock);
        handle->searchMount = mount;
        return kFileOk;
    }
    return kFileNoMoreEntries;
}

int32_t CFileSystem::FindNext(uint64_t value, S_FILE_INFO* info, bool async)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    CHandle* handle = FindHandle(value);
    if (handle == nullptr)
        return kFileInvalidHandle;
    CMount* place = nullptr;
    bool listing = false;
    int32_t priority = kFileDefaultPriority;
    {
        ScopedCriticalSection handleGuard(handle->lock);
        if (handle->handle != value)
            return kFileInvalidHandle;
        if (handle->state == kHandleFree)
            return kFileNotOpen;
        if (handle->state >= kHandleOpening && handle->state <= kHandleCancelling)
            return kFileBusy;
        if (handle->state == kHandleFailed)
            return handle->error;
        if (handle->kind != kHandleKindSearch)
            return kFileWrongKind;
        listing = handle->mount == nullptr;
        place = handle->searchMount;
        if (!listing) {
            handle->searchInfo = info;
            handle->state = kHandleReading;
            handle->doneEvent.Reset();
            priority = handle->priority;
        }
    }
    if (listing) {
        // A listing whose place was unmounted since ends there, rather than
        // walking on from a record that now sits in the free list.
        CMount* mount = m_mountList;
        while (mount != nullptr && mount != place)
            mount = mount->next;
        if (mount == nullptr)
            return kFileNoMoreEntries;
        return FillMountListing(handle, mount->next, info);
    }
    return PostAndWait(handle, priority, async);
}

int32_t CFileSystem::RunSearchOpenStep(CHandle* handle)
{
    CFile* file = nullptr;
    CMount* mount = nullptr;
    S_FILE_INFO* info = nullptr;
    {
        ScopedCriticalSection guard(handle->lock);
        file = handle->file;
        mount = handle->mount;
        info = handle->searchInfo;
    }
    char16_t stored[kPathCapacity];
    {
        ScopedCriticalSection guard(file->lock);
        CopyWide(stored, kPathCapacity, file->path);
    }
    char16_t native[kPathCapacity];
    if (BuildNativePath(mount, stored, native) != kFileOk)
        return kFileTextTooLong;
    ReplacePathChar(native, u'/', u'\\');
    char hostPath[kHostPathCapacity];
    if (!NativeToHostPath(native, hostPath, sizeof(hostPath)))
        return PlatformErrorToResult(kSearchPlatformPathNotFound);
    int64_t search = host::os::kNoSearch;
    host::os::DirectoryEntry entry;
    const uint32_t error = host::os::FindFirstEntry(hostPath, &search, &entry);
    if (error != 0)
        return PlatformErrorToResult(error);
    if (info != nullptr) {
        char16_t mountName[kMountNameCapacity];
        uint32_t driveCode = 0;
        {
            ScopedCriticalSection guard(mount->lock);
            CopyWide(mountName, kMountNameCapacity, mount->name);
            driveCode = mount->thread != nullptr ? mount->thread->GetDriveCode() : 0;
        }
        const int32_t result = FillEntryInfo(info, entry, driveCode, mountName, stored);
        if (result != kFileOk) {
            host::os::FindCloseSearch(search);
            return result;
        }
    }
    ScopedCriticalSection guard(file->lock);
    file->nativeHandle = search;
    return kFileOk;
}

int32_t CFileSystem::RunSearchNextStep(CHandle* handle)
{
    CFile* file = nullptr;
    CMount* mount = nullptr;
    S_FILE_INFO* info = nullptr;
    {
        ScopedCriticalSection guard(handle->lock);
        file = handle->file;
        mount = handle->mount;
        info = handle->searchInfo;
    }
    int64_t search = kNoNativeHandle;
    char16_t stored[kPathCapacity];
    {
        ScopedCriticalSection guard(file->lock);
        search = file->nativeHandle;
        CopyWide(stored, kPathCapacity, file->path);
    }
    if (search == kNoNativeHandle)
        return kFileNativeClosed;
    host::os::DirectoryEntry entry;
    const uint32_t error = host::os::FindNextEntry(search, &entry);
    if (error != 0) {
        {
            ScopedCriticalSection guard(file->lock);
            if (file->nativeHandle == search)
                file->nativeHandle = kNoNativeHandle;
        }
        host::os::FindCloseSearch(search);
        return PlatformErrorToResult(error);
    }
    if (info == nullptr)
        return kFileOk;
    char16_t mountName[kMountNameCapacity];
    uint32_t driveCode = 0;
    {
        ScopedCriticalSection guard(mount->lock);
        CopyWide(mountName, kMountNameCapacity, mount->name);
        driveCode = mount->thread != nullptr ? mount->thread->GetDriveCode() : 0;
    }
    return FillEntryInfo(info, entry, driveCode, mountName, stored);
}

int32_t CFileSystem::GetFileInfo(const char* path, S_FILE_INFO* info)
{
    char16_t wide[kPathCapacity];
    const int32_t result = ToWidePath(path, wide);
    return result != kFileOk ? result : GetFileInfo(wide, info);
}

int32_t CFileSystem::GetFileInfo(const char16_t* path, S_FILE_INFO* info)
{
    if (info == nullptr || path == nullptr)
        return kFileInvalidArgument;
    char16_t relative[kPathCapacity];
    char16_t native[kPathCapacity];
    char16_t mountName[kMountNameCapacity];
    uint32_t driveCode = 0;
    {
        ScopedCriticalSection guard(m_lock);
        if (!IsReady())
            return kFileNotReady;
        CMount* mount = nullptr;
        int32_t result = Resolve(path, u'\\', &mount, relative);
        if (result != kFileOk)
            return result;
        if (mount == nullptr)
            return kFileBadPath;
        result = BuildNativePath(mount, relative, native);
        if (result != kFileOk)
            return result;
        ScopedCriticalSection mountGuard(mount->lock);
        CopyWide(mountName, kMountNameCapacity, mount->name);
        driveCode = mount->thread != nullptr ? mount->thread->GetDriveCode() : 0;
    }
    char hostPath[kHostPathCapacity];
    if (!NativeToHostPath(native, hostPath, sizeof(hostPath)))
        return PlatformErrorToResult(kSearchPlatformPathNotFound);
    int64_t search = host::os::kNoSearch;
    host::os::DirectoryEntry entry;
    const uint32_t error = host::os::FindFirstEntry(hostPath, &search, &entry);
    if (error != 0)
        return PlatformErrorToResult(error);
    host::os::FindCloseSearch(search);
    ClearInfo(info, entry.isDirectory ? kFileInfoKindDirectory : kFileInfoKindFile);
    info->size = entry.size;
    FileTimesToDates(entry.times, &info->creationTime, &info->lastWriteTime, &info->lastAccessTime);
    ReplacePathChar(relative, u'\\', u'/');
    char16_t name[kMountNameCapacity + kPathCapacity];
    int32_t length = 0;
    if (!AppendWide(name, kMountNameCapacity + kPathCapacity, &length, mountName) ||
        !AppendWide(name, kMountNameCapacity + kPathCapacity, &length, relative) ||
        SetInfoName(info, name, "") != kFileOk)
        return kFileTextTooLong;
    info->driveCode = static_cast<int32_t>(driveCode);
    return kFileOk;
}

int32_t CFileSystem::GetHandleInfo(uint64_t value, S_FILE_INFO* info)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    if (info == nullptr)
        return kFileInvalidArgument;
    CHandle* handle = FindHandle(value);
    if (handle == nullptr)
        return kFileInvalidHandle;
    CFile* file = nullptr;
    CMount* mount = nullptr;
    int32_t kind = kHandleKindNone;
    bool isRange = false;
    uint64_t size = 0;
    {
        ScopedCriticalSection handleGuard(handle->lock);
        if (handle->handle != value)
            return kFileInvalidHandle;
        kind = handle->kind;
        file = handle->file;
        mount = handle->mount;
        isRange = handle->isRange;
        size = handle->size;
    }
    if (kind == kHandleKindSearch)
        return kFileWrongKind;
    ClearInfo(info, kFileInfoKindFile);
    info->size = size;
    char16_t name[kMountNameCapacity + kPathCapacity] = {};
    int32_t length = 0;
    if (kind == kHandleKindFile && !isRange && mount != nullptr) {
        ScopedCriticalSection mountGuard(mount->lock);
        AppendWide(name, kMountNameCapacity + kPathCapacity, &length, mount->name);
    }
    {
        ScopedCriticalSection fileGuard(file->lock);
        if (file->datesPending) {
            FileTimesToDates(file->openTimes, &file->creationTime, &file->lastWriteTime,
                             &file->lastAccessTime);
            file->datesPending = false;
        }
        info->driveCode = static_cast<int32_t>(file->driveCode);
        info->creationTime = file->creationTime;
        info->lastWriteTime = file->lastWriteTime;
        info->lastAccessTime = file->lastAccessTime;
        if (kind == kHandleKindDevice || !isRange)
            AppendWide(name, kMountNameCapacity + kPathCapacity, &length, file->path);
    }
    return SetInfoName(info, name, "");
}

}  // namespace qmgl
