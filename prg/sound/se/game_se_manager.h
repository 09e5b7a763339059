// Sound::GameSeManager: the game's front door to sound effects. Game code
// asks for an SE by id with play parameters and two caller keys; the
// manager keeps 48 slots that remember what it started, which keys own it,
// which character it follows and four value ramps, keeps four delayed
// positional SEs, and starts a character's ambient loop when the game
// announces a new character (OnCharacterCreated). Sounds are started,
// stopped and changed through the sound system's effect layer
// (Sound::SeManager); without it every play is null.
//
// SE ids are bank * 128 + cue; valid ids are 0..184447, compared unsigned.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "sound/se/se_slot.h"

namespace Sound {

class GameSoundManager;
struct CharacterSoundFacts;

constexpr int32_t kSeSlotCount = 48;
// Characters with an ambient loop: this kind flag on a character that is
// no photo event's subject, or the camera type.
constexpr uint32_t kAmbientKind = 0x10;
bool HasAmbientKind(const CharacterSoundFacts& facts);
constexpr int32_t kCameraType = 73;
constexpr int32_t kDelayedSeCount = 4;

// Caller keys the manager uses itself.
constexpr int32_t kKeyAmbient = 0x800006;
constexpr int32_t kKeyCharacterVoice = 0x80000a;
// Fade of the stops the manager makes on its own, ms.
constexpr uint32_t kSeSlotStopFadeMs = 500;

int32_t SeIdBank(int32_t id);
int32_t SeIdIndex(int32_t id);

class GameSeManager final {
public:
    explicit GameSeManager(GameSoundManager* owner);
    ~GameSeManager() = default;
    GameSeManager(const GameSeManager&) = delete;
    GameSeManager& operator=(const GameSeManager&) = delete;

    SeSlot* PlaySe(int32_t id, const SePlayParam& param, int32_t key1, int32_t key2);
    // PlaySe with the default parameters.
    SeSlot* PlaySeWithDefaults(int32_t id, int32_t key1, int32_t key2) { return PlayDefault(id, key1, key2); }
    SeSlot* PlaySeAt(int32_t id, const SeOwnerList* owners, const SePlayParam& param, int32_t key1, int32_t key2);
    SeSlot* PlaySe3D(int32_t id, const SePlayParam3D& param, int32_t key1, int32_t key2);
    SeSlot* PlaySe3DAt(int32_t id, const SeOwnerList* owners, const SePlayParam3D& param, int32_t key1,
                       int32_t key2);
    SeSlot* PlayCharacterSe(const CharacterSeRequest& request, SoundCharacter* character, bool wet,
                            int32_t key1, int32_t key2);
    bool PlayCharacterSeById(int32_t id, SoundCharacter* character, int32_t key1, int32_t key2);
    bool PlayCharacterSeOnBone(int32_t id, int32_t bone, SoundCharacter* character, int32_t key1,
                               int32_t key2);
    bool PlayCharacterSeAtPoint(int32_t id, const Math::Vector4& position, SoundCharacter* character,
                                int32_t key1, int32_t key2);
    void PlayCharacterVoiceSe(SoundCharacter* character, uint8_t index, bool nonPositional);
    void StopCharacterVoiceSe(SoundCharacter* character);
    // The grasp voice of a held character: voice 163849 + n keyed by
    // (kKeyCharacterVoice, the character's type), started only while no
    // sound of those keys plays; the stop fades over 500 ms.
    void PlayGraspVoice(SoundCharacter* character, uint8_t n, bool nonPositional)
    {
        PlayCharacterVoiceSe(character, n, nonPositional);
    }
    void StopGraspVoice(SoundCharacter* character) { StopCharacterVoiceSe(character); }

    void StopSlot(SeSlot* slot, uint32_t fadeMs);
    void StopSeByKey(int32_t key1, uint32_t fadeMs);
    void StopSeByKeyPair(int32_t key1, int32_t key2, uint32_t fadeMs);
    void StopAllSe(uint32_t fadeMs);

    static void QueueDelayedSe3D(DelayedSe* entries, int32_t id, const SePlayParam3D& param, float delay,
                                 int32_t key1, int32_t key2);
    static void UpdateDelayedSe(DelayedSe* entries, float dt, GameSeManager* manager);

    void SetSuspended(bool on);
    bool IsSuspended() const { return m_suspended != 0; }
    void SetMute(bool on);

    // A character was created: a camera or a character of an ambient kind
    // starts its ambient loop, silent until the update ranks it.
    void OnCharacterCreated(SoundCharacter* character);

    static int32_t RemapSeId(int32_t id, const SoundCharacter* character);
    static int32_t FootstepSe(int32_t id, const SoundCharacter* character, bool wet);
    static bool SlotIsBusy(const SeSlot* slot) { return slot != nullptr && slot->IsBusy(); }

    // The per-step update: frees the slots whose sound has ended; unless
    // suspended, moves followed sounds, ranks the ambient loops, runs the
    // game-state sounds and the ramps.
    void Update(float dt);

    // One-purpose operations of the game state.
    void UpdateGauges(float a, float b);
    void PlayLevelSe(int32_t n);
    void SetDangerEvent(int32_t type, int32_t phase);
    void PlayRapidSe();
    void PlayRapidSeNow();
    // The rapid requests waiting for their turn (at most 3).
    int32_t GetRapidRepeatCount() const { return m_repeatCount; }
    void PlayFinderSe(bool a, bool b);
    void PlayShutterSe(bool a, bool b, bool c);
    void PlayFixedSe(int32_t id);
    // 25601 a tenth of an octave up: the Finder reaching its full lock.
    void PlaySe25601();
    // The touch sound: loop 128 while a touch runs.
    void StartTouchSound();
    void StopTouchSound();
    // Between StartTouchSound and StopTouchSound.
    bool IsTouchSoundOn() const { return m_duckFlags[1] != 0; }
    void StartLoop128() { StartTouchSound(); }
    void StopLoop128() { StopTouchSound(); }
    void SwitchToLoops25645();
    void StopLoops25645();
    // Between SwitchToLoops25645 and StopLoops25645.
    bool AreLoops25645On() const { return m_duckFlags[2] != 0; }
    // The story events' duck (their script mark).
    void SetDuckFlag0(uint8_t value) { m_duckFlags[0] = value; }
    void UpdateLoop25641(float a, float b);
    void PlaySe25642();
    void PlaySe25630();
    // The names the player's code calls these by.
    void PlayFinderHitSe(bool gripBroken, bool chainActive) { PlayFinderSe(gripBroken, chainActive); }
    // From `previous` 0 to `current` above 0 the charge loop starts; from
    // above 0 to 0 it stops.
    void UpdateChargeSound(float current, float previous) { UpdateLoop25641(current, previous); }
    void PlayChargeFullSe() { PlaySe25642(); }
    void PlayFullLockSe() { PlaySe25601(); }
    void PlayRefusalSe() { PlaySe25630(); }
    void EndHeldLoop() { StopLoops25645(); }
    void NotifyPlayerEvent(int32_t /*value*/) {}
    void SetModeFlag(uint8_t value) { m_modeFlag = value; }
    void SetDangerFlag(uint8_t value) { m_dangerFlag = value; }

    float GetLayoutDuckGain() const { return m_layoutDuckGain; }
    float GetLayoutPitchOffset() const { return m_layoutPitchOffset; }
    int32_t GetModeState() const { return m_modeState; }
    int32_t GetDangerState() const { return m_dangerState; }
    const SeRamp& GetGlobalRamp() const { return m_globalRamp; }

    // Door sounds: 42 rows (a door id of 42: none).
    static int32_t DoorFirstSe(int32_t door);
    static float DoorFirstDelay(int32_t door);
    static int32_t DoorSecondSe(int32_t door);
    static float DoorSecondDelay(int32_t door);

    SeSlot* GetSlots() { return m_slots; }
    DelayedSe* GetDelayed() { return m_delayed; }
    int32_t CountBusySlots() const;
    GameSoundManager* GetOwner() const { return m_owner; }

private:
    SeSlot* FreeSlot();
    SeManager* Effects() const;
    SeSlot* FindKeys(int32_t key1, int32_t key2);
    static void FinishStart(SeSlot* slot, const SeManager::PlayResult& played, const SePlayParamBase& param);
    bool PlayCharacterSeMode(int32_t id, int32_t mode, int32_t bone, SoundCharacter* character,
                             int32_t key1, int32_t key2);
    SeSlot* PlayDefault(int32_t id, int32_t key1, int32_t key2);
    void UpdatePositions(float dt);
    void UpdateCharacterPriority(float dt);
    void UpdateFollowed();
    void UpdateThirdLevel();
    void UpdateModeSounds(float dt);
    void ApplyRamps(float dt);

    GameSoundManager* m_owner;
    SeSlot m_slots[kSeSlotCount];
    float m_layoutDuckGain = 1.0f;
    float m_layoutPitchOffset = 0.0f;
    uint32_t m_layoutDirty = 0;
    int32_t m_lastLevel = 0;
    int32_t m_toldFootstep = -1;  // the player's footstep sound last told (-1: silent)
    float m_levelTimers[16] = {};
    uint8_t m_modeFlag = 0;
    int32_t m_modeState = 0;
    float m_modeTimer = 0.0f;
    float m_modePitch = 0.0f;
    uint8_t m_duckFlags[3] = {};
    float m_gaugeA = 0.0f;
    float m_gaugeB = 0.0f;
    float m_gaugeRising = 0.0f;
    int32_t m_repeatCount = 0;
    float m_repeatTimer = 0.0f;
    uint8_t m_dangerFlag = 0;
    uint8_t m_dangerState = 0;
    float m_dangerTimer = 0.0f;
    SeRamp m_globalRamp{1.0f, 1.0f, 0.0f, 500};
    DelayedSe m_delayed[kDelayedSeCount];
    uint8_t m_suspended = 0;
};

}  // namespace Sound
