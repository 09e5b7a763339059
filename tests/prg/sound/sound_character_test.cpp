// The sound's references to characters: a character's destruction nulls
// every reference that still points at it and leaves the others alone.
#include "sound/sound_character.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Any class may be a sound character; the game's is the character object.
struct RefSpeaker final : Sound::SoundCharacter {};

TEST(SoundCharacterRef, ADestroyedCharacterNullsEveryReferenceToItAndNoOther)
{
    auto first = std::make_unique<RefSpeaker>();
    auto second = std::make_unique<RefSpeaker>();
    Sound::SoundCharacterRef a;
    Sound::SoundCharacterRef b;
    Sound::SoundCharacterRef c;
    a.Set(first.get());
    b.Set(second.get());
    c.Set(first.get());
    first.reset();
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(c.Get(), nullptr);
    EXPECT_EQ(b.Get(), second.get());
    // A nulled reference can point again, and is found again.
    a.Set(second.get());
    second.reset();
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Get(), nullptr);
}

TEST(SoundCharacterRef, RepointedAndDestroyedReferencesLeaveTheListWhole)
{
    auto first = std::make_unique<RefSpeaker>();
    auto second = std::make_unique<RefSpeaker>();
    Sound::SoundCharacterRef kept;
    kept.Set(first.get());
    {
        // The newest, a middle and the oldest reference each leave the list.
        Sound::SoundCharacterRef gone[3];
        for (Sound::SoundCharacterRef& ref : gone)
            ref.Set(first.get());
        gone[1].Set(second.get());
        gone[0].Set(nullptr);
        EXPECT_EQ(gone[0].Get(), nullptr);
        EXPECT_EQ(gone[1].Get(), second.get());
        gone[1].Set(second.get());  // the same character: nothing changes
    }
    Sound::SoundCharacterRef last;
    last.Set(second.get());
    second.reset();
    EXPECT_EQ(last.Get(), nullptr);
    EXPECT_EQ(kept.Get(), first.get()) << "a reference to another character stays";
    first.reset();
    EXPECT_EQ(kept.Get(), nullptr);
}

}  // namespace
