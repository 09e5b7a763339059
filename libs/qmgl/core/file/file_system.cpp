// Set-up and shutdown of the file system: the block layout, the records,
// the drive threads, and an orderly end for requests still running.
#include "qmgl/core/file/file_system.h"

#include <cstdint>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/drive_thread.h"
#include "qmgl/core/file/file_records.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/mirror_cache.h"
#include "qmgl/core/file/read_cache.h"
#include "qmgl/core/file/path_text.h"

namespace qmgl {
namespace {

constexpr uint64_t kBlockAlignment = 64;  // every area starts on a 64-byte boundary
constexpr int32_t kReadCacheBlockSize = 32 * 1024;  // one read-cache block
constexpr int32_t kLowestThreadPriority = -2;
constexpr int32_t kHighestThreadPriority = 2;
constexpr uint32_t kThreadBits[kDriveKindCount] = {kFileSystemDiscThread, kFileSystemHddThread,
                                                   kFileSystemNwThread};

uint64_t RoundUp(uint64_t value)
{
    return (value + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
}

// Offsets of the areas from the object's 64-byte boundary.
struct BlockLayout {
    uint64_t readCache = 0;  // control record; its memory follows
    uint64_t readCacheBytes = 0;
    uint64_t mirrorCache = 0;  // control record; its entries follow
    uint64_t mirrorEntryBytes = 0;
    uint64_t files = 0;
    uint64_t handles = 0;
    uint64_t mounts = 0;
    uint64_t threads[kDriveKindCount] = {};
    uint64_t end = 0;
    int64_t fileCount = 0;
    int64_t mountCount = 0;
};

BlockLayout LayOut(const S_FILE_SYSTEM_PARAM& params)
{
    BlockLayout layout;
    layout.fileCount = params.fileCount > 0 ? params.fileCount : 0;
    layout.mountCount = static_cast<int64_t>(params.mountCount) +
                        ((params.flags & kFileSystemStartupDrive) != 0 ? 1 : 0);
    if (layout.mountCount < 0)
        layout.mountCount = 0;
    uint64_t offset = RoundUp(sizeof(CFileSystem));
    if ((params.flags & kFileSystemReadCache) != 0) {
        layout.readCache = offset;
        layout.readCacheBytes = params.readCacheBytes > 0 ? RoundUp(static_cast<uint64_t>(params.readCacheBytes)) : 0;
        offset += RoundUp(sizeof(CFileSystem::CReadCache)) + layout.readCacheBytes;
    }
    if ((params.flags & kFileSystemMirrorCache) != 0) {
        layout.mirrorCache = offset;
        layout.mirrorEntryBytes = CFileSystem::CMirrorCache::GetEntryBytes(params.mirrorEntryCount);
        offset += RoundUp(sizeof(CFileSystem::CMirrorCache)) + layout.mirrorEntryBytes;
    }
    layout.files = offset;
    offset += RoundUp(static_cast<uint64_t>(layout.fileCount) * sizeof(CFileSystem::CFile));
    layout.handles = offset;
    offset += RoundUp(static_cast<uint64_t>(layout.fileCount) * sizeof(CFileSystem::CHandle));
    layout.mounts = offset;
    offset += RoundUp(static_cast<uint64_t>(layout.mountCount) * sizeof(CFileSystem::CMount));
    for (int32_t kind = 0; kind < kDriveKindCount; ++kind) {
        if ((params.flags & kThreadBits[kind]) == 0)
            continue;
        layout.threads[kind] = offset;
        offset += RoundUp(sizeof(CFileSystem::CDriveThread));
    }
    layout.end = offset;
    return layout;
}

// The whole block: the areas plus slack for aligning the object.
uint64_t RequiredBytes(const S_FILE_SYSTEM_PARAM& params)
{
    return LayOut(params).end + kBlockAlignment;
}

}  // namespace

uint32_t CFileSystem::GetRequiredSize(const S_FILE_SYSTEM_PARAM* params)
{
    if (params == nullptr)
        return 0;
    const uint64_t bytes = RequiredBytes(*params);
    return bytes > UINT32_MAX ? 0 : static_cast<uint32_t>(bytes);
}

int32_t CFileSystem::Create(CFileSystem** out, const S_FILE_SYSTEM_PARAM* params, void* block,
                            uint32_t blockSize)
{
    if (out == nullptr || params == nullptr || block == nullptr)
        return kFileInvalidArgument;
    const uint64_t required = RequiredBytes(*params);
    if (required > UINT32_MAX || blockSize < required)
        return kFileInvalidArgument;
    *out = nullptr;
    const auto address = reinterpret_cast<uintptr_t>(block);
    const uintptr_t aligned = (address + kBlockAlignment - 1) & ~uintptr_t{kBlockAlignment - 1};
    auto* fileSystem = new (reinterpret_cast<void*>(aligned)) CFileSystem;
    fileSystem->m_block = block;
    const int32_t result = fileSystem->Initialize(*params);
    if (result != kFileOk) {
        {
            ScopedCriticalSection guard(fileSystem->m_lock);
            fileSystem->TearDown();
        }
        fileSystem->~CFileSystem();
        return result;
    }
    if ((params->flags & kFileSystemStartupDrive) != 0)
        fileSystem->MountStartupDrive();
    *out = fileSystem;
    return kFileOk;
}

void* CFileSystem::Destroy(CFileSystem* fileSystem)
{
    if (fileSystem == nullptr)
        return nullptr;
    fileSystem->Shutdown();
    void* block = fileSystem->m_block;
    fileSystem->~CFileSystem();
    return block;
}

CFileSystem::CDriveThread* CFileSystem::GetDriveThread(int32_t driveKind)
{
    if (driveKind < 0 || driveKind >= kDriveKindCount)
        return nullptr;
    ScopedCriticalSection guard(m_lock);
    return m_threads[driveKind];
}

int32_t CFileSystem::Initialize(const S_FILE_SYSTEM_PARAM& params)
{
    const BlockLayout layout = LayOut(params);
    if (params.fileCount <= 0 || layout.mountCount <= 0 ||
        (params.flags & (kFileSystemDiscThread | kFileSystemHddThread | kFileSystemNwThread)) == 0 ||
        params.threadPriority < kLowestThreadPriority ||
        params.threadPriority > kHighestThreadPriority)
        return kFileInvalidArgument;

    ScopedCriticalSection guard(m_lock);
    const CEngineContext* context = GetEngineContext();
    if (context != nullptr && context->GetFileSystem() != nullptr)
        return kFileContextHasSystem;
    if (m_state.load(std::memory_order_relaxed) == 1)
        return kFileAlreadyDone;

    SetProcessCodePage((params.flags & kFileSystemUtf8) != 0 ? kCodePageUtf8 : kCodePageAnsi);

    auto* base = reinterpret_cast<uint8_t*>(this);
    // A cache that cannot be set up stays inactive, its memory unused.
    if ((params.flags & kFileSystemReadCache) != 0) {
        m_readCache = new (base + layout.readCache) CReadCache;
        uint8_t* memory = base + layout.readCache + RoundUp(sizeof(CReadCache));
        m_readCache->Setup(memory, layout.readCacheBytes, kReadCacheBlockSize);
    }
    if ((params.flags & kFileSystemMirrorCache) != 0) {
        m_mirrorCache = new (base + layout.mirrorCache) CMirrorCache(this);
        uint8_t* memory = base + layout.mirrorCache + RoundUp(sizeof(CMirrorCache));
        m_mirrorCache->Setup(params.mirrorEntryCount, memory, layout.mirrorEntryBytes);
    }
    m_fileCount = static_cast<int32_t>(layout.fileCount);
    m_files = reinterpret_cast<CFile*>(base + layout.files);
    for (int32_t i = 0; i < m_fileCount; ++i)
        new (&m_files[i]) CFile;
    m_handleCount = m_fileCount;
    m_handles = reinterpret_cast<CHandle*>(base + layout.handles);
    for (int32_t i = 0; i < m_handleCount; ++i) {
        new (&m_handles[i]) CHandle;
        m_handles[i].index = i;
    }
    m_mountCount = static_cast<int32_t>(layout.mountCount);
    m_mounts = reinterpret_cast<CMount*>(base + layout.mounts);
    for (int32_t i = 0; i < m_mountCount; ++i) {
        CMount* mount = new (&m_mounts[i]) CMount;
        mount->index = i;
        // Pushed to the front, so the highest index is taken first.
        mount->next = m_freeMounts;
        if (m_freeMounts != nullptr)
            m_freeMounts->prev = mount;
        m_freeMounts = mount;
    }
    for (int32_t kind = 0; kind < kDriveKindCount; ++kind) {
        if ((params.flags & kThreadBits[kind]) == 0)
            continue;
        m_threads[kind] = new (base + layout.threads[kind]) CDriveThread(this, kind);
        const int32_t result = m_threads[kind]->Start(params.threadPriority, kDriveThreadStackSize);
        if (result != kFileOk)
            return result;
    }
    m_nativePaths = (params.flags & kFileSystemNativePaths) != 0;
    m_slashPaths = (params.flags & kFileSystemSlashPaths) != 0;
    m_state.store(1, std::memory_order_release);
    return kFileOk;
}

int32_t CFileSystem::Shutdown()
{
    m_lock.Enter();
    if (m_state.load(std::memory_order_relaxed) != 1) {
        m_lock.Leave();
        return kFileNotReady;
    }
    // From here every operation answers -12, so nothing new is queued.
    m_state.store(0, std::memory_order_release);
    // Requests still pending are cancelled (a close is let finish), so that
    // each drive thread empties its queues at its next turns.
    for (int32_t i = 0; i < m_handleCount; ++i) {
        CHandle& record = m_handles[i];
        ScopedCriticalSection handleGuard(record.lock);
        if (record.handle != 0 && record.state >= kHandleOpening &&
            record.state <= kHandleFlushing && record.state != kHandleClosing)
            record.state = kHandleCancelling;
    }
    if (m_waiters > 0)
        m_waitersGone.Reset();
    m_lock.Leave();
    // Never free a record while a drive thread or a waiting caller still uses it.
    for (int32_t i = 0; i < m_handleCount; ++i)
        m_handles[i].doneEvent.Wait(kInfiniteWait);
    m_waitersGone.Wait(kInfiniteWait);
    ScopedCriticalSection guard(m_lock);
    TearDown();
    return kFileOk;
}

void CFileSystem::TearDown()
{
    m_state.store(0, std::memory_order_release);
    for (int32_t i = 0; i < m_handleCount; ++i) {
        bool bound = false;
        {
            ScopedCriticalSection handleGuard(m_handles[i].lock);
            bound = m_handles[i].handle != 0;
        }
        if (bound)
            ReleaseHandle(&m_handles[i], true);
    }
    for (CDriveThread*& thread : m_threads) {
        if (thread == nullptr)
            continue;
        thread->Stop();
        thread->~CDriveThread();
        thread = nullptr;
    }
    for (int32_t i = 0; i < m_handleCount; ++i)
        m_handles[i].~CHandle();
    for (int32_t i = 0; i < m_fileCount; ++i)
        m_files[i].~CFile();
    for (int32_t i = 0; i < m_mountCount; ++i)
        m_mounts[i].~CMount();
    if (m_mirrorCache != nullptr) {
        m_mirrorCache->Shutdown();
        m_mirrorCache->~CMirrorCache();
        m_mirrorCache = nullptr;
    }
    if (m_readCache != nullptr) {
        m_readCache->Reset();
        m_readCache->~CReadCache();
        m_readCache = nullptr;
    }
    m_handles = nullptr;
    m_handleCount = 0;
    m_files = nullptr;
    m_fileCount = 0;
    m_mounts = nullptr;
    m_mountCount = 0;
    m_freeMounts = nullptr;
    m_mountList = nullptr;
    m_currentMount = nullptr;
}

}  // namespace qmgl
