// A drive thread of the file system: one worker per kind of drive (optical,
// fixed, network) with eight first-in-first-out queues of handle records,
// one per priority. Each turn runs one step of the head request of the
// highest non-empty queue, so a request posted to a higher queue is served
// before the next chunk of a running lower one. Reads and writes move in
// chunks sized by drive kind; a handle that keeps reading where it stopped
// gets larger chunks and up to a burst of them before another request of its
// priority gets a turn.
//
// Post may be called from any thread; Start and Stop by the file system.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/core/file/file_records.h"

namespace qmgl {

class CThreadObject;

// Drive codes stored in file records and information records.
constexpr uint32_t kDriveCodeDisc = 4;
constexpr uint32_t kDriveCodeHdd = 2;
constexpr uint32_t kDriveCodeNw = 0;

// The stack the file system asks for its drive threads.
constexpr uint32_t kDriveThreadStackSize = 128 * 1024;

class CFileSystem::CDriveThread {
public:
    CDriveThread(CFileSystem* fileSystem, int32_t driveKind);
    CDriveThread(const CDriveThread&) = delete;
    CDriveThread& operator=(const CDriveThread&) = delete;

    // -3 when running; -17 when the thread cannot be created. `priority` is
    // the set-up record's -2..2.
    int32_t Start(int32_t priority, uint32_t stackSize);

    // Appends the record to the queue of `priority` and wakes the thread;
    // false when the thread is not running or the priority is outside 0..7.
    // With `wake` false the caller is about to wait for the record and must
    // pass it to ServeWhileNext, which serves it or wakes the thread. No wake
    // is sent while a thread holds the turn: giving the turn back wakes the
    // thread when records are left. Nor is one sent to a lingering thread for
    // a plain file whose caller waited for its last posted request at once
    // and served it (waitsAtOnce): it likely does so again, and if not, a
    // tick serves the record within two tick lengths.
    bool Post(CHandle* handle, int32_t priority, bool wake);

    // Lets a caller about to wait for `handle` run the turns itself: while the
    // record is the next one this thread would serve and no thread runs turns,
    // the caller takes the turn and serves it, sparing the two thread hand-offs
    // of a posted request. Returns when the record has left the queue, or at
    // once when another thread holds the turn or serves first, or when the
    // caller runs at idle priority (its request could then stall for long
    // stretches on a busy machine). A record posted without a wake that it
    // leaves queued with no turn held gets the wake the post did not send.
    void ServeWhileNext(CHandle* handle);

    // -8 while any queue holds a record; otherwise ends the thread, 0.
    int32_t Stop();

    uint32_t GetDriveCode() const;
    // Threads whose write chunk is 0 take no writes (the optical drive).
    bool TakesWrites() const { return writeChunk != 0; }
    bool IsRunning() const { return running.load(std::memory_order_acquire); }

    CFileSystem* const fileSystem;
    const int32_t driveKind;
    CMount pseudoMount;  // index -1: native paths and devices are opened through it
    // Cleared by Stop under `lock`; read by Post under `lock` and by the loop
    // after each wake-up.
    std::atomic<bool> running{false};
    uint64_t readChunk = 0;
    uint64_t readChunkContinued = 0;
    uint64_t writeChunk = 0;
    uint64_t writeChunkContinued = 0;
    int32_t readBurst = 0;
    int32_t writeBurst = 0;
    // Guarded by `lock`.
    uint64_t lastHandle = 0;  // served last by a read or write step; 0 after other steps
    int32_t burstCount = 0;
    uint64_t lastPosition = 0;
    // The drive thread's nice value once it runs; until then the most favoured,
    // so no caller serves before the thread's own priority is known.
    std::atomic<int> threadNice{-20};
    // Set while one thread (the drive thread or a waiting caller) runs turns,
    // so turns never overlap. Changed only under `lock`.
    std::atomic<bool> turnHeld{false};
    // Guarded by `lock`: the thread waits in ticks (and takes posts without
    // a wake) while lingering; ticks counted; a post since the last tick.
    bool lingering = false;
    uint64_t tick = 0;
    bool postedSinceTick = false;
    // Read and written only by the holder of the turn: whether the caller
    // serving its own request came for it at once.
    bool servingAtOnce = false;
    CThreadObject* thread = nullptr;
    NativeEvent wakeEvent{false, false};
    CHandle* queueHead[kFilePriorityCount] = {};
    CHandle* queueTail[kFilePriorityCount] = {};
    NativeCriticalSection lock;

private:
    static uint32_t ThreadProcedure(CThreadObject* thread, void* argument);
    // One step; true when requests are still queued. Only the holder of the
    // turn calls it; `mirrorTurn` runs the mirror cache's fills afterwards;
    // with `only`, a turn whose next record is another one does nothing.
    bool RunTurn(bool mirrorTurn, const CHandle* only);
    // Waits for a wake (true) or, while lingering, for the end of a tick (false).
    bool Sleep();
    // After a tick, only for a record posted without a wake that has waited
    // through a whole tick.
    bool TakeTurn(bool woken);
    // Wakes the thread for a record posted without a wake that the caller
    // leaves to it.
    void WakeFor(const CHandle* handle);
    void GiveTurn(bool wakeForMirror);
    // The record the next turn serves (after refiling), or null; under `lock`.
    CHandle* NextHead();
    // The handle to move to its own drive thread after a mirrored read, or null.
    CHandle* RunTransfer(CHandle* head, bool write);
    void Refile();
    void Append(CHandle* handle, int32_t queue);
    // `leaving` false: the record goes straight back into a queue of this
    // thread, so a waiter reading its queue thread without the lock never
    // sees it gone (it would skip serving it, or waking the thread for it).
    void Remove(CHandle* handle, bool leaving = true);
    bool AnyQueued() const;
    bool AnyQueuedLocked();
};

}  // namespace qmgl
