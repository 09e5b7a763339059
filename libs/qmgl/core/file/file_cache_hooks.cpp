// The points where the file system consults its caches: keys built from a
// handle's mount and path, and the calls of the steps, drops and turns.
#include "qmgl/core/file/drive_thread.h"
#include "qmgl/core/file/file_records.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/mirror_cache.h"
#include "qmgl/core/file/native_path.h"
#include "qmgl/core/file/read_cache.h"
#include "qmgl/core/native_event.h"

namespace qmgl {
namespace {

// prefix + path with '\' turned into '/'; false when it does not fit a key.
bool JoinKey(const char16_t* prefix, const char16_t* path, char16_t* key)
{
    int32_t length = 0;
    for (const char16_t* p = prefix; *p != 0; ++p) {
        if (length >= kCacheKeyCapacity - 1)
            return false;
        key[length++] = *p;
    }
    for (const char16_t* p = path; *p != 0; ++p) {
        if (length >= kCacheKeyCapacity - 1)
            return false;
        key[length++] = *p == u'\\' ? u'/' : *p;
    }
    key[length] = 0;
    return true;
}

struct HandleView {
    CFileSystem::CMount* mount = nullptr;
    CFileSystem::CFile* file = nullptr;
    bool isFile = false;
};

HandleView ViewOf(CFileSystem::CHandle* handle)
{
    HandleView view;
    ScopedCriticalSection guard(handle->lock);
    view.mount = handle->mount;
    view.file = handle->file;
    view.isFile = handle->kind == kHandleKindFile && view.mount != nullptr && view.file != nullptr;
    return view;
}

bool StoredPath(CFileSystem::CFile* file, char16_t (&path)[kPathCapacity])
{
    ScopedCriticalSection guard(file->lock);
    int32_t i = 0;
    for (; i < kPathCapacity - 1 && file->path[i] != 0; ++i)
        path[i] = file->path[i];
    path[i] = 0;
    return file->path[i] == 0;
}

// The read cache's key: the mount's directory and the stored path.
bool ReadKeyOf(CFileSystem::CHandle* handle, char16_t* key)
{
    const HandleView view = ViewOf(handle);
    char16_t path[kPathCapacity];
    if (!view.isFile || !StoredPath(view.file, path))
        return false;
    ScopedCriticalSection guard(view.mount->lock);
    return JoinKey(view.mount->directory, path, key);
}

// The mirror cache's view of a handle; `writeEnd` is the size a write
// request will leave (0 for reads).
bool MirrorKeyOf(CFileSystem::CHandle* handle, uint64_t writeEnd, S_MIRROR_KEY* key)
{
    const HandleView view = ViewOf(handle);
    char16_t path[kPathCapacity];
    if (!view.isFile || !StoredPath(view.file, path))
        return false;
    {
        ScopedCriticalSection guard(view.mount->lock);
        if (!JoinKey(view.mount->name, path, key->key))
            return false;
        key->thread = view.mount->thread;
    }
    key->keyHash = HashCacheKey(key->key);
    ScopedCriticalSection guard(handle->lock);
    key->base = static_cast<uint64_t>(handle->base);
    key->fileSize = handle->size > writeEnd ? handle->size : writeEnd;
    key->isRange = handle->isRange;
    key->handle = handle->handle;
    return true;
}

}  // namespace

uint64_t CFileSystem::ReadCacheLookup(CHandle* handle, uint64_t offset, void* buffer,
                                      uint64_t count)
{
    char16_t key[kCacheKeyCapacity];
    if (m_readCache == nullptr || !ReadKeyOf(handle, key))
        return 0;
    return m_readCache->Lookup(key, offset, buffer, count);
}

void CFileSystem::ReadCacheStore(CHandle* handle, uint64_t offset, const void* data,
                                 uint64_t count, bool written)
{
    char16_t key[kCacheKeyCapacity];
    if (m_readCache != nullptr && ReadKeyOf(handle, key))
        m_readCache->Store(key, offset, data, count, written);
}

void CFileSystem::MirrorRecord(CHandle* handle, uint64_t offset, const void* data, uint64_t count,
                               bool written)
{
    if (m_mirrorCache == nullptr)
        return;
    uint64_t writeEnd = 0;
    if (written) {
        ScopedCriticalSection guard(handle->lock);
        writeEnd = handle->requestPosition + handle->remaining;
    }
    S_MIRROR_KEY key;
    if (!MirrorKeyOf(handle, writeEnd, &key))
        return;
    // The cache counts from the first byte of the file or range.
    m_mirrorCache->Record(key, &handle->mirrorEvent, offset - key.base, data, count, written);
}

CFileSystem::CDriveThread* CFileSystem::MirrorThreadFor(CHandle* handle, uint64_t position)
{
    S_MIRROR_KEY key;
    if (m_mirrorCache == nullptr || !MirrorKeyOf(handle, 0, &key))
        return nullptr;
    return m_mirrorCache->ThreadServing(key, position);
}

void CFileSystem::MirrorWaitForFill(CHandle* handle)
{
    if (m_mirrorCache == nullptr)
        return;
    uint64_t value = 0;
    {
        ScopedCriticalSection guard(handle->lock);
        value = handle->handle;
    }
    m_mirrorCache->WaitForFill(value, &handle->mirrorEvent);
}

bool CFileSystem::MirrorMapRead(CHandle* handle, uint64_t position, uint64_t remaining,
                                int64_t* native, uint64_t* offset, uint64_t* count)
{
    S_MIRROR_KEY key;
    if (m_mirrorCache == nullptr || !MirrorKeyOf(handle, 0, &key))
        return false;
    return m_mirrorCache->MapRead(key, position, remaining, native, offset, count);
}

void CFileSystem::MoveToOwnDrive(CHandle* handle)
{
    CDriveThread* thread = nullptr;
    int32_t priority = kFileDefaultPriority;
    {
        ScopedCriticalSection guard(handle->lock);
        handle->viaMirror = false;
        thread = handle->mount != nullptr ? handle->mount->thread : nullptr;
        priority = handle->priority;
    }
    if (thread == nullptr || !thread->Post(handle, priority, true))
        CompleteRequest(handle, kFileNotQueued);
}

void CFileSystem::CacheDropFile(CMount* mount, const char16_t* relative, char16_t* mirrorKey)
{
    mirrorKey[0] = 0;
    char16_t key[kCacheKeyCapacity];
    ScopedCriticalSection guard(mount->lock);
    if (m_readCache != nullptr && JoinKey(mount->directory, relative, key))
        m_readCache->DropFile(key);
    if (m_mirrorCache != nullptr && !JoinKey(mount->name, relative, mirrorKey))
        mirrorKey[0] = 0;
}

void CFileSystem::MirrorDropFile(const char16_t* mirrorKey)
{
    if (m_mirrorCache == nullptr || mirrorKey[0] == 0)
        return;
    NativeEvent event(false, false);
    m_mirrorCache->DropFile(mirrorKey, &event);
}

void CFileSystem::CacheDropMount(CMount* mount)
{
    if (m_readCache != nullptr)
        m_readCache->DropDirectory(mount->directory);
}

void CFileSystem::MirrorDropMount(const char16_t* name)
{
    if (m_mirrorCache == nullptr)
        return;
    NativeEvent event(false, false);
    m_mirrorCache->DropMount(name, &event);
}

int32_t CFileSystem::OpenMirrorFile(const char* path, uint64_t size)
{
    char16_t wide[kPathCapacity];
    const int32_t result = ToWidePath(path, wide);
    return result != kFileOk ? result : OpenMirrorFile(wide, size);
}

int32_t CFileSystem::OpenMirrorFile(const char16_t* path, uint64_t size)
{
    if (m_mirrorCache == nullptr)
        return kFileNotReady;
    return m_mirrorCache->OpenFile(path, size);
}

int32_t CFileSystem::CloseMirrorFile()
{
    if (m_mirrorCache == nullptr)
        return kFileNotReady;
    return m_mirrorCache->CloseFile();
}

int32_t CFileSystem::GetMirroredSize(const char* path, uint64_t* bytes, bool touch)
{
    char16_t wide[kPathCapacity];
    const int32_t result = ToWidePath(path, wide);
    return result != kFileOk ? result : GetMirroredSize(wide, bytes, touch);
}

int32_t CFileSystem::GetMirroredSize(const char16_t* path, uint64_t* bytes, bool touch)
{
    if (bytes == nullptr || path == nullptr)
        return kFileInvalidArgument;
    *bytes = 0;
    S_MIRROR_KEY key;
    {
        ScopedCriticalSection guard(m_lock);
        if (!IsReady())
            return kFileNotReady;
        CMount* mount = nullptr;
        char16_t relative[kPathCapacity];
        const int32_t result = Resolve(path, u'/', &mount, relative);
        if (result != kFileOk)
            return result;
        if (mount == nullptr)
            return kFileBadPath;
        ScopedCriticalSection mountGuard(mount->lock);
        if (!JoinKey(mount->name, relative, key.key))
            return kFileTextTooLong;
        key.thread = mount->thread;
    }
    key.keyHash = HashCacheKey(key.key);
    if (m_mirrorCache != nullptr)
        *bytes = m_mirrorCache->GetMirroredSize(key, true, touch);
    return kFileOk;
}

int32_t CFileSystem::GetMirroredSize(uint64_t value, uint64_t* bytes, bool touch)
{
    if (bytes == nullptr)
        return kFileInvalidArgument;
    *bytes = 0;
    S_MIRROR_KEY key;
    {
        ScopedCriticalSection guard(m_lock);
        if (!IsReady())
            return kFileNotReady;
        CHandle* handle = FindHandle(value);
        if (handle == nullptr || !MirrorKeyOf(handle, 0, &key))
            return kFileInvalidHandle;
    }
    if (m_mirrorCache != nullptr)
        *bytes = m_mirrorCache->GetMirroredSize(key, false, touch);
    return kFileOk;
}

void CFileSystem::MirrorTurn(CDriveThread* thread)
{
    if (m_mirrorCache != nullptr)
        m_mirrorCache->Turn(thread);
}

}  // namespace qmgl
