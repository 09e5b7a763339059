// The record of calls that tests read: which operations the engine made, in
// which order, with a few arguments. Each log keeps a count per call kind
// (never dropped) and the most recent entries up to its capacity.
//
// Thread rules: every member may be called from any thread (one lock). A log
// made for one writer (a deferred context's) takes Append from one thread at a
// time, and while it keeps no entries (capacity 0) its Append takes no lock and
// bumps the count with a plain load and store. A Clear on another thread in
// the meantime may be undone by that store (never a torn value), so such a log
// is cleared only while its writer is quiet, e.g. after waiting for the work
// it records. Only benchmarks drop a log's capacity to 0, and they never clear.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "host/gpu/call.h"
#include "host/gpu/result.h"

namespace host::gpu {

struct CallRecord {
    Call call = Call::Count;
    // Shader stage of per-stage calls (0 vertex .. 5 compute), else 0xFF.
    uint8_t stage = 0xFF;
    // True when the call ran on an immediate context as part of a command list.
    bool replayed = false;
    Result result = kOk;
    // Call-specific numbers (slot, count, subresource, sizes...).
    uint32_t args[4] = {0, 0, 0, 0};
    // Object id of the main object involved (see DeviceChild::GetObjectId), 0 if none.
    uint64_t object = 0;
};

enum class CallLogWriters : uint8_t { Any, One };

class CallLog {
public:
    // Entries kept before the oldest are dropped; counts are never dropped.
    static constexpr size_t kDefaultCapacity = 1u << 16;

    explicit CallLog(CallLogWriters writers = CallLogWriters::Any) : m_oneWriter(writers == CallLogWriters::One) {}
    CallLog(const CallLog&) = delete;
    CallLog& operator=(const CallLog&) = delete;

    void Append(const CallRecord& record);

    // Appends a run of records under one hold of the lock, as Append of each
    // in turn would. Nothing else may use the log while a batch is open.
    class Batch {
    public:
        explicit Batch(CallLog& log) : m_log(log), m_hold(log.m_lock) {}
        void Append(const CallRecord& record) { m_log.AppendLocked(record); }

    private:
        CallLog& m_log;
        std::lock_guard<std::mutex> m_hold;
    };

    uint64_t Count(Call call) const;
    // The kept entries, oldest first.
    std::vector<CallRecord> Entries() const;
    // The kept entries of one kind, oldest first.
    std::vector<CallRecord> Entries(Call call) const;
    void Clear();
    void SetCapacity(size_t capacity);

private:
    void AppendLocked(const CallRecord& record);
    // Writers are serialised (by the lock, or by there being one), so a count
    // is bumped with a plain load and store; readers load it at any time.
    void CountCall(Call call);

    const bool m_oneWriter;
    mutable std::mutex m_lock;
    std::deque<CallRecord> m_entries;
    std::atomic<size_t> m_capacity{kDefaultCapacity};
    std::atomic<uint64_t> m_counts[kCallCount] = {};
};

// The log of calls made without a device: device and factory creation,
// adapter and output calls, composition timing, reflection.
CallLog& SystemLog();

}  // namespace host::gpu
