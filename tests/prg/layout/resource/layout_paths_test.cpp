// Package paths of layout kinds by text language and edition.
#include "layout/resource/layout_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LayoutPathsTest, KindsLanguagesAndEditionsGiveTheirFiles)
{
    struct Case {
        int32_t kind;
        int32_t language;
        bool regional;
        const char* path;
    };
    const Case cases[] = {
        {33, 1, true, "RES:/layout/en/title_layout_us.qscl"},
        {33, 1, false, "RES:/layout/en/title_layout_eu.qscl"},
        {33, 2, true, "RES:/layout/fr/title_layout_eu.qscl"},
        {33, 3, false, "RES:/layout/ge/title_layout_eu.qscl"},
        {33, 0, true, "RES:/layout/jp/title_layout.qscl"},
        {33, 4, false, "RES:/layout/tc/title_layout.qscl"},
        {39, 1, true, "RES:/layout/en/prologue_logo_layout_us.qscl"},
        {39, 3, true, "RES:/layout/ge/prologue_logo_layout_eu.qscl"},
        {39, 5, true, "RES:/layout/sc/prologue_logo_layout.qscl"},
        {160, 1, false, "RES:/layout/en/dab_tracklist_eu.qscl"},
        {160, 1, true, "RES:/layout/en/dab_tracklist.qscl"},
        {160, 2, false, "RES:/layout/fr/dab_tracklist.qscl"},
        {31, 1, true, "RES:/layout/en/company_layout.qscl"},
        {31, 9, false, "RES:/layout/jp/company_layout.qscl"},
        {33, 9, false, "RES:/layout/jp/title_layout.qscl"},
        {33, -1, false, "RES:/layout/jp/title_layout.qscl"},
    };
    for (const Case& c : cases) {
        char path[256];
        ASSERT_TRUE(Layout::BuildLayoutPath(c.kind, c.language, c.regional, path, sizeof(path))) << c.path;
        EXPECT_STREQ(path, c.path);
    }
}

TEST(LayoutPathsTest, KindsOutsideTheTableAndShortBuffersGiveNoPath)
{
    char path[256] = "x";
    EXPECT_FALSE(Layout::BuildLayoutPath(-1, 0, false, path, sizeof(path)));
    EXPECT_STREQ(path, "");
    EXPECT_FALSE(Layout::BuildLayoutPath(1052, 0, false, path, sizeof(path)));
    char small[12];
    EXPECT_FALSE(Layout::BuildLayoutPath(33, 1, false, small, sizeof(small)));
    EXPECT_STREQ(small, "");
    ASSERT_TRUE(Layout::BuildLayoutPath(1051, 2, false, path, sizeof(path)));
    EXPECT_EQ(std::string(path).rfind("RES:/layout/fr/", 0), 0u) << "image layouts have language folders too";
}

}  // namespace
