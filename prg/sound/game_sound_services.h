// What the game sound reads from the rest of the game: the active camera
// view, the common fade, the characters on stage and what their owners know
// of them, the player object, the pause level, the voice language and the
// rain. Each answer is a read-only query installed by the module that owns
// the fact (the application installs them: app/game_sound_hookup.h; tests
// install their own), and a query that is not installed answers as if the
// game had none of it: no view, no characters, no player, no pause, the
// first voice language, no rain.
//
// Thread rules: installed during start-up; read on the update thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Sound {

class SoundCharacter;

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
    int32_t characterKind = -1;  // the kind of character the player plays
};

// Ground attribute bits the sound code tests by name.
constexpr uint64_t kGroundBit7 = uint64_t{1} << 7;
constexpr uint64_t kGroundBit26 = uint64_t{1} << 26;

// What the character manager holds of a character.
struct CharacterSoundRecord {
    int32_t type = 0;
    uint32_t flags = 0;
    int32_t hitPoints = 0;
    Math::Matrix44 world{};  // where it stands (translation in row 3)
    // The character's 8-byte key as one word: compared and handed back to
    // FindCharacter, never taken apart.
    uint64_t key = 0;
};

struct CharacterSoundFacts {
    // The character manager's record; zero without the record query.
    CharacterSoundRecord record;
    int32_t kindWord = 0;     // 1: the player character
    uint32_t kindFlags = 0;
    // The subject of a photo event: no ambient loop and no battle music.
    bool photoEventSubject = false;
    bool hidden = false;
    bool hasGround = false;   // a valid ground record
    uint64_t groundFlags = 0; // 38-bit ground attribute set
    bool zoneGround = false;  // the zone-dependent ground test holds
    bool levelTest = false;   // either level test holds
    const void* resourceSets[2] = {nullptr, nullptr};  // the bank owners
    // At 0 the SE update stops the character's voice-like sound (keys
    // kKeyCharacterVoice, its type) each step. Nothing in the game clears
    // it: the grapple and grasp voices run until the acts that started
    // them stop them.
    uint8_t voiceByte = 1;
    // The timer of the character's special (fourth timed) state: not 0
    // while it runs; and its act mode (0 and 3: inactive).
    float specialTimer = 0.0f;
    int32_t actMode = 0;
};

// One step of a walk over the characters: false ends the walk.
using CharacterVisitor = bool (*)(SoundCharacter* character, void* context);

struct GameSoundServices {
    bool (*activeView)(SoundViewFacts* out) = nullptr;
    bool (*screenCovered)() = nullptr;
    // The character manager's record of a character; false when it has none.
    bool (*characterRecord)(const SoundCharacter* character, CharacterSoundRecord* out) = nullptr;
    // Visits every character on stage in the manager's walk order until
    // the visitor answers false. Nothing is made or released meanwhile.
    void (*visitCharacters)(CharacterVisitor visit, void* context) = nullptr;
    // The character of a key (CharacterSoundRecord::key), null when none
    // has it now.
    SoundCharacter* (*findCharacter)(uint64_t key) = nullptr;
    // Fills the facts of a character that its record does not hold; the
    // record and the kind word (1 for the player character) are filled by
    // the record and player queries either way.
    void (*characterFacts)(const SoundCharacter* character, CharacterSoundFacts* out) = nullptr;
    // The world matrix of a bone of the character's model (translation in
    // row 3); false without a model or that bone.
    bool (*characterBone)(const SoundCharacter* character, int32_t bone, Math::Matrix44* out) = nullptr;
    // The player object's facts (false while there is none) and the
    // player's character (null while there is none).
    bool (*playerFacts)(PlayerSoundFacts* out) = nullptr;
    SoundCharacter* (*playerCharacter)() = nullptr;
    SoundCharacter* (*buddyCharacter)() = nullptr;
    // The sound layouts' source factor (gain, fade, index) and pitch offset
    // (octaves, fade).
    void (*setLayoutSourceFactor)(float gain, float fade, int32_t index) = nullptr;
    void (*setLayoutPitchOffset)(float octaves, float fade) = nullptr;
    // The sound layouts' stream factor (value, fade in ms, index): the
    // gain of their stream group, which the music ducks.
    void (*setLayoutStreamFactor)(float value, uint32_t fadeMs, int32_t index) = nullptr;
    // Ends a character's special state (its timer to 0).
    void (*endSpecialState)(SoundCharacter* character) = nullptr;
    // How deep the game is paused (0: running).
    int32_t (*pauseLevel)() = nullptr;
    // The voice language of the options: 0 the first, else the second.
    int32_t (*voiceLanguage)() = nullptr;
    // Rain falls on the stage now.
    bool (*rainFalling)() = nullptr;
};

void SetGameSoundServices(const GameSoundServices& services);
const GameSoundServices& GetGameSoundServices();

bool QueryActiveView(SoundViewFacts* out);
// False while there is no player object.
bool QueryPlayerObject(PlayerSoundFacts* out);
SoundCharacter* QueryPlayerCharacter();
bool IsScreenCovered();
// False (and a zero record) for null or a character without a record.
bool QueryCharacterRecord(const SoundCharacter* character, CharacterSoundRecord* out);
CharacterSoundFacts QueryCharacterFacts(const SoundCharacter* character);
// The bone's world matrix into `out`; false (and `out` untouched) for null,
// a negative bone, or a character without a model or that bone.
bool QueryCharacterBone(const SoundCharacter* character, int32_t bone, Math::Matrix44* out);
SoundCharacter* FindCharacter(uint64_t key);
void VisitCharacters(CharacterVisitor visit, void* context);
// VisitCharacters with a callable answering bool for each character.
template <class Visit>
void ForEachCharacter(Visit visit)
{
    VisitCharacters([](SoundCharacter* c, void* context) { return (*static_cast<Visit*>(context))(c); },
                    &visit);
}
SoundCharacter* QueryBuddyCharacter();
void EndCharacterSpecialState(SoundCharacter* character);
void SetLayoutStreamFactor(float value, uint32_t fadeMs, int32_t index);
int32_t QueryPauseLevel();
int32_t QueryVoiceLanguage();
bool IsRainFalling();

}  // namespace Sound
