// Sound::VoiceControl: the voice part of the game sound manager. It starts
// spoken lines on the voice system's three channels, hands out a ticket for
// every start, remembers per channel the ticket, two caller keys and the
// speaking character's key (whose head the voice then follows, whichever
// character has the key now), pauses the voice channels while the game is
// paused and frees an entry once its line is over.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Sound {

class GameSoundManager;
class SoundCharacter;
class VoiceSystem;
struct VoicePlayParam;
struct VoicePlayParam3D;

class VoiceControl {
public:
    struct VoiceChannelEntry {
        int32_t ticket = -1;  // -1: free
        int32_t key1 = 0;
        int32_t key2 = 0;
        int32_t voiceId = -1;  // set by Prepare only
        bool hasCharacter = false;
        uint64_t characterKey = 0;  // CharacterSoundRecord::key
    };

    explicit VoiceControl(GameSoundManager* owner) : m_owner(owner) {}
    void Init() {}
    void Shutdown() {}
    GameSoundManager* GetOwner() const { return m_owner; }

    // The channel already holding the id, else a free one, else -1.
    int32_t ChannelFor(int32_t id) const;
    int32_t Play(int32_t id, const VoicePlayParam& param, int32_t key1, int32_t key2);
    int32_t Play3D(int32_t id, const VoicePlayParam3D& param, int32_t key1, int32_t key2);
    // A line not placed in space, whose entry names the character.
    int32_t PlayForCharacter(int32_t id, const SoundCharacter* character, float volume,
                             int32_t key1, int32_t key2);
    int32_t PlayOnCharacter(int32_t id, const SoundCharacter* character, float volume,
                            int32_t key1, int32_t key2);
    int32_t PlayOnCharacterNear(int32_t id, const SoundCharacter* character, float volume,
                                int32_t key1, int32_t key2);
    int32_t Prepare(int32_t id, int32_t key1, int32_t key2);
    // A line of the character's key plays.
    bool IsCharacterSpeaking(const SoundCharacter* character) const;
    void StopByTicket(int32_t ticket);
    void StopByKey(int32_t key1, float fadeMs);
    void StopByKeyPair(int32_t key1, int32_t key2, float fadeMs);
    void StopAll(float fadeMs);
    int32_t FindChannelByTicket(int32_t ticket) const;
    void Update(float dt);

    void SetForcePause(bool hold) { m_forcePause = hold; }
    bool IsForcePaused() const { return m_forcePause; }
    const VoiceChannelEntry& GetEntry(int32_t c) const { return m_channels[c]; }
    bool IsPausedByControl() const { return m_paused; }

private:
    static VoiceSystem* System();
    int32_t NextTicket();
    void Store(int32_t c, int32_t ticket, int32_t key1, int32_t key2);
    void Free(int32_t c);
    int32_t PlayOnCharacterWith(int32_t id, const SoundCharacter* character, float volume,
                                int32_t key1, int32_t key2, bool near);
    void NameCharacter(int32_t ticket, const SoundCharacter* character);

    GameSoundManager* m_owner;
    VoiceChannelEntry m_channels[3];
    int32_t m_ticketCounter = 0;
    bool m_paused = false;
    bool m_forcePause = false;
};

}  // namespace Sound
