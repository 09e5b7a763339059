// The dispatcher's side of the device: its thread and semaphore, the fence
// sets of the frames in flight and the fence tokens callers hold.
//
// A fence token names one event query of one frame: frame slot in bits 0-7,
// query index in bits 8-15, fence-list position in bits 16-30, bit 31 always
// set, and the serial of the frame that issued it in bits 32-63. The serial
// keeps a token of a frame that has gone by from naming the query that a
// later frame re-issues in the same slot. Token 0: no fence was issued.
//
// Thread rules: the recording thread issues, tests and waits for fences and
// executes the fence list; the dispatcher thread only takes jobs and fills
// fence slots. The immediate context is used under its lock.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/core/native_semaphore.h"
#include "qmgl/device/display_list/dispatcher_progress.h"

namespace host::gpu {
class Query;
}

namespace qmgl {

class CThreadObject;

// The fences of one frame in flight.
struct S_DL_FENCE_SET {
    host::gpu::Query** queries;  // fences per frame
    uint32_t* tokens;            // immediate mode: the list marker behind each fence; else null
    uint32_t used;               // fences issued in the frame so far
};

// What a command-list slot of the fence list holds besides a command list.
constexpr uint64_t kFenceSlotPending = 0;
constexpr uint64_t kFenceSlotNone = ~0ull;       // no list was made (failure, immediate mode)
constexpr uint64_t kFenceSlotAbandoned = 1;      // the render thread stopped waiting for it

// Semaphore limit of the dispatcher: far above any job ring.
constexpr int32_t kDispatcherSemaphoreMaximum = 1024;
// How long the render thread waits for a running dispatcher before it gives
// a command list up and reports it.
constexpr uint32_t kDispatcherWaitLimitMs = 5000;

constexpr uint64_t kFenceTokenIssued = 1ull << 31;
constexpr uint32_t kFenceTokenPositionLimit = 1u << 15;

constexpr uint64_t MakeFenceToken(uint32_t slot, uint32_t query, uint32_t position, uint32_t serial)
{
    return (slot & 0xFFu) | (query & 0xFFu) << 8 | static_cast<uint64_t>(position & 0x7FFFu) << 16 |
           kFenceTokenIssued | static_cast<uint64_t>(serial) << 32;
}
constexpr uint32_t FenceTokenSlot(uint64_t token) { return static_cast<uint32_t>(token & 0xFF); }
constexpr uint32_t FenceTokenQuery(uint64_t token) { return static_cast<uint32_t>(token >> 8 & 0xFF); }
constexpr uint32_t FenceTokenPosition(uint64_t token) { return static_cast<uint32_t>(token >> 16 & 0x7FFF); }
constexpr uint32_t FenceTokenSerial(uint64_t token) { return static_cast<uint32_t>(token >> 32); }

// Where a fence stands.
enum class FenceState : uint8_t { Done, Pending, Failed };

// Everything the device keeps for its dispatcher, in one device allocation.
struct S_DL_DISPATCHER {
    NativeSemaphore semaphore{0, kDispatcherSemaphoreMaximum};
    // Announced by the thread after the jobs a waiter can be waiting for
    // (IsWorthAnnouncing) and when it stops.
    CDispatcherProgress progress;
    CThreadObject* thread = nullptr;               // one reference
    // Set by the thread while it runs its loop; read by waits of the render thread.
    std::atomic<bool> running{false};
    void* fenceBlock = nullptr;
    S_DL_FENCE_SET* fenceSets = nullptr;
    uint32_t frames = 0;
    uint32_t fencesPerFrame = 0;
    uint32_t frameSlot = 0;
    uint32_t frameSerial = 1;                       // never 0
    bool immediateMode = false;
    uint32_t abandonedLists = 0;                    // command lists given up waiting for
    uint32_t fenceErrors = 0;                       // GetData failures
};

// Calls a callable object through a plain function pointer.
template <class Callable>
bool CallThrough(void* callable)
{
    return (*static_cast<Callable*>(callable))();
}

}  // namespace qmgl
