// The records the file system carves out of its block: mounts, files (one
// per open file, shared by its range handles) and handles. Internal to the
// file system's units.
//
// Guards: a mount's strings and open-handle list by the mount's lock; a
// handle's fields by the handle's lock, except its queue links (the serving
// drive thread's lock) and mount links (the mount's lock); a file record's
// fields by its own lock. Lock order: file system, mount, handle, file; or
// drive thread, mount, handle, file.
#pragma once
#include <atomic>
#include <cstdint>

#include "host/os/file/file.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/file_types.h"
#include "qmgl/core/file/path_helpers.h"
#include "qmgl/core/native_critical_section.h"
#include "qmgl/core/native_event.h"

namespace qmgl {

// Mount names hold at most this many UTF-16 units, with the 0.
constexpr int32_t kMountNameCapacity = 256;

// File record kinds.
constexpr int32_t kFileKindUnused = 0;
constexpr int32_t kFileKindFile = 1;
constexpr int32_t kFileKindSearch = 2;
constexpr int32_t kFileKindDevice = 3;

// Handle kinds.
constexpr int32_t kHandleKindNone = -1;
constexpr int32_t kHandleKindFile = 0;
constexpr int32_t kHandleKindSearch = 1;
constexpr int32_t kHandleKindDevice = 2;

// No native file: never opened, or closed after an error.
constexpr int64_t kNoNativeHandle = -1;

class CFileSystem::CMount {
public:
    int32_t index = 0;  // -1 for a drive thread's pseudo-mount
    char16_t name[kMountNameCapacity] = {};
    char16_t directory[kPathCapacity] = {};
    char16_t currentPath[kPathCapacity] = {};  // '/'-separated, "" or starting with '/'
    CDriveThread* thread = nullptr;            // null while unused
    CHandle* openHead = nullptr;               // handles opened through this mount
    CHandle* openTail = nullptr;
    NativeCriticalSection lock;
    CMount* prev = nullptr;  // in the free list or the mount list
    CMount* next = nullptr;
};

class CFileSystem::CFile {
public:
    NativeCriticalSection lock;
    int32_t kind = kFileKindUnused;
    uint32_t mode = 0;
    int64_t nativeHandle = kNoNativeHandle;  // file descriptor, search, or 0 for an open device
    char16_t path[kPathCapacity] = {};       // stored path ('/'-separated) or native path
    S_FILE_DATE_TIME creationTime;
    S_FILE_DATE_TIME lastWriteTime;
    S_FILE_DATE_TIME lastAccessTime;
    // A file opened here keeps the host's times and turns them into the
    // dates above only when they are asked for: the conversion takes a lock
    // of the C library that every thread converting a time shares.
    host::os::FileTimes openTimes;
    bool datesPending = false;
    uint64_t size = 0;
    uint64_t devicePosition = 0;
    uint32_t driveCode = 0;
    S_FILE_DEVICE device;  // copied at OpenDevice
    int64_t deviceUser = 0;
    void* deviceHandle = nullptr;
    CMount* mount = nullptr;
    int32_t openCount = -1;  // -1 never used, 0 free, else handles on this record
};

class CFileSystem::CHandle {
public:
    int32_t index = 0;
    uint64_t handle = 0;  // the handle value; 0 while free
    int32_t kind = kHandleKindNone;
    uint32_t state = kHandleFree;
    CMount* mount = nullptr;
    int32_t priority = kFileDefaultPriority;
    uint32_t mode = 0;
    CFile* file = nullptr;
    int64_t base = 0;       // a range's first byte in the file
    uint64_t size = 0;
    uint64_t position = 0;  // relative to base
    bool isRange = false;
    uint8_t* buffer = nullptr;  // where the running request moves its next bytes
    uint64_t remaining = 0;
    uint64_t requestPosition = 0;
    bool viaMirror = false;
    // Whether the caller served the handle's last request itself, having
    // waited for it at once after posting it: its next posted request is
    // likely waited for at once too, and a lingering drive thread is not
    // woken for it.
    bool waitsAtOnce = false;
    int32_t error = 0;
    // Queue links, guarded by the serving drive thread's lock.
    CHandle* queuePrev = nullptr;
    CHandle* queueNext = nullptr;
    int32_t queueIndex = -1;
    // Guarded by the same lock: the thread's tick count when the record was
    // posted, and whether it was posted without a wake.
    uint64_t queueTick = 0;
    bool queueUnwoken = false;
    // The counter (host::os::QueryCounter) when the post of a request that
    // runs on its own returned, 0 for a waited one; written by the poster
    // after it leaves the lock, read by the caller that serves the request.
    std::atomic<int64_t> queueTime{0};
    // The drive thread whose queue holds the record, null when none. Written
    // under that thread's lock; read without it by a waiter deciding whether
    // to run the request itself (it then checks again under the lock).
    std::atomic<CFileSystem::CDriveThread*> queueThread{nullptr};
    // Links in the mount's open handles, guarded by the mount's lock.
    CHandle* mountPrev = nullptr;
    CHandle* mountNext = nullptr;
    bool mountLinked = false;
    NativeCriticalSection lock;
    NativeEvent doneEvent{true, true};     // signalled whenever no request is pending
    NativeEvent mirrorEvent{false, false};
    // Search handles: the caller's record each step fills, and the mount a
    // listing of mounts stands at.
    S_FILE_INFO* searchInfo = nullptr;
    CMount* searchMount = nullptr;
};

}  // namespace qmgl
