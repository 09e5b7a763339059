// The phenomenon tables: the time classes and the three special windows
// at their edges, the box test with its ends, and the rows' shape (every
// row on any stage, the time rows ahead of the place rows).
#include "game/photo_mode/phenomenon/ghost_phenomenon_rows.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

namespace PM = Game::PhotoMode;

TEST(GhostPhenomenonRowsTest, TimeClassesAndWindowsAtTheirEdges)
{
    struct Case {
        int32_t hour;
        int32_t minute;
        int32_t timeClass;
        int32_t code;
    };
    const Case cases[] = {
        {0, 0, 2, -1},   {1, 54, 2, -1},  {1, 55, 2, 3},  {2, 0, 0, 3},   {2, 5, 0, 3},    {2, 6, 0, -1},
        {5, 54, 0, -1},  {5, 55, 0, 4},   {6, 0, 1, 4},   {6, 5, 1, 4},   {6, 6, 1, -1},   {17, 54, 1, -1},
        {17, 55, 1, 5},  {18, 5, 2, 5},   {18, 6, 2, -1}, {23, 59, 2, -1},
    };
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.hour) + ":" + std::to_string(c.minute);
        EXPECT_EQ(PM::GetPhenomenonTimeClass(c.hour), c.timeClass) << at;
        EXPECT_EQ(PM::GetPhenomenonTimeCode(c.hour, c.minute), c.code) << at;
    }
}

TEST(GhostPhenomenonRowsTest, TheBoxHoldsItsCornersAndNothingPastThem)
{
    const float corner[3] = {4019.0f, 646.0f, 3109.0f};
    const float extent[3] = {1889.0f, 100.0f, 1221.0f};
    EXPECT_TRUE(PM::IsInPhenomenonBox(corner, extent, 4019.0f, 646.0f, 3109.0f));
    EXPECT_TRUE(PM::IsInPhenomenonBox(corner, extent, 5908.0f, 746.0f, 4330.0f));
    EXPECT_FALSE(PM::IsInPhenomenonBox(corner, extent, 5909.0f, 700.0f, 4000.0f));
    EXPECT_FALSE(PM::IsInPhenomenonBox(corner, extent, 5000.0f, 645.0f, 4000.0f));
    EXPECT_FALSE(PM::IsInPhenomenonBox(corner, extent, 5000.0f, 700.0f, 4331.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(PM::IsInPhenomenonBox(corner, extent, nan, 700.0f, 4000.0f)) << "a NaN position is in no box";
    const float flat[3] = {100.0f, 0.0f, 100.0f};
    EXPECT_FALSE(PM::HasPhenomenonBox(flat));
    EXPECT_TRUE(PM::HasPhenomenonBox(extent));
}

TEST(GhostPhenomenonRowsTest, TheRowsMatchOnAnyStageAndTheTimeRowsComeFirst)
{
    const PM::PhenomenonRow* rows = PM::GetPhenomenonRows();
    EXPECT_EQ(rows[0].entryKind, PM::kPhenomenonHandPrint);
    for (int32_t i = 0; i < PM::kPhenomenonRowCount; ++i) {
        EXPECT_EQ(rows[i].stage, -1) << i;
        EXPECT_FALSE(PM::HasPhenomenonBox(rows[i].extent)) << i;
        EXPECT_EQ(rows[i].entryKind == PM::kPhenomenonPicture, rows[i].pictureName != nullptr) << i;
    }
    const PM::SpecialPhenomenonRow* specials = PM::GetSpecialPhenomenonRows();
    int32_t places = 0;
    for (int32_t i = 0; i < PM::kSpecialPhenomenonRowCount; ++i) {
        EXPECT_EQ(specials[i].stage, -1) << i;
        EXPECT_EQ(specials[i].kind, i < 3 ? PM::kSpecialTime : PM::kSpecialPlace) << i;
        if (specials[i].kind == PM::kSpecialPlace) {
            ++places;
            EXPECT_TRUE(PM::HasPhenomenonBox(specials[i].extent)) << i;
        }
    }
    EXPECT_EQ(places, 16);
    EXPECT_STREQ(specials[3].pictureName, "S6");
    EXPECT_EQ(specials[3].mapRoom, 8);
    EXPECT_STREQ(specials[18].pictureName, "S26");
    EXPECT_FLOAT_EQ(specials[18].corner[0], -5915.0f);
    EXPECT_FLOAT_EQ(specials[18].extent[2], 556.0f);
}

}  // namespace
