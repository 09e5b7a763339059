#include "host/gpu/context/query.h"

#include <cstring>
#include <new>

namespace host::gpu {

Query::Query(DeviceCore& core, const QueryDesc& desc) : DeviceChild(core, ObjectKind::Query), m_desc(desc) {}

Result Query::Create(DeviceCore& core, const QueryDesc& desc, Query** out)
{
    *out = nullptr;
    if (static_cast<uint32_t>(desc.type) > static_cast<uint32_t>(QueryType::OcclusionPredicate) ||
        desc.miscFlags != 0)
        return kErrorInvalidArg;
    auto* query = new (std::nothrow) Query(core, desc);
    if (query == nullptr)
        return kErrorOutOfMemory;
    *out = query;
    return kOk;
}

uint32_t Query::GetDataSize() const
{
    switch (m_desc.type) {
    case QueryType::Event: return 4;
    case QueryType::Occlusion: return 8;
    case QueryType::Timestamp: return 8;
    case QueryType::TimestampDisjoint: return sizeof(TimestampDisjointData);
    case QueryType::PipelineStatistics: return sizeof(PipelineStatisticsData);
    case QueryType::OcclusionPredicate: return 4;
    }
    return 0;
}

bool Query::HasBegin() const
{
    return m_desc.type != QueryType::Event && m_desc.type != QueryType::Timestamp;
}

void Query::OnBegin()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_building = true;
}

void Query::OnEndRecorded()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_awaitingExecution = true;
}

void Query::OnEnd(const void* data)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::memcpy(m_data, data, GetDataSize());
        m_building = false;
        m_awaitingExecution = false;
        m_ready = true;
    }
    m_answered.notify_all();
}

void Query::WaitWhilePending()
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_answered.wait(hold, [this] { return !m_awaitingExecution; });
}

bool Query::IsBuilding() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_building;
}

Result Query::Read(void* data, uint32_t size)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_awaitingExecution)
        return kFalse;
    if (m_building || !m_ready)
        return kErrorInvalidCall;
    if (data != nullptr)
        std::memcpy(data, m_data, size);
    return kOk;
}

}  // namespace host::gpu
