// The results of the engine file system: one table for every operation, 0
// for success and a negative code for each kind of failure.
#pragma once
#include <cstdint>

namespace qmgl {

constexpr int32_t kFileOk = 0;
constexpr int32_t kFileInvalidArgument = -1;    // null pointer, bad set-up or mount name, bad mode
constexpr int32_t kFileContextHasSystem = -2;   // the engine context already holds a file system
constexpr int32_t kFileAlreadyDone = -3;        // already initialised / running / bound
constexpr int32_t kFileNoFreeMount = -4;
constexpr int32_t kFileNoFreeRecord = -5;       // no free file or handle record
constexpr int32_t kFileBadPath = -6;            // the path cannot be resolved
constexpr int32_t kFileMountExists = -7;
constexpr int32_t kFileBusy = -8;               // a request is pending; handles are open
constexpr int32_t kFileNothingToCancel = -9;
constexpr int32_t kFileNoDriveThread = -10;     // no thread for the mount directory's drive kind
constexpr int32_t kFileAlreadyOpen = -11;
constexpr int32_t kFileNotReady = -12;
constexpr int32_t kFileNoCurrentDirectory = -13;
constexpr int32_t kFileNotQueued = -14;         // could not queue; no valid state
constexpr int32_t kFileTextTooLong = -15;       // too long or not convertible
constexpr int32_t kFileInvalidHandle = -16;
constexpr int32_t kFileThreadFailed = -17;
constexpr int32_t kFileWrongKind = -18;         // not valid for this kind of handle
constexpr int32_t kFileNotOpen = -19;
constexpr int32_t kFileCancelled = -20;
constexpr int32_t kFileShortTransfer = -21;     // fewer bytes moved than asked
constexpr int32_t kFileNoReadAccess = -22;
constexpr int32_t kFileNoWriteAccess = -23;
constexpr int32_t kFileNoMoreEntries = -24;
constexpr int32_t kFileNotFound = -26;
constexpr int32_t kFileNativeClosed = -28;      // closed after an I/O error; other platform errors
constexpr int32_t kFileExists = -34;

// The file-system code for a platform (Windows-numbered) error:
// 0 -> 0, 2 -> -26, 18 -> -24, 160 -> -1, 183 -> -34, anything else -> -28.
int32_t PlatformErrorToResult(uint32_t platformError);

}  // namespace qmgl
