#include "sound/voice/voice_control.h"

#include <algorithm>

#include "sound/game_sound_services.h"
#include "sound/sound_system.h"
#include "sound/voice/voice_system.h"

namespace Sound {
namespace {

// The bone whose translation is the speaking character's voice position.
constexpr int32_t kVoiceHeadBone = 12;
// Pause level from which the voices are held.
constexpr int32_t kVoicePauseLevel = 2;

bool HeadPosition(const SoundCharacter* character, float out[4])
{
    if (character == nullptr)
        return false;
    Math::Matrix44 head;
    if (!QueryCharacterBone(character, kVoiceHeadBone, &head))
        return false;
    const Math::Vector4& t = head.r[3];
    out[0] = t.x;
    out[1] = t.y;
    out[2] = t.z;
    out[3] = t.w;
    return true;
}

}  // namespace

VoiceSystem* VoiceControl::System()
{
    SoundSystem* system = SoundSystem::GetInstance();
    return system != nullptr ? system->GetVoiceSystem() : nullptr;
}

int32_t VoiceControl::NextTicket()
{
    // As the counter has always been kept: one more, in floating point,
    // never below 0.
    const float next = static_cast<float>(m_ticketCounter) + 1.0f;
    m_ticketCounter = next > 0.0f ? static_cast<int32_t>(next) : 0;
    return m_ticketCounter;
}

void VoiceControl::Store(int32_t c, int32_t ticket, int32_t key1, int32_t key2)
{
    m_channels[c].ticket = ticket;
    m_channels[c].key1 = key1;
    m_channels[c].key2 = key2;
}

void VoiceControl::Free(int32_t c)
{
    m_channels[c].ticket = -1;
    m_channels[c].voiceId = -1;
    m_channels[c].hasCharacter = false;
    m_channels[c].characterKey = 0;
}

int32_t VoiceControl::ChannelFor(int32_t id) const
{
    VoiceSystem* voice = System();
    if (voice == nullptr)
        return -1;
    const int32_t found = voice->FindChannel(id);
    if (found >= 0 && found <= 2)
        return found;
    const int32_t free = voice->FindFreeChannel();
    return free >= 0 && free <= 2 ? free : -1;
}

int32_t VoiceControl::Play(int32_t id, const VoicePlayParam& param, int32_t key1, int32_t key2)
{
    VoiceSystem* voice = System();
    if (voice == nullptr || static_cast<uint32_t>(id) > kVoiceMaxId)
        return -1;
    const int32_t c = ChannelFor(id);
    if (c < 0)
        return -1;
    voice->Play(c, id, param);
    const int32_t ticket = NextTicket();
    Store(c, ticket, key1, key2);
    return ticket;
}

int32_t VoiceControl::Play3D(int32_t id, const VoicePlayParam3D& param, int32_t key1, int32_t key2)
{
    VoiceSystem* voice = System();
    if (voice == nullptr)
        return -1;
    const int32_t c = ChannelFor(id);
    if (c < 0)
        return -1;
    voice->Play3D(c, id, param);
    const int32_t ticket = NextTicket();
    Store(c, ticket, key1, key2);
    return ticket;
}

void VoiceControl::NameCharacter(int32_t ticket, const SoundCharacter* character)
{
    const int32_t c = FindChannelByTicket(ticket);
    CharacterSoundRecord record;
    if (ticket >= 0 && c >= 0 && QueryCharacterRecord(character, &record)) {
        m_channels[c].hasCharacter = true;
        m_channels[c].characterKey = record.key;
    }
}

int32_t VoiceControl::PlayForCharacter(int32_t id, const SoundCharacter* character,
                                       float volume, int32_t key1, int32_t key2)
{
    VoicePlayParam param;
    param.Init();
    param.volume = volume;
    const int32_t ticket = Play(id, param, key1, key2);
    NameCharacter(ticket, character);
    return ticket;
}

int32_t VoiceControl::PlayOnCharacterWith(int32_t id, const SoundCharacter* character,
                                          float volume, int32_t key1, int32_t key2, bool near)
{
    VoicePlayParam3D param;
    param.Init();
    param.volume = volume;
    HeadPosition(character, param.position);
    if (near)
        param.farDistance = param.nearDistance;
    const int32_t ticket = Play3D(id, param, key1, key2);
    NameCharacter(ticket, character);
    return ticket;
}

int32_t VoiceControl::PlayOnCharacter(int32_t id, const SoundCharacter* character,
                                      float volume, int32_t key1, int32_t key2)
{
    return PlayOnCharacterWith(id, character, volume, key1, key2, false);
}

int32_t VoiceControl::PlayOnCharacterNear(int32_t id, const SoundCharacter* character,
                                          float volume, int32_t key1, int32_t key2)
{
    return PlayOnCharacterWith(id, character, volume, key1, key2, true);
}

int32_t VoiceControl::Prepare(int32_t id, int32_t key1, int32_t key2)
{
    VoiceSystem* voice = System();
    if (voice == nullptr)
        return -1;
    const int32_t c = ChannelFor(id);
    if (c < 0 || !voice->Prepare(c, id))
        return -1;
    const int32_t ticket = NextTicket();
    Store(c, ticket, key1, key2);
    m_channels[c].voiceId = id;
    return ticket;
}

bool VoiceControl::IsCharacterSpeaking(const SoundCharacter* character) const
{
    CharacterSoundRecord record;
    if (System() == nullptr || !QueryCharacterRecord(character, &record))
        return false;
    return std::any_of(std::begin(m_channels), std::end(m_channels), [&](const VoiceChannelEntry& e) {
        return e.ticket != -1 && e.hasCharacter && e.characterKey == record.key;
    });
}

int32_t VoiceControl::FindChannelByTicket(int32_t ticket) const
{
    for (int32_t c = 0; c < 3; ++c)
        if (m_channels[c].ticket != -1 && m_channels[c].ticket == ticket)
            return c;
    return -1;
}

void VoiceControl::StopByTicket(int32_t ticket)
{
    const int32_t c = FindChannelByTicket(ticket);
    VoiceSystem* voice = System();
    if (c < 0 || voice == nullptr)
        return;
    voice->Stop(c, 0);
    Free(c);
}

void VoiceControl::StopByKey(int32_t key1, float fadeMs)
{
    VoiceSystem* voice = System();
    if (voice == nullptr)
        return;
    for (int32_t c = 0; c < 3; ++c) {
        if (m_channels[c].ticket != -1 && m_channels[c].key1 == key1) {
            voice->Stop(c, static_cast<uint32_t>(static_cast<int32_t>(fadeMs)));
            Free(c);
        }
    }
}

void VoiceControl::StopByKeyPair(int32_t key1, int32_t key2, float fadeMs)
{
    VoiceSystem* voice = System();
    if (voice == nullptr)
        return;
    for (int32_t c = 0; c < 3; ++c) {
        const VoiceChannelEntry& e = m_channels[c];
        if (e.ticket != -1 && e.key1 == key1 && e.key2 == key2) {
            voice->Stop(c, static_cast<uint32_t>(static_cast<int32_t>(fadeMs)));
            Free(c);
        }
    }
}

void VoiceControl::StopAll(float fadeMs)
{
    VoiceSystem* voice = System();
    for (int32_t c = 0; c < 3; ++c) {
        if (voice != nullptr)
            voice->Stop(c, static_cast<uint32_t>(static_cast<int32_t>(fadeMs)));
        Free(c);
    }
}

void VoiceControl::Update(float /*dt*/)
{
    VoiceSystem* voice = System();
    if (voice == nullptr)
        return;
    if (QueryPauseLevel() >= kVoicePauseLevel || m_forcePause) {
        if (!m_paused) {
            m_paused = true;
            for (int32_t c = 0; c < 3; ++c)
                voice->SetPaused(c, true);
        }
    } else if (m_paused) {
        m_paused = false;
        for (int32_t c = 0; c < 3; ++c)
            voice->SetPaused(c, false);
    }
    for (int32_t c = 0; c < 3; ++c) {
        const VoiceChannelEntry& e = m_channels[c];
        if (e.ticket == -1)
            continue;
        float position[4];
        if (e.hasCharacter &&
            HeadPosition(FindCharacter(e.characterKey), position))
            voice->SetPosition(c, position);
        if (!voice->IsPlaying(c) && !voice->IsPaused(c) && !voice->IsLoading(c))
            Free(c);
    }
    voice->RefreshPositions();
}

}  // namespace Sound
