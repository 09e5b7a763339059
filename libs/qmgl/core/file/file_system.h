// The engine file system: the one file system of the process. It maps mount
// names ("ROOT:", "RES:") to drive directories ("C:\Game\binary\"), hands
// out 64-bit handles for open files, directory searches and caller devices,
// and runs all input and output as requests on up to three drive threads
// (optical, fixed, network), which cut transfers into chunks by priority.
//
// It lives entirely inside one block its creator allocates (GetRequiredSize,
// Create) and hands the block back when destroyed; it never allocates.
// Paths are 8-bit text in the process code page at this interface (each
// path-taking operation also has a UTF-16 form) and UTF-16 inside.
//
// Threads: any thread may call any operation at any time; every operation
// takes the file system's lock, and a synchronous request waits outside it.
// Results are the codes of file_result.h; paths are at most 1,023
// characters. Destroy first cancels what is still pending and waits for it
// and for every caller still waiting in a synchronous call.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/core/file/file_system_param.h"
#include "qmgl/core/native_critical_section.h"
#include "qmgl/core/native_event.h"

namespace qmgl {

struct S_FILE_DATE_TIME;
struct S_FILE_DEVICE;
struct S_FILE_INFO;

// Set-up flags.
constexpr uint32_t kFileSystemDiscThread = 1u << 0;     // optical-drive thread
constexpr uint32_t kFileSystemHddThread = 1u << 1;      // fixed-drive thread
constexpr uint32_t kFileSystemNwThread = 1u << 2;       // network-drive thread
constexpr uint32_t kFileSystemSlashPaths = 1u << 16;    // mount names like "/RES"
constexpr uint32_t kFileSystemStartupDrive = 1u << 17;  // see Create
constexpr uint32_t kFileSystemNativePaths = 1u << 18;   // accept paths that name no mount
constexpr uint32_t kFileSystemReadCache = 1u << 19;
constexpr uint32_t kFileSystemMirrorCache = 1u << 20;
constexpr uint32_t kFileSystemUtf8 = 1u << 21;          // 8-bit paths are UTF-8

// Drive kinds of the drive threads, and the drive codes they report.
constexpr int32_t kDriveDisc = 0;
constexpr int32_t kDriveHdd = 1;
constexpr int32_t kDriveNw = 2;
constexpr int32_t kDriveKindCount = 3;

class CFileSystem {
public:
    class CMount;
    class CFile;
    class CHandle;
    class CDriveThread;
    class CReadCache;
    class CMirrorCache;

    // Bytes of the block to allocate for these parameters (0 for null or for
    // parameters whose block would not fit in 32 bits).
    static uint32_t GetRequiredSize(const S_FILE_SYSTEM_PARAM* params);

    // Builds the file system at the first 64-byte boundary of the block. -1
    // when out, params or block is null or the block is too small; otherwise
    // *out is set to null, and to the object on success (0). A failed set-up
    // returns its code and leaves nothing behind.
    //
    // Bit 17 mounts the drive the program starts from: the virtual drive that
    // holds the executable's folder, under its drive name ("C:", or "/C" in
    // slash-path mode), and makes that folder the current directory, so that
    // paths without a mount name resolve against it. Either step may fail
    // (the folder on no drive, no thread for the drive's kind) without
    // failing the set-up.
    static int32_t Create(CFileSystem** out, const S_FILE_SYSTEM_PARAM* params, void* block,
                          uint32_t blockSize);

    // Shuts the file system down; returns the block to free (null for null).
    static void* Destroy(CFileSystem* fileSystem);

    bool IsReady() const { return m_state.load(std::memory_order_acquire) == 1; }

    // --- Mounts and the current directory (file_mount.cpp) ---
    int32_t Mount(const char* directory, const char* name);
    int32_t Mount(const char16_t* directory, const char16_t* name);
    int32_t Unmount(const char* name);
    int32_t Unmount(const char16_t* name);
    int32_t SetCurrentDirectory(const char* path);
    int32_t SetCurrentDirectory(const char16_t* path);
    // Length in characters, or a code; `size` in bytes (8-bit) or units (UTF-16).
    int32_t GetCurrentDirectory(char* buffer, int32_t size);
    int32_t GetCurrentDirectory(char16_t* buffer, int32_t size);
    int32_t GetMountCount();
    // The index-th mount, most recent first.
    int32_t GetMountName(int32_t index, char* buffer, int32_t size);
    int32_t GetMountName(int32_t index, char16_t* buffer, int32_t size);
    bool UsesSlashPaths();
    int32_t GetNativePath(const char* path, char* buffer, int32_t size);
    int32_t GetNativePath(const char16_t* path, char16_t* buffer, int32_t size);

    // --- Handles and requests (file_open.cpp, file_request.cpp) ---
    // `async` true posts and returns; false waits for the result.
    int32_t Open(const char* path, uint32_t mode, int32_t priority, uint64_t* handle, void* owner,
                 bool async);
    int32_t Open(const char16_t* path, uint32_t mode, int32_t priority, uint64_t* handle,
                 void* owner, bool async);
    // An asynchronous open and a Wait for it in one call: a failed open keeps
    // its handle, failed, until closed, as an asynchronous one does. The
    // caller serves the open itself when the drive is free, with no wake of
    // the drive thread.
    int32_t OpenAndWait(const char* path, uint32_t mode, int32_t priority, uint64_t* handle);
    // A read-only handle over [offset, offset + length) of an open file; ready at once.
    int32_t OpenRange(uint64_t handle, uint64_t offset, uint64_t length, uint32_t mode,
                      int32_t priority, uint64_t* rangeHandle);
    int32_t OpenDevice(const char* path, uint32_t mode, int32_t priority,
                       const S_FILE_DEVICE* device, int64_t user, uint64_t* handle, bool async);
    int32_t OpenDevice(const char16_t* path, uint32_t mode, int32_t priority,
                       const S_FILE_DEVICE* device, int64_t user, uint64_t* handle, bool async);
    // The count is known when the request is posted (cut to the bytes left).
    int32_t Read(uint64_t handle, void* buffer, uint64_t count, uint64_t* readCount, bool async);
    int32_t ReadAt(uint64_t handle, uint64_t position, void* buffer, uint64_t count,
                   uint64_t* readCount, bool async);
    int32_t Write(uint64_t handle, const void* data, uint64_t count, uint64_t* writtenCount,
                  bool async);
    int32_t WriteAt(uint64_t handle, uint64_t position, const void* data, uint64_t count,
                    uint64_t* writtenCount, bool allowPastEnd, bool async);
    int32_t Seek(uint64_t handle, int64_t offset, int32_t origin, uint64_t* position,
                 bool allowPastEnd);
    int32_t Flush(uint64_t handle, bool async);
    int32_t Close(uint64_t* handle, bool noWait);
    // Cancels, waits and closes until the record is free.
    int32_t CloseAndWait(uint64_t handle);
    int32_t Cancel(uint64_t handle, bool noWait);
    int32_t Wait(uint64_t handle, int32_t* state);
    // The state (1-8); 0 for an invalid handle; -1 when not ready.
    int32_t GetState(uint64_t handle, int32_t* error);
    int32_t ClearError(uint64_t handle);
    uint64_t GetPosition(uint64_t handle);
    uint64_t GetFileSize(uint64_t handle);
    int32_t SetPriority(uint64_t handle, int32_t priority);
    int32_t GetPriority(uint64_t handle);
    int32_t GetHandleInfo(uint64_t handle, S_FILE_INFO* info);
    uint32_t GetMode(uint64_t handle);

    // --- Directories and file information (file_search.cpp, file_operations.cpp) ---
    int32_t FindFirst(const char* path, uint32_t mode, int32_t priority, S_FILE_INFO* info,
                      uint64_t* handle, bool async);
    int32_t FindFirst(const char16_t* path, uint32_t mode, int32_t priority, S_FILE_INFO* info,
                      uint64_t* handle, bool async);
    int32_t FindNext(uint64_t handle, S_FILE_INFO* info, bool async);
    int32_t FindClose(uint64_t* handle, bool noWait);
    int32_t FindCloseAndWait(uint64_t handle);
    int32_t GetFileInfo(const char* path, S_FILE_INFO* info);
    int32_t GetFileInfo(const char16_t* path, S_FILE_INFO* info);
    int32_t CreateDirectory(const char* path);
    int32_t CreateDirectory(const char16_t* path);
    // Creates every missing directory up to the path's last separator.
    int32_t CreateDirectories(const char* path);
    int32_t CreateDirectories(const char16_t* path);
    int32_t RemoveDirectory(const char* path);
    int32_t RemoveDirectory(const char16_t* path);
    int32_t DeleteFile(const char* path);
    int32_t DeleteFile(const char16_t* path);
    // Never replaces an existing target (-34).
    int32_t MoveFile(const char* path, const char* newPath);
    int32_t MoveFile(const char16_t* path, const char16_t* newPath);
    // `newName` is a bare name: no separators, no ':' and not "." or "..".
    int32_t RenameFile(const char* path, const char* newName);
    int32_t RenameFile(const char16_t* path, const char16_t* newName);
    int32_t SetFileTime(const char* path, const S_FILE_DATE_TIME* creation,
                        const S_FILE_DATE_TIME* lastWrite, const S_FILE_DATE_TIME* lastAccess);
    int32_t SetFileTime(const char16_t* path, const S_FILE_DATE_TIME* creation,
                        const S_FILE_DATE_TIME* lastWrite, const S_FILE_DATE_TIME* lastAccess);

    // --- The mirror cache's file (mirror_cache_api.cpp) ---
    // -12 without a mirror cache, -11 when a cache file is open, -1 for a
    // size below one unit (32 KiB); else the open's result. The file is
    // created empty; the caller keeps it on a drive other than the mirrored one.
    int32_t OpenMirrorFile(const char* path, uint64_t size);
    int32_t OpenMirrorFile(const char16_t* path, uint64_t size);
    // -12 without a mirror cache, -19 when no cache file is open; otherwise
    // forgets every mirrored file, closes and deletes the cache file, 0.
    int32_t CloseMirrorFile();
    // The bytes of the file present in the cache file (0 when none); `touch`
    // makes it the most recently used. -6 for a path that names no mount,
    // -16 for anything but a file handle.
    int32_t GetMirroredSize(const char* path, uint64_t* bytes, bool touch);
    int32_t GetMirroredSize(const char16_t* path, uint64_t* bytes, bool touch);
    int32_t GetMirroredSize(uint64_t handle, uint64_t* bytes, bool touch);

    // The drive thread of a kind (kDriveDisc, ...), or null; for the file
    // system's own units and for tests that drive a thread directly.
    CDriveThread* GetDriveThread(int32_t driveKind);
    // The caches, or null when not created; for tests and statistics.
    CReadCache* GetReadCache() { return m_readCache; }
    CMirrorCache* GetMirrorCache() { return m_mirrorCache; }

private:
    CFileSystem() = default;
    ~CFileSystem() = default;
    CFileSystem(const CFileSystem&) = delete;
    CFileSystem& operator=(const CFileSystem&) = delete;

    // Set-up and shutdown (file_system.cpp).
    int32_t Initialize(const S_FILE_SYSTEM_PARAM& params);
    int32_t Shutdown();
    void TearDown();
    void MountStartupDrive();

    // Mounts and resolution (file_mount.cpp, file_resolve.cpp).
    CMount* FindMount(const char16_t* name);
    int32_t Resolve(const char16_t* path, char16_t separator, CMount** mount, char16_t* relative);
    int32_t ResolveForOpen(const char16_t* path, uint32_t mode, CMount** mount, char16_t* stored,
                           bool* topLevel);
    int32_t ResolveNative(const char16_t* path, CMount** mount, char16_t* native);
    // ResolveNative under the file system's lock, for operations that then
    // call the platform without it. With a `mirrorKey` buffer the read cache
    // forgets the file and the key for MirrorDropFile is written (to be used
    // after the lock is left). kFileNotReady outside Initialize..Shutdown.
    int32_t ResolveNativeLocked(const char16_t* path, char16_t* native, char16_t* mirrorKey);
    // ResolveNativeLocked, then the host path of the result (kHostPathCapacity
    // bytes at `hostPath`): what every direct path operation starts with.
    int32_t ResolveHostPath(const char16_t* path, char* hostPath, char16_t* mirrorKey);
    static int32_t BuildNativePath(CMount* mount, const char16_t* relative, char16_t* native);
    CDriveThread* ThreadForDriveRoot(const char16_t* path);

    // Records (file_handle.cpp).
    CHandle* FindHandle(uint64_t value);
    CFile* TakeFreeFile();
    CHandle* TakeFreeHandle();
    int32_t BindHandle(CHandle* handle, CFile* file, CMount* mount, int32_t kind, uint32_t mode,
                       int32_t priority, bool range);
    void ReleaseHandle(CHandle* handle, bool closeHere);
    void FreeFile(CFile* file);
    // Posts to `thread`, or to the handle's mount's thread when null. With
    // `wake` false the caller waits next.
    int32_t PostRequest(CHandle* handle, int32_t priority, CDriveThread* thread = nullptr,
                        bool wake = true);
    void WaitForDone(CHandle* handle);
    int32_t WaitForRequest(CHandle* handle);
    // Posts the handle's request and, unless `async`, waits for its result:
    // the tail every request call shares.
    int32_t PostAndWait(CHandle* handle, int32_t priority, bool async, CDriveThread* thread = nullptr);
    // Posts an open (or search) request already marked opening, waits for it
    // unless `async`, and hands out `value`. A failure releases the handle,
    // unless `keepFailed`: then a waited open that fails keeps it, failed.
    int32_t PostOpen(CHandle* handle, uint64_t value, int32_t priority, bool async,
                     uint64_t* handleOut, bool keepFailed = false);
    int32_t OpenWide(const char16_t* path, uint32_t mode, int32_t priority, uint64_t* handle,
                     bool async, bool keepFailed);
    int32_t CloseLocked(uint64_t* value, bool noWait, bool search);
    int32_t CancelLocked(uint64_t value, bool noWait);

    // Request posting shared by reads and writes (file_request.cpp).
    int32_t PostTransfer(uint64_t value, bool write, bool atPosition, uint64_t position,
                         void* buffer, uint64_t count, uint64_t* outCount, bool allowPastEnd,
                         bool async);

    // Steps the drive threads run (file_steps.cpp, file_search.cpp). A
    // transfer step returns the bytes still to move, 0 when done, or a code.
    int32_t RunOpenStep(CHandle* handle);
    int64_t RunReadStep(CHandle* handle, uint64_t chunk);
    int64_t RunMirrorReadStep(CHandle* handle, uint64_t offset, uint8_t* buffer,
                              uint64_t remaining, uint64_t chunk);
    int64_t RunWriteStep(CHandle* handle, uint64_t chunk);
    int32_t RunFlushStep(CHandle* handle);
    int32_t RunCloseStep(CHandle* handle);
    int32_t RunSearchOpenStep(CHandle* handle);
    int32_t RunSearchNextStep(CHandle* handle);
    static void CompleteRequest(CHandle* handle, int32_t result);
    int32_t FillMountListing(CHandle* handle, CMount* from, S_FILE_INFO* info);

    // Where the file system consults its caches (file_cache_hooks.cpp).
    uint64_t ReadCacheLookup(CHandle* handle, uint64_t offset, void* buffer, uint64_t count);
    void ReadCacheStore(CHandle* handle, uint64_t offset, const void* data, uint64_t count,
                        bool written);
    void MirrorRecord(CHandle* handle, uint64_t offset, const void* data, uint64_t count,
                      bool written);
    // The drive thread that serves a read of the handle from `position` out
    // of the mirror cache, or null.
    CDriveThread* MirrorThreadFor(CHandle* handle, uint64_t position);
    void MirrorWaitForFill(CHandle* handle);
    bool MirrorMapRead(CHandle* handle, uint64_t position, uint64_t remaining, int64_t* native,
                       uint64_t* offset, uint64_t* count);
    // A mirrored read that ran out of cached bytes goes on on its own drive.
    void MoveToOwnDrive(CHandle* handle);
    // Drops the read cache's blocks of the file and gives the mirror cache's
    // key of it (mount name and '/'-separated path; "" when it does not fit).
    void CacheDropFile(CMount* mount, const char16_t* relative, char16_t* mirrorKey);
    // Called with no lock held: the drop may wait for a fill.
    void MirrorDropFile(const char16_t* mirrorKey);
    void CacheDropMount(CMount* mount);
    void MirrorDropMount(const char16_t* name);
    void MirrorTurn(CDriveThread* thread);

    std::atomic<int32_t> m_state{0};  // 0 not ready, 1 ready; written under m_lock
    CFile* m_files = nullptr;
    int32_t m_fileCount = 0;
    CHandle* m_handles = nullptr;
    int32_t m_handleCount = 0;
    CMount* m_mounts = nullptr;
    int32_t m_mountCount = 0;
    CMount* m_freeMounts = nullptr;
    CMount* m_mountList = nullptr;  // most recently mounted first
    CDriveThread* m_threads[kDriveKindCount] = {};  // Disc, Hdd, Nw; null when absent
    bool m_slashPaths = false;
    bool m_nativePaths = false;
    CMount* m_currentMount = nullptr;
    CReadCache* m_readCache = nullptr;      // null without set-up bit 19
    CMirrorCache* m_mirrorCache = nullptr;  // null without set-up bit 20
    void* m_block = nullptr;
    // Lock order: this lock, then a mount's, then a handle's, then a file's.
    // A drive thread takes its own lock, then a handle's, then a file's.
    NativeCriticalSection m_lock;
    // Callers waiting outside m_lock for a request (guarded by m_lock);
    // shutdown waits for m_waitersGone before it frees any record.
    int32_t m_waiters = 0;
    NativeEvent m_waitersGone{true, true};
};

}  // namespace qmgl
