// What the game sound reads from the rest of the game: the active camera
// view, the player object, the common fade and a few facts about
// characters. The player is read from the player module itself; the others
// are read-only queries installed by their owners (tests install their
// own), and a query that is not installed answers "none".
//
// Thread rules: installed during start-up; read on the update thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}

namespace Sound {

struct SoundViewFacts {
    Math::Vector4 eye;
    Math::Vector4 target;
    Math::Vector4 up;
    Math::Matrix44 viewProjection;
};

// What the sound code reads of the player object.
struct PlayerSoundFacts {
    uint8_t slowSound = 0;  // the player's slow-sound state byte
    float wetness = 0.0f;
    bool finderRaised = false;
    uint8_t wetLevel = 0;  // not 0 while the player is at a wet level
};

// Ground attribute bits the sound code tests by name.
constexpr uint64_t kGroundBit7 = uint64_t{1} << 7;
constexpr uint64_t kGroundBit26 = uint64_t{1} << 26;

struct CharacterSoundFacts {
    int32_t kindWord = 0;     // 1: the player character
    uint32_t kindFlags = 0;
    bool hidden = false;
    bool hasGround = false;   // a valid ground record
    uint64_t groundFlags = 0; // 38-bit ground attribute set
    bool zoneGround = false;  // the zone-dependent ground test holds
    bool levelTest = false;   // either level test holds
    const void* resourceSets[2] = {nullptr, nullptr};  // the bank owners
    // Bone matrices of the character's model (null: no model).
    const Math::Matrix44* bones = nullptr;
    int32_t boneCount = 0;
    uint8_t voiceByte = 0;
    // The timer of the character's special (fourth timed) state: not 0
    // while it runs; and its act mode (0 and 3: inactive).
    float specialTimer = 0.0f;
    int32_t actMode = 0;
};

struct GameSoundServices {
    bool (*activeView)(SoundViewFacts* out) = nullptr;
    bool (*screenCovered)() = nullptr;
    // Fills the facts of a character; the kind word (1 for the player
    // character) comes from the player module either way.
    void (*characterFacts)(const Character::CharacterObject* character, CharacterSoundFacts* out) = nullptr;
    Character::CharacterObject* (*buddyCharacter)() = nullptr;
    // The sound layouts' source factor (gain, fade, index) and pitch offset
    // (octaves, fade).
    void (*setLayoutSourceFactor)(float gain, float fade, int32_t index) = nullptr;
    void (*setLayoutPitchOffset)(float octaves, float fade) = nullptr;
    // The sound layouts' stream factor (value, fade in ms, index): the
    // gain of their stream group, which the music ducks.
    void (*setLayoutStreamFactor)(float value, uint32_t fadeMs, int32_t index) = nullptr;
    // Ends a character's special state (its timer to 0).
    void (*endSpecialState)(Character::CharacterObject* character) = nullptr;
};

void SetGameSoundServices(const GameSoundServices& services);
const GameSoundServices& GetGameSoundServices();

bool QueryActiveView(SoundViewFacts* out);
// False while there is no player object.
bool QueryPlayerObject(PlayerSoundFacts* out);
bool IsScreenCovered();
CharacterSoundFacts QueryCharacterFacts(const Character::CharacterObject* character);
Character::CharacterObject* QueryBuddyCharacter();
void EndCharacterSpecialState(Character::CharacterObject* character);
void SetLayoutStreamFactor(float value, uint32_t fadeMs, int32_t index);

}  // namespace Sound
