// Layout::HudPlayer: what the screens read of the player object (the
// Finder's raise and roll, wetness, the gauges, the special chain, the
// control mode), without the screens knowing the player's class. The game
// installs the source that answers for the current player; with none
// installed, or with no player object, GetHudPlayer is null and the screens
// show what they show without a player.
//
// Thread rules: installed during start-up (tests install their own); read
// where the screens read the player.
#pragma once
#include <cstdint>

namespace Character {
class CharacterObject;
}  // namespace Character

namespace Layout {

class HudPlayer {
public:
    // The full value of the second HUD's two gauges.
    static constexpr int32_t kGaugeScale = 10000;

    virtual ~HudPlayer() = default;

    virtual Character::CharacterObject* GetCharacter() const = 0;
    virtual int32_t GetCharacterKind() const = 0;
    virtual bool GetControlMode() const = 0;
    virtual bool IsFinderRaised() const = 0;
    virtual float GetFinderRollAngle() const = 0;
    virtual float GetWetness() const = 0;
    virtual int32_t GetWetLevel() const = 0;
    virtual bool IsDiscovered() const = 0;
    // The two gauges of the second HUD, out of kGaugeScale.
    virtual int32_t GetHudGauge1() const = 0;
    virtual int32_t GetHudGauge2() const = 0;
    virtual int32_t GetPsychoGauge() const = 0;
    virtual int32_t GetMaxPsychoGauge() const = 0;
    virtual bool IsPsychoGaugeCharging() const = 0;
    virtual bool IsSpecialChainActive() const = 0;
    virtual float GetSpecialChainTime() const = 0;
};

// The current player, or null (no player object, or no source installed).
using HudPlayerSource = const HudPlayer* (*)();

void SetHudPlayerSource(HudPlayerSource source);
HudPlayerSource GetHudPlayerSource();

const HudPlayer* GetHudPlayer();
// The player object's character, or null.
Character::CharacterObject* GetHudPlayerCharacter();

}  // namespace Layout
