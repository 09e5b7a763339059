// The sound track table: its shape (counts, index order), the telling rows,
// the voice variants and their streams, the loop flags of the rule, and the
// answers of lookups that find nothing.
#include "layout/art_book/sound_track/sound_track_table.h"

#include <gtest/gtest.h>

#include "character/option/option_manager.h"

namespace {


class SoundTrackTableTest : public ::testing::Test {
protected:
    void TearDown() override { Menu::OptionManager::GetInstance()->SetVoiceLanguage(0); }
    static void Voice(uint16_t language) { Menu::OptionManager::GetInstance()->SetVoiceLanguage(language); }
};

TEST_F(SoundTrackTableTest, CategoriesHoldTheirCountsInIndexOrder)
{
    const int32_t counts[] = {18, 53, 52, 88};
    for (int32_t c = 0; c < 4; ++c)
        EXPECT_EQ(Menu::SoundTrackCount(c), counts[c]) << c;
    for (int32_t c : {-1, 4, 99})
        EXPECT_EQ(Menu::SoundTrackCount(c), 0) << c;
    const Menu::SoundTrackRecord* table = Menu::GetSoundTrackTable();
    int32_t expectedIndex = 0;
    for (int32_t n = 0; n < Menu::kSoundTrackRecordCount; ++n) {
        if (n > 0 && table[n].category != table[n - 1].category)
            expectedIndex = 0;
        EXPECT_EQ(table[n].index, expectedIndex++) << n;
        EXPECT_EQ(table[n].secondId, -1) << n;
        EXPECT_GE(table[n].titleTextId, 20046) << n;
        EXPECT_LE(table[n].titleTextId, 20782) << n;
        EXPECT_GE(table[n].duration, 2) << n;
        EXPECT_LE(table[n].duration, 275) << n;
    }
    EXPECT_EQ(table[Menu::kSoundTrackRecordCount - 1].category, 3);
}

TEST_F(SoundTrackTableTest, TheTellingRows)
{
    struct Case {
        int32_t category, index, stream, title, duration;
        bool jingle, loopable;
    };
    const Case cases[] = {
        {0, 0, 2000, 20168, 154, false, true}, {0, 14, 2100, 20061, 24, true, false},
        {1, 0, 2400, 20168, 63, false, true},  {3, 3, 3203, 20389, 87, false, true},
        {3, 87, 3403, 20434, 45, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Menu::SoundTrackGetStreamId(c.category, c.index), c.stream) << c.category << "/" << c.index;
        EXPECT_EQ(Menu::SoundTrackGetTitleTextId(c.category, c.index), c.title) << c.category << "/" << c.index;
        EXPECT_EQ(Menu::SoundTrackGetDuration(c.category, c.index), c.duration) << c.category << "/" << c.index;
        EXPECT_EQ(Menu::SoundTrackIsJingle(c.category, c.index), c.jingle) << c.category << "/" << c.index;
        EXPECT_EQ(Menu::SoundTrackIsLoopable(c.category, c.index), c.loopable) << c.category << "/" << c.index;
    }
    EXPECT_EQ(Menu::FindSoundTrack(3, 3)->variantDuration, 87);
    EXPECT_EQ(Menu::SoundTrackGetStreamId(1, 52), 2503);
    EXPECT_EQ(Menu::SoundTrackGetStreamId(2, 51), 2901);
}

TEST_F(SoundTrackTableTest, TheSecondVoicePlaysTheVariantsThatHaveAStream)
{
    EXPECT_EQ(Menu::SoundTrackGetStreamId(3, 3), 3203);
    Voice(1);
    EXPECT_EQ(Menu::SoundTrackGetStreamId(3, 3), 3300);
    EXPECT_EQ(Menu::SoundTrackGetStreamId(3, 73), 3330);
    EXPECT_TRUE(Menu::SoundTrackHasVoiceVariant(3, 74));
    EXPECT_EQ(Menu::SoundTrackGetStreamId(3, 74), 3274) << "the variant has no stream";
    EXPECT_EQ(Menu::SoundTrackGetDuration(3, 74), 93);
    EXPECT_EQ(Menu::SoundTrackGetStreamId(3, 75), 3331);
    EXPECT_EQ(Menu::SoundTrackGetStreamId(3, 76), 3332);
    EXPECT_FALSE(Menu::SoundTrackHasVoiceVariant(3, 4));
    EXPECT_EQ(Menu::SoundTrackGetStreamId(3, 4), 3204);
    int32_t variants = 0;
    for (int32_t c = 0; c < 4; ++c)
        for (int32_t i = 0; i < Menu::SoundTrackCount(c); ++i)
            variants += Menu::SoundTrackHasVoiceVariant(c, i) ? 1 : 0;
    EXPECT_EQ(variants, 34);
}

TEST_F(SoundTrackTableTest, LoopFlagsFollowTheRuleAndStreamsFindTheirRecord)
{
    struct Case {
        int32_t category, index;
        bool loopable;
    };
    const Case cases[] = {{0, 12, true},  {0, 13, false}, {1, 41, true},  {1, 42, false}, {1, 46, true},
                          {1, 49, false}, {2, 44, true},  {2, 48, false}, {2, 49, true},  {2, 50, false},
                          {3, 78, true},  {3, 81, false}, {3, 83, true},  {3, 84, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Menu::SoundTrackIsLoopable(c.category, c.index), c.loopable) << c.category << "/" << c.index;
    EXPECT_TRUE(Menu::SoundTrackIsLoopableStream(3300)) << "the variant of (3, 3)";
    EXPECT_TRUE(Menu::SoundTrackIsLoopableStream(2849));
    EXPECT_FALSE(Menu::SoundTrackIsLoopableStream(2013));
    EXPECT_FALSE(Menu::SoundTrackIsLoopableStream(-1));
    EXPECT_FALSE(Menu::SoundTrackIsLoopableStream(9999));
}

TEST_F(SoundTrackTableTest, LookupsThatFindNothing)
{
    EXPECT_EQ(Menu::FindSoundTrack(0, 18), nullptr);
    EXPECT_EQ(Menu::SoundTrackGetStreamId(4, 0), -1);
    EXPECT_EQ(Menu::SoundTrackGetDuration(0, -1), -1);
    EXPECT_EQ(Menu::SoundTrackGetTitleTextId(1, 53), -1);
    EXPECT_EQ(Menu::SoundTrackGetSecondId(9, 9), -1);
    EXPECT_FALSE(Menu::SoundTrackIsLoopable(2, 52));
    EXPECT_FALSE(Menu::SoundTrackIsJingle(3, 88));
    EXPECT_FALSE(Menu::SoundTrackHasVoiceVariant(-1, 3));
}

}  // namespace
