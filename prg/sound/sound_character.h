// Sound::SoundCharacter and Sound::SoundCharacterRef: how the game sound
// names a character without knowing what a character is. The game's
// character object derives from SoundCharacter (an empty base: it adds no
// bytes); everything the sound reads of one goes through the game sound
// services (sound/game_sound_services.h). A SoundCharacterRef is the
// reference the sound keeps to a character it follows (a sound-effect slot,
// the music's ghost): the character's destruction nulls it.
//
// Thread rules: update thread only (characters are made and destroyed there,
// and the references are read there).
#pragma once

namespace Sound {

class SoundCharacterRef;

class SoundCharacter {
public:
    SoundCharacter(const SoundCharacter&) = delete;
    SoundCharacter& operator=(const SoundCharacter&) = delete;

protected:
    SoundCharacter() = default;
    // Nulls every reference that still points at this character.
    ~SoundCharacter();
};

// Every reference that points somewhere is on one list, so that a
// character's destruction finds them; there are a few dozen at most.
class SoundCharacterRef {
public:
    SoundCharacterRef() = default;
    ~SoundCharacterRef() { Set(nullptr); }
    SoundCharacterRef(const SoundCharacterRef&) = delete;
    SoundCharacterRef& operator=(const SoundCharacterRef&) = delete;

    SoundCharacter* Get() const { return m_character; }
    // Points at `character`; null points nowhere.
    void Set(SoundCharacter* character);

private:
    friend class SoundCharacter;
    void Unlink();

    SoundCharacter* m_character = nullptr;
    SoundCharacterRef* m_previous = nullptr;
    SoundCharacterRef* m_next = nullptr;
};

}  // namespace Sound
