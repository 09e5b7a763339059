#include "qmsl/streampool/stream_voice_pool.h"

#include <cmath>
#include <new>

#include "qmsl/engine/engine.h"
#include "qmsl/stream/str_file.h"
#include "qmsl/stream/stream_command.h"
#include "qmsl/stream/stream_player.h"
#include "qmsl/engine/voice_limits.h"

namespace qmsl {

namespace {

constexpr uint32_t kPoolAlignment = 16;
// Distances a 3D start accepts (the smallest normal float up to the largest).
constexpr float kMinDistanceBound = 1.17549e-37f;
constexpr float kMaxDistanceBound = 3.4028235e38f;

bool Finite(const Math::Vector4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

uint32_t Align16(uint64_t value)
{
    return static_cast<uint32_t>((value + kPoolAlignment - 1) & ~uint64_t{kPoolAlignment - 1});
}

bool GoodParams(const StreamVoicePlayParams& p, bool withPan)
{
    return InRange(p.volume, 0.0f, 1.0f) && InRange(p.pitch, kMinPitch, kMaxPitch) &&
           InRange(p.send, 0.0f, 1.0f) && p.cutoffHz <= kMaxCutoff && p.fadeInMs <= kMaxFadeMs &&
           (!withPan || InRange(p.pan, -1.0f, 1.0f));
}

bool GoodFilters(uint32_t count, const FilterParams* params)
{
    if (count > 2 || (count > 0 && params == nullptr))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!CheckFilterParams(params[i]))
            return false;
    return true;
}

bool Good3DUpdate(const Stream3DValues& values, uint32_t flags)
{
    return !((flags & kStream3DPosition) && !Finite(values.position)) &&
           !((flags & kStream3DVelocity) && !Finite(values.velocity));
}

void RequestFilters(StreamRequest* request, uint32_t count, const FilterParams* params)
{
    for (uint32_t i = 0; i < count; ++i)
        RequestFilter(request, i, params[i]);
}

}  // namespace

uint32_t CQmslStreamVoicePool::GetRequiredSize(const StreamVoicePoolConfig& config)
{
    return Align16(sizeof(CQmslStreamVoicePool)) + CQmslStreamChannelSet::MemoryBytes(config) +
           Align16(uint64_t{config.channels} * sizeof(ChannelRecord));
}

int32_t CQmslStreamVoicePool::Create(CQmslStreamVoicePool** out, CQmslEngine* engine,
                                     const StreamVoicePoolConfig& config, void* memory,
                                     uint32_t memorySize)
{
    if (out == nullptr || engine == nullptr)
        return kQmslBadArgument;
    *out = nullptr;
    if (memory == nullptr || config.channels < 1 || config.channels > kMaxStreamChannels ||
        memorySize < GetRequiredSize(config) ||
        reinterpret_cast<uintptr_t>(memory) % kPoolAlignment != 0)
        return kQmslBadArgument;
    auto* pool = new (memory) CQmslStreamVoicePool(engine);
    const uint32_t objectBytes = Align16(sizeof(CQmslStreamVoicePool));
    const int32_t result = pool->Init(config, static_cast<uint8_t*>(memory) + objectBytes,
                                      memorySize - objectBytes);
    if (result != kQmslOk) {
        pool->~CQmslStreamVoicePool();
        return result;
    }
    *out = pool;
    return kQmslOk;
}

void CQmslStreamVoicePool::Destroy(CQmslStreamVoicePool* pool)
{
    if (pool != nullptr)
        pool->~CQmslStreamVoicePool();
}

CQmslStreamVoicePool::CQmslStreamVoicePool(CQmslEngine* engine) : m_engine(engine), m_core(engine)
{
}

CQmslStreamVoicePool::~CQmslStreamVoicePool()
{
    Shutdown(false);
}

void CQmslStreamVoicePool::Reset()
{
    m_core.Shutdown();
    for (uint32_t i = 0; i < m_count; ++i) {
        uint32_t state = 0;
        ClearRequest(&m_records[i].request, &state);
        m_records[i].~ChannelRecord();
    }
    m_records = nullptr;
    m_count = 0;
    m_inUseCount = 0;
}

int32_t CQmslStreamVoicePool::Init(const StreamVoicePoolConfig& config, uint8_t* memory,
                                   uint32_t memoryBytes)
{
    {
        qmgl::ScopedCriticalSection hold(m_lock);
        if (config.channels < 1 || config.channels > kMaxStreamChannels)
            return kQmslBadArgument;
        const uint32_t coreBytes = CQmslStreamChannelSet::MemoryBytes(config);
        if (memory == nullptr ||
            memoryBytes < coreBytes + sizeof(ChannelRecord) * config.channels)
            return kQmslBadArgument;
        const int32_t core = m_core.Init(config, memory, coreBytes);
        if (core != kQmslOk) {
            Reset();
            return core;
        }
        m_records = reinterpret_cast<ChannelRecord*>(memory + coreBytes);
        m_count = config.channels;
        for (uint32_t i = 0; i < m_count; ++i) {
            new (&m_records[i]) ChannelRecord();
            m_records[i].index = i;
        }
        m_inUseCount = 0;
    }
    // Registered without the pool lock: the engine lock comes first wherever
    // both are held (the update, Shutdown).
    const int32_t registered = m_engine->AttachStreamVoicePool(this);
    qmgl::ScopedCriticalSection hold(m_lock);
    if (registered < 0) {
        Reset();
        return registered;
    }
    m_registration = registered;
    return kQmslOk;
}

int32_t CQmslStreamVoicePool::Shutdown(bool keepRegistration)
{
    {
        qmgl::ScopedCriticalSection engine(m_engine->EngineLock());
        m_lock.Enter();
        if (!keepRegistration && m_registration >= 0) {
            m_engine->DetachStreamVoicePool(this);
            m_registration = -1;
        }
    }
    Reset();
    m_lock.Leave();
    return kQmslOk;
}

int32_t CQmslStreamVoicePool::GetSlot()
{
    qmgl::ScopedCriticalSection hold(m_lock);
    return m_registration;
}

CQmslStreamVoicePool::ChannelRecord* CQmslStreamVoicePool::Lookup(uint32_t handle)
{
    const uint32_t index = handle & 0xFFu;
    if (index >= m_count || m_records[index].handle != handle)
        return nullptr;
    return &m_records[index];
}

int32_t CQmslStreamVoicePool::GetStatus(uint32_t handle, StreamChannelStatus* out, float* level)
{
    if (out == nullptr)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    ChannelRecord* record = Lookup(handle);
    if (record == nullptr) {
        *out = StreamChannelStatus{};
        if (level != nullptr)
            *level = 0.0f;
        return kQmslBadArgument;
    }
    m_core.GetChannelStatus(record->index, out, level);
    out->state = record->state;
    return kQmslOk;
}

int32_t CQmslStreamVoicePool::GetStatusByIndex(uint32_t index, StreamChannelStatus* out,
                                               float* level)
{
    if (out == nullptr)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    if (index >= m_count) {
        *out = StreamChannelStatus{};
        return kQmslBadArgument;
    }
    m_core.GetChannelStatus(index, out, level);
    out->state = m_records[index].state;
    return kQmslOk;
}

void CQmslStreamVoicePool::TakeOffList(uint32_t index)
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_inUseCount; ++i)
        if (m_inUse[i] != index)
            m_inUse[kept++] = m_inUse[i];
    m_inUseCount = kept;
    m_records[index].inUse = false;
}

CQmslStreamVoicePool::ChannelRecord* CQmslStreamVoicePool::Choose(uint32_t mask)
{
    if (mask == 0)
        mask = 0xFFFFFFFFu;
    ChannelRecord* chosen = nullptr;
    for (uint32_t i = 0; i < m_count && chosen == nullptr; ++i)
        if ((mask & (1u << i)) && !(m_records[i].state & kChannelActive))
            chosen = &m_records[i];
    // Every channel of the mask plays: the one started longest ago is taken.
    for (uint32_t i = 0; i < m_inUseCount && chosen == nullptr; ++i)
        if (mask & (1u << m_inUse[i]))
            chosen = &m_records[m_inUse[i]];
    if (chosen == nullptr)
        return nullptr;
    if (chosen->inUse)
        TakeOffList(chosen->index);
    m_inUse[m_inUseCount++] = chosen->index;
    chosen->inUse = true;
    return chosen;
}

int32_t CQmslStreamVoicePool::Start(uint32_t mask, CQmslStrFile* file, uint32_t offset,
                                    const StreamVoicePlayParams& p, const Stream3DValues* values,
                                    uint32_t* handle)
{
    if (handle != nullptr)
        *handle = 0;
    qmgl::ScopedCriticalSection hold(m_lock);
    // Only streams held wholly in memory play here.
    if (!file->IsOpen() || !file->IsMemory())
        return kQmslBadArgument;
    ChannelRecord* record = Choose(mask);
    if (record == nullptr)
        return kQmslBadArgument;
    StreamRequestPlay play;
    play.flags = p.flags;
    play.selector = p.selector;
    play.position = p.position;
    play.fadeInMs = p.fadeInMs;
    play.fadeInCurve = p.fadeInCurve;
    play.volume = p.volume;
    play.pitch = p.pitch;
    play.send = p.send;
    play.cutoffHz = p.cutoffHz;
    record->handle = values != nullptr
                         ? StartRequest3D(&record->request, record->index, &record->state, file,
                                          offset, play, *values)
                         : StartRequest(&record->request, record->index, &record->state, file,
                                        offset, play, p.pan);
    record->is3D = values != nullptr;
    if (handle != nullptr)
        *handle = record->handle;
    return kQmslOk;
}

int32_t CQmslStreamVoicePool::Play(uint32_t mask, CQmslStrFile* file, uint32_t offset,
                                   const StreamVoicePlayParams& params, uint32_t* handle)
{
    if (handle != nullptr)
        *handle = 0;
    if (file == nullptr || !GoodParams(params, true))
        return kQmslBadArgument;
    return Start(mask, file, offset, params, nullptr, handle);
}

int32_t CQmslStreamVoicePool::Play3D(uint32_t mask, CQmslStrFile* file, uint32_t offset,
                                     const StreamVoicePlayParams3D& params, uint32_t* handle)
{
    if (handle != nullptr)
        *handle = 0;
    const Stream3DValues& v = params.values;
    if (file == nullptr || !GoodParams(params.base, false) || !Finite(v.position) ||
        !Finite(v.velocity) || !InRange(v.minDistance, kMinDistanceBound, kMaxDistanceBound) ||
        !InRange(v.maxDistance, kMinDistanceBound, kMaxDistanceBound) ||
        v.maxDistance < v.minDistance)
        return kQmslBadArgument;
    return Start(mask, file, offset, params.base, &params.values, handle);
}

int32_t CQmslStreamVoicePool::PlayCompact(uint32_t mask, CQmslStrFile* file, uint32_t offset,
                                          const StreamVoicePlayParamsCompact& compact,
                                          uint32_t* handle)
{
    StreamVoicePlayParams params;
    params.flags = compact.flags | kCompactPlayFlags;
    params.selector = compact.selector;
    params.position = compact.position;
    params.fadeInMs = compact.fadeInMs;
    params.fadeInCurve = 0;
    params.volume = compact.volume;
    params.pitch = compact.pitch;
    params.send = compact.send;
    params.cutoffHz = compact.cutoffHz;
    params.pan = compact.pan;
    return Play(mask, file, offset, params, handle);
}

int32_t CQmslStreamVoicePool::Play3DCompact(uint32_t mask, CQmslStrFile* file, uint32_t offset,
                                            const StreamVoicePlayParams3DCompact& compact,
                                            uint32_t* handle)
{
    StreamVoicePlayParams3D params;
    params.base.flags = compact.flags | kCompactPlayFlags;
    params.base.selector = compact.selector;
    params.base.position = compact.position;
    params.base.fadeInMs = compact.fadeInMs;
    params.base.fadeInCurve = 0;
    params.base.volume = compact.volume;
    params.base.pitch = compact.pitch;
    params.base.send = compact.send;
    params.base.cutoffHz = compact.cutoffHz;
    params.base.pan = 0.0f;
    params.values = compact.values;
    return Play3D(mask, file, offset, params, handle);
}

int32_t CQmslStreamVoicePool::ProbeStream(CQmslStrFile* file, uint32_t offset, StreamInfo* out,
                                          uint32_t extra)
{
    return CQmslStreamPlayer::ProbeStream(file, offset, out, extra);
}

int32_t CQmslStreamVoicePool::Stop(uint32_t handle, uint32_t fadeMs, uint32_t curve)
{
    if (fadeMs > kMaxFadeMs)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    ChannelRecord* record = Lookup(handle);
    if (record == nullptr)
        return kQmslBadArgument;
    StopRequest(&record->request, &record->state, fadeMs, curve);
    return kQmslOk;
}

int32_t CQmslStreamVoicePool::StopGroup(uint32_t mask, uint32_t fadeMs, uint32_t curve)
{
    if (fadeMs > kMaxFadeMs)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    if (mask == 0)
        mask = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < m_count; ++i)
        if (mask & (1u << i))
            StopRequest(&m_records[i].request, &m_records[i].state, fadeMs, curve);
    return kQmslOk;
}

template <typename Apply>
int32_t CQmslStreamVoicePool::ForHandle(uint32_t handle, Apply apply)
{
    qmgl::ScopedCriticalSection hold(m_lock);
    ChannelRecord* record = Lookup(handle);
    if (record == nullptr)
        return kQmslBadArgument;
    if (record->state & kChannelActive)
        return apply(*record);
    return kQmslOk;
}

template <typename Apply>
int32_t CQmslStreamVoicePool::ForMask(uint32_t mask, Apply apply)
{
    qmgl::ScopedCriticalSection hold(m_lock);
    if (mask == 0)
        mask = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < m_count; ++i)
        if ((mask & (1u << i)) && (m_records[i].state & kChannelActive))
            apply(m_records[i]);
    return kQmslOk;
}

int32_t CQmslStreamVoicePool::SetEffectSend(uint32_t handle, float level)
{
    if (!InRange(level, 0.0f, 1.0f))
        return kQmslBadArgument;
    return ForHandle(handle, [&](ChannelRecord& r) {
        RequestEffectSend(&r.request, level);
        return kQmslOk;
    });
}

int32_t CQmslStreamVoicePool::SetVolume(uint32_t handle, float volume, uint32_t fadeMs)
{
    if (!InRange(volume, 0.0f, 1.0f) || fadeMs > kMaxFadeMs)
        return kQmslBadArgument;
    return ForHandle(handle, [&](ChannelRecord& r) {
        RequestVolume(&r.request, volume, fadeMs);
        return kQmslOk;
    });
}

int32_t CQmslStreamVoicePool::SetPitch(uint32_t handle, float octaves, uint32_t fadeMs)
{
    if (!InRange(octaves, kMinPitch, kMaxPitch) || fadeMs > kMaxFadeMs)
        return kQmslBadArgument;
    return ForHandle(handle, [&](ChannelRecord& r) {
        RequestPitch(&r.request, octaves, fadeMs);
        return kQmslOk;
    });
}

int32_t CQmslStreamVoicePool::SetPan(uint32_t handle, float pan)
{
    if (!InRange(pan, -1.0f, 1.0f))
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    ChannelRecord* record = Lookup(handle);
    if (record == nullptr || record->is3D)
        return kQmslBadArgument;
    if (record->state & kChannelActive)
        RequestPan(&record->request, pan);
    return kQmslOk;
}

int32_t CQmslStreamVoicePool::SetPaused(uint32_t handle, bool paused, uint32_t fadeMs)
{
    if (fadeMs > kMaxFadeMs)
        return kQmslBadArgument;
    return ForHandle(handle, [&](ChannelRecord& r) {
        RequestPause(&r.request, paused, fadeMs);
        return kQmslOk;
    });
}

int32_t CQmslStreamVoicePool::SetFilter(uint32_t handle, uint32_t slot, const FilterParams& params)
{
    if (slot > 1 || !CheckFilterParams(params))
        return kQmslBadArgument;
    return ForHandle(handle, [&](ChannelRecord& r) {
        RequestFilter(&r.request, slot, params);
        return kQmslOk;
    });
}

int32_t CQmslStreamVoicePool::SetFilters(uint32_t handle, uint32_t count,
                                         const FilterParams* params)
{
    if (!GoodFilters(count, params))
        return kQmslBadArgument;
    return ForHandle(handle, [&](ChannelRecord& r) {
        RequestFilters(&r.request, count, params);
        return kQmslOk;
    });
}

int32_t CQmslStreamVoicePool::SetLowPass(uint32_t handle, uint32_t cutoffHz)
{
    if (cutoffHz > kMaxCutoff)
        return kQmslBadArgument;
    return ForHandle(handle, [&](ChannelRecord& r) {
        RequestLowPass(&r.request, cutoffHz);
        return kQmslOk;
    });
}

int32_t CQmslStreamVoicePool::SetHighPass(uint32_t handle, uint32_t cutoffHz)
{
    if (cutoffHz > kMaxCutoff)
        return kQmslBadArgument;
    return ForHandle(handle, [&](ChannelRecord& r) {
        RequestHighPass(&r.request, cutoffHz);
        return kQmslOk;
    });
}

int32_t CQmslStreamVoicePool::Update3D(uint32_t handle, const Stream3DValues& values,
                                       uint32_t flags)
{
    if (!Good3DUpdate(values, flags))
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    ChannelRecord* record = Lookup(handle);
    if (record == nullptr || !record->is3D)
        return kQmslBadArgument;
    if (record->state & kChannelActive)
        Request3D(&record->request, values, flags);
    return kQmslOk;
}

int32_t CQmslStreamVoicePool::SetGroupEffectSend(uint32_t mask, float level)
{
    if (!InRange(level, 0.0f, 1.0f))
        return kQmslBadArgument;
    return ForMask(mask, [&](ChannelRecord& r) { RequestEffectSend(&r.request, level); });
}

int32_t CQmslStreamVoicePool::SetGroupVolume(uint32_t mask, float volume, uint32_t fadeMs)
{
    if (!InRange(volume, 0.0f, 1.0f) || fadeMs > kMaxFadeMs)
        return kQmslBadArgument;
    return ForMask(mask, [&](ChannelRecord& r) { RequestVolume(&r.request, volume, fadeMs); });
}

int32_t CQmslStreamVoicePool::SetGroupPitch(uint32_t mask, float octaves, uint32_t fadeMs)
{
    if (!InRange(octaves, kMinPitch, kMaxPitch) || fadeMs > kMaxFadeMs)
        return kQmslBadArgument;
    return ForMask(mask, [&](ChannelRecord& r) { RequestPitch(&r.request, octaves, fadeMs); });
}

int32_t CQmslStreamVoicePool::SetGroupPan(uint32_t mask, float pan)
{
    if (!InRange(pan, -1.0f, 1.0f))
        return kQmslBadArgument;
    return ForMask(mask, [&](ChannelRecord& r) {
        if (!r.is3D)
            RequestPan(&r.request, pan);
    });
}

int32_t CQmslStreamVoicePool::SetGroupPaused(uint32_t mask, bool paused, uint32_t fadeMs)
{
    if (fadeMs > kMaxFadeMs)
        return kQmslBadArgument;
    return ForMask(mask, [&](ChannelRecord& r) { RequestPause(&r.request, paused, fadeMs); });
}

int32_t CQmslStreamVoicePool::SetGroupFilter(uint32_t mask, uint32_t slot,
                                             const FilterParams& params)
{
    if (slot > 1 || !CheckFilterParams(params))
        return kQmslBadArgument;
    return ForMask(mask, [&](ChannelRecord& r) { RequestFilter(&r.request, slot, params); });
}

int32_t CQmslStreamVoicePool::SetGroupFilters(uint32_t mask, uint32_t count,
                                              const FilterParams* params)
{
    if (!GoodFilters(count, params))
        return kQmslBadArgument;
    return ForMask(mask, [&](ChannelRecord& r) { RequestFilters(&r.request, count, params); });
}

int32_t CQmslStreamVoicePool::SetGroupLowPass(uint32_t mask, uint32_t cutoffHz)
{
    if (cutoffHz > kMaxCutoff)
        return kQmslBadArgument;
    return ForMask(mask, [&](ChannelRecord& r) { RequestLowPass(&r.request, cutoffHz); });
}

int32_t CQmslStreamVoicePool::SetGroupHighPass(uint32_t mask, uint32_t cutoffHz)
{
    if (cutoffHz > kMaxCutoff)
        return kQmslBadArgument;
    return ForMask(mask, [&](ChannelRecord& r) { RequestHighPass(&r.request, cutoffHz); });
}

int32_t CQmslStreamVoicePool::GroupUpdate3D(uint32_t mask, const Stream3DValues& values,
                                            uint32_t flags)
{
    if (!Good3DUpdate(values, flags))
        return kQmslBadArgument;
    return ForMask(mask, [&](ChannelRecord& r) {
        if (r.is3D)
            Request3D(&r.request, values, flags);
    });
}

int32_t CQmslStreamVoicePool::SetMasterVolume(float volume, uint32_t fadeMs)
{
    if (!InRange(volume, 0.0f, 1.0f) || fadeMs > kMaxFadeMs)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    return m_core.SetMasterVolume(volume, fadeMs);
}

int32_t CQmslStreamVoicePool::SetMasterMute(bool mute)
{
    qmgl::ScopedCriticalSection hold(m_lock);
    return m_core.SetMasterMute(mute);
}

void CQmslStreamVoicePool::FlushPending()
{
    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_count == 0)
        return;
    m_core.AdvanceMaster();
    for (uint32_t i = 0; i < m_inUseCount; ++i) {
        ChannelRecord& r = m_records[m_inUse[i]];
        m_core.MergeRequest(r.index, &r.request, false);
    }
}

void CQmslStreamVoicePool::RefreshChannels()
{
    qmgl::ScopedCriticalSection hold(m_lock);
    m_core.PostAll(false);
    for (uint32_t i = 0; i < m_inUseCount;) {
        ChannelRecord& r = m_records[m_inUse[i]];
        RefreshRequest(&r.request, &r.state, m_core.GetChannelStatus(r.index, nullptr, nullptr));
        if (!(r.state & kChannelActive) && r.request.changes == 0) {
            TakeOffList(r.index);
            continue;
        }
        ++i;
    }
}

StreamRequest CQmslStreamVoicePool::PendingRequest(uint32_t index)
{
    qmgl::ScopedCriticalSection hold(m_lock);
    return m_records[index].request;
}

}  // namespace qmsl
