// The album's display rules: the orientation table of roll angles (the
// float product decides -45), dates in UTC with the empty date past the
// conversion's range, page counts, the edit items and the memory order.
#include "layout/album/album_photo_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using Layout::AlbumPhotoRules;

TEST(AlbumPhotoRulesTest, OrientationFollowsTheRollAngleInFloat)
{
    struct Case {
        float degrees;
        bool vertical;
        float rotation;
    };
    const Case cases[] = {{0, false, 0},      {45, false, 0},     {135, false, 180}, {180, false, 180},
                          {-135, false, 180}, {-45, false, 180},  {90, true, 0},     {-90, true, 180}};
    for (const Case& c : cases) {
        const float roll = c.degrees / 57.2957763671875f;
        const Layout::PhotoOrientation orientation = Layout::GetPhotoOrientation(roll);
        EXPECT_EQ(orientation.vertical, c.vertical) << c.degrees;
        EXPECT_EQ(orientation.rotationDegrees, c.rotation) << c.degrees;
    }
}

TEST(AlbumPhotoRulesTest, DatesAreUtcAndTimesPastTheRangeShowTheEmptyDate)
{
    struct Case {
        uint64_t time;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, u"1970/1/1"},
        {951782400ull * 1000000ull, u"2000/2/29"},
        {(951782400ull + 86399ull) * 1000000ull + 999999ull, u"2000/2/29"},
        {1735689600ull * 1000000ull, u"2025/1/1"},
        {UINT64_MAX, u"-/-/-"},
    };
    for (const Case& c : cases) {
        char16_t buffer[32] = {};
        EXPECT_GT(Layout::FormatPhotoDate(c.time, buffer, 32), 0) << c.time;
        EXPECT_EQ(std::u16string(buffer), std::u16string(c.text)) << c.time;
    }
}

TEST(AlbumPhotoRulesTest, PagesEditItemsAndTheMemoryOrder)
{
    EXPECT_EQ(Layout::GetAlbumPageCount(0), 1);
    EXPECT_EQ(Layout::GetAlbumPageCount(32), 1);
    EXPECT_EQ(Layout::GetAlbumPageCount(33), 2);
    EXPECT_EQ(Layout::GetAlbumPageCount(160), 5);
    EXPECT_EQ(Layout::GetAlbumEditItemMessage(0, 0, true), 771) << "memory photos show no lock";
    EXPECT_EQ(Layout::GetAlbumEditItemMessage(0, 2, false), 775);
    EXPECT_EQ(Layout::GetAlbumEditItemMessage(1, 0, false), 773);
    EXPECT_EQ(Layout::GetAlbumEditItemMessage(1, 0, true), 774);
    EXPECT_EQ(Layout::GetAlbumEditItemMessage(1, 2, false), -1);
    EXPECT_EQ(Layout::GetAlbumEditItemMessage(2, 0, false), -1);
    EXPECT_EQ(Layout::GetMemoryRingIndex(0, 5), 4) << "the newest first";
    EXPECT_EQ(Layout::GetMemoryRingIndex(4, 5), 0);
    EXPECT_EQ(Layout::GetMemoryRingIndex(5, 5), -1);
    EXPECT_STREQ(AlbumPhotoRules::kSortSelectedPanes[0], "fnt_sortmenu_time_sel_0000");
}

}  // namespace
