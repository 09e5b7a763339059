// The utility library's file object: one file of the engine file system plus
// what a file scheduler needs to run a read through its data stages
// (descrambling, block decoding, checksum, copy to the destination).
//
// Clients create a handle, give it to a scheduler in open, read, write and
// close requests, and release it when done; the scheduler thread is the one
// thread that drives the handle's engine requests. In callbacks run on that
// thread a client may seek or query the handle. The pending-request count is
// atomic; every other member belongs to the thread running the handle's
// requests.
//
// Every engine-file operation returns false (or 0) when the engine context
// has no file system. Open-mode indices (engine mode flags):
//   0 read (1); 1 write, create, empty (6); 2 read and write, create, empty
//   (7); 3 read and write, create or keep (15); 4 write, create or keep (14);
//   5 and 6 read (257); 7 read of a block-compressed file (1); 8 and 9 and
//   anything else refused. Priority indices 0-4 are engine priorities 0-4.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmx/file/file_stages.h"

namespace qmgl {
class IMemoryAllocator;
}
namespace qmx::task {
class CManager;
}

namespace qmx::file {

constexpr int32_t kOpenModeRead = 0;
constexpr int32_t kOpenModeBlockCompressed = 7;  // read block by block (block_stream.h)
constexpr int32_t kOpenModeNone = 9;             // before an open was accepted
constexpr int32_t kPriorityNone = 7;             // before an open was accepted
constexpr int32_t kPriorityIndexCount = 5;

// Engine states a handle reports (GetState); 0 when no engine file is set.
constexpr int32_t kHandleStateReading = 4;
constexpr int32_t kHandleStateFailed = 8;

class CFileHandle : public qmgl::CSafeResource {
public:
    // One reference, or null without an allocator or memory. The handle and
    // only the handle comes from `allocator`, and returns to it.
    static CFileHandle* Create(qmgl::IMemoryAllocator* allocator);

    // The scheduler's handle operation (a request of its own kind): given the
    // scheduler's task manager (may be null); true when the scheduler should
    // then wait for the engine file. This class has nothing to do: true.
    virtual bool RunHandleOperation(qmx::task::CManager* taskManager);

    // Releasing the last reference closes an engine file still open (waiting
    // for what it runs) and frees the handle.
    void Destroy() override;

    // --- Engine file operations, all asynchronous unless they say so ---
    // Refused without a file system, with an engine file already set, or for
    // an index outside the tables. True when the open was accepted.
    bool Open(const char* path, int32_t openModeIndex, int32_t priorityIndex);
    // Open and WaitIdle in one call, served like ReadAndWait: a failed open
    // keeps its engine file, failed, as after Open. True when it opened.
    bool OpenAndWait(const char* path, int32_t openModeIndex, int32_t priorityIndex);
    // A read-only view [offset, offset + length) of an open engine file.
    bool OpenRange(uint64_t parentHandle, uint64_t offset, uint64_t length, int32_t openModeIndex,
                   int32_t priorityIndex);
    // *length in: bytes to move; out: the bytes the transfer will move (the
    // engine cuts a read at the end of the file). True when accepted.
    bool Read(void* buffer, uint64_t* length);
    // Read and WaitIdle in one call: the waiting thread serves the read
    // itself when the drive is free, with no wake of the drive thread. True
    // when the read ended in a state other than failed and the handle has no
    // read fault.
    bool ReadAndWait(void* buffer, uint64_t* length);
    bool Write(const void* buffer, uint64_t* length);
    // Blocks until the engine file is idle. True without an engine file, once
    // the engine file is gone (a close completed: the handle forgets it), or
    // when it ended in a state other than failed; false when it failed or the
    // handle has a read fault.
    bool WaitIdle();
    // The engine state (1 ready, 4 reading, 8 failed, ...); 8 also while the
    // handle has a read fault; 0 without an engine file; -1 without a file system.
    int32_t GetState();
    // Starts the close (no wait); true when started or when nothing is open.
    bool Close();
    // Close and WaitIdle in one call, served like ReadAndWait; true when the
    // close completed (the handle forgets the engine file) or nothing was open.
    bool CloseAndWait();
    // True when cancelled, when nothing ran, or without an engine file.
    bool Cancel();
    // Never past the end. True on success.
    bool Seek(int64_t position, int32_t origin);
    uint64_t GetPosition();
    bool GetFileSize(uint64_t* size);

    // The scheduler's chunked read of `size` bytes into `destination`, run
    // on the calling thread without a scheduler, for an open engine file:
    // plain, or block by block for a file opened in the block-compressed
    // mode, with the descrambling and checksum stages as they are set up.
    // The two staging buffers of `bufferSize` bytes take the chunks (a
    // block read needs more than kBlockSpanMaximum). The stages run inline
    // and decode straight into the destination, so `blockBuffer` and
    // `taskManager` are not needed and may be null. True once every byte
    // asked for arrived; false for a failed or short read, or a block
    // fault, which the handle then keeps (GetReadFault).
    bool ReadSync(void* destination, uint64_t size, uint8_t* stagingA, uint8_t* stagingB, uint64_t bufferSize,
                  uint8_t* blockBuffer, qmx::task::CManager* taskManager);

    // --- Data stages (file_stages.h) ---
    bool SetUpDescramble(const uint8_t* key, int32_t keyLength, int32_t stride);
    bool SetUpDescramble(const uint8_t* key, int32_t keyLength, int32_t stride,
                         uint32_t secondKeyWord);
    bool SetUpChecksum(uint32_t polynomial, uint32_t initial, bool reflectInput, int32_t stride);
    S_DESCRAMBLE_STAGE* GetDescrambleStage() { return &m_descramble; }
    S_CHECKSUM_STAGE* GetChecksumStage() { return &m_checksum; }
    uint32_t GetChecksum() const { return m_checksum.value; }

    // A read fault of the handle itself (block_stream.h codes): it makes the
    // handle failed, so that the scheduler skips its further requests.
    int32_t GetReadFault() const { return m_readFault.load(std::memory_order_acquire); }
    void SetReadFault(int32_t fault);

    uint64_t GetEngineHandle() const { return m_engineHandle; }
    int32_t GetOpenModeIndex() const { return m_openModeIndex; }
    int32_t GetPriorityIndex() const { return m_priorityIndex; }

    // Requests queued or running on this handle in a scheduler.
    int32_t GetPendingRequestCount() const { return m_pending.load(std::memory_order_acquire); }
    void AddPendingRequest() { m_pending.fetch_add(1, std::memory_order_acq_rel); }
    void RemovePendingRequest() { m_pending.fetch_sub(1, std::memory_order_acq_rel); }

protected:
    CFileHandle() = default;
    ~CFileHandle() override;

private:
    bool OpenEngineFile(const char* path, int32_t openModeIndex, int32_t priorityIndex, bool wait);

    S_CHECKSUM_STAGE m_checksum;
    S_DESCRAMBLE_STAGE m_descramble;
    qmgl::IMemoryAllocator* m_allocator = nullptr;
    uint64_t m_engineHandle = 0;  // 0: no engine file
    int32_t m_openModeIndex = kOpenModeNone;
    int32_t m_priorityIndex = kPriorityNone;
    // Changed by posters and by the scheduler thread.
    std::atomic<int32_t> m_pending{0};
    // Set by the scheduler thread; read by clients after their callback ran.
    std::atomic<int32_t> m_readFault{0};
};

}  // namespace qmx::file
