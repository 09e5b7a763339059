#include "host/gpu/call_log.h"

namespace host::gpu {

void CallLog::Append(const CallRecord& record)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto index = static_cast<uint32_t>(record.call);
    if (index < kCallCount)
        ++m_counts[index];
    if (m_capacity == 0)
        return;
    if (m_entries.size() >= m_capacity)
        m_entries.pop_front();
    m_entries.push_back(record);
}

uint64_t CallLog::Count(Call call) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto index = static_cast<uint32_t>(call);
    return index < kCallCount ? m_counts[index] : 0;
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
    for (uint64_t& count : m_counts)
        count = 0;
}

void CallLog::SetCapacity(size_t capacity)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_capacity = capacity;
    while (m_entries.size() > m_capacity)
        m_entries.pop_front();
}

CallLog& SystemLog()
{
    static CallLog log;
    return log;
}

}  // namespace host::gpu
