#include "qmsl/voicepool/voice_pool_core.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <new>

#include "host/os/double_byte_text.h"
#include "qmsl/engine/engine.h"
#include "qmsl/engine/engine_time.h"
#include "qmsl/voicepool/voice_slot.h"
#include "qmsl/voicepool/wave_format_builders.h"

namespace qmsl {
namespace {

// Output selector of a bank by its header's output code.
constexpr uint8_t kSelectorByCode[] = {1, 3, 4, 5, 6};
// Passes UnloadBank lets run after stopping, so that the audio thread has
// let go of the bank's samples; each wait is bounded.
constexpr uint32_t kUnloadPasses = 2;
constexpr uint32_t kUnloadWaitMs = 100;
// Rounds of stopping before UnloadBank gives up on an instance that keeps
// sounding (it cannot, once stopped at once; the bound only guards the loop).
constexpr uint32_t kUnloadRounds = 4;

// Serial numbers of voice handles, process-wide.
std::atomic<uint32_t> g_voiceHandleSerial{0};

template <typename T>
T* Carve(uint8_t*& cursor, uint32_t count)
{
    T* first = reinterpret_cast<T*>(cursor);
    cursor += sizeof(T) * count;
    return first;
}

}  // namespace

void QmslLinearFade::Begin(float target, uint32_t durationMs)
{
    from = current;
    to = target;
    duration = durationMs;
    startPending = true;
    if (durationMs == 0)
        current = target;
}

bool QmslLinearFade::Advance(uint32_t now)
{
    if (startPending) {
        start = now;
        startPending = false;
    }
    if (duration == 0)
        return false;
    const float before = current;
    const uint32_t elapsed = ElapsedMs(now, start);
    if (elapsed >= duration) {
        current = to;
        duration = 0;
    } else {
        current = from + (to - from) * static_cast<float>(elapsed) / static_cast<float>(duration);
    }
    return current != before;
}

void CQmslVoicePoolCore::Construct(CQmslEngine* engine)
{
    m_engine = engine;
    m_instances = nullptr;
    m_elements = nullptr;
    m_rows = nullptr;
    m_instanceCount = m_rowCount = 0;
    m_mute = false;
    m_random = 1;
    m_gain = QmslLinearFade{};
    m_freeInstances.Clear();
    m_active.Clear();
    m_freeElements.Clear();
}

uint32_t CQmslVoicePoolCore::MemoryBytes(const QmslVoicePoolConfig& config)
{
    const uint64_t bytes =
        (uint64_t{config.bankSlotsPerRow} * sizeof(QmslBankSlot) + sizeof(QmslPoolRow)) *
            config.rows +
        uint64_t{config.instances} * (sizeof(CQmslSoundInstance) + sizeof(CQmslSoundElement)) + 15;
    return static_cast<uint32_t>(bytes & ~uint64_t{15});
}

struct CQmslVoicePoolCore::InitJob {
    CQmslVoicePoolCore* core;
    const QmslVoicePoolConfig* config;
    void* memory;
};

int32_t CQmslVoicePoolCore::Init(const QmslVoicePoolConfig& config, void* memory)
{
    if (memory == nullptr || config.rows < 1 || config.rows > kMaxPoolRows ||
        config.bankSlotsPerRow < 1 || config.bankSlotsPerRow > kMaxBankSlotsPerRow ||
        config.instances < 1 || config.instances > kMaxPoolInstances)
        return kQmslBadArgument;
    InitJob job{this, &config, memory};
    m_engine->SyncCall(
        [](void* argument) {
            auto* j = static_cast<InitJob*>(argument);
            j->core->DoInit(*j->config, j->memory);
        },
        &job);
    return kQmslOk;
}

void CQmslVoicePoolCore::DoInit(const QmslVoicePoolConfig& config, void* memory)
{
    uint8_t* cursor = static_cast<uint8_t*>(memory);
    m_instanceCount = config.instances;
    m_rowCount = config.rows;
    m_instances = Carve<CQmslSoundInstance>(cursor, config.instances);
    m_elements = Carve<CQmslSoundElement>(cursor, config.instances);
    m_rows = Carve<QmslPoolRow>(cursor, config.rows);
    QmslBankSlot* slots = Carve<QmslBankSlot>(cursor, config.rows * config.bankSlotsPerRow);
    m_freeInstances.Clear();
    m_active.Clear();
    m_freeElements.Clear();
    for (uint32_t i = 0; i < config.instances; ++i) {
        CQmslSoundInstance* instance = new (&m_instances[i]) CQmslSoundInstance();
        InitEmitterRecord(&instance->emitter);
        m_freeInstances.PushBack(instance);
        CQmslSoundElement* element = new (&m_elements[i]) CQmslSoundElement();
        element->callback.element = element;
        m_freeElements.PushBack(element);
    }
    for (uint32_t r = 0; r < config.rows; ++r) {
        QmslPoolRow* row = new (&m_rows[r]) QmslPoolRow();
        row->index = static_cast<uint8_t>(r);
        row->slots = slots + r * config.bankSlotsPerRow;
        row->slotCount = config.bankSlotsPerRow;
        for (uint32_t s = 0; s < config.bankSlotsPerRow; ++s) {
            QmslBankSlot* slot = new (&row->slots[s]) QmslBankSlot();
            std::memset(slot->lastVariation, kNoVariation, sizeof(slot->lastVariation));
        }
    }
    m_gain = QmslLinearFade{};
}

void CQmslVoicePoolCore::Shutdown()
{
    if (m_instances == nullptr)
        return;
    m_engine->SyncCall([](void* argument) { static_cast<CQmslVoicePoolCore*>(argument)->DoShutdown(); },
                       this);
}

void CQmslVoicePoolCore::DoShutdown()
{
    for (uint32_t i = 0; i < m_instanceCount; ++i) {
        m_instances[i].StopAllElements();
        m_elements[i].voice.DestroyAll();
    }
    for (uint32_t i = 0; i < m_instanceCount; ++i) {
        m_instances[i].~CQmslSoundInstance();
        m_elements[i].~CQmslSoundElement();
    }
    m_instances = nullptr;
    m_elements = nullptr;
    m_rows = nullptr;
    m_instanceCount = m_rowCount = 0;
    m_freeInstances.Clear();
    m_active.Clear();
    m_freeElements.Clear();
}

QmslBankSlot* CQmslVoicePoolCore::Slot(uint32_t row, uint32_t slot) const
{
    if (row >= m_rowCount || slot >= m_rows[row].slotCount)
        return nullptr;
    return &m_rows[row].slots[slot];
}

int32_t CQmslVoicePoolCore::LoadBank(uint32_t row, uint32_t slot, const QmslBankRecord* bank)
{
    if (bank == nullptr || bank->header == nullptr || bank->data == nullptr ||
        Slot(row, slot) == nullptr)
        return kQmslBadArgument;
    UnloadBank(row, slot);
    // The blocks are outside input: every cue, element and name they point
    // at must lie inside them before a slot trusts them.
    const int32_t check = CheckWaveBank(*bank);
    if (check != kQmslOk)
        return check;
    QmslBankSlot* target = Slot(row, slot);
    target->bank = *bank;
    const uint32_t code = ReadU32(static_cast<const uint8_t*>(bank->header) + 16);
    target->selector = code < sizeof(kSelectorByCode) ? kSelectorByCode[code] : 1;
    std::memset(target->lastVariation, kNoVariation, sizeof(target->lastVariation));
    return kQmslOk;
}

bool CQmslVoicePoolCore::StopSlotInstances(uint32_t row, uint32_t slot, uint32_t now)
{
    bool found = false;
    for (CQmslSoundInstance* i = m_active.head; i != nullptr; i = i->listNext) {
        if (i->rowId != row || i->bankIndex != slot)
            continue;
        found = true;
        i->flags |= kInstanceStop;
        i->fadeOut = 0;
        i->UpdateInstance(m_engine, now, &m_engine->Positioner(), m_engine->ListenerVersion(), 0);
    }
    return found;
}

int32_t CQmslVoicePoolCore::UnloadBank(uint32_t row, uint32_t slot)
{
    QmslBankSlot* target = Slot(row, slot);
    if (target == nullptr)
        return kQmslBadArgument;
    // Stop, sweep, and let two passes run so that the audio thread no longer
    // reads the samples. Every wait is bounded and none is made once the
    // device is lost (no pass would ever come).
    bool stopped = false;
    for (uint32_t round = 0; round < kUnloadRounds; ++round) {
        const uint32_t now = m_engine->EngineTimeMs();
        if (!StopSlotInstances(row, slot, now))
            break;
        stopped = true;
        Sweep(now, 0);
    }
    if (stopped) {
        for (uint32_t pass = 0; pass < kUnloadPasses && !m_engine->PassesHalted(); ++pass) {
            if (!m_engine->WaitForPassAfter(m_engine->PassCounter(), kUnloadWaitMs))
                break;
        }
    }
    target->bank = QmslBankRecord{};
    return kQmslOk;
}

int32_t CQmslVoicePoolCore::GetBankData(uint32_t row, uint32_t slot, const void** header,
                                        const void** data) const
{
    const QmslBankSlot* target = Slot(row, slot);
    if (target == nullptr || header == nullptr || data == nullptr)
        return kQmslBadArgument;
    *header = target->bank.header;
    *data = target->bank.data;
    return kQmslOk;
}

int32_t CQmslVoicePoolCore::GetBankRecord(uint32_t row, uint32_t slot, const void** header) const
{
    const QmslBankSlot* target = Slot(row, slot);
    if (target == nullptr || header == nullptr)
        return kQmslBadArgument;
    *header = target->bank.header;
    return kQmslOk;
}

int32_t CQmslVoicePoolCore::GetOutputSelector(uint32_t row, uint32_t slot, uint8_t* out) const
{
    const QmslBankSlot* target = Slot(row, slot);
    if (target == nullptr || out == nullptr)
        return kQmslBadArgument;
    *out = target->selector;
    return kQmslOk;
}

int32_t CQmslVoicePoolCore::SetOutputSelector(uint32_t row, uint32_t slot, uint8_t value)
{
    QmslBankSlot* target = Slot(row, slot);
    if (target == nullptr)
        return kQmslBadArgument;
    target->selector = value;
    return kQmslOk;
}

int32_t CQmslVoicePoolCore::SetRowParams(uint32_t row, const QmslRowParams& params,
                                         uint32_t flags)
{
    if (row >= m_rowCount)
        return kQmslBadArgument;
    if (((flags & kRowPriority) && params.priorityBias > 100) ||
        ((flags & kRowLimit) && params.voiceLimit > m_instanceCount) ||
        ((flags & kRowVolume) && !(params.volume >= 0.0f && params.volume <= 1.0f)))
        return kQmslBadArgument;
    QmslPoolRow& target = m_rows[row];
    if (flags & kRowPriority)
        target.priorityBias = static_cast<uint8_t>(params.priorityBias);
    if (flags & kRowLimit)
        target.voiceLimit = static_cast<uint8_t>(params.voiceLimit);
    if ((flags & kRowVolume) && target.volume != params.volume) {
        target.volume = params.volume;
        target.dirty = true;
    }
    return kQmslOk;
}

int32_t CQmslVoicePoolCore::GetRowInfo(uint32_t row, QmslRowParams* out) const
{
    if (row >= m_rowCount || out == nullptr)
        return kQmslBadArgument;
    out->priorityBias = m_rows[row].priorityBias;
    out->voiceLimit = m_rows[row].voiceLimit;
    out->volume = m_rows[row].volume;
    return kQmslOk;
}

void CQmslVoicePoolCore::RefreshRowPoolGains()
{
    const float value = m_mute ? 0.0f : m_gain.current;
    for (uint32_t r = 0; r < m_rowCount; ++r) {
        if (m_rows[r].poolGain != value) {
            m_rows[r].poolGain = value;
            m_rows[r].dirty = true;
        }
    }
}

void CQmslVoicePoolCore::SetMasterGain(float gain, uint32_t fadeMs)
{
    struct Job {
        CQmslVoicePoolCore* core;
        float gain;
        uint32_t fade;
    } job{this, gain, fadeMs};
    m_engine->SyncCall(
        [](void* argument) {
            auto* j = static_cast<Job*>(argument);
            j->core->m_gain.Begin(j->gain, j->fade);
            j->core->RefreshRowPoolGains();
        },
        &job);
}

void CQmslVoicePoolCore::ApplyRowGainsNow()
{
    const float value = m_mute ? 0.0f : m_gain.current;
    for (uint32_t r = 0; r < m_rowCount; ++r) {
        m_rows[r].poolGain = value;
        m_rows[r].dirty = false;
    }
    for (CQmslSoundInstance* i = m_active.head; i != nullptr; i = i->listNext)
        i->SetGroupGain(m_rows[i->rowId].poolGain * m_rows[i->rowId].volume, 0);
}

void CQmslVoicePoolCore::SetMasterMute(bool mute)
{
    struct Job {
        CQmslVoicePoolCore* core;
        bool mute;
    } job{this, mute};
    m_engine->SyncCall(
        [](void* argument) {
            auto* j = static_cast<Job*>(argument);
            if (j->core->m_mute == j->mute)
                return;
            j->core->m_mute = j->mute;
            j->core->ApplyRowGainsNow();
        },
        &job);
}

uint32_t CQmslVoicePoolCore::StampHandle(QmslVoiceSlot* slot, uint32_t index)
{
    uint32_t serial;
    do {
        serial = g_voiceHandleSerial.fetch_add(1, std::memory_order_relaxed) + 1;
    } while ((serial & 0xFFFFu) == 0);
    slot->handle = (serial & 0xFFFFu) << 16 | (index & 0xFFFFu);
    slot->state = kSlotTaken;
    slot->updateCounter = 0;
    return slot->handle;
}

void CQmslVoicePoolCore::ResetSlot(QmslVoiceSlot* slot)
{
    slot->handle = 0;
    slot->state = 0;
    slot->updateCounter = 0;
}

void CQmslVoicePoolCore::GetSoundingSlots(uint8_t* out, uint32_t length, uint32_t first) const
{
    std::memset(out, 0, length);
    for (const CQmslSoundInstance* i = m_active.head; i != nullptr; i = i->listNext) {
        if (i->slotIndex < first || i->slotIndex - first >= length)
            continue;
        if (i->Sounding())
            out[i->slotIndex - first] = 1;
    }
}

int32_t CQmslVoicePoolCore::GetCueDuration(uint32_t row, uint32_t slot, uint32_t cue,
                                           int32_t* outMs) const
{
    const QmslBankSlot* target = Slot(row, slot);
    if (target == nullptr || outMs == nullptr || target->bank.header == nullptr)
        return kQmslBadArgument;
    const uint8_t* record = BankCue(static_cast<const uint8_t*>(target->bank.header), cue);
    if (record == nullptr)
        return kQmslBadArgument;
    // Up to 2^32 frames at 1 Hz do not fit 32-bit milliseconds: saturate.
    const float ms = CueDuration(record) * 1000.0f;
    *outMs = ms >= 2147483520.0f ? INT32_MAX : static_cast<int32_t>(ms);
    return kQmslOk;
}

int32_t CQmslVoicePoolCore::GetCueInfo(uint32_t row, uint32_t slot, uint32_t cue,
                                       QmslCueInfo* out) const
{
    const QmslBankSlot* target = Slot(row, slot);
    if (out == nullptr || target == nullptr || target->bank.header == nullptr)
        return kQmslBadArgument;
    const uint8_t* record = BankCue(static_cast<const uint8_t*>(target->bank.header), cue);
    if (record == nullptr)
        return kQmslBadArgument;
    if (out->flags & kCueInfoName) {
        std::memset(out->name, 0, sizeof(out->name));
        char name[kCueNameMaxChars + 1];
        CueName(target->bank, cue, name);
        std::memcpy(out->name, name, sizeof(name));
    }
    if (out->flags & kCueInfoGroup)
        out->groupId = record[5];
    return kQmslOk;
}

int32_t CQmslVoicePoolCore::GetCueInfoWide(uint32_t row, uint32_t slot, uint32_t cue,
                                           QmslCueInfoWide* out) const
{
    if (out == nullptr)
        return kQmslBadArgument;
    QmslCueInfo narrow;
    narrow.flags = out->flags;
    const int32_t result = GetCueInfo(row, slot, cue, &narrow);
    if (result != kQmslOk)
        return result;
    if (out->flags & kCueInfoName) {
        std::memset(out->name, 0, sizeof(out->name));
        // Names are 8-bit text of the system's double-byte form: each
        // character becomes one UTF-16 unit, an unknown one the replacement
        // character. A name has at most 255 bytes, so it always fits.
        const size_t length = std::strlen(narrow.name);
        uint32_t written = 0;
        for (size_t at = 0; at < length; ++written)
            at += host::os::DecodeDoubleByteChar(narrow.name + at, length - at, &out->name[written]);
    }
    if (out->flags & kCueInfoGroup)
        out->groupId = narrow.groupId;
    return kQmslOk;
}

int32_t CQmslVoicePoolCore::QueryCues(uint32_t row, uint32_t slot, uint8_t* pairs,
                                      uint32_t count) const
{
    const QmslBankSlot* target = Slot(row, slot);
    if (target == nullptr || pairs == nullptr)
        return kQmslBadArgument;
    const auto* header = static_cast<const uint8_t*>(target->bank.header);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* cue = header != nullptr ? BankCue(header, pairs[2 * i]) : nullptr;
        if (cue == nullptr)
            pairs[2 * i + 1] = 255;
        else
            pairs[2 * i + 1] = ((ReadU16(cue) & kCueLoop) && ReadU32(cue + 20) == 0) ? 1 : 0;
    }
    return kQmslOk;
}

void CQmslVoicePoolCore::SetSlotPositional(QmslVoiceSlot* slot, const float* position,
                                           const float* velocity, float minDistance,
                                           float maxDistance, uint32_t mask)
{
    if (mask & 1) {
        std::copy(position, position + 3, slot->params.position);
        slot->changes |= kChangePosition;
    }
    if (mask & 2) {
        std::copy(velocity, velocity + 3, slot->params.velocity);
        slot->changes |= kChangeVelocity;
    }
    if ((mask & 0xC) == 0xC) {
        slot->params.minDistance = minDistance;
        slot->params.maxDistance = maxDistance;
        slot->changes |= kChangeDistances;
        if (slot->changes & kChangePlay)
            slot->params.playFlags |= kPlayDistances;
    }
}

}  // namespace qmsl
