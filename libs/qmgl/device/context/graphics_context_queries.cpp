// GPU query pools (timestamps and pipeline statistics, one set per frame in
// flight, read back frames later without a stall) and event markers.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/display/profiler_markers.h"
#include "host/gpu/context/query.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

// Characters of a marker text, the terminating NUL included.
constexpr uint32_t kMarkerTextChars = 1024;

// The fallback marker functions take the colour with red and blue exchanged.
uint32_t FallbackColour(uint32_t colour)
{
    return (colour & 0xFF00FF00u) | (colour >> 16 & 0xFFu) | (colour & 0xFFu) << 16;
}

}  // namespace

bool CGraphicsContext::CreateQueryPools(uint32_t framesInFlight)
{
    ReleaseQueryPools();
    CGraphicsDevice* device = GetDevice();
    host::gpu::Device* hostDevice = device != nullptr ? device->GetHostDevice() : nullptr;
    IMemoryAllocator* allocator = device != nullptr ? device->GetDeviceAllocator() : nullptr;
    const int32_t timestamps = m_contextDesc.timestampsPerFrame;
    const int32_t statistics = m_contextDesc.pipelineStatisticsPerFrame;
    if (framesInFlight == 0 || timestamps < 0 || statistics < 0)
        return false;
    if (hostDevice == nullptr || allocator == nullptr)
        return timestamps == 0 && statistics == 0;
    m_framesInFlight = framesInFlight;
    m_queryFrame = 0;
    m_queryAllocator = allocator;
    struct PoolSpec {
        QueryPool* pool;
        uint32_t count;
        uint64_t resultBytes;
        host::gpu::QueryType type;
        const char* name;
    };
    const PoolSpec specs[2] = {
        {&m_timestamps, static_cast<uint32_t>(timestamps), 8, host::gpu::QueryType::Timestamp, "TimeStamp[%d][%d]"},
        {&m_statistics, static_cast<uint32_t>(statistics), sizeof(host::gpu::PipelineStatisticsData),
         host::gpu::QueryType::PipelineStatistics, "PipelineStatistics[%d][%d]"},
    };
    for (const PoolSpec& spec : specs) {
        if (spec.count == 0)
            continue;
        const uint64_t slots = static_cast<uint64_t>(framesInFlight) * spec.count;
        const uint64_t size = spec.resultBytes * spec.count + sizeof(void*) * slots + slots;
        auto* block = static_cast<uint8_t*>(allocator->AllocateAlignedCleared(size, 8, &kDeviceTag));
        if (block == nullptr) {
            ReleaseQueryPools();
            return false;
        }
        QueryPool& pool = *spec.pool;
        pool.block = block;
        pool.count = spec.count;
        pool.frames = framesInFlight;
        pool.queries = reinterpret_cast<host::gpu::Query**>(block + spec.resultBytes * spec.count);
        pool.states = block + spec.resultBytes * spec.count + sizeof(void*) * slots;
        if (spec.pool == &m_timestamps)
            m_timestampResults = reinterpret_cast<uint64_t*>(block);
        else
            m_statisticsResults = reinterpret_cast<host::gpu::PipelineStatisticsData*>(block);
        for (uint32_t frame = 0; frame < framesInFlight; ++frame) {
            for (uint32_t index = 0; index < spec.count; ++index) {
                host::gpu::QueryDesc desc;
                desc.type = spec.type;
                host::gpu::Query*& query = pool.queries[frame * spec.count + index];
                const host::gpu::Result result = hostDevice->CreateQuery(desc, &query);
                if (result < 0) {
                    device->ReportError(result);
                    ReleaseQueryPools();
                    return false;
                }
                char name[64];
                std::snprintf(name, sizeof(name), spec.name, static_cast<int>(frame), static_cast<int>(index));
                query->SetDebugName(name);
            }
        }
    }
    return true;
}

void CGraphicsContext::ReleaseQueryPools()
{
    // The allocator of creation: the device may be gone by now.
    IMemoryAllocator* allocator = m_queryAllocator;
    for (QueryPool* pool : {&m_timestamps, &m_statistics}) {
        if (pool->block == nullptr)
            continue;
        for (uint64_t n = 0; n < static_cast<uint64_t>(pool->frames) * pool->count; ++n) {
            if (pool->queries[n] != nullptr)
                pool->queries[n]->Release();
        }
        if (allocator != nullptr)
            allocator->Free(pool->block);
        *pool = QueryPool{};
    }
    m_timestampResults = nullptr;
    m_statisticsResults = nullptr;
}

bool CGraphicsContext::IssueTimestamp(uint32_t index)
{
    if (m_timestamps.block == nullptr || index >= m_timestamps.count)
        return false;
    const uint32_t slot = m_queryFrame * m_timestamps.count + index;
    if (m_timestamps.states[slot] != 0)
        return false;
    if (m_hostContext != nullptr)
        m_hostContext->End(m_timestamps.queries[slot]);
    m_timestamps.states[slot] = 1;
    return true;
}

bool CGraphicsContext::BeginPipelineStatistics(uint32_t index)
{
    if (m_statistics.block == nullptr || index >= m_statistics.count)
        return false;
    const uint32_t slot = m_queryFrame * m_statistics.count + index;
    if ((m_statistics.states[slot] & QueryPool::kBegun) != 0)
        return false;
    if (m_hostContext != nullptr)
        m_hostContext->Begin(m_statistics.queries[slot]);
    m_statistics.states[slot] |= QueryPool::kBegun;
    return true;
}

bool CGraphicsContext::EndPipelineStatistics(uint32_t index)
{
    if (m_statistics.block == nullptr || index >= m_statistics.count)
        return false;
    const uint32_t slot = m_queryFrame * m_statistics.count + index;
    if (m_statistics.states[slot] != QueryPool::kBegun)
        return false;
    if (m_hostContext != nullptr)
        m_hostContext->End(m_statistics.queries[slot]);
    m_statistics.states[slot] |= QueryPool::kEnded;
    return true;
}

void CGraphicsContext::AdvanceQueryFrame()
{
    if (m_framesInFlight == 0)
        return;
    m_queryFrame = (m_queryFrame + 1) % m_framesInFlight;
    // Results come back through the immediate context, where the frame's
    // command lists were executed.
    CGraphicsDevice* device = GetDevice();
    host::gpu::Context* reader = device != nullptr ? device->GetHostContext() : m_hostContext;
    if (reader == nullptr)
        return;
    for (uint32_t index = 0; index < m_timestamps.count; ++index) {
        const uint32_t slot = m_queryFrame * m_timestamps.count + index;
        if (m_timestamps.states[slot] == 0)
            continue;
        uint64_t value = 0;
        if (reader->GetData(m_timestamps.queries[slot], &value, sizeof(value), 0) != host::gpu::kOk)
            value = 0;
        m_timestampResults[index] = value;
        m_timestamps.states[slot] = 0;
    }
    for (uint32_t index = 0; index < m_statistics.count; ++index) {
        const uint32_t slot = m_queryFrame * m_statistics.count + index;
        if ((m_statistics.states[slot] & QueryPool::kEnded) != 0) {
            host::gpu::PipelineStatisticsData data;
            if (reader->GetData(m_statistics.queries[slot], &data, sizeof(data), 0) != host::gpu::kOk)
                data = host::gpu::PipelineStatisticsData{};
            m_statisticsResults[index] = data;
        }
        m_statistics.states[slot] = 0;
    }
}

uint64_t CGraphicsContext::GetTimestamp(uint32_t index) const
{
    return index < m_timestamps.count ? m_timestampResults[index] : 0;
}

bool CGraphicsContext::GetPipelineStatistics(uint32_t index, host::gpu::PipelineStatisticsData* out) const
{
    if (out == nullptr || index >= m_statistics.count)
        return false;
    *out = m_statisticsResults[index];
    return true;
}

bool CGraphicsContext::EnableMarkers(bool enable)
{
    if (enable && !m_annotations && m_markerBegin == nullptr) {
        host::gpu::ProfilerBeginEvent begin = nullptr;
        host::gpu::ProfilerEndEvent end = nullptr;
        // The device keeps the pair once found, for every context.
        CGraphicsDevice* device = GetDevice();
        const bool found = device != nullptr ? device->GetPerfMarkerFunctions(&begin, &end)
                                             : host::gpu::GetProfilerEventFunctions(&begin, &end);
        if (!found || begin == nullptr || end == nullptr)
            return false;
        m_markerBegin = begin;
        m_markerEnd = end;
    }
    m_markersEnabled = enable;
    return true;
}

bool CGraphicsContext::BeginEvent(uint32_t colour, const char* text)
{
    if (!m_markersEnabled)
        return false;
    FlushBatch();
    // Bytes of the text taken as Latin-1, cut to the buffer.
    char16_t wide[kMarkerTextChars];
    uint32_t length = 0;
    for (; text != nullptr && text[length] != '\0' && length + 1 < kMarkerTextChars; ++length)
        wide[length] = static_cast<unsigned char>(text[length]);
    wide[length] = u'\0';
    if (m_annotations && m_hostContext != nullptr)
        m_hostContext->BeginEvent(std::u16string_view(wide, length));
    else if (m_markerBegin != nullptr)
        m_markerBegin(FallbackColour(colour), wide);
    return true;
}

bool CGraphicsContext::BeginEventF(uint32_t colour, const char* format, ...)
{
    char text[kMarkerTextChars] = {};
    va_list arguments;
    va_start(arguments, format);
    if (format != nullptr)
        std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    return BeginEvent(colour, text);
}

void CGraphicsContext::EndEvent()
{
    if (!m_markersEnabled)
        return;
    FlushBatch();
    if (m_annotations && m_hostContext != nullptr)
        m_hostContext->EndEvent();
    else if (m_markerEnd != nullptr)
        m_markerEnd();
}

}  // namespace qmgl
