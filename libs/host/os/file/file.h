// Files of the host by handle: open with the engine's access, creation and
// sharing rules, positioned blocking reads and writes, size, times, flush and
// close. Paths are host paths (see virtual_drive.h for the drive form the
// engine uses). Every function returns a Windows error number
// (file_error.h), 0 on success.
//
// Sharing follows the engine's rules between all opens of the process (and
// of other processes that use the same advisory locks): a read-only open lets
// others read but not write; an open with write access lets nobody else in.
//
// A handle may be used from any thread, one call at a time per handle.
#pragma once
#include <cstdint>

namespace host::os {

// A file's time: nanoseconds since 1970-01-01 00:00:00 UTC.
using FileTime = int64_t;

struct FileTimes {
    FileTime creation = 0;    // birth time where the file system keeps one, else the last write
    FileTime lastWrite = 0;
    FileTime lastAccess = 0;
};

// Access bits.
constexpr uint32_t kFileAccessRead = 1;
constexpr uint32_t kFileAccessWrite = 2;

enum class FileDisposition {
    OpenExisting,  // the file must exist
    CreateAlways,  // create, or empty an existing file
    OpenAlways,    // create when missing, keep an existing file
};

// The value of no open file.
constexpr int64_t kNoFile = -1;

// What an open tells of the file it opened.
struct FileStatus {
    uint64_t size = 0;
    FileTimes times;
};

// Opens a regular file. A directory is refused (kErrorAccessDenied); an open
// that the sharing rules deny is kErrorSharingViolation and leaves the file
// untouched (CreateAlways empties it only once the open is granted).
uint32_t OpenFile(const char* path, uint32_t access, FileDisposition disposition, int64_t* file);
// The same open, answering the file's size and times from the status query
// that refuses directories (read again after CreateAlways empties the file),
// where GetFileSize and GetFileTimes would ask the system twice more.
uint32_t OpenFile(const char* path, uint32_t access, FileDisposition disposition, int64_t* file,
                  FileStatus* status);

// Reads up to `size` bytes at `offset`; *done is short only at the end of the file.
uint32_t ReadFileAt(int64_t file, uint64_t offset, void* buffer, uint64_t size, uint64_t* done);

// Writes `size` bytes at `offset`, extending the file as needed.
uint32_t WriteFileAt(int64_t file, uint64_t offset, const void* data, uint64_t size,
                     uint64_t* done);

uint32_t GetFileSize(int64_t file, uint64_t* size);
uint32_t GetFileTimes(int64_t file, FileTimes* times);

// Writes the file's buffered data through to the device.
uint32_t FlushFile(int64_t file);

void CloseFile(int64_t file);

// Watches every positioned read (tests count platform reads with it). The
// hook runs on the reading thread before the read; null removes it. Returns
// the old hook.
using FileReadHook = void (*)(int64_t file, uint64_t offset, uint64_t size);
FileReadHook SetFileReadHook(FileReadHook hook);

// Lets tests make a write fail part way: the hook answers how many of the
// `size` bytes at `offset` may reach the file; a shorter answer writes that
// many and fails the write with kErrorDiskFull. Runs on the writing thread;
// null removes it. Returns the old hook.
using FileWriteHook = uint64_t (*)(int64_t file, uint64_t offset, uint64_t size);
FileWriteHook SetFileWriteHook(FileWriteHook hook);

// Empties or cuts a file by path (tests use it to shorten a file that is open).
uint32_t TruncateFile(const char* path, uint64_t size);

}  // namespace host::os
