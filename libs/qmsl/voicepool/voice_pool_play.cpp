// The playing half of the voice pool core: the limits that decide whether a
// cue sounds, variations, element supply, applying slot changes and the
// per-frame update.
#include <algorithm>

#include "host/audio/engine.h"
#include "qmsl/engine/engine.h"
#include "qmsl/voicepool/voice_pool_core.h"
#include "qmsl/voicepool/voice_slot.h"

namespace qmsl {
namespace {

// Answer of ProcessSlot for a play held back by a pause.
constexpr uint32_t kPlayHeld = 256;

bool SameCue(const CQmslSoundInstance* i, const QmslVoiceParams& p)
{
    return i->rowId == p.row && i->bankIndex == p.bank && i->cueIndex == p.cue;
}

Math::Vector4 ToVector(const float (&v)[4])
{
    return Math::Vector4{v[0], v[1], v[2], v[3]};
}

}  // namespace

void CQmslVoicePoolCore::FreeInstance(CQmslSoundInstance* instance)
{
    instance->StopAllElements();
    while (CQmslSoundElement* element = instance->elements.PopFront())
        m_freeElements.PushBack(element);
    m_active.Remove(instance);
    m_freeInstances.PushBack(instance);
}

int32_t CQmslVoicePoolCore::ChooseElements(const uint8_t* cue, QmslBankSlot* bank,
                                           const QmslVoiceParams& params, uint32_t* mask,
                                           uint32_t* needed)
{
    const uint32_t elements = std::min<uint32_t>(cue[3], kMaxCueElements);
    const uint16_t flags = ReadU16(cue);
    const uint32_t v = cue[7] != 0 ? cue[7] : elements;
    if (!(flags & kCueVariations) || v <= 1) {
        *mask = elements == 32 ? 0xFFFFFFFFu : (1u << elements) - 1;
        *needed = elements;
        return kQmslOk;
    }
    const bool history = params.cue < kNamedCues;
    const uint8_t previous = history ? bank->lastVariation[params.cue] : kNoVariation;
    uint32_t w = 0;
    if (params.playFlags & kPlayVariation) {
        w = params.variation % v;
    } else {
        switch ((flags >> 12) & 3) {
        case 0:
            w = static_cast<uint32_t>(RandomInt(&m_random, 0, static_cast<int32_t>(v) - 1));
            break;
        case 1:
            if (!history || previous != kNoVariation) {
                const uint32_t last = history ? previous : 0;
                const uint32_t r =
                    v == 2 ? 0 : static_cast<uint32_t>(RandomInt(&m_random, 0, int32_t(v) - 2));
                w = (last + 1 + r) % v;
            } else {
                w = static_cast<uint32_t>(RandomInt(&m_random, 0, static_cast<int32_t>(v) - 1));
            }
            break;
        case 2:
            if (!history)
                w = 1 % v;
            else
                w = previous == kNoVariation ? 0 : (previous + 1u) % v;
            break;
        default:
            w = 0;
            break;
        }
    }
    if (history)
        bank->lastVariation[params.cue] = static_cast<uint8_t>(w);
    *mask = 0;
    *needed = 0;
    if (cue[7] != 0) {
        for (uint32_t i = 0; i < elements; ++i) {
            if ((CueElement(cue, i)[29] & 0x1F) == w) {
                *mask |= 1u << i;
                ++*needed;
            }
        }
        return *needed == 0 ? kQmslNoVoice : kQmslOk;
    }
    if (w >= elements)
        return kQmslNoVoice;
    *mask = 1u << w;
    *needed = 1;
    return kQmslOk;
}

int32_t CQmslVoicePoolCore::PlayCue(QmslVoiceParams& params, bool positional)
{
    QmslBankSlot* bank = Slot(params.row, params.bank);
    if (bank == nullptr || bank->bank.header == nullptr)
        return kQmslBadArgument;
    const auto* header = static_cast<const uint8_t*>(bank->bank.header);
    const uint8_t* cue = BankCue(header, params.cue);
    if (cue == nullptr)
        return kQmslBadArgument;
    const bool yield = (ReadU16(cue) & kCueYield) != 0;
    QmslPoolRow& row = m_rows[params.row];

    // Instance limit: the newest instances of the cue keep playing.
    if (cue[4] != 0) {
        uint32_t count = 0;
        for (CQmslSoundInstance* i = m_active.tail; i != nullptr; i = i->listPrev) {
            if (!SameCue(i, params) || ++count < cue[4])
                continue;
            if (yield)
                return kQmslOk;
            for (CQmslSoundInstance* j = i; j != nullptr; j = j->listPrev)
                if (SameCue(j, params))
                    j->flags |= kInstanceStop;
            break;
        }
    }
    // Group limit: the same over the bank slot's instances of the group.
    if (cue[5] != 0 && cue[6] != 0) {
        uint32_t count = 0;
        for (CQmslSoundInstance* i = m_active.tail; i != nullptr; i = i->listPrev) {
            if (i->rowId != params.row || i->bankIndex != params.bank || i->groupId != cue[5] ||
                ++count < cue[6])
                continue;
            if (yield)
                return kQmslOk;
            for (CQmslSoundInstance* j = i; j != nullptr; j = j->listPrev)
                if (j->rowId == params.row && j->bankIndex == params.bank &&
                    j->groupId == cue[5])
                    j->flags |= kInstanceStop;
            break;
        }
    }
    const uint16_t priority = static_cast<uint16_t>(cue[2] + header[5] + row.priorityBias);
    const uint32_t yieldBonus = yield ? 1 : 0;

    // Row voice limit: steal the oldest of the lowest priority.
    while (row.voiceLimit != 0 && row.activeCount >= row.voiceLimit) {
        CQmslSoundInstance* victim = nullptr;
        for (CQmslSoundInstance* i = m_active.head; i != nullptr; i = i->listNext)
            if (i->rowId == params.row && (victim == nullptr || i->priority < victim->priority))
                victim = i;
        if (victim == nullptr)
            break;
        if (row.activeCount == row.voiceLimit && victim->priority + yieldBonus > priority)
            return kQmslOk;
        FreeInstance(victim);
        --row.activeCount;
    }

    if (cue[3] == 0)
        return kQmslBadArgument;
    uint32_t mask = 0;
    uint32_t needed = 0;
    const int32_t chosen = ChooseElements(cue, bank, params, &mask, &needed);
    if (chosen != kQmslOk)
        return chosen;

    // Element supply: take over ended instances first, then sounding ones of
    // no higher priority, oldest first.
    for (CQmslSoundInstance* i = m_active.head; i != nullptr && m_freeElements.count < needed;) {
        CQmslSoundInstance* next = i->listNext;
        if (!i->Sounding() || i->priority + yieldBonus <= priority) {
            QmslPoolRow& owner = m_rows[i->rowId];
            if (owner.activeCount > 0)
                --owner.activeCount;
            FreeInstance(i);
        }
        i = next;
    }
    if (m_freeElements.count < needed || m_freeInstances.count == 0)
        return kQmslNoVoice;

    CQmslSoundInstance* instance = m_freeInstances.PopFront();
    for (uint32_t n = 0; n < needed; ++n)
        instance->elements.PushBack(m_freeElements.PopFront());
    m_active.PushBack(instance);
    const uint8_t selector = params.selector != 0 ? params.selector : bank->selector;
    QmslInstanceBank source;
    source.header = header;
    source.data = static_cast<const uint8_t*>(bank->bank.data);
    source.rowGain = row.poolGain * row.volume;
    source.rowPriority = row.priorityBias;
    InitEmitterRecord(&instance->emitter);
    const host::audio::Result started =
        instance->StartInstance(&m_random, mask, source, params, params.row, positional, selector);
    if (host::audio::Failed(started)) {
        FreeInstance(instance);
        return kQmslNoVoice;
    }
    if (row.activeCount < 255)
        ++row.activeCount;
    if (positional) {
        instance->emitter.position = ToVector(params.position);
        instance->emitter.velocity = ToVector(params.velocity);
        if (params.playFlags & kPlayDistances) {
            instance->emitter.minDistance = params.minDistance;
            instance->emitter.maxDistance = params.maxDistance;
        }
        instance->emitterDirty = true;
    }
    instance->flags |= kInstanceStart;
    return kQmslOk;
}

void CQmslVoicePoolCore::ApplyChanges(const QmslVoiceParams& params, uint16_t changes)
{
    const uint32_t key = params.Key();
    for (CQmslSoundInstance* i = m_active.head; i != nullptr; i = i->listNext) {
        if (i->key != key || i->slotIndex != params.statusIndex)
            continue;
        const auto store = [&](auto& field, auto value, uint16_t dirty) {
            if (field != value) {
                field = value;
                i->flags |= dirty;
            }
        };
        if (changes & kChangeVolume)
            store(i->volume, params.volume, kInstanceVolume);
        if (changes & kChangePitch)
            store(i->pitch, params.pitch, kInstancePitch);
        if (changes & kChangePan)
            store(i->pan, params.position[0], kInstancePan);
        if (changes & kChangeCutoff)
            store(i->cutoff, params.cutoff, kInstanceFilter);
        if (changes & kChangeGain)
            store(i->sendLevel, params.gain, kInstanceSend);
        if (changes & kChangePosition)
            i->emitter.position = ToVector(params.position);
        if (changes & kChangeVelocity)
            i->emitter.velocity = ToVector(params.velocity);
        if ((changes & kChangeDistances) == kChangeDistances) {
            i->emitter.minDistance = params.minDistance;
            i->emitter.maxDistance = params.maxDistance;
        }
        if (changes & (kChangePosition | kChangeVelocity | kChangeDistances))
            i->emitterDirty = true;
        if (changes & kChangePause)
            i->flags = static_cast<uint16_t>((i->flags & ~kInstanceResume) | kInstancePause);
        if (changes & kChangeResume)
            i->flags = static_cast<uint16_t>((i->flags & ~kInstancePause) | kInstanceResume);
    }
}

void CQmslVoicePoolCore::StopCue(const QmslVoiceParams& params, uint32_t mode, uint32_t fade)
{
    const uint32_t key = params.Key();
    for (CQmslSoundInstance* i = m_active.head; i != nullptr; i = i->listNext) {
        if (i->key != key || i->slotIndex != params.statusIndex)
            continue;
        i->flags |= kInstanceStop;
        if (mode & kStopImmediate)
            i->fadeOut = 0;
        else if (mode & kStopFade)
            i->fadeOut = fade;
    }
}

uint32_t CQmslVoicePoolCore::ProcessSlot(QmslVoiceSlot* slot)
{
    const uint16_t changes = slot->changes;
    if (changes & kChangePlay) {
        if (changes & kChangePause)
            return kPlayHeld;
        if (PlayCue(slot->params, (slot->state & kSlot3D) != 0) == kQmslOk)
            slot->state |= kSlotActive;
    } else {
        ApplyChanges(slot->params, changes & 0x7FF);
        if (changes & kChangeStop)
            StopCue(slot->params, slot->stopMode, slot->stopFade);
    }
    slot->changes = 0;
    return 0;
}

void CQmslVoicePoolCore::Sweep(uint32_t now, uint32_t operationSet)
{
    for (uint32_t r = 0; r < m_rowCount; ++r)
        m_rows[r].activeCount = 0;
    for (CQmslSoundInstance* i = m_active.head; i != nullptr;) {
        CQmslSoundInstance* next = i->listNext;
        i->UpdateInstance(m_engine, now, &m_engine->Positioner(), m_engine->ListenerVersion(),
                          operationSet);
        if (!i->Sounding()) {
            FreeInstance(i);
        } else if (m_rows[i->rowId].activeCount < 255) {
            ++m_rows[i->rowId].activeCount;
        }
        i = next;
    }
}

void CQmslVoicePoolCore::Update()
{
    const uint32_t now = m_engine->EngineTimeMs();
    if (m_gain.Advance(now))
        RefreshRowPoolGains();
    for (uint32_t r = 0; r < m_rowCount; ++r) {
        QmslPoolRow& row = m_rows[r];
        if (!row.dirty)
            continue;
        const float gain = row.poolGain * row.volume;
        for (CQmslSoundInstance* i = m_active.head; i != nullptr; i = i->listNext) {
            if (i->rowId == r && i->groupGain != gain) {
                i->groupGain = gain;
                i->flags |= kInstanceVolume;
            }
        }
        row.dirty = false;
    }
    const uint32_t set = m_engine->TakeOperationSet();
    for (CQmslSoundInstance* i = m_active.head; i != nullptr; i = i->listNext)
        i->UpdateInstance(m_engine, now, &m_engine->Positioner(), m_engine->ListenerVersion(), set);
    Sweep(now, set);
    if (host::audio::Engine* audio = m_engine->AudioEngine())
        audio->CommitChanges(set);
}

}  // namespace qmsl
