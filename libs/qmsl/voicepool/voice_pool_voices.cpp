// The voice operations of the voice pool: plays, handle checks, the change
// bits every setter records, the engine update's two steps, the release
// sweep and voice enumeration.
#include <cmath>
#include <cstring>

#include "qmsl/engine/engine_types.h"
#include "qmsl/voicepool/voice_pool.h"
#include "qmsl/engine/voice_limits.h"

namespace qmsl {
namespace {

using Hold = qmgl::ScopedCriticalSection;

// Request limits.
constexpr float kMaxGain = 10.0f;
constexpr float kMinDistanceLimit = 1.17549e-37f;
constexpr float kMaxDistanceLimit = 3.4028235e38f;
// Play flag that asks for the record's gain.
constexpr uint32_t kFlagGain = 0x4;
// Play3D flag that asks for the record's distances.
constexpr uint32_t kFlagDistances = 0x1;
// Change bits a new play keeps: the pending parameter bits.
constexpr uint16_t kKeptOnPlay = 0x3CFF;
constexpr uint16_t kKeptOnStop = 0x3FFF;

bool Finite3(const float* v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

}  // namespace

QmslVoiceSlot* CQmslVoicePool::Lookup(uint32_t handle)
{
    const uint32_t index = handle & 0xFFFFu;
    if (m_slots == nullptr || index >= m_config.slots2D + m_config.slots3D)
        return nullptr;
    QmslVoiceSlot* slot = &m_slots[index];
    if (!(slot->state & kSlotHandleValid) || slot->handle != handle)
        return nullptr;
    return slot;
}

QmslVoiceSlot* CQmslVoicePool::Take(bool positional, uint32_t* outHandle)
{
    QmslVoiceSlot* slot = (positional ? m_free3D : m_free2D).PopFront();
    if (slot == nullptr)
        return nullptr;
    m_activeSlots.PushBack(slot);
    const uint32_t handle = m_core.StampHandle(slot, slot->params.statusIndex);
    if (positional)
        slot->state |= kSlot3D;
    slot->changes = static_cast<uint16_t>((slot->changes & kKeptOnPlay) | kChangePlay);
    if (outHandle != nullptr) {
        *outHandle = handle;
        slot->state |= kSlotHandleValid;
    }
    return slot;
}

namespace {

// The fields both play records share, in the slot's parameter area.
template <typename Record>
void WriteCommon(QmslVoiceParams& p, uint32_t flags, const Record& params)
{
    p.playFlags = flags;
    p.row = params.row;
    p.bank = params.bank;
    p.cue = params.cue;
    p.note = params.note;
    p.volume = params.volume;
    p.pitch = params.pitch;
    p.gain = (flags & kFlagGain) ? params.gain : 1.0f;
    p.cutoff = params.cutoff;
    p.groupMask = params.groupMask;
    p.startWord = params.startWord;
    p.selector = params.selector;
    p.variation = params.variation;
}

}  // namespace

int32_t CQmslVoicePool::Play(uint32_t flags, const QmslVoicePlayParams& params,
                             uint32_t* outHandle)
{
    if (outHandle != nullptr)
        *outHandle = 0;
    if ((flags & kFlagGain) && !InRange(params.gain, 0.0f, kMaxGain))
        return kQmslBadArgument;
    Hold pool(m_lock);
    QmslVoiceSlot* slot = Take(false, outHandle);
    if (slot == nullptr)
        return kQmslNoFreeSlot;
    WriteCommon(slot->params, flags, params);
    slot->params.position[0] = params.pan;
    return kQmslOk;
}

int32_t CQmslVoicePool::Play3D(uint32_t flags, const QmslVoicePlayParams3D& params,
                               uint32_t* outHandle)
{
    if (outHandle != nullptr)
        *outHandle = 0;
    if (!Finite3(params.position) || !Finite3(params.velocity))
        return kQmslBadArgument;
    if ((flags & kFlagDistances) &&
        (!InRange(params.minDistance, kMinDistanceLimit, kMaxDistanceLimit) ||
         !InRange(params.maxDistance, kMinDistanceLimit, kMaxDistanceLimit) ||
         params.maxDistance < params.minDistance))
        return kQmslBadArgument;
    if ((flags & kFlagGain) && !InRange(params.gain, 0.0f, kMaxGain))
        return kQmslBadArgument;
    Hold pool(m_lock);
    QmslVoiceSlot* slot = Take(true, outHandle);
    if (slot == nullptr)
        return kQmslNoFreeSlot;
    QmslVoiceParams& p = slot->params;
    WriteCommon(p, flags, params);
    std::memcpy(p.position, params.position, sizeof(p.position));
    std::memcpy(p.velocity, params.velocity, sizeof(p.velocity));
    p.minDistance = params.minDistance;
    p.maxDistance = params.maxDistance;
    std::memcpy(p.distanceExtra, params.distanceExtra, sizeof(p.distanceExtra));
    return kQmslOk;
}

int32_t CQmslVoicePool::GetState(uint32_t handle, uint32_t* out)
{
    if (out == nullptr)
        return kQmslBadArgument;
    *out = 0;
    Hold pool(m_lock);
    const QmslVoiceSlot* slot = Lookup(handle);
    if (slot == nullptr)
        return kQmslBadHandle;
    const bool pending = (slot->changes & kChangePlay) != 0;
    if ((slot->state & kSlotActive) || pending) {
        *out = kVoiceSounding;
        if (pending)
            *out |= kVoicePlayPending;
        if (slot->state & kSlotPaused)
            *out |= kVoicePaused;
    }
    return kQmslOk;
}

void CQmslVoicePool::FillInfo(const QmslVoiceSlot& slot, QmslVoiceInfo* out, bool full) const
{
    *out = QmslVoiceInfo{};
    const QmslVoiceParams& p = slot.params;
    out->handle = slot.handle;
    out->kind = (slot.state & kSlot3D) ? 2 : 1;
    out->statusIndex = p.statusIndex;
    out->updateCounter = slot.updateCounter;
    out->row = p.row;
    out->bank = p.bank;
    out->cue = p.cue;
    out->note = p.note;
    out->volume = p.volume;
    out->pitch = p.pitch;
    out->cutoff = p.cutoff;
    out->selector = p.selector;
    if (full)
        out->variation = p.variation;
    if (slot.state & kSlot3D) {
        std::memcpy(out->position, p.position, sizeof(out->position));
        std::memcpy(out->velocity, p.velocity, sizeof(out->velocity));
        out->distances[0] = p.minDistance;
        out->distances[1] = p.maxDistance;
        std::memcpy(&out->distances[2], p.distanceExtra, sizeof(p.distanceExtra));
    } else {
        out->pan = p.position[0];
    }
}

int32_t CQmslVoicePool::GetVoiceInfo(uint32_t handle, QmslVoiceInfo* out)
{
    if (out == nullptr)
        return kQmslBadArgument;
    Hold pool(m_lock);
    const QmslVoiceSlot* slot = Lookup(handle);
    if (slot == nullptr)
        return kQmslBadHandle;
    FillInfo(*slot, out, true);
    return kQmslOk;
}

template <typename F>
void CQmslVoicePool::ForEachActive(F&& f)
{
    for (QmslVoiceSlot* s = m_activeSlots.head; s != nullptr; s = s->listNext)
        f(s);
}

int32_t CQmslVoicePool::Release(uint32_t handle)
{
    Hold pool(m_lock);
    QmslVoiceSlot* slot = Lookup(handle);
    if (slot == nullptr)
        return kQmslBadHandle;
    slot->state &= static_cast<uint16_t>(~kSlotHandleValid);
    return kQmslOk;
}

int32_t CQmslVoicePool::ReleaseAll()
{
    Hold pool(m_lock);
    ForEachActive([](QmslVoiceSlot* s) { s->state &= static_cast<uint16_t>(~kSlotHandleValid); });
    return kQmslOk;
}

void CQmslVoicePool::StopSlot(QmslVoiceSlot* slot, uint32_t mode, uint32_t fadeMs)
{
    slot->stopMode = mode;
    slot->stopFade = fadeMs;
    slot->changes = static_cast<uint16_t>((slot->changes & kKeptOnStop) | kChangeStop);
    // A stop withdraws a play not yet started.
    slot->changes &= static_cast<uint16_t>(~kChangePlay);
}

int32_t CQmslVoicePool::Stop(uint32_t handle, uint32_t mode, uint32_t fadeMs)
{
    Hold pool(m_lock);
    QmslVoiceSlot* slot = Lookup(handle);
    if (slot == nullptr)
        return kQmslBadHandle;
    StopSlot(slot, mode, fadeMs);
    return kQmslOk;
}

int32_t CQmslVoicePool::StopAll(uint32_t mode, uint32_t fadeMs)
{
    Hold pool(m_lock);
    ForEachActive([&](QmslVoiceSlot* s) { StopSlot(s, mode, fadeMs); });
    return kQmslOk;
}

int32_t CQmslVoicePool::StopRow(uint32_t row, uint32_t mode, uint32_t fadeMs)
{
    Hold pool(m_lock);
    ForEachActive([&](QmslVoiceSlot* s) {
        if (s->params.row == row)
            StopSlot(s, mode, fadeMs);
    });
    return kQmslOk;
}

void CQmslVoicePool::PauseSlot(QmslVoiceSlot* slot)
{
    slot->state |= kSlotPaused;
    slot->changes = static_cast<uint16_t>((slot->changes & ~kChangeResume) | kChangePause);
}

void CQmslVoicePool::ResumeSlot(QmslVoiceSlot* slot)
{
    slot->state &= static_cast<uint16_t>(~kSlotPaused);
    slot->changes = static_cast<uint16_t>((slot->changes & ~kChangePause) | kChangeResume);
}

int32_t CQmslVoicePool::Pause(uint32_t handle)
{
    Hold pool(m_lock);
    QmslVoiceSlot* slot = Lookup(handle);
    if (slot == nullptr)
        return kQmslBadHandle;
    PauseSlot(slot);
    return kQmslOk;
}

int32_t CQmslVoicePool::Resume(uint32_t handle)
{
    Hold pool(m_lock);
    QmslVoiceSlot* slot = Lookup(handle);
    if (slot == nullptr)
        return kQmslBadHandle;
    ResumeSlot(slot);
    return kQmslOk;
}

int32_t CQmslVoicePool::PauseAll()
{
    Hold pool(m_lock);
    ForEachActive(PauseSlot);
    return kQmslOk;
}

int32_t CQmslVoicePool::ResumeAll()
{
    Hold pool(m_lock);
    ForEachActive(ResumeSlot);
    return kQmslOk;
}

int32_t CQmslVoicePool::PauseGroup(uint32_t groupMask)
{
    Hold pool(m_lock);
    ForEachActive([&](QmslVoiceSlot* s) {
        if (s->params.groupMask & groupMask)
            PauseSlot(s);
    });
    return kQmslOk;
}

int32_t CQmslVoicePool::ResumeGroup(uint32_t groupMask)
{
    Hold pool(m_lock);
    ForEachActive([&](QmslVoiceSlot* s) {
        if (s->params.groupMask & groupMask)
            ResumeSlot(s);
    });
    return kQmslOk;
}

int32_t CQmslVoicePool::SetVolume(uint32_t handle, float volume)
{
    if (!InRange(volume, 0.0f, 1.0f))
        return kQmslBadArgument;
    Hold pool(m_lock);
    QmslVoiceSlot* slot = Lookup(handle);
    if (slot == nullptr)
        return kQmslBadHandle;
    slot->params.volume = volume;
    slot->changes |= kChangeVolume;
    return kQmslOk;
}

int32_t CQmslVoicePool::SetPitch(uint32_t handle, float octaves)
{
    if (!InRange(octaves, kMinPitch, kMaxPitch))
        return kQmslBadArgument;
    Hold pool(m_lock);
    QmslVoiceSlot* slot = Lookup(handle);
    if (slot == nullptr)
        return kQmslBadHandle;
    slot->params.pitch = octaves;
    slot->changes |= kChangePitch;
    return kQmslOk;
}

int32_t CQmslVoicePool::SetPan(uint32_t handle, float pan)
{
    if (!InRange(pan, -1.0f, 1.0f))
        return kQmslBadArgument;
    Hold pool(m_lock);
    QmslVoiceSlot* slot = Lookup(handle);
    if (slot == nullptr || (slot->state & kSlot3D))
        return kQmslBadHandle;
    slot->params.position[0] = pan;
    slot->changes |= kChangePan;
    return kQmslOk;
}

int32_t CQmslVoicePool::SetGain(uint32_t handle, float gain)
{
    if (!InRange(gain, 0.0f, kMaxGain))
        return kQmslBadArgument;
    Hold pool(m_lock);
    QmslVoiceSlot* slot = Lookup(handle);
    if (slot == nullptr)
        return kQmslBadHandle;
    slot->params.gain = gain;
    slot->changes |= kChangeGain;
    return kQmslOk;
}

int32_t CQmslVoicePool::SetCutoff(uint32_t handle, uint32_t hz)
{
    if (hz > kMaxCutoff)
        return kQmslBadArgument;
    Hold pool(m_lock);
    QmslVoiceSlot* slot = Lookup(handle);
    if (slot == nullptr)
        return kQmslBadHandle;
    slot->params.cutoff = hz;
    slot->changes |= kChangeCutoff;
    return kQmslOk;
}

int32_t CQmslVoicePool::SetPosition(uint32_t handle, float x, float y, float z)
{
    Hold pool(m_lock);
    QmslVoiceSlot* slot = Lookup(handle);
    if (slot == nullptr || !(slot->state & kSlot3D))
        return kQmslBadHandle;
    const float position[3] = {x, y, z};
    CQmslVoicePoolCore::SetSlotPositional(slot, position, nullptr, 0, 0, k3DPosition);
    return kQmslOk;
}

int32_t CQmslVoicePool::SetPositionVelocity(uint32_t handle, float x, float y, float z, float vx,
                                            float vy, float vz)
{
    Hold pool(m_lock);
    QmslVoiceSlot* slot = Lookup(handle);
    if (slot == nullptr || !(slot->state & kSlot3D))
        return kQmslBadHandle;
    const float position[3] = {x, y, z};
    const float velocity[3] = {vx, vy, vz};
    CQmslVoicePoolCore::SetSlotPositional(slot, position, velocity, 0, 0,
                                          k3DPosition | k3DVelocity);
    return kQmslOk;
}

int32_t CQmslVoicePool::Update3D(uint32_t handle, const QmslVoice3DParams& params, uint32_t flags)
{
    Hold pool(m_lock);
    QmslVoiceSlot* slot = Lookup(handle);
    if (slot == nullptr || !(slot->state & kSlot3D))
        return kQmslBadHandle;
    if (((flags & k3DPosition) && !Finite3(params.position)) ||
        ((flags & k3DVelocity) && !Finite3(params.velocity)))
        return kQmslBadArgument;
    CQmslVoicePoolCore::SetSlotPositional(slot, params.position, params.velocity,
                                          params.minDistance, params.maxDistance, flags);
    return kQmslOk;
}

int32_t CQmslVoicePool::SetGroupVolume(uint32_t groupMask, float volume)
{
    if (!InRange(volume, 0.0f, 1.0f))
        return kQmslBadArgument;
    Hold pool(m_lock);
    ForEachActive([&](QmslVoiceSlot* s) {
        if (s->params.groupMask & groupMask) {
            s->params.volume = volume;
            s->changes |= kChangeVolume;
        }
    });
    return kQmslOk;
}

int32_t CQmslVoicePool::SetGroupPitch(uint32_t groupMask, float octaves)
{
    if (!InRange(octaves, kMinPitch, kMaxPitch))
        return kQmslBadArgument;
    Hold pool(m_lock);
    ForEachActive([&](QmslVoiceSlot* s) {
        if (s->params.groupMask & groupMask) {
            s->params.pitch = octaves;
            s->changes |= kChangePitch;
        }
    });
    return kQmslOk;
}

int32_t CQmslVoicePool::SetGroupCutoff(uint32_t groupMask, uint32_t hz)
{
    if (hz > kMaxCutoff)
        return kQmslBadArgument;
    Hold pool(m_lock);
    ForEachActive([&](QmslVoiceSlot* s) {
        if (s->params.groupMask & groupMask) {
            s->params.cutoff = hz;
            s->changes |= kChangeCutoff;
        }
    });
    return kQmslOk;
}

int32_t CQmslVoicePool::SetGroupGain(uint32_t groupMask, float gain)
{
    if (!InRange(gain, 0.0f, kMaxGain))
        return kQmslBadArgument;
    Hold pool(m_lock);
    ForEachActive([&](QmslVoiceSlot* s) {
        if (s->params.groupMask & groupMask) {
            s->params.gain = gain;
            s->changes |= kChangeGain;
        }
    });
    return kQmslOk;
}

void CQmslVoicePool::ApplyPending()
{
    Hold pool(m_lock);
    ForEachActive([&](QmslVoiceSlot* s) {
        if (s->changes != 0)
            m_core.ProcessSlot(s);
        ++s->updateCounter;
    });
}

void CQmslVoicePool::PostUpdate()
{
    Hold pool(m_lock);
    if (m_slots == nullptr)
        return;
    m_core.Update();
    ReleaseSweep();
}

void CQmslVoicePool::ReleaseSweep()
{
    if (m_slots == nullptr)
        return;
    const uint32_t total = m_config.slots2D + m_config.slots3D;
    m_core.GetSoundingSlots(m_status, total, 0);
    for (QmslVoiceSlot* s = m_activeSlots.head; s != nullptr;) {
        QmslVoiceSlot* next = s->listNext;
        if (!(s->changes & kChangePlay)) {
            if ((s->state & kSlotActive) && !(m_status[s->params.statusIndex] & 1))
                s->state &= static_cast<uint16_t>(~kSlotActive);
            if (!(s->state & (kSlotHandleValid | kSlotActive))) {
                CQmslVoicePoolCore::ResetSlot(s);
                s->changes = 0;
                m_activeSlots.Remove(s);
                (s->params.statusIndex < m_config.slots2D ? m_free2D : m_free3D).PushBack(s);
            }
        }
        s = next;
    }
}

// The pool lock alone guards the enumeration: it is held from Begin to End,
// so a second lock taken inside it (as a separate enumeration lock would be
// by Next) could only invert the lock order and deadlock against Begin.
bool CQmslVoicePool::BeginVoiceEnum()
{
    m_lock.Enter();
    m_cursor = m_activeSlots.head;
    if (m_cursor == nullptr) {
        m_lock.Leave();
        return false;
    }
    m_enumerating = true;
    return true;
}

int32_t CQmslVoicePool::NextVoiceInfo(QmslVoiceInfo* out)
{
    if (!m_enumerating || m_cursor == nullptr || out == nullptr)
        return 0;
    FillInfo(*m_cursor, out, false);
    m_cursor = m_cursor->listNext;
    return 1;
}

void CQmslVoicePool::EndVoiceEnum()
{
    if (!m_enumerating)
        return;
    m_enumerating = false;
    m_cursor = nullptr;
    m_lock.Leave();
}

QmslVoiceEnumerator::QmslVoiceEnumerator(CQmslVoicePool* pool)
    : m_pool(pool), m_running(pool->BeginVoiceEnum())
{
}

QmslVoiceEnumerator::~QmslVoiceEnumerator()
{
    if (m_running)
        m_pool->EndVoiceEnum();
}

int32_t QmslVoiceEnumerator::Next(QmslVoiceInfo* out)
{
    return m_running ? m_pool->NextVoiceInfo(out) : 0;
}

}  // namespace qmsl
