#include "qmsl/voicepool/voice_pool.h"

#include <new>

#include "qmsl/engine/engine.h"

namespace qmsl {
namespace {

using Hold = qmgl::ScopedCriticalSection;

uint64_t RoundUp(uint64_t value, uint64_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// Bytes of the slots and their status bytes behind the core's memory.
uint64_t SlotBytes(uint32_t slots)
{
    return RoundUp(uint64_t{slots} * sizeof(QmslVoiceSlot) + RoundUp(slots, 4), 16);
}

uint64_t RecordBytes()
{
    return RoundUp(sizeof(CQmslVoicePool), 16);
}

}  // namespace

uint32_t CQmslVoicePool::GetRequiredSize(const QmslVoicePoolConfig* config)
{
    if (config == nullptr)
        return 0;
    const uint64_t bytes = RecordBytes() + CQmslVoicePoolCore::MemoryBytes(*config) +
                           SlotBytes(config->slots2D + config->slots3D);
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

int32_t CQmslVoicePool::Create(CQmslVoicePool** out, CQmslEngine* engine,
                               const QmslVoicePoolConfig* config, void* memory,
                               uint32_t memorySize)
{
    if (engine == nullptr || out == nullptr)
        return kQmslBadArgument;
    *out = nullptr;
    // Counts are checked before the size query trusts them.
    if (config == nullptr || memory == nullptr || config->slots2D > kMaxVoiceSlots ||
        config->slots3D > kMaxVoiceSlots || memorySize < GetRequiredSize(config))
        return kQmslBadArgument;
    auto* pool = new (memory) CQmslVoicePool(engine);
    const int32_t result = pool->Init(*config, static_cast<uint8_t*>(memory) + RecordBytes());
    if (result != kQmslOk) {
        pool->Shutdown(false);
        pool->~CQmslVoicePool();
        return result;
    }
    *out = pool;
    return kQmslOk;
}

CQmslVoicePool* CQmslVoicePool::Destroy(CQmslVoicePool* pool)
{
    if (pool != nullptr) {
        pool->Shutdown(false);
        pool->~CQmslVoicePool();
    }
    return pool;
}

CQmslVoicePool::CQmslVoicePool(CQmslEngine* engine) : m_engine(engine)
{
    m_core.Construct(engine);
}

CQmslVoicePool::~CQmslVoicePool()
{
    Hold worker(m_engine->WorkerLock());
    Hold engine(m_engine->EngineLock());
    Hold pool(m_lock);
    if (m_slot >= 0) {
        m_engine->DetachVoicePool(this);
        m_slot = -1;
    }
    Reset();
}

int32_t CQmslVoicePool::Init(const QmslVoicePoolConfig& config, uint8_t* memory)
{
    // Registering takes the engine lock, which comes before the pool lock.
    Hold worker(m_engine->WorkerLock());
    Hold engine(m_engine->EngineLock());
    Hold pool(m_lock);
    const uint32_t total = config.slots2D + config.slots3D;
    if (memory == nullptr || config.rows == 0 || config.bankSlotsPerRow == 0 ||
        config.slots2D > kMaxVoiceSlots || config.slots3D > kMaxVoiceSlots || total < 1 ||
        total > kMaxVoiceSlots)
        return kQmslBadArgument;
    m_config = config;
    const int32_t result = m_core.Init(config, memory);
    if (result != kQmslOk) {
        Reset();
        return result;
    }
    uint8_t* cursor = memory + CQmslVoicePoolCore::MemoryBytes(config);
    m_slots = reinterpret_cast<QmslVoiceSlot*>(cursor);
    m_status = cursor + sizeof(QmslVoiceSlot) * total;
    for (uint32_t i = 0; i < total; ++i)
        m_status[i] = 0;
    m_free2D.Clear();
    m_free3D.Clear();
    m_activeSlots.Clear();
    for (uint32_t i = 0; i < total; ++i) {
        QmslVoiceSlot* slot = new (&m_slots[i]) QmslVoiceSlot();
        slot->params.statusIndex = i;
        (i < config.slots2D ? m_free2D : m_free3D).PushBack(slot);
    }
    const int32_t registered = m_engine->AttachVoicePool(this);
    if (registered < 0) {
        Reset();
        return registered;
    }
    m_slot = registered;
    return kQmslOk;
}

void CQmslVoicePool::Reset()
{
    m_core.Shutdown();
    m_config.slots2D = m_config.slots3D = 0;
    m_free2D.Clear();
    m_free3D.Clear();
    m_activeSlots.Clear();
    m_slots = nullptr;
    m_status = nullptr;
}

int32_t CQmslVoicePool::Shutdown(bool keepRegistration)
{
    Hold worker(m_engine->WorkerLock());
    {
        Hold engine(m_engine->EngineLock());
        Hold pool(m_lock);
        if (!keepRegistration && m_slot >= 0) {
            m_engine->DetachVoicePool(this);
            m_slot = -1;
        }
    }
    Hold pool(m_lock);
    Reset();
    return kQmslOk;
}

int32_t CQmslVoicePool::GetConfig(QmslVoicePoolConfig* out) const
{
    if (out != nullptr)
        *out = m_config;
    return kQmslOk;
}

void CQmslVoicePool::CancelBankChanges(uint32_t row, uint32_t slot)
{
    for (QmslVoiceSlot* s = m_activeSlots.head; s != nullptr; s = s->listNext)
        if (s->params.row == row && s->params.bank == slot)
            s->changes = 0;
}

template <typename Work>
int32_t CQmslVoicePool::RunBankJob(uint32_t row, uint32_t slot, Work work)
{
    Hold worker(m_engine->WorkerLock());
    Hold pool(m_lock);
    CancelBankChanges(row, slot);
    // The core's bank tables change on the engine's worker, never during an
    // engine update.
    struct Job {
        Work* work;
        int32_t result;
    } job{&work, kQmslOk};
    m_engine->SyncCall(
        [](void* argument) {
            auto* j = static_cast<Job*>(argument);
            j->result = (*j->work)();
        },
        &job);
    ReleaseSweep();
    return job.result;
}

int32_t CQmslVoicePool::LoadBank(uint32_t row, uint32_t slot, const QmslBankRecord* bank)
{
    return RunBankJob(row, slot, [&] { return m_core.LoadBank(row, slot, bank); });
}

int32_t CQmslVoicePool::UnloadBank(uint32_t row, uint32_t slot)
{
    return RunBankJob(row, slot, [&] { return m_core.UnloadBank(row, slot); });
}

int32_t CQmslVoicePool::GetBankData(uint32_t row, uint32_t slot, const void** header,
                                    const void** data)
{
    Hold pool(m_lock);
    return m_core.GetBankData(row, slot, header, data);
}

int32_t CQmslVoicePool::GetBankRecord(uint32_t row, uint32_t slot, const void** header)
{
    Hold pool(m_lock);
    return m_core.GetBankRecord(row, slot, header);
}

int32_t CQmslVoicePool::GetOutputSelector(uint32_t row, uint32_t slot, uint8_t* out)
{
    Hold pool(m_lock);
    return m_core.GetOutputSelector(row, slot, out);
}

int32_t CQmslVoicePool::SetOutputSelector(uint32_t row, uint32_t slot, uint8_t value)
{
    Hold pool(m_lock);
    return m_core.SetOutputSelector(row, slot, value);
}

int32_t CQmslVoicePool::GetRowInfo(uint32_t row, QmslRowParams* out)
{
    Hold pool(m_lock);
    return m_core.GetRowInfo(row, out);
}

int32_t CQmslVoicePool::SetRowParams(uint32_t row, const QmslRowParams& params, uint32_t flags)
{
    Hold pool(m_lock);
    return m_core.SetRowParams(row, params, flags);
}

int32_t CQmslVoicePool::GetMasterGain(float* out)
{
    if (out == nullptr)
        return kQmslOk;
    Hold pool(m_lock);
    *out = m_core.GetMasterGain();
    return kQmslOk;
}

int32_t CQmslVoicePool::SetMasterGain(float gain, uint32_t fadeMs)
{
    if (!(gain >= 0.0f && gain <= 1.0f) || fadeMs > 30000)
        return kQmslBadArgument;
    Hold worker(m_engine->WorkerLock());
    Hold pool(m_lock);
    m_core.SetMasterGain(gain, fadeMs);
    return kQmslOk;
}

int32_t CQmslVoicePool::SetMasterMute(bool mute)
{
    // The mute runs on the engine's worker: its lock comes first, or a
    // caller holding the engine lock would wait for an update that waits
    // for the engine lock.
    Hold worker(m_engine->WorkerLock());
    Hold engine(m_engine->EngineLock());
    Hold pool(m_lock);
    m_core.SetMasterMute(mute);
    return kQmslOk;
}

int32_t CQmslVoicePool::GetCueDuration(uint32_t row, uint32_t slot, uint32_t cue, uint32_t,
                                       int32_t* outMs)
{
    if (outMs == nullptr)
        return kQmslBadArgument;
    Hold pool(m_lock);
    return m_core.GetCueDuration(row, slot, cue, outMs);
}

int32_t CQmslVoicePool::GetCueInfo(uint32_t row, uint32_t slot, uint32_t cue, uint32_t,
                                   QmslCueInfo* out)
{
    if (out == nullptr)
        return kQmslBadArgument;
    Hold pool(m_lock);
    return m_core.GetCueInfo(row, slot, cue, out);
}

int32_t CQmslVoicePool::GetCueInfoWide(uint32_t row, uint32_t slot, uint32_t cue, uint32_t,
                                       QmslCueInfoWide* out)
{
    if (out == nullptr)
        return kQmslBadArgument;
    Hold pool(m_lock);
    return m_core.GetCueInfoWide(row, slot, cue, out);
}

int32_t CQmslVoicePool::QueryCues(uint32_t row, uint32_t slot, uint8_t* pairs, uint32_t count)
{
    if (pairs == nullptr)
        return kQmslBadArgument;
    Hold pool(m_lock);
    return m_core.QueryCues(row, slot, pairs, count);
}

int32_t CQmslVoicePool::Sync()
{
    Hold pool(m_lock);
    return kQmslOk;
}

}  // namespace qmsl
