// Character::PlayerFacts: what the characters read of the player object
// that their own motion, look and aim follow: the control, look and Finder
// state, the kind she plays, the move stick, the sideways lean, the life and
// the levels that lay a whole-body motion over the main one, and her dodge
// as an attack window reads it; her first HUD gauge, which an enemy that
// sees the guest drains; and what an attack does to her dodge and Finder. The player object installs the query as it is made; a
// character that does not carry it (or any character, before one is made)
// has no facts.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {

class CharacterObject;

struct PlayerFacts {
    int32_t characterKind = -1;  // the kind of character she plays
    bool controlMode = false;  // the player steers her
    bool finderRaised = false;
    bool finderCharged = false;
    bool downMotion = false;  // a down motion of the Finder or of either set plays
    bool lookState = false;     // her head looks about
    bool cameraFollow = false;  // her head follows the camera view
    Math::Vector4 moveStick{};  // the left stick as (x, 0, -y), dead zone applied
    bool lifeLow = false;
    uint8_t sideFlag = 0;
    float sideValue = 0.0f;      // signed
    float overrideLevel = -1.0f;  // -1: none
    float conditionLevels[3] = {0.0f, 0.0f, 0.0f};  // A, B, C, 0 to 1
    int32_t wetLevel = 0;
    uint8_t dodgeFlag = 0;      // her avoid window is open
    uint8_t dodgeAccepted = 0;  // an attack window took her dodge (avoid taken)
};

using PlayerFactsQuery = bool (*)(const CharacterObject* character, PlayerFacts* out);

void SetPlayerFactsQuery(PlayerFactsQuery query);

// False, `out` untouched, for a character that does not carry the player
// object or without the query.
bool GetPlayerFacts(const CharacterObject* character, PlayerFacts* out);

// The player object's first HUD gauge, read and changed at once.
struct PlayerGauge {
    int32_t (*read)() = nullptr;
    void (*add)(int32_t amount) = nullptr;
};

void SetPlayerGauge(const PlayerGauge& gauge);

int32_t GetPlayerGauge1();  // 0 without a player object or the gauge
void AddPlayerGauge1(int32_t amount);

// What a character's attack does to the player object; nothing without one.
struct PlayerActions {
    void (*acceptDodge)() = nullptr;  // sets avoid taken
    // Shown: the hint points along `direction`; hidden: the direction stays.
    void (*setDodgeHint)(bool shown, const Math::Vector4& direction) = nullptr;
    void (*lowerFinder)() = nullptr;
};

void SetPlayerActions(const PlayerActions& actions);

void AcceptPlayerDodge();
void SetPlayerDodgeHint(bool shown, const Math::Vector4& direction);
void LowerPlayerFinder();

}  // namespace Character
