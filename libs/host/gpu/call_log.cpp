#include "host/gpu/call_log.h"

namespace host::gpu {

void CallLog::CountCall(Call call)
{
    const auto index = static_cast<uint32_t>(call);
    if (index < kCallCount)
        m_counts[index].store(m_counts[index].load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void CallLog::Append(const CallRecord& record)
{
    // The one writer of a log that keeps only counts needs no lock.
    if (m_oneWriter && m_capacity.load(std::memory_order_relaxed) == 0) {
        CountCall(record.call);
        return;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    AppendLocked(record);
}

void CallLog::AppendLocked(const CallRecord& record)
{
    CountCall(record.call);
    const size_t capacity = m_capacity.load(std::memory_order_relaxed);
    if (capacity == 0)
        return;
    if (m_entries.size() >= capacity)
        m_entries.pop_front();
    m_entries.push_back(record);
}

uint64_t CallLog::Count(Call call) const
{
    const auto index = static_cast<uint32_t>(call);
    return index < kCallCount ? m_counts[index].load(std::memory_order_relaxed) : 0;
}

std::vector<CallRecord> CallLog::Entries() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return {m_entries.begin(), m_entries.end()};
}

std::vector<CallRecord> CallLog::Entries(Call call) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<CallRecord> result;
    for (const CallRecord& record : m_entries)
        if (record.call == call)
            result.push_back(record);
    return result;
}

void CallLog::Clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_entries.clear();
    for (std::atomic<uint64_t>& count : m_counts)
        count.store(0, std::memory_order_relaxed);
}

void CallLog::SetCapacity(size_t capacity)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_capacity.store(capacity, std::memory_order_relaxed);
    while (m_entries.size() > capacity)
        m_entries.pop_front();
}

CallLog& SystemLog()
{
    static CallLog log;
    return log;
}

}  // namespace host::gpu
