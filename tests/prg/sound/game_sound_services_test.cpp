// The game sound's questions to the rest of the game when nothing answers
// them: no view, no player, no characters, no pause, the first voice
// language, no rain; and the character facts, whose record and kind word
// come from the record and player queries even where the facts query
// fills everything.
#include "sound/game_sound_services.h"

#include <gtest/gtest.h>

#include "sound/sound_character.h"

namespace {

struct FactsSpeaker final : Sound::SoundCharacter {};

class GameSoundServicesTest : public ::testing::Test {
protected:
    void SetUp() override { Sound::SetGameSoundServices(Sound::GameSoundServices{}); }
    void TearDown() override { Sound::SetGameSoundServices(Sound::GameSoundServices{}); }
};

TEST_F(GameSoundServicesTest, UnansweredQuestionsReadAsAGameWithoutThatPart)
{
    FactsSpeaker speaker;
    Sound::SoundViewFacts view;
    EXPECT_FALSE(Sound::QueryActiveView(&view));
    EXPECT_FALSE(Sound::IsScreenCovered());
    Sound::PlayerSoundFacts player;
    EXPECT_FALSE(Sound::QueryPlayerObject(&player));
    EXPECT_EQ(Sound::QueryPlayerCharacter(), nullptr);
    EXPECT_EQ(Sound::QueryBuddyCharacter(), nullptr);
    Sound::CharacterSoundRecord record;
    record.type = 5;
    EXPECT_FALSE(Sound::QueryCharacterRecord(&speaker, &record));
    EXPECT_EQ(record.type, 0) << "a zero record";
    EXPECT_EQ(Sound::FindCharacter(1), nullptr);
    int visits = 0;
    Sound::ForEachCharacter([&](Sound::SoundCharacter*) { return ++visits != 0; });
    EXPECT_EQ(visits, 0) << "no characters on stage";
    EXPECT_EQ(Sound::QueryPauseLevel(), 0);
    EXPECT_EQ(Sound::QueryVoiceLanguage(), 0);
    EXPECT_FALSE(Sound::IsRainFalling());
    Sound::EndCharacterSpecialState(&speaker);
    Sound::SetLayoutStreamFactor(0.5f, 10, 2);
    const Sound::CharacterSoundFacts facts = Sound::QueryCharacterFacts(&speaker);
    EXPECT_EQ(facts.kindWord, 0);
    Math::Matrix44 bone{};
    bone.r[3].x = 4.0f;
    EXPECT_FALSE(Sound::QueryCharacterBone(&speaker, 0, &bone));
    EXPECT_EQ(bone.r[3].x, 4.0f) << "left as it was";
}

FactsSpeaker g_player;
FactsSpeaker g_other;

TEST_F(GameSoundServicesTest, TheRecordAndTheKindWordOutrankTheFactsQuery)
{
    Sound::GameSoundServices services;
    services.characterFacts = [](const Sound::SoundCharacter*, Sound::CharacterSoundFacts* out) {
        Sound::CharacterSoundFacts filled;
        filled.record.type = 99;
        filled.kindWord = 7;
        filled.voiceByte = 3;
        *out = filled;
    };
    services.characterRecord = [](const Sound::SoundCharacter* c, Sound::CharacterSoundRecord* out) {
        if (c != &g_player)
            return false;
        out->type = 12;
        out->key = 0x1234;
        return true;
    };
    services.playerCharacter = [] { return static_cast<Sound::SoundCharacter*>(&g_player); };
    Sound::SetGameSoundServices(services);
    const Sound::CharacterSoundFacts player = Sound::QueryCharacterFacts(&g_player);
    EXPECT_EQ(player.record.type, 12);
    EXPECT_EQ(player.record.key, 0x1234u);
    EXPECT_EQ(player.kindWord, 1);
    EXPECT_EQ(player.voiceByte, 3) << "the rest is the facts query's";
    const Sound::CharacterSoundFacts other = Sound::QueryCharacterFacts(&g_other);
    EXPECT_EQ(other.record.type, 0) << "no record: a zero one";
    EXPECT_EQ(other.kindWord, 0);
    EXPECT_EQ(Sound::QueryCharacterFacts(nullptr).voiceByte, Sound::CharacterSoundFacts{}.voiceByte)
        << "null asks nobody";
}

}  // namespace
