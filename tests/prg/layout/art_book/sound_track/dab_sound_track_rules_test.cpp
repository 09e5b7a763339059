// The sound track player's arithmetic: the list window (an album without
// tracks among the cases), the seek bar for lengths of 0 and table misses,
// and the next-track search that visits each track once.
#include "layout/art_book/sound_track/dab_sound_track_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "layout/art_book/sound_track/sound_track_table.h"

namespace {

using Layout::DABListWindow;

TEST(DABSoundTrackRulesTest, TheListWindowKeepsTheSelectedTrackOnItsRows)
{
    struct Case {
        const char* name;
        int32_t selected, row, count;
        DABListWindow expected;
    };
    const Case cases[] = {
        {"window ends at the last track", 15, 2, 18, {15, 5}},
        {"row above the track", 1, 4, 18, {1, 1}},
        {"selected beyond the album", 20, 7, 18, {17, 7}},
        {"short album", 4, 6, 5, {4, 4}},
        {"no tracks keep track 0", 3, 2, 0, {0, 2}},
    };
    for (const Case& c : cases) {
        const DABListWindow got = Layout::RefreshListWindow(c.selected, c.row, c.count, 8);
        EXPECT_EQ(got.selected, c.expected.selected) << c.name;
        EXPECT_EQ(got.row, c.expected.row) << c.name;
    }
}

TEST(DABSoundTrackRulesTest, ASeekBarOfNoLengthStaysAtItsStart)
{
    EXPECT_FLOAT_EQ(Layout::SeekBarFrame(77.0, 154, false), 15.0f);
    EXPECT_FLOAT_EQ(Layout::SeekBarFrame(200.0, 154, true), 30.0f);
    EXPECT_FLOAT_EQ(Layout::SeekBarFrame(-1.0, 154, true), 0.0f);
    for (int32_t length : {0, -1}) {
        EXPECT_EQ(Layout::SeekBarFrame(12.5, length, false), 0.0f) << length;
        EXPECT_EQ(Layout::SeekBarFrame(12.5, length, true), 0.0f) << length;
        EXPECT_EQ(Layout::SeekBarWholeFrame(12.5, length), 0) << length;
    }
    EXPECT_EQ(Layout::SeekBarWholeFrame(12.9, 154), 2) << "12 s x 30 / 154, whole frames";
}

TEST(DABSoundTrackRulesTest, TheNextTrackSkipsJinglesAndTheSearchEnds)
{
    EXPECT_EQ(Layout::FindNextTrack(0, 13, 18, &Menu::SoundTrackIsJingle), 0) << "14-17 are jingles";
    EXPECT_EQ(Layout::FindNextTrack(0, 2, 18, &Menu::SoundTrackIsJingle), 3);
    const auto allJingles = [](int32_t, int32_t) { return true; };
    EXPECT_EQ(Layout::FindNextTrack(0, 2, 4, allJingles), -1) << "an album of jingles only";
    EXPECT_EQ(Layout::FindNextTrack(0, 0, 0, allJingles), -1) << "no tracks";
    const auto onlyTrack1 = [](int32_t, int32_t track) { return track != 1; };
    EXPECT_EQ(Layout::FindNextTrack(0, 1, 4, onlyTrack1), 1) << "the track itself last";
}

}  // namespace
