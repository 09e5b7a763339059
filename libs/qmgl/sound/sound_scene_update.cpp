// The sound scene's step: faders, source voices, zones with reverb and
// ambient loops, stream area distances and the channels' choice of area.
#include <cmath>
#include <cstring>

#include "qmgl/sound/sound_layout_data.h"
#include "qmgl/sound/sound_scene.h"
#include "qmgl/sound/sound_scene_steps.h"
#include "qmgl/sound/sound_shape_math.h"
#include "qmgl/sound/sound_stream_resource.h"
#include "qmsl/stream/stream_command.h"
#include "qmsl/voicepool/voice_pool.h"

namespace qmgl {

namespace {

// Play3D flags: the record's own distance range, and distance mode.
constexpr uint32_t kPlayOwnRange = 1;
constexpr uint32_t kPlayDistanceMode = 2;
// Distances of a voice without its own range.
constexpr float kDefaultMinDistance = 1.0f;
constexpr float kDefaultMaxDistance = 1.0e9f;

// The single-listener hold: bit 3 with the timer of listener 0, then bits
// 4-6 cleared.
void HoldListener0(uint32_t& flags, uint32_t& timer, uint32_t dt)
{
    scenestep::HoldFor(flags, timer, dt, scenestep::kHoldArmed);
    flags &= ~scenestep::kHoldOthers;
}

// A point carried by a row-vector frame matrix.
Math::Vector4 CarryToEngineFrame(const Math::Vector4& p, const Math::Matrix44* frame)
{
    if (frame == nullptr)
        return p;
    const Math::Matrix44& m = *frame;
    return {p.x * m.r[0].x + p.y * m.r[1].x + p.z * m.r[2].x + m.r[3].x,
            p.x * m.r[0].y + p.y * m.r[1].y + p.z * m.r[2].y + m.r[3].y,
            p.x * m.r[0].z + p.y * m.r[1].z + p.z * m.r[2].z + m.r[3].z, 1.0f};
}

// Stream container words read here: the entry count at byte 20 and the
// entry offsets from byte 24 on.
constexpr uint32_t kContainerEntryCountByte = 20;
constexpr uint32_t kContainerEntryTableByte = 24;
// Play flags of an area stream.
constexpr uint32_t kAreaStreamPlayFlags = 8;

uint32_t ContainerWord(const CSoundStreamResource* set, uint32_t byte)
{
    const uint8_t* p = set->Header() + byte;
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Entries of a set's container whose offset word was kept with its header.
int32_t ContainerEntries(const CSoundStreamResource* set)
{
    if (set->Header() == nullptr || set->KeptBytes() < kContainerEntryTableByte)
        return 0;
    const uint64_t count = ContainerWord(set, kContainerEntryCountByte);
    const uint64_t kept = (set->KeptBytes() - kContainerEntryTableByte) / 4;
    return int32_t(count < kept ? count : kept);
}

const S_SOUND_CHANNEL_ENTRY* ChannelEntryOf(const S_SOUND_AREA_STATE* area, int32_t channel)
{
    if (area == nullptr)
        return nullptr;
    for (int32_t e = 0; e < area->record->channelCount; ++e) {
        const S_SOUND_CHANNEL_ENTRY* entry = CSoundLayoutData::GetChannelEntry(area->record, e);
        if (entry->channel == channel && (entry->flags & kChannelGainOnly) == 0)
            return entry;
    }
    return nullptr;
}

// An entry's gain, or with its fade flag the share of the area's fade
// distance the listener is inside of.
float AreaEntryGain(const S_SOUND_AREA_STATE* area, const S_SOUND_CHANNEL_ENTRY* entry)
{
    if (entry == nullptr)
        return 0.0f;
    const float fade = area->record->fadeDistance;
    if ((entry->flags & kChannelUseFadeDistance) != 0 && fade > 0.0f) {
        const float d = area->distances[0];
        return fade > d ? (fade - d) / fade : 0.0f;
    }
    return entry->gain;
}

ISoundSceneStreamPlayer* LibraryPlayer(const S_SOUND_STREAM_PLAYER* player)
{
    return player != nullptr ? player->player : nullptr;
}

}  // namespace

bool CSoundScene::SoundPosition(const S_SOUND_SOURCE_STATE& source, const qmsl::QmslListener& from,
                                Math::Vector4* position, bool* beyond) const
{
    const S_SOUND_SOURCE_RECORD* record = source.record;
    const Math::Vector4 listener = scenestep::ListenerPoint(from);
    const bool cutoff = (record->flags & kSourceCutoff) != 0;
    float distance = -1.0f;
    if ((record->flags & kSourceDistanceMode) != 0) {
        distance = soundshape::DistanceAndNearest(listener, source.shape, position);
        if (distance < 0.0f)
            return false;
    } else {
        bool found = false;
        switch (source.shape.kind) {
        case SoundShape::Point:
            found = soundshape::DistanceAndNearest(listener, source.shape, position) >= 0.0f;
            break;
        case SoundShape::LineSet:
        case SoundShape::Slab:
            found = soundshape::VirtualPosition(listener, from.top, source.shape, position);
            break;
        case SoundShape::Box:
        case SoundShape::Prism:
            found = soundshape::NearestPoint(listener, source.shape, position);
            break;
        case SoundShape::None:
            break;
        }
        if (!found)
            return false;
        distance = std::sqrt(soundshape::detail::DistanceSquared(listener, *position));
    }
    *beyond = cutoff && distance > record->cutoffDistance;
    return true;
}

bool CSoundScene::GetSourceSoundPosition(int32_t index, Math::Vector4* point) const
{
    if (index < 0 || index >= m_sourceCount || point == nullptr)
        return false;
    const S_SOUND_SOURCE_STATE& s = m_sources[index];
    if ((s.flags & kStateInvalid) != 0 || s.record == nullptr || (s.record->flags & kSourceNonPositional) != 0)
        return false;
    bool beyond = false;
    return SoundPosition(s, m_listener, point, &beyond);
}

bool CSoundScene::StartVoice(S_SOUND_SOURCE_STATE* source, uint32_t* handle, float gain, float pitch,
                             const qmsl::QmslListener& listener, const Math::Matrix44* frame)
{
    const S_SOUND_SOURCE_RECORD* record = source->record;
    if (record == nullptr || record->bankSlot < 0 || record->bankSlot >= m_bankSlotCount || record->sound < 0)
        return false;
    const uint8_t* bank = m_bankSlots + 2 * record->bankSlot;
    if (bank[0] == kUnsetBankByte || bank[1] == kUnsetBankByte)
        return false;
    if ((record->flags & kSourceNonPositional) != 0) {
        qmsl::QmslVoicePlayParams params;
        params.row = bank[0];
        params.bank = bank[1];
        params.cue = uint8_t(record->sound);
        params.note = scenestep::kPlayNote;
        params.volume = gain * record->volume;
        params.pitch = pitch;
        return m_output->Play(0, params, handle) == 0;
    }
    Math::Vector4 position{};
    bool beyond = false;
    if (!SoundPosition(*source, listener, &position, &beyond) || beyond)
        return false;
    position = CarryToEngineFrame(position, frame);
    const bool ownRange = (record->flags & kSourceOwnDistanceRange) != 0;
    qmsl::QmslVoicePlayParams3D params;
    params.row = bank[0];
    params.bank = bank[1];
    params.cue = uint8_t(record->sound);
    params.note = scenestep::kPlayNote;
    params.volume = gain * record->volume;
    params.pitch = pitch;
    params.position[0] = position.x;
    params.position[1] = position.y;
    params.position[2] = position.z;
    params.position[3] = 1.0f;
    params.minDistance = ownRange ? record->minDistance : kDefaultMinDistance;
    params.maxDistance = ownRange ? record->maxDistance : kDefaultMaxDistance;
    uint32_t flags = ownRange ? kPlayOwnRange : 0;
    if ((record->flags & kSourceDistanceMode) != 0)
        flags |= kPlayDistanceMode;
    return m_output->Play3D(flags, params, handle) == 0;
}

bool CSoundScene::UpdateVoice(S_SOUND_SOURCE_STATE* source, uint32_t handle, float gain, float pitch, bool* beyond,
                              const qmsl::QmslListener& listener, const Math::Matrix44* frame)
{
    const S_SOUND_SOURCE_RECORD* record = source->record;
    if (record == nullptr || (source->flags & kStateInvalid) != 0)
        return false;
    const float volume = gain * record->volume;
    if ((record->flags & kSourceNonPositional) != 0) {
        m_output->SetVoiceVolume(handle, volume);
        *beyond = false;
        m_output->SetVoicePitch(handle, pitch);
        return true;
    }
    Math::Vector4 position{};
    if (!SoundPosition(*source, listener, &position, beyond))
        return false;
    position = CarryToEngineFrame(position, frame);
    m_output->SetVoicePitch(handle, pitch);
    const float at[4] = {position.x, position.y, position.z, 1.0f};
    if (m_output->SetVoicePosition(handle, at) != 0)
        return false;
    return m_output->SetVoiceVolume(handle, volume) == 0;
}

bool CSoundScene::StartSourceVoice(int32_t index, float gain, uint32_t* handle)
{
    if (index < 0 || index >= m_sourceCount || handle == nullptr)
        return false;
    const S_SOUND_SOURCE_STATE& s = m_sources[index];
    return StartVoice(&m_sources[index], handle, gain, s.record != nullptr ? s.record->pitch : 0.0f, m_listener,
                      nullptr);
}

bool CSoundScene::UpdateSourceVoice(int32_t index, uint32_t handle, float gain)
{
    if (index < 0 || index >= m_sourceCount)
        return false;
    bool beyond = false;
    return UpdateVoice(&m_sources[index], handle, gain, m_pitch.current * m_master.current, &beyond, m_listener,
                       nullptr);
}

void CSoundScene::CheckVoices(S_SOUND_SOURCE_STATE& s)
{
    bool playing = false;
    for (uint32_t& voice : s.voices) {
        if (voice == 0)
            continue;
        uint32_t state = 0;
        if (m_output->GetVoiceState(voice, &state) != 0)
            state = 0;  // a failed query counts as ended
        if (state == 0) {
            m_output->ReleaseVoice(voice);
            voice = 0;
            s.flags |= kSourceVoiceEnded;
        } else {
            playing = true;
        }
    }
    if (!playing)
        s.flags |= kSourceNoVoice;
}

bool CSoundScene::StepEnableFade(S_SOUND_SOURCE_STATE& s, uint32_t dt)
{
    if (s.enable.remainingMs == 0)
        return true;
    scenestep::Advance(s.enable, dt);
    if (s.enable.remainingMs == 0 && s.enable.current == 0.0f) {
        for (uint32_t& voice : s.voices)
            StopVoice(&voice, scenestep::kStopMode1);
        s.flags &= ~kStateEnabled;
        s.flags |= kSourceVoiceEnded | kSourceNoVoice;
        return false;
    }
    return true;
}

void CSoundScene::UpdateSources(uint32_t dt, float gain, float pitch)
{
    const Math::Vector4 listener = scenestep::ListenerPoint(m_listener);
    for (int32_t i = 0; i < m_sourceCount; ++i) {
        S_SOUND_SOURCE_STATE& s = m_sources[i];
        if ((s.flags & kStateInvalid) != 0)
            continue;
        CheckVoices(s);
        if ((s.flags & kStateEnabled) == 0 || !StepEnableFade(s, dt))
            continue;
        scenestep::Advance(s.volume, dt);
        const float x = s.volume.current * s.enable.current * gain;
        const S_SOUND_SOURCE_RECORD* record = s.record;
        const bool positional = (record->flags & kSourceNonPositional) == 0;
        uint32_t& h = s.voices[0];
        if (h != 0 && positional) {
            bool beyond = false;
            const bool ok = UpdateVoice(&s, h, x, pitch, &beyond, m_listener, nullptr);
            if (ok && !beyond) {
                s.holdMs[0] = 0;
                s.flags &= ~scenestep::kHoldAll;
            } else if (ok) {
                HoldListener0(s.flags, s.holdMs[0], dt);
                if (s.holdMs[0] >= scenestep::HoldTime(record->holdMs))
                    StopVoice(&h, scenestep::kStopMode0);
            } else {
                StopVoice(&h, scenestep::kStopMode0);
            }
        } else if (h != 0) {
            const bool inside = scenestep::HasInsideTest(s.shape) && soundshape::IsInside(listener, s.shape);
            if (!inside) {
                HoldListener0(s.flags, s.holdMs[0], dt);
                if (s.holdMs[0] >= scenestep::HoldTime(record->holdMs))
                    StopVoice(&h, scenestep::kStopMode0);
            } else {
                s.holdMs[0] = 0;
                s.flags &= ~scenestep::kHoldAll;
            }
            bool beyond = false;
            if (h != 0)
                UpdateVoice(&s, h, x, pitch, &beyond, m_listener, nullptr);
        } else {
            bool start = true;
            if (!positional) {
                if (s.shape.kind == SoundShape::Point || s.shape.kind == SoundShape::LineSet)
                    start = false;
                else if (scenestep::HasInsideTest(s.shape))
                    start = soundshape::IsInside(listener, s.shape);
            }
            if (start && StartVoice(&s, &h, x, record->pitch, m_listener, nullptr)) {
                s.holdMs[0] = 0;
                s.flags &= ~scenestep::kHoldAll;
            }
        }
    }
}

void CSoundScene::UpdateZones(uint32_t dt, int32_t* reverbZone, int32_t ambientZones[kSoundAmbientCategories])
{
    const Math::Vector4 listener = scenestep::ListenerPoint(m_listener);
    for (int32_t i = 0; i < m_zoneCount; ++i) {
        S_SOUND_ZONE_STATE& z = m_zones[i];
        if ((z.flags & kStateInvalid) != 0 || (z.flags & kStateEnabled) == 0)
            continue;
        const S_SOUND_ZONE_RECORD* record = z.record;
        bool outside = true;
        if ((record->flags & (kZoneActiveInside | kZoneActiveOutside)) != 0)
            outside = !(scenestep::HasInsideTest(z.shape) && soundshape::IsInside(listener, z.shape));
        const uint32_t hold = scenestep::HoldTime(record->holdMs);
        if ((record->flags & kZoneActiveInside) != 0) {
            if (!outside) {
                z.holdMs[0] = 0;
                z.flags &= ~scenestep::kHoldAll;
                z.flags |= scenestep::kActive0;
            } else {
                HoldListener0(z.flags, z.holdMs[0], dt);
                if (z.holdMs[0] >= hold)
                    z.flags &= ~scenestep::kActive0;
            }
        } else if ((record->flags & kZoneActiveOutside) != 0) {
            if (outside) {
                z.holdMs[0] = 0;
                z.flags &= ~(scenestep::kHoldAll | scenestep::kActive0);
                z.flags |= scenestep::kHoldArmed | scenestep::kActive0;
            } else {
                if ((z.flags & scenestep::kHoldArmed) != 0) {
                    z.holdMs[0] = 0;
                    z.flags &= ~scenestep::kHoldArmed;
                } else {
                    z.holdMs[0] += dt;
                }
                z.flags &= ~scenestep::kHoldOthers;
                if (z.holdMs[0] >= hold)
                    z.flags &= ~scenestep::kActive0;
            }
        }
        z.flags |= scenestep::kZoneOutsideAll;
        if (!outside)
            z.flags &= ~scenestep::kZoneOutside0;
        if ((z.flags & scenestep::kActive0) != 0) {
            // Lower priority values win; the first zone wins a tie.
            if (record->reverbPreset >= 0 &&
                (*reverbZone < 0 || record->priority < m_zones[*reverbZone].record->priority))
                *reverbZone = i;
            const int32_t category = record->ambientCategory;
            if (category >= 0 && category < kSoundAmbientCategories &&
                (ambientZones[category] < 0 || record->priority < m_zones[ambientZones[category]].record->priority))
                ambientZones[category] = i;
        } else {
            StopVoice(&z.voice, scenestep::kStopMode0);
        }
    }
}

void CSoundScene::PushReverb(const float* settings, float level)
{
    qmsl::QmslReverbSettings record;
    std::memcpy(&record, settings, sizeof(record));
    m_output->SetReverb(record, level);
}

bool CSoundScene::SetReverbTarget(int32_t zone)
{
    if (zone == m_reverbZone)
        return true;
    if (zone >= m_zoneCount)
        return false;
    int32_t preset = m_defaultPreset;
    float level = m_defaultLevel;
    int32_t time = m_defaultTimeMs;
    if (zone >= 0) {
        const S_SOUND_ZONE_RECORD* record = m_zones[zone].record;
        preset = record->reverbPreset;
        level = record->reverbLevel;
        time = record->reverbTimeMs;
    }
    const S_SOUND_REVERB_PRESET* values = m_layout->GetReverbPreset(preset);
    if (values == nullptr)
        return false;
    std::memcpy(m_reverbTarget, values->values, sizeof(m_reverbTarget));
    m_reverbElapsedMs = 0;
    m_reverbTargetLevel = level;
    if (time < 1) {
        std::memcpy(m_reverbCurrent, m_reverbTarget, sizeof(m_reverbCurrent));
        m_reverbLevel = m_reverbTargetLevel;
        m_reverbLengthMs = 0;
        PushReverb(m_reverbCurrent, m_reverbLevel);
    } else {
        m_reverbLengthMs = uint32_t(time);
    }
    m_reverbZone = zone;
    return true;
}

void CSoundScene::StepReverb(uint32_t elapsedMs)
{
    if (m_reverbLengthMs == 0)
        return;
    m_reverbElapsedMs += elapsedMs;
    if (m_reverbElapsedMs < m_reverbLengthMs) {
        const float f = float(m_reverbElapsedMs) / float(m_reverbLengthMs);
        float settings[kSoundReverbSettingCount];
        for (int32_t k = 0; k < kSoundReverbSettingCount; ++k)
            settings[k] = m_reverbCurrent[k] + (m_reverbTarget[k] - m_reverbCurrent[k]) * f;
        PushReverb(settings, m_reverbLevel + (m_reverbTargetLevel - m_reverbLevel) * f);
        return;
    }
    std::memcpy(m_reverbCurrent, m_reverbTarget, sizeof(m_reverbCurrent));
    m_reverbLevel = m_reverbTargetLevel;
    m_reverbLengthMs = m_reverbElapsedMs = 0;
    PushReverb(m_reverbCurrent, m_reverbLevel);
}

bool CSoundScene::PlayLoop(int32_t bankSlot, int32_t sound, float gain, float pitch, uint32_t* handle)
{
    if (bankSlot < 0 || bankSlot >= m_bankSlotCount || sound < 0)
        return false;
    const uint8_t* bank = m_bankSlots + 2 * bankSlot;
    if (bank[0] == kUnsetBankByte || bank[1] == kUnsetBankByte)
        return false;
    qmsl::QmslVoicePlayParams params;
    params.row = bank[0];
    params.bank = bank[1];
    params.cue = uint8_t(sound);
    params.note = scenestep::kPlayNote;
    params.volume = gain;
    params.pitch = pitch;
    return m_output->Play(0, params, handle) == 0;
}

void CSoundScene::UpdateAmbient(int32_t slot, int32_t zone)
{
    if (slot < 0 || slot >= kSoundAmbientCategories)
        return;
    if (zone >= m_zoneCount)
        zone = -1;
    const float gain = m_master.current * m_sourceGain.current;
    const float pitch = m_pitch.current * m_master.current;
    S_SOUND_AMBIENT_SLOT& a = m_ambient[slot];
    auto refresh = [&] {
        m_output->SetVoiceVolume(a.voice, gain);
        m_output->SetVoicePitch(a.voice, pitch);
    };
    if (zone == a.zone && a.voice != 0) {
        refresh();
        return;
    }
    const int32_t bankSlot = zone < 0 ? a.defaultBankSlot : m_zones[zone].record->ambientBankSlot;
    const int32_t sound = zone < 0 ? a.defaultSound : m_zones[zone].record->ambientSound;
    if (bankSlot == a.bankSlot && sound == a.sound) {
        if (a.voice != 0) {
            refresh();
            a.zone = zone;
            return;
        }
        if (bankSlot < 0 || sound < 0) {
            a.zone = zone;
            return;
        }
    } else {
        a.bankSlot = bankSlot;
        a.sound = sound;
        StopVoice(&a.voice, scenestep::kStopMode0);
    }
    PlayLoop(bankSlot, sound, gain, pitch, &a.voice);
    a.zone = zone;
}

void CSoundScene::UpdateAreas(uint32_t dt, float streamGain)
{
    const Math::Vector4 listener = scenestep::ListenerPoint(m_listener);
    for (int32_t i = 0; i < m_areaCount; ++i) {
        S_SOUND_AREA_STATE& a = m_areas[i];
        a.flags &= ~scenestep::kActiveAll;
        a.flags |= scenestep::kHoldAll;
        for (float& d : a.distances)
            d = -1.0f;
        if ((a.flags & kStateInvalid) != 0 || (a.flags & kStateEnabled) == 0)
            continue;
        a.distances[0] = soundshape::Distance(listener, a.shape);
        if (soundshape::detail::Within(a.distances[0]))
            a.flags &= ~scenestep::kHoldArmed;
    }
    // The channels' choice: per channel a gain factor and the winning area.
    constexpr int32_t kMaxChoiceChannels = 256;  // channel indices are one byte
    float factor[kMaxChoiceChannels];
    S_SOUND_AREA_STATE* chosen[kMaxChoiceChannels];
    const int32_t channels = m_channelCount < kMaxChoiceChannels ? m_channelCount : kMaxChoiceChannels;
    for (int32_t c = 0; c < channels; ++c) {
        factor[c] = 1.0f;
        chosen[c] = nullptr;
    }
    for (int32_t i = 0; i < m_areaCount; ++i) {
        S_SOUND_AREA_STATE* a = &m_areas[i];
        const float d = a->distances[0];
        if (d < 0.0f)
            continue;
        const S_SOUND_AREA_RECORD* record = a->record;
        for (int32_t e = 0; e < record->channelCount; ++e) {
            const S_SOUND_CHANNEL_ENTRY* entry = CSoundLayoutData::GetChannelEntry(record, e);
            const int32_t c = entry->channel;
            if (c >= channels)
                continue;
            const float fade = (entry->flags & kChannelUseFadeDistance) != 0 ? record->fadeDistance : 0.0f;
            if ((entry->flags & kChannelGainOnly) != 0) {
                if (fade > 0.0f && d <= fade)
                    factor[c] *= d / fade * (1.0f - entry->gain) + entry->gain;
                else if (fade <= 0.0f && soundshape::detail::Within(d))
                    factor[c] *= entry->gain;
                continue;
            }
            const S_SOUND_AREA_STATE* best = chosen[c];
            if (best != nullptr && best != a &&
                (best->record->priority < record->priority ||
                 (best->record->priority == record->priority && d >= best->distances[0])))
                continue;
            S_SOUND_STREAM_CHANNEL& channel = m_channels[c];
            if (d <= fade) {
                chosen[c] = a;
                if (channel.area == a)
                    channel.outsideMs = 0;
            } else if (channel.area == a) {
                channel.outsideMs += dt;
                if (record->holdMs >= channel.outsideMs)
                    chosen[c] = a;
            }
        }
    }
    for (int32_t c = 0; c < channels; ++c) {
        if (chosen[c] != nullptr)
            chosen[c]->flags |= scenestep::kActive0;
        UpdateChannel(c, chosen[c], streamGain * factor[c]);
    }
}

void CSoundScene::FadeOut(S_SOUND_STREAM_CHANNEL& channel, S_SOUND_STREAM_PLAYER* old, int32_t c,
                          const S_SOUND_CHANNEL_ENTRY* next, float gain)
{
    if (ISoundSceneStreamPlayer* library = LibraryPlayer(old)) {
        library->SetVolume(gain * EntryGain(old, c), 0);
        qmsl::StreamStopParams stop;
        stop.mode = 0;
        const S_SOUND_CHANNEL_ENTRY* own = ChannelEntryOf(old->area, c);
        stop.fadeMs = next != nullptr ? next->fadeInMs : (own != nullptr ? own->fadeOutMs : channel.defaultFadeMs);
        library->Stop(stop);
    }
}

void CSoundScene::UpdateChannel(int32_t c, S_SOUND_AREA_STATE* chosen, float gain)
{
    S_SOUND_STREAM_CHANNEL& channel = m_channels[c];
    if (chosen == channel.area) {
        if (channel.active != nullptr) {
            for (S_SOUND_STREAM_PLAYER* player : {channel.active, channel.fading}) {
                if (ISoundSceneStreamPlayer* library = LibraryPlayer(player))
                    library->SetVolume(gain * EntryGain(player, c), 0);
            }
            return;
        }
        if (channel.area != nullptr || channel.defaultSource < 0 || channel.defaultSource >= m_streamSourceCount)
            return;
    }
    // What the channel should play: the chosen area's entry, or its default.
    const S_SOUND_CHANNEL_ENTRY* entry = ChannelEntryOf(chosen, c);
    int32_t sourceIndex = chosen != nullptr ? (entry != nullptr ? entry->source : -1) : channel.defaultSource;
    const uint32_t fadeInMs = entry != nullptr ? entry->fadeInMs : channel.defaultFadeMs;
    const float entryGain = chosen != nullptr ? AreaEntryGain(chosen, entry) : channel.defaultGain;
    CSoundStreamResource* set = nullptr;
    int32_t streamIndex = -1;
    if (sourceIndex >= 0 && sourceIndex < m_streamSourceCount) {
        set = m_streamSources[sourceIndex].set;
        streamIndex = m_streamSources[sourceIndex].streamIndex;
        if (set == nullptr || streamIndex < 0 || streamIndex >= ContainerEntries(set))
            set = nullptr;
    }
    if (set == nullptr) {
        if (channel.fading != nullptr)
            return;
        S_SOUND_STREAM_PLAYER* old = channel.active;
        channel.fading = old;
        channel.active = nullptr;
        FadeOut(channel, old, c, entry, gain);
        channel.area = chosen;
        channel.outsideMs = 0;
        return;
    }
    S_SOUND_STREAM_PLAYER* active = channel.active;
    if (active != nullptr && active->set == set && active->streamIndex == streamIndex) {
        if (ISoundSceneStreamPlayer* library = LibraryPlayer(active))
            library->SetVolume(gain * entryGain, 0);
        active->area = chosen;
        channel.area = chosen;
        return;
    }
    if (channel.fading != nullptr)
        return;  // the change waits until the old stream has faded out
    S_SOUND_STREAM_PLAYER* fresh = nullptr;
    for (int32_t p = 0; p < m_playerCount && fresh == nullptr; ++p) {
        S_SOUND_STREAM_PLAYER& player = m_players[p];
        if (player.channel != nullptr || LibraryPlayer(&player) == nullptr)
            continue;
        if (player.set != nullptr) {
            LibraryPlayer(&player)->Stop(qmsl::StreamStopParams{});
            continue;
        }
        fresh = &player;
    }
    if (fresh == nullptr)
        return;
    qmsl::StreamPartVolume parts[kSoundChannelParts];
    for (int32_t k = 0; k < kSoundChannelParts; ++k)
        parts[k] = qmsl::StreamPartVolume{uint32_t(k), channel.parts[k]};
    qmsl::StreamPlayParams play;
    play.flags = kAreaStreamPlayFlags;
    play.fadeInMs = fadeInMs;
    play.fadeInCurve = 0;
    play.volume = entryGain * gain;
    play.partCount = kSoundChannelParts;
    play.parts = parts;
    const uint32_t offset = ContainerWord(set, kContainerEntryTableByte + 4 * uint32_t(streamIndex));
    const bool started = LibraryPlayer(fresh)->Play(set, offset, play) == 0;
    if (started) {
        LibraryPlayer(fresh)->SetLoop(true);
        CSafeResource::AddRef(set);
        fresh->set = set;
        fresh->streamIndex = streamIndex;
        fresh->channel = &channel;
        fresh->area = chosen;
    }
    S_SOUND_STREAM_PLAYER* old = channel.active;
    channel.fading = old;
    if (started)
        channel.active = fresh;
    FadeOut(channel, old, c, entry, gain);
    channel.area = chosen;
    channel.outsideMs = 0;
}

void CSoundScene::HousekeepPlayers()
{
    for (int32_t p = 0; p < m_playerCount; ++p) {
        S_SOUND_STREAM_PLAYER& player = m_players[p];
        ISoundSceneStreamPlayer* library = LibraryPlayer(&player);
        if (library == nullptr || (library->GetState() & kSceneStreamPlayerBusy) != 0)
            continue;
        S_SOUND_STREAM_CHANNEL* channel = player.channel;
        if (channel != nullptr && channel->fading != &player)
            continue;  // the active player of its channel
        if (channel != nullptr) {
            channel->fading = nullptr;
            player.channel = nullptr;
        }
        if (player.set != nullptr) {
            CSafeResource::Release(player.set);
            player.set = nullptr;
        }
        player.area = nullptr;
        player.streamIndex = -1;
    }
}

float CSoundScene::EntryGain(const S_SOUND_STREAM_PLAYER* player, int32_t channel) const
{
    if (player->area == nullptr)
        return m_channels[channel].defaultGain;
    return AreaEntryGain(player->area, ChannelEntryOf(player->area, channel));
}

bool CSoundScene::StepFaders(uint32_t elapsedMs)
{
    if (m_master.remainingMs > 0) {
        scenestep::Advance(m_master, elapsedMs);
        if (m_master.remainingMs == 0 && m_master.current == 0.0f) {
            StopNow();
            return false;
        }
    }
    scenestep::Advance(m_sourceGain, elapsedMs);
    scenestep::Advance(m_streamGain, elapsedMs);
    scenestep::Advance(m_streamVolume, elapsedMs);
    scenestep::Advance(m_pitch, elapsedMs);
    return true;
}

void CSoundScene::StepReverbAndAmbient(uint32_t elapsedMs, int32_t reverbZone, const int32_t* ambientZones)
{
    if (reverbZone == m_reverbZone)
        StepReverb(elapsedMs);
    else
        SetReverbTarget(reverbZone);
    for (int32_t j = 0; j < kSoundAmbientCategories; ++j)
        UpdateAmbient(j, ambientZones[j]);
}

bool CSoundScene::Update(uint32_t elapsedMs)
{
    if (m_layout == nullptr)
        return false;
    if ((m_flags & kRunning) == 0)
        return true;
    m_output->GetListener(&m_listener);
    HousekeepPlayers();
    if (!StepFaders(elapsedMs))
        return true;
    const float gain = m_master.current * m_sourceGain.current;
    const float streamGain = m_master.current * m_streamGain.current * m_streamVolume.current;
    const float pitch = m_pitch.current * m_master.current;

    UpdateSources(elapsedMs, gain, pitch);
    int32_t reverbZone = -1;
    int32_t ambientZones[kSoundAmbientCategories] = {-1, -1, -1, -1};
    UpdateZones(elapsedMs, &reverbZone, ambientZones);
    StepReverbAndAmbient(elapsedMs, reverbZone, ambientZones);
    UpdateAreas(elapsedMs, streamGain);
    return true;
}

}  // namespace qmgl
