// System::FileData: the file-load descriptor inside every file-backed
// resource. It names the content file ("RES:/..." path), how many bytes to
// read from which offset, and holds the whole-file image once a resource
// loader (system/resource_loader.h) has read it.
//
// Thread rules: the update thread initialises the descriptor and starts its
// load; while the load is in flight only the loader's scheduler thread
// touches the handle and the image; the read result and the in-flight flag
// carry the hand-over back (the set-up push that follows the read takes the
// setup queue's lock, which publishes the image to the parse step).
//
// An image only counts as loaded when the whole requested range arrived:
// IsLoaded() is what a parse step checks before it trusts the bytes.
#pragma once
#include <atomic>
#include <cstdint>

namespace qmgl {
class IMemoryAllocator;
}
namespace qmx::file {
class CFileHandle;
}

namespace System {

// Content paths hold at most this many characters; the buffer adds the terminator.
constexpr uint32_t kFileDataPathLength = 1024;
// Image alignment unless a resource asks for another.
constexpr uint64_t kFileDataDefaultAlignment = 16;
// The descriptor word both initialisers set; nothing reads it.
constexpr uint32_t kFileDataKindWord = 2;

// Read results a descriptor records.
constexpr int32_t kFileReadNone = 0;       // not loaded yet, or the load is running
constexpr int32_t kFileReadComplete = 1;   // every requested byte arrived
constexpr int32_t kFileReadFailed = -1;    // open, seek or read failed, or came up short
constexpr int32_t kFileReadBadPath = -2;   // the path did not fit; nothing is read

class FileData {
public:
    FileData();
    // Frees the image into its allocator and releases the handle.
    ~FileData();
    FileData(const FileData&) = delete;
    FileData& operator=(const FileData&) = delete;

    // Defaults, the path, and the size the engine file system knows for it
    // (0 when it knows none). False for a null or over-long path: the path
    // stays empty and the descriptor records kFileReadBadPath, so that a
    // load of it fails instead of opening a cut-off name.
    bool Initialize(const char* path);
    // Defaults, the given range and the path; asks the file system nothing.
    bool Initialize(const char* path, uint64_t offset, uint64_t size);

    int32_t GetReadResult() const { return readResult.load(std::memory_order_acquire); }
    bool IsLoaded() const { return GetReadResult() == kFileReadComplete; }
    // Frees the image (after a failed load, so that no one reads it).
    void FreeImage();

    char path[kFileDataPathLength + 1];
    uint8_t* image;
    qmgl::IMemoryAllocator* imageAllocator;
    qmx::file::CFileHandle* fileHandle;
    uint64_t size;
    uint64_t offset;
    bool ownAllocator;
    uint32_t kindWord;
    uint64_t alignment;
    bool nulTerminate;

    // Written by the scheduler thread as the read ends, read by the parse
    // step after the set-up hand-over and by tests.
    std::atomic<int32_t> readResult{kFileReadNone};
    // Set by the update thread when a load starts, cleared by the scheduler
    // thread once the load's requests are over; a start waits for it, so
    // two loads never share the image or the handle.
    std::atomic<bool> inFlight{false};

private:
    bool SetDefaults(const char* path);
};

}  // namespace System
