// CQmslStrFile: the sound library's stream file. Every stream the library
// plays is read through one: a plain host file opened by drive path, or a
// block of memory. Derived classes (the engine's sound stream files) read
// through the engine file system instead; the slots below are the contract
// the stream sources rely on.
//
// Thread rules: one thread at a time uses a file (the stream player's or a
// decoder's), except the use count, which any thread may raise and lower;
// the hooks run on the thread that made the 0 -> 1 or 1 -> 0 transition.
#pragma once
#include <atomic>
#include <cstdint>

namespace qmsl {

// Results of the stream-file operations.
constexpr int32_t kStrFileOk = 0;
constexpr int32_t kStrFileNotOpen = -3;        // not open, or no data
constexpr int32_t kStrFileNoFileSystem = -4;   // no asynchronous file system
constexpr int32_t kStrFileBadArgument = -5;    // bad argument or range
constexpr int32_t kStrFileUnsupportedControl = -6;
constexpr int32_t kStrFileAlreadyOpen = -8;
constexpr int32_t kStrFileOpenFailed = -9;
constexpr int32_t kStrFileReadFailed = -10;
constexpr int32_t kStrFileNotSupported = -11;

// Where a stream file's bytes live.
enum QmslMediaKind : int32_t {
    kMediaClosed = 0,
    kMediaOptical = 1,
    kMediaMemory = 2,
    kMediaFixed = 3,
    kMediaOther = 5,
};

// Answers of GetStatus.
constexpr int32_t kStrFileStatusIdle = 0;
constexpr int32_t kStrFileStatusBusy = 1;
constexpr int32_t kStrFileStatusNone = 2;   // no request state to report
constexpr int32_t kStrFileStatusDone = 3;
constexpr int32_t kStrFileStatusFailed = 4;

class CQmslStrFile {
public:
    CQmslStrFile() = default;
    virtual ~CQmslStrFile();
    CQmslStrFile(const CQmslStrFile&) = delete;
    CQmslStrFile& operator=(const CQmslStrFile&) = delete;

    // `error` may be null everywhere; it receives a Windows error number.
    // A memory file of `size` bytes; the memory stays the caller's.
    virtual int32_t OpenMemory(const void* memory, uint32_t size, uint32_t* error);
    virtual int32_t OpenWide(const char16_t* path, uint32_t* error);
    // `path` is a drive path ("C:\music\a.wav").
    virtual int32_t Open(const char* path, uint32_t* error);
    virtual int32_t Close(uint32_t* error);
    // Exactly `count` bytes at `offset`, or a failure.
    virtual int32_t Read(void* buffer, uint32_t count, uint64_t offset, uint32_t* error);
    virtual uint64_t GetSize() const { return m_size; }
    // The memory at `offset` of a memory file, else null.
    virtual const uint8_t* GetPointer(uint64_t offset) const;
    virtual int32_t GetMediaKind() const { return m_mediaKind; }
    virtual bool IsOpen() const { return m_mediaKind != kMediaClosed; }
    virtual bool IsBusy() const { return m_useCount.load(std::memory_order_acquire) > 0; }
    virtual bool IsMemory() const { return m_mediaKind == kMediaMemory; }
    virtual int32_t GetStatus() { return kStrFileStatusNone; }
    virtual bool ReservedQuery() const { return false; }
    virtual int32_t SetRequestClass(int32_t code, int32_t argument);
    virtual int32_t Reserved() { return kStrFileNotSupported; }
    virtual void OnFirstUse() {}
    virtual void OnLastUse() {}

    // Stream players and sources bracket their use of the file with these.
    void BeginUse();
    void EndUse();

protected:
    // Memory reads shared with the derived files.
    int32_t ReadMemory(void* buffer, uint32_t count, uint64_t offset) const;
    void ClearBase();

    uint64_t m_size = 0;
    const uint8_t* m_memory = nullptr;
    int32_t m_mediaKind = kMediaClosed;
    int64_t m_handle = -1;  // host file, -1 when none
    // Raised and lowered by the users of the file on any thread.
    std::atomic<int32_t> m_useCount{0};
};

}  // namespace qmsl
