// Game::Player::FinderIo: what the Finder state asks of the pad and the
// sound effects. The default reads game actions on pad 0 (an action counts
// only while it is enabled) and plays through the game's sound-effect
// manager; tests install their own to script the pad and hear the sounds.
//
// Thread rules: update thread only; SetFinderIo while no Finder updates.
#pragma once
#include <cstdint>

namespace Sound {
struct SePlayParam;
}

namespace Game::Player {

// Sound effects the Finder plays by id.
constexpr int32_t kSelectSound = 25626;
constexpr int32_t kRefusalSound = 25630;
constexpr int32_t kRaiseSound = 25630;
// The first key of every Finder sound, and the fade it is stopped with.
constexpr int32_t kFinderSoundKey = 0x800004;
constexpr uint32_t kFinderSoundFadeMs = 500;

class FinderIo {
public:
    virtual ~FinderIo() = default;

    // Pressed: the edge of this frame; held: the current state.
    virtual bool IsActionPressed(int32_t action);
    virtual bool IsActionHeld(int32_t action);
    // Pad 0's first two axes (the left stick, -1..1 each; 0, 0 without a
    // pad), which sway the HUD's Finder frame.
    virtual void ReadFrameSway(float* x, float* y);

    // A fixed sound effect by id.
    virtual void PlaySound(int32_t id);
    // The lock count reached the required locks.
    virtual void PlayFullLockSe();
    // The hit sound of a damaging shot (25632 in a chain, 25621 on a grip
    // break, else 25620).
    virtual void PlayFinderSe(bool gripBroken, bool chainActive);
    virtual void PlayShutterSe(bool damaged, bool strong, bool flag);
    // The grade changed from `previousGrade`: its sounds follow (0 none,
    // 1 locked, 2 full lock, 3 special, 4 hint subject).
    virtual void PlayGradeSe(int32_t grade, int32_t previousGrade, bool hintHit);
    // The charge loop: charge and lock ratio, 0..1 each.
    virtual void UpdateGauges(float charge, float lockRatio);
    // The sound manager's lock-on flag.
    virtual void SetLockOnFlag(bool on);
    // Stops every sound keyed kFinderSoundKey.
    virtual void StopFinderSounds();

    // The alternative Finder's sounds: one with its parameters and keys,
    // the charge loop (`current` and `previous` charge ratio), the
    // charge-full and the refusal sound.
    virtual void PlaySe(int32_t id, const Sound::SePlayParam& param, int32_t key1, int32_t key2);
    virtual void UpdateChargeSound(float current, float previous);
    virtual void PlayChargeFullSe();
    virtual void PlayRefusalSe();
};

// The Finder's pad and sounds; never null.
FinderIo& GetFinderIo();
// Null restores the default.
void SetFinderIo(FinderIo* io);

}  // namespace Game::Player
