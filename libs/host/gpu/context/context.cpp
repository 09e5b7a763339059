#include "host/gpu/context/context.h"

#include <cstring>
#include <new>

#include "host/gpu/context/byte_block.h"
#include "host/gpu/context/context_internal.h"
#include "host/gpu/device_core.h"
#include "host/os/clock.h"

namespace host::gpu {

const char* DrawRefusalName(DrawRefusal refusal)
{
    switch (refusal) {
    case DrawRefusal::None: return "None";
    case DrawRefusal::NoVertexShader: return "NoVertexShader";
    case DrawRefusal::NoTopology: return "NoTopology";
    case DrawRefusal::PatchListNeedsTessellation: return "PatchListNeedsTessellation";
    case DrawRefusal::TessellationNeedsPatchList: return "TessellationNeedsPatchList";
    case DrawRefusal::ControlPointMismatch: return "ControlPointMismatch";
    case DrawRefusal::NoInputLayout: return "NoInputLayout";
    case DrawRefusal::InputLayoutMismatch: return "InputLayoutMismatch";
    case DrawRefusal::MissingVertexBuffer: return "MissingVertexBuffer";
    case DrawRefusal::VertexBufferTooSmall: return "VertexBufferTooSmall";
    case DrawRefusal::NoIndexBuffer: return "NoIndexBuffer";
    case DrawRefusal::IndexBufferTooSmall: return "IndexBufferTooSmall";
    case DrawRefusal::NoViewport: return "NoViewport";
    case DrawRefusal::TargetSizeMismatch: return "TargetSizeMismatch";
    case DrawRefusal::TargetSampleMismatch: return "TargetSampleMismatch";
    case DrawRefusal::BadIndirectArguments: return "BadIndirectArguments";
    case DrawRefusal::NoComputeShader: return "NoComputeShader";
    case DrawRefusal::TooManyThreadGroups: return "TooManyThreadGroups";
    case DrawRefusal::NoStreamOutputSource: return "NoStreamOutputSource";
    case DrawRefusal::NoPixelShader: return "NoPixelShader";
    case DrawRefusal::IndexPastVertexBuffer: return "IndexPastVertexBuffer";
    case DrawRefusal::Count: break;
    }
    return "?";
}

Context::Context(DeviceCore& core, bool deferred)
    : DeviceChild(core, ObjectKind::Context),
      m_deferred(deferred),
      m_log(deferred ? CallLogWriters::One : CallLogWriters::Any)
{
}

Context::~Context() = default;

Context* Context::CreateImmediate(DeviceCore& core)
{
    return new (std::nothrow) Context(core, false);
}

Result Context::CreateDeferred(DeviceCore& core, Context** out)
{
    *out = new (std::nothrow) Context(core, true);
    return *out != nullptr ? kOk : kErrorOutOfMemory;
}

CallRecord Context::Record(Call call, uint64_t object, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3,
                           uint8_t stage) const
{
    CallRecord record;
    record.call = call;
    record.object = object;
    record.stage = stage;
    record.args[0] = a0;
    record.args[1] = a1;
    record.args[2] = a2;
    record.args[3] = a3;
    return record;
}

void Context::CountInvalid()
{
    ++m_statistics.invalidCalls;
}

void Context::HoldObject(Object& object)
{
    Object*& recent = m_recentHolds[(reinterpret_cast<uintptr_t>(&object) >> 4) % kRecentHolds];
    if (recent == &object)
        return;
    recent = &object;
    m_recordingHolds.emplace_back(&object);
}

void Context::DropRecentHolds()
{
    for (Object*& recent : m_recentHolds)
        recent = nullptr;
}

ContextStatistics Context::GetStatistics() const
{
    auto hold = Lock();
    // Applying a deferred context's bindings counts their hazards.
    if (m_deferred)
        const_cast<Context*>(this)->ApplyRecordedState();
    return m_statistics;
}

const BoundState& Context::State() const
{
    // The context is never made const; the caller owns it (see the header).
    if (m_deferred)
        const_cast<Context*>(this)->ApplyRecordedState();
    return m_state;
}

void Context::ApplyRecordedState()
{
    for (; m_stateApplied < m_recording.size(); ++m_stateApplied)
        if (m_recording[m_stateApplied].setsState)
            m_recording[m_stateApplied].run(*this);
    m_pendingHazardChecks = false;
}

std::vector<MarkerRecord> Context::Markers() const
{
    auto hold = Lock();
    return std::vector<MarkerRecord>(m_markers.begin(), m_markers.end());
}

void Context::ReadWorkCounters(WorkCounters* out) const
{
    auto hold = Lock();
    m_passes.Read(&out->passes);
    out->primitivesDrawn = m_statistics.primitivesDrawn;
    out->refusedDraws = m_statistics.refusedDraws + m_statistics.refusedDispatches;
}

void Context::ClearState()
{
    auto hold = Lock();
    Run(Record(Call::ClearState), Effect::State, [](Context& context) { context.ResetState(); });
}

void Context::ResetState()
{
    m_state = BoundState();
}

void Context::Flush()
{
    auto hold = Lock();
    m_log.Append(Record(Call::Flush));
}

// --- queries ---------------------------------------------------------------

void Context::Begin(Query* query)
{
    auto hold = Lock();
    if (query == nullptr || !query->HasBegin()) {
        CountInvalid();
        return;
    }
    Ref<Query> held(query);
    Run(Record(Call::BeginQuery, query->GetObjectId(), static_cast<uint32_t>(query->GetType())),
        Effect::Work, [held = std::move(held)](Context& context) { context.DoBegin(*held); });
}

void Context::End(Query* query)
{
    auto hold = Lock();
    if (query == nullptr) {
        CountInvalid();
        return;
    }
    Ref<Query> held(query);
    if (m_deferred)
        query->OnEndRecorded();
    Run(Record(Call::EndQuery, query->GetObjectId(), static_cast<uint32_t>(query->GetType())),
        Effect::Work, [held = std::move(held)](Context& context) { context.DoEnd(*held); });
}

void Context::DoBegin(Query& query)
{
    query.OnBegin();
    if (query.GetType() != QueryType::PipelineStatistics)
        return;
    for (StatisticsAccumulator& active : m_activeStatistics) {
        if (active.query.Get() == &query) {
            active.data = PipelineStatisticsData();
            return;
        }
    }
    m_activeStatistics.push_back({Ref<Query>(&query), PipelineStatisticsData()});
}

void Context::DoEnd(Query& query)
{
    uint8_t data[sizeof(PipelineStatisticsData)] = {};
    switch (query.GetType()) {
    case QueryType::Event: {
        const uint32_t done = 1;
        std::memcpy(data, &done, sizeof done);
        break;
    }
    case QueryType::Timestamp: {
        GpuClock* clock = Core().Options().clock;
        const uint64_t now = clock != nullptr ? clock->Now() : static_cast<uint64_t>(host::os::QueryCounter());
        std::memcpy(data, &now, sizeof now);
        break;
    }
    case QueryType::TimestampDisjoint: {
        TimestampDisjointData disjoint;
        GpuClock* clock = Core().Options().clock;
        disjoint.frequency =
            clock != nullptr ? clock->Frequency() : static_cast<uint64_t>(host::os::QueryCounterFrequency());
        disjoint.disjoint = clock != nullptr && clock->Disjoint() ? 1 : 0;
        std::memcpy(data, &disjoint, sizeof disjoint);
        break;
    }
    case QueryType::PipelineStatistics:
        for (size_t i = 0; i < m_activeStatistics.size(); ++i) {
            if (m_activeStatistics[i].query.Get() == &query) {
                std::memcpy(data, &m_activeStatistics[i].data, sizeof(PipelineStatisticsData));
                m_activeStatistics.erase(m_activeStatistics.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        break;
    case QueryType::Occlusion:
    case QueryType::OcclusionPredicate:
        // Nothing is rasterised: no sample ever passes.
        break;
    }
    query.OnEnd(data);
}

Result Context::GetData(Query* query, void* data, uint32_t size, uint32_t flags)
{
    // The wait happens before the context lock is taken: the list that
    // answers the query is executed under that lock.
    if ((flags & kGetDataWait) != 0 && query != nullptr && !m_deferred)
        query->WaitWhilePending();
    auto hold = Lock();
    CallRecord record = Record(Call::GetData, query != nullptr ? query->GetObjectId() : 0, size, flags);
    Result result = Core().Failures().Check(Call::GetData);
    if (Succeeded(result)) {
        if (m_deferred || query == nullptr || (data == nullptr && size != 0) ||
            (data != nullptr && size != query->GetDataSize()))
            result = kErrorInvalidCall;
        else
            result = query->Read(data, size);
    }
    record.result = result;
    m_log.Append(record);
    return result;
}

// --- command lists -----------------------------------------------------------

void Context::ExecuteCommandList(CommandList* list, bool restoreContextState)
{
    auto hold = Lock();
    if (list == nullptr) {
        CountInvalid();
        return;
    }
    Ref<CommandList> held(list);
    Run(Record(Call::ExecuteCommandList, list->GetObjectId(), restoreContextState ? 1 : 0,
               static_cast<uint32_t>(list->LoggedCount())),
        Effect::Work, [held = std::move(held), restoreContextState](Context& context) {
            context.DoExecute(*held, restoreContextState);
        });
}

void Context::DoExecute(const CommandList& list, bool restoreContextState)
{
    BoundState saved;
    if (restoreContextState)
        saved = m_state;
    ResetState();
    const bool wasReplaying = m_replaying;
    m_replaying = true;
    // The log takes a run of records under one lock; a run ends at a nested
    // list, which logs its own calls when it runs.
    const std::vector<RecordedCommand>& commands = list.Commands();
    for (size_t begin = 0; begin < commands.size();) {
        size_t end = begin;
        {
            CallLog::Batch batch(m_log);
            while (end < commands.size()) {
                const RecordedCommand& command = commands[end++];
                if (command.logged) {
                    CallRecord record = command.record;
                    record.replayed = true;
                    batch.Append(record);
                    ++m_statistics.commandsReplayed;
                }
                if (command.record.call == Call::ExecuteCommandList)
                    break;
            }
        }
        for (; begin < end; ++begin)
            commands[begin].run(*this);
    }
    m_replaying = wasReplaying;
    if (restoreContextState)
        m_state = std::move(saved);
    else
        ResetState();
    ++m_statistics.commandListsExecuted;
}

Result Context::FinishCommandList(bool restoreDeferredContextState, CommandList** out)
{
    auto hold = Lock();
    *out = nullptr;
    CallRecord record = Record(Call::FinishCommandList, 0, restoreDeferredContextState ? 1 : 0);
    Result result = Core().Failures().Check(Call::FinishCommandList);
    if (Succeeded(result) && !m_deferred)
        result = kErrorInvalidCall;
    CommandList* list = nullptr;
    if (Succeeded(result)) {
        // The kept state, and the hazard counts of the bindings, need the
        // recorded state applied; a list that resets the state needs neither.
        if (restoreDeferredContextState || m_pendingHazardChecks)
            ApplyRecordedState();
        list = CommandList::Create(Core(), std::move(m_recording), std::move(m_recordingHolds));
        m_recordingHolds.clear();
        DropRecentHolds();
        if (list == nullptr) {
            result = kErrorOutOfMemory;
            m_recording.clear();
            m_stateApplied = 0;
        }
    }
    record.result = result;
    record.object = list != nullptr ? list->GetObjectId() : 0;
    m_log.Append(record);
    if (Failed(result))
        return result;
    m_recording.clear();
    // The next list is most likely as long as this one: no regrowth on the way.
    m_recording.reserve(list->Commands().size());
    m_stateApplied = 0;
    m_pendingHazardChecks = false;
    m_deferredMaps.clear();
    if (restoreDeferredContextState) {
        // Lists always start from the default state when executed, so the next
        // list begins by putting the kept state back.
        RecordedCommand restore;
        restore.logged = false;
        restore.run = [snapshot = m_state](Context& context) { context.m_state = snapshot; };
        m_recording.push_back(std::move(restore));
    } else {
        ResetState();
    }
    *out = list;
    return kOk;
}

// --- annotations ---------------------------------------------------------------

Result Context::QueryAnnotations()
{
    auto hold = Lock();
    CallRecord record = Record(Call::QueryAnnotations);
    record.result = Core().Failures().Check(Call::QueryAnnotations);
    if (Succeeded(record.result) && !Core().Options().annotations)
        record.result = kErrorNoInterface;
    m_log.Append(record);
    return record.result;
}

void Context::DoMarker(MarkerRecord::Kind kind, const std::u16string& text)
{
    MarkerRecord marker;
    marker.kind = kind;
    marker.text = text;
    if (kind == MarkerRecord::kBegin)
        marker.depth = ++m_markerDepth;
    else if (kind == MarkerRecord::kEnd)
        marker.depth = m_markerDepth > 0 ? m_markerDepth-- : 0;
    else
        marker.depth = m_markerDepth;
    if (kind == MarkerRecord::kBegin)
        m_passes.Begin(text);
    else if (kind == MarkerRecord::kEnd)
        m_passes.End();
    // A frame opens a few markers every frame: the log keeps the latest.
    if (m_markers.size() == kMarkerLogCapacity)
        m_markers.pop_front();
    m_markers.push_back(std::move(marker));
}

int32_t Context::BeginEvent(std::u16string_view name)
{
    auto hold = Lock();
    if (!Core().Options().annotations)
        return -1;
    std::u16string text(name);
    Run(Record(Call::BeginEvent), Effect::Work,
        [text = std::move(text)](Context& context) { context.DoMarker(MarkerRecord::kBegin, text); });
    return m_deferred ? 0 : m_markerDepth - 1;
}

int32_t Context::EndEvent()
{
    auto hold = Lock();
    if (!Core().Options().annotations)
        return -1;
    Run(Record(Call::EndEvent), Effect::Work,
        [](Context& context) { context.DoMarker(MarkerRecord::kEnd, std::u16string()); });
    return m_deferred ? 0 : m_markerDepth;
}

void Context::SetMarker(std::u16string_view name)
{
    auto hold = Lock();
    if (!Core().Options().annotations)
        return;
    std::u16string text(name);
    Run(Record(Call::SetMarker), Effect::Work,
        [text = std::move(text)](Context& context) { context.DoMarker(MarkerRecord::kSet, text); });
}

bool Context::SetMultithreadProtected(bool on)
{
    auto hold = Lock();
    m_log.Append(Record(Call::SetMultithreadProtected, 0, on ? 1 : 0));
    if (m_deferred)
        return false;
    const bool previous = m_multithreadProtected;
    m_multithreadProtected = on;
    return previous;
}

bool Context::GetMultithreadProtected() const
{
    auto hold = Lock();
    return m_multithreadProtected;
}

}  // namespace host::gpu
