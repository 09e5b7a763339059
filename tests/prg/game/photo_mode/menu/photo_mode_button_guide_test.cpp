// The photo-mode button guide on the key layout: the glyph codes'
// messages, the camera page's twelve rows in both glyph forms, the
// character sub-pages' rows with the first rows hidden and the window held
// at the rows shown, row 3's two readings, and sub-pages without a guide.
#include "game/photo_mode/menu/photo_mode_button_guide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prg/game/photo_mode/photo_mode_menu_rig.h"

namespace {

using Game::PhotoMode::PhotoModeButtonGuide;
namespace PM = Game::PhotoMode;

class PhotoModeButtonGuideTest : public phototest::PhotoModeMenuRig {
protected:
    void SetUp() override
    {
        PhotoModeMenuRig::SetUp();
        guide.Setup(Layout::GetPhotoModeKey());
    }
    static Layout::LayoutBase* Key() { return Layout::GetPhotoModeKey(); }
    static std::u16string Row(int32_t row) { return Text(Key(), phototest::RowName("text_%02d", row)); }
    static bool RowShown(int32_t row) { return PaneShown(Key(), phototest::RowName("%02d", row).c_str()); }
    static std::u16string Plain(const char* text)
    {
        const std::string plain = text;
        return std::u16string(plain.begin(), plain.end());
    }
    // Rows `first`-11 read `texts`, the rows before are hidden, the window
    // is held at the shown rows.
    void ExpectRows(int32_t first, const std::vector<const char*>& texts, const char* what)
    {
        ASSERT_EQ(texts.size(), static_cast<size_t>(PhotoModeButtonGuide::kRowCount - first)) << what;
        for (int32_t row = 0; row < PhotoModeButtonGuide::kRowCount; ++row) {
            EXPECT_EQ(RowShown(row), row >= first) << what << ": row " << row;
            if (row >= first) {
                EXPECT_EQ(Row(row), Plain(texts[row - first])) << what << ": row " << row;
            }
        }
        EXPECT_FLOAT_EQ(AnimationFrame(Key(), "win_size_1_11"), static_cast<float>(11 - first)) << what;
    }

    PhotoModeButtonGuide guide;
};

TEST_F(PhotoModeButtonGuideTest, GlyphCodesMapToTheirMessages)
{
    const std::pair<int32_t, int32_t> cases[] = {{1, 21},  {2, 22},  {3, 21064}, {4, 21065},  {5, 26},
                                                 {6, 30},  {7, 39},  {8, 37},    {9, 29},     {10, 38},
                                                 {11, 36}, {12, 33}, {13, 24},   {14, 25},    {15, 34},
                                                 {16, 0},  {17, 21201}, {20, 21204}, {28, 21212}, {0, 0},
                                                 {29, 0},  {-1, 0}};
    for (const auto& [code, message] : cases)
        EXPECT_EQ(PM::GetGlyphMessage(code), message) << code;
    const int8_t markup[] = {16, 1};
    EXPECT_EQ(PM::MakeGuideRowText(markup, 2, 19038), u"^20~87~ 21 19038") << "code 16 is its markup";
    const int8_t none[] = {0, 5};
    EXPECT_EQ(PM::MakeGuideRowText(none, 2, 19027), u"19027") << "glyphs end at the first 0";
}

TEST_F(PhotoModeButtonGuideTest, TheCameraPageWritesTwelveRowsInEitherGlyphForm)
{
    guide.WriteCameraPage(false);
    ExpectRows(0,
               {"21209 21210 19027", "21211 21212 19028", "21201 21203 21202 21204 19029",
                "21205 21207 21206 21208 19030", "39 38 19031", "37 36 19032", "29 19033", "22 19034", "21 19035",
                "34 19036", "21065 19037", "^20~87~ 19038"},
               "keys");
    guide.WriteCameraPage(true);
    ExpectRows(0,
               {"24 19027", "25 19028", "26 19029", "30 19030", "39 38 19031", "37 36 19032", "29 19033", "22 19034",
                "21 19035", "34 19036", "21065 19037", "^20~87~ 19038"},
               "pad");
}

TEST_F(PhotoModeButtonGuideTest, CharacterSubPagesHideTheirFirstRows)
{
    guide.WriteCharacterPage(2, false, false);
    ExpectRows(7, {"21209 21210 19040", "21064 19041", "34 19036", "21065 19042", "^20~87~ 19038"}, "NPC list");
    guide.WriteCharacterPage(4, false, true);
    ExpectRows(7, {"24 19051", "21064 19041", "34 19036", "21065 19050", "^20~87~ 19038"}, "choice list");
    guide.WriteCharacterPage(1, true, false);
    ExpectRows(2,
               {"21209 21210 19027", "21211 21212 19028", "21201 21203 21202 21204 19043", "21207 21208 19044",
                "39 38 19045", "29 19046", "21 19035", "34 19036", "21065 19047", "^20~87~ 19038"},
               "player settings, keys");
    guide.WriteCharacterPage(1, true, true);
    ExpectRows(2,
               {"24 19027", "25 19028", "26 19043", "30 19044", "39 38 19045", "29 19046", "21 19035", "34 19036",
                "21065 19047", "^20~87~ 19038"},
               "player settings, pad");
}

TEST_F(PhotoModeButtonGuideTest, RowThreeOfTheNpcSettingsFollowsItsCursor)
{
    struct Case {
        int32_t subPage;
        bool npcRowZero;
        bool device;
        const char* row3;
    };
    const Case cases[] = {
        {3, true, false, "21064 19051"},        {3, true, true, "21064 19051"}, {3, false, false, "21211 21212 19028"},
        {3, false, true, "25 19028"},           {5, true, false, "21064 19051"}, {5, false, true, "25 19028"},
        {1, true, false, "21211 21212 19028"},
    };
    for (const Case& c : cases) {
        guide.WriteCharacterPage(c.subPage, c.npcRowZero, c.device);
        EXPECT_EQ(Row(3), Plain(c.row3)) << c.subPage << " " << c.npcRowZero << " " << c.device;
        EXPECT_FALSE(RowShown(1));
        EXPECT_FLOAT_EQ(AnimationFrame(Key(), "win_size_1_11"), 9.0f);
    }
}

TEST_F(PhotoModeButtonGuideTest, SubPagesWithoutAGuideLeaveItAsItIs)
{
    guide.WriteCharacterPage(2, false, false);
    for (int32_t subPage : {-1, 0, 6, 7}) {
        guide.WriteCharacterPage(subPage, false, true);
        EXPECT_FALSE(RowShown(6)) << subPage;
        EXPECT_EQ(Row(7), u"21209 21210 19040") << subPage;
        EXPECT_FLOAT_EQ(AnimationFrame(Key(), "win_size_1_11"), 4.0f) << subPage;
    }
}

}  // namespace
