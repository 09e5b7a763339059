// GPU queries. Work completes the moment the immediate context executes it,
// so a query ended on the immediate context answers at once; one ended in a
// command list answers once that list has been executed (until then GetData
// says kFalse, as on a GPU that has not got there yet).
//
// Thread rules: contexts update a query under its own lock; any thread may
// ask GetData through the immediate context.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "host/gpu/device_child.h"

namespace host::gpu {

enum class QueryType : uint32_t {
    Event = 0,
    Occlusion = 1,
    Timestamp = 2,
    TimestampDisjoint = 3,
    PipelineStatistics = 4,
    OcclusionPredicate = 5,
};

struct QueryDesc {
    QueryType type = QueryType::Event;
    uint32_t miscFlags = 0;
};

enum GetDataFlag : uint32_t {
    kGetDataDoNotFlush = 0x1,
    // This layer's own: sleep until a query ended in a command list has been
    // executed, instead of answering kFalse. Callers that would otherwise
    // poll use it so the thread executing the list gets the core.
    kGetDataWait = 0x100,
};

struct TimestampDisjointData {
    uint64_t frequency = 0;  // ticks per second of the timestamps
    uint32_t disjoint = 0;   // 1: the timestamps of the interval are not comparable
    uint32_t padding = 0;
};
static_assert(sizeof(TimestampDisjointData) == 16);

// Counters in the order the engine's statistics record keeps them.
struct PipelineStatisticsData {
    uint64_t inputAssemblerVertices = 0;
    uint64_t inputAssemblerPrimitives = 0;
    uint64_t vertexShaderInvocations = 0;
    uint64_t geometryShaderInvocations = 0;
    uint64_t geometryShaderPrimitives = 0;
    uint64_t clipperInvocations = 0;
    uint64_t clipperPrimitives = 0;
    uint64_t pixelShaderInvocations = 0;
    uint64_t hullShaderInvocations = 0;
    uint64_t domainShaderInvocations = 0;
    uint64_t computeShaderInvocations = 0;
};
static_assert(sizeof(PipelineStatisticsData) == 88);

class Query final : public DeviceChild {
public:
    static Result Create(DeviceCore& core, const QueryDesc& desc, Query** out);

    const QueryDesc& GetDesc() const { return m_desc; }
    QueryType GetType() const { return m_desc.type; }
    // Bytes GetData writes: 4 event, 8 occlusion, 8 timestamp, 16 disjoint,
    // 88 pipeline statistics, 4 predicate.
    uint32_t GetDataSize() const;
    // Queries with a Begin: occlusion, disjoint, statistics, predicate.
    bool HasBegin() const;

    // --- used by contexts -------------------------------------------------
    // Begin executed: counting starts again.
    void OnBegin();
    // End recorded into a command list: answers kFalse until executed.
    void OnEndRecorded();
    // End executed with its result (GetDataSize bytes).
    void OnEnd(const void* data);
    // Whether Begin ran without an End yet (statistics accumulate then).
    bool IsBuilding() const;
    // kOk with the data, kFalse while pending, kErrorInvalidCall when never issued.
    Result Read(void* data, uint32_t size);
    // Sleeps while an End recorded into a command list awaits execution.
    void WaitWhilePending();

private:
    Query(DeviceCore& core, const QueryDesc& desc);

    QueryDesc m_desc;
    mutable std::mutex m_lock;
    std::condition_variable m_answered;
    bool m_building = false;
    bool m_awaitingExecution = false;
    bool m_ready = false;
    uint8_t m_data[sizeof(PipelineStatisticsData)] = {};
};

}  // namespace host::gpu
