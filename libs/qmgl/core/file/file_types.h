// Records the engine file system exchanges with its callers: dates, file
// information, the caller-supplied device table, and the open mode flags.
#pragma once
#include <cstdint>

namespace qmgl {

// A local date and time, to the second.
struct S_FILE_DATE_TIME {
    uint16_t year = 0;
    uint8_t month = 0;  // 1-12
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t reserved = 0;  // always 0
};
static_assert(sizeof(S_FILE_DATE_TIME) == 8, "eight bytes");

// Bytes of the 8-bit name in S_FILE_INFO, with its terminating 0.
constexpr int32_t kFileInfoNameBytes = 1024;

// Kinds and drive codes reported in S_FILE_INFO.
constexpr int32_t kFileInfoKindFile = 1;
constexpr int32_t kFileInfoKindDirectory = 2;

struct S_FILE_INFO {
    int32_t kind = 0;       // 1 file, 2 directory
    int32_t driveCode = 0;  // 0 other, 1 removable or RAM, 2 fixed, 3 network, 4 optical
    uint64_t size = 0;
    S_FILE_DATE_TIME creationTime;
    S_FILE_DATE_TIME lastWriteTime;
    S_FILE_DATE_TIME lastAccessTime;
    char name[kFileInfoNameBytes] = {};  // process code page, 0-terminated
};

// A file-like object served by caller functions (OpenDevice). Every function
// gets the device user value as its last argument and returns 0 for success;
// any other result becomes the request's error (a positive one is reported
// as -28, so that it is never mistaken for bytes still to move).
struct S_FILE_DEVICE {
    int32_t selector = 0;               // 0-2 fixed-drive thread, 3 network, 4 optical
    uint64_t readChunk = 0;             // 0: the thread's value
    uint64_t readChunkContinued = 0;
    uint64_t writeChunk = 0;
    uint64_t writeChunkContinued = 0;
    int32_t readBurst = 0;              // below 1: the thread's value
    int32_t writeBurst = 0;
    int32_t (*open)(const char* path, uint32_t mode, void** deviceHandle, int64_t user) = nullptr;
    void (*close)(void* deviceHandle, int64_t user) = nullptr;
    int32_t (*read)(void* deviceHandle, void* buffer, uint64_t count, uint64_t* done,
                    int64_t user) = nullptr;
    int32_t (*write)(void* deviceHandle, const void* data, uint64_t count, uint64_t* done,
                     int64_t user) = nullptr;
    // Origin is always 0 (from the start).
    int32_t (*seek)(void* deviceHandle, int64_t position, int32_t origin, uint64_t* newPosition,
                    int64_t user) = nullptr;
    int32_t (*getSize)(void* deviceHandle, uint64_t* size, int64_t user) = nullptr;
    // Any out pointer may be null.
    int32_t (*getTimes)(void* deviceHandle, S_FILE_DATE_TIME* creation, S_FILE_DATE_TIME* lastWrite,
                        S_FILE_DATE_TIME* lastAccess, int64_t user) = nullptr;
    int32_t (*flush)(void* deviceHandle, int64_t user) = nullptr;
};

// Open mode flags.
constexpr uint32_t kFileModeRead = 0x1;
constexpr uint32_t kFileModeWrite = 0x2;
constexpr uint32_t kFileModeCreate = 0x4;       // create the file when writing
constexpr uint32_t kFileModeKeep = 0x8;         // with create: keep an existing file
constexpr uint32_t kFileModeReadCache = 0x40;   // serve and feed the read cache
constexpr uint32_t kFileModeMirror = 0x80;      // feed the mirror cache
constexpr uint32_t kFileModeNativePath = 0x1000;  // the path is a native path
constexpr uint32_t kFileModeNoFallback = 0x2000;  // no native fallback when resolution fails

// Handle states.
constexpr uint32_t kHandleFree = 0;       // bound but not opened, or free
constexpr uint32_t kHandleReady = 1;
constexpr uint32_t kHandleOpening = 2;
constexpr uint32_t kHandleClosing = 3;
constexpr uint32_t kHandleReading = 4;
constexpr uint32_t kHandleWriting = 5;
constexpr uint32_t kHandleFlushing = 6;
constexpr uint32_t kHandleCancelling = 7;
constexpr uint32_t kHandleFailed = 8;

// Seek origins.
constexpr int32_t kSeekBegin = 0;
constexpr int32_t kSeekCurrent = 1;
constexpr int32_t kSeekEnd = 2;

// Drive-thread queues: priority 0 to 7, 7 served first; 2 by default.
constexpr int32_t kFilePriorityCount = 8;
constexpr int32_t kFileDefaultPriority = 2;

}  // namespace qmgl
