// Directory searches and path operations of the host: list a directory
// through a wildcard pattern, query, create and remove directories, delete,
// move without replacing, replace durably, and set file times. Paths are
// host paths; results are Windows error numbers (file_error.h), 0 on success.
//
// Patterns: '*' stands for any run of characters (also none), '?' for one;
// letters compare without regard to case, as the engine's content was named
// for a case-blind platform; "*.*" lists everything. Entries come in the
// directory's own order, "." and ".." included.
#pragma once
#include <cstdint>

#include "host/os/file/file.h"

namespace host::os {

// The longest entry name reported (bytes, with the terminating 0).
constexpr uint32_t kEntryNameCapacity = 1024;

struct DirectoryEntry {
    bool isDirectory = false;
    uint64_t size = 0;  // 0 for directories
    FileTimes times;
    char name[kEntryNameCapacity] = {};
};

// The value of no search.
constexpr int64_t kNoSearch = -1;

// `pattern` is a directory path followed by '/' and a pattern
// ("/game/data/*.bin"). A pattern without wildcards names one entry.
// No match: kErrorFileNotFound; a missing directory: kErrorPathNotFound.
uint32_t FindFirstEntry(const char* pattern, int64_t* search, DirectoryEntry* entry);

// kErrorNoMoreFiles after the last match.
uint32_t FindNextEntry(int64_t search, DirectoryEntry* entry);

void FindCloseSearch(int64_t search);

// Whether the path exists and is a directory.
uint32_t GetPathKind(const char* path, bool* isDirectory);

uint32_t CreateDirectoryAt(const char* path);
uint32_t RemoveDirectoryAt(const char* path);
uint32_t DeleteFileAt(const char* path);

// Moves or renames a file or directory; an existing target is never
// replaced (kErrorAlreadyExists).
uint32_t MovePath(const char* from, const char* to);

// Renames a file over an existing target in one step: a reader sees the
// old file or the new one, never neither (rename(2) on one file system).
// Then flushes the folder that holds the target, so that the new name, and
// not only the file's bytes, survives a power cut. The result is the
// rename's: a folder that cannot be flushed still holds the new file, so
// that failure is logged (debug output) and the replace still succeeds.
uint32_t ReplacePath(const char* from, const char* to);

// Lets tests see and change the folder flush that follows a replace: the
// hook gets the folder and the flush's own result and answers the result to
// act on. Runs on the replacing thread; null removes it. Returns the old hook.
using FolderFlushHook = uint32_t (*)(const char* folder, uint32_t result);
FolderFlushHook SetFolderFlushHook(FolderFlushHook hook);

// Sets the times given (null keeps one). The host keeps no settable creation
// time, so `creation` is accepted and ignored. The file must exist.
uint32_t SetPathTimes(const char* path, const FileTime* creation, const FileTime* lastWrite,
                      const FileTime* lastAccess);

// The pattern match used by the searches.
bool MatchEntryPattern(const char* name, const char* pattern);

}  // namespace host::os
