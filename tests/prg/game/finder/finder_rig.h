// A scripted pad (with its left stick) and a sound log for the Finder state: actions pressed in
// the next frame, actions held until let go, and every sound the Finder
// asks for, installed as the Finder's pad and sounds for the rig's life; and a
// locked target for its shot evaluation.
#pragma once
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "game/finder/finder_io.h"
#include "game/finder/finder_target_entry.h"
#include "sound/se/se_play_param.h"
#include "system/time_control_manager.h"

namespace findertest {

class ScriptedFinderIo final : public Game::Player::FinderIo {
public:
    ScriptedFinderIo() { Game::Player::SetFinderIo(this); }
    ~ScriptedFinderIo() override
    {
        Game::Player::SetFinderIo(nullptr);
        TimeControlManager::GetInstance()->Reset();
    }

    // Pressed in the next frame only (EndFrame forgets it); held until Release.
    void Press(int32_t action) { m_pressed.insert(action); }
    void Hold(int32_t action) { m_held.insert(action); }
    void Release(int32_t action) { m_held.erase(action); }
    void EndFrame() { m_pressed.clear(); }

    bool IsActionPressed(int32_t action) override { return m_pressed.count(action) != 0; }
    bool IsActionHeld(int32_t action) override { return m_held.count(action) != 0 || m_pressed.count(action) != 0; }
    void ReadFrameSway(float* x, float* y) override
    {
        *x = sway[0];
        *y = sway[1];
    }
    void PlaySound(int32_t id) override { sounds.push_back(id); }
    void PlayFullLockSe() override { ++fullLockSounds; }
    void PlayFinderSe(bool, bool) override { ++hitSounds; }
    void PlayShutterSe(bool damaged, bool strong, bool flag) override
    {
        ++shutterSounds;
        lastShutter[0] = damaged;
        lastShutter[1] = strong;
        lastShutter[2] = flag;
    }
    void PlayGradeSe(int32_t grade, int32_t, bool) override { grades.push_back(grade); }
    void UpdateGauges(float charge, float lockRatio) override
    {
        lastCharge = charge;
        lastLockRatio = lockRatio;
    }
    void SetLockOnFlag(bool on) override { lockOnFlag = on; }
    void StopFinderSounds() override { ++stops; }
    void PlaySe(int32_t id, const Sound::SePlayParam& param, int32_t key1, int32_t key2) override
    {
        played.push_back(Played{id, param, key1, key2});
    }
    void UpdateChargeSound(float current, float previous) override { chargeSounds.push_back({current, previous}); }
    void PlayChargeFullSe() override { ++chargeFullSounds; }
    void PlayRefusalSe() override { ++refusalSounds; }

    int32_t Count(int32_t id) const
    {
        int32_t n = 0;
        for (int32_t s : sounds)
            n += s == id ? 1 : 0;
        return n;
    }

    struct Played {
        int32_t id;
        Sound::SePlayParam param;
        int32_t key1;
        int32_t key2;
    };
    std::vector<Played> played;
    // The left stick the HUD's frame sways with.
    float sway[2] = {0.0f, 0.0f};
    // {current, previous} of every charge-sound call.
    std::vector<std::pair<float, float>> chargeSounds;
    int32_t chargeFullSounds = 0;
    int32_t refusalSounds = 0;
    int32_t fullLockSounds = 0;
    std::vector<int32_t> sounds;
    std::vector<int32_t> grades;
    int32_t hitSounds = 0;
    int32_t shutterSounds = 0;
    bool lastShutter[3] = {false, false, false};  // damaged, strong, flag
    int32_t stops = 0;
    float lastCharge = -1.0f;
    float lastLockRatio = -1.0f;
    bool lockOnFlag = false;

private:
    std::set<int32_t> m_pressed;
    std::set<int32_t> m_held;
};

// The ghost as a target of the raised Finder: one part locked, at the
// distance and centring that score it in full.
inline Game::Player::FinderTargetEntry LockedTarget(Character::CharacterObject* ghost)
{
    Game::Player::FinderTargetEntry entry;
    entry.character = ghost;
    entry.weight = 1.0f;
    entry.lockedParts = 1;
    entry.distanceFactor = 1.5f;
    entry.nearestDistance = 100.0f;
    entry.centringFactor = 1.0f;
    return entry;
}

}  // namespace findertest
