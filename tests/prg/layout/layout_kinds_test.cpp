// The layout kind tables: names of chosen kinds across the runs of image
// layouts, the room map kinds repeated, the "part of" column of the kind
// table against the part lists, and the screen sets by mission.
#include "layout/layout_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::string Name(int32_t kind)
{
    char buffer[64];
    return Layout::GetLayoutKindName(kind, buffer, sizeof(buffer)) ? buffer : "";
}

TEST(LayoutKinds, NamesOfChosenKinds)
{
    const std::pair<int32_t, const char*> cases[] = {
        {0, "cmn_bg_layout"}, {42, "OIRAN_00"},      {105, "finder"},           {163, "dab_artwork_arttitle"},
        {164, "fnt_name_01"}, {173, "fnt_name_10"},  {320, "img_mission_03_5"}, {558, "F101"},
        {626, "Z68"},         {702, "JYUKA_F1_001"}, {1051, "TNNEL_F1_010"},
    };
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(Name(kind), name) << kind;
    char file[64];
    ASSERT_TRUE(Layout::GetLayoutKindFile(164, file, sizeof(file)));
    EXPECT_STREQ(file, "fnt_name_01.qscl");
    EXPECT_FALSE(Layout::GetLayoutKindName(1052, file, sizeof(file)));
    EXPECT_FALSE(Layout::GetLayoutKindName(-1, file, sizeof(file)));
    EXPECT_FALSE(Layout::GetLayoutKindFile(164, file, 12));  // "fnt_name_01" fits, the extension does not
    EXPECT_STREQ(file, "");
}

TEST(LayoutKinds, EveryKindHasAFileAndTheRightFlags)
{
    for (int32_t kind = 0; kind < Layout::kLayoutKindCount; ++kind) {
        EXPECT_FALSE(Name(kind).empty()) << kind;
        EXPECT_EQ(Layout::IsImageLayoutKind(kind), kind >= 164) << kind;
        EXPECT_EQ(Layout::IsFinderLayoutKind(kind), kind >= 105 && kind <= 107) << kind;
    }
}

TEST(LayoutKinds, DetailMapKindsRepeatTheGuideMapFiles)
{
    for (int32_t i = 0; i < Layout::kRoomMapKindCount; ++i)
        EXPECT_EQ(Name(Layout::kFirstDetailMapKind + i), Name(Layout::kFirstGuideMapKind + i)) << i;
    EXPECT_EQ(Name(72), "BOCHI_00");
    EXPECT_EQ(Name(104), "map_sub_fg");
}

TEST(LayoutKinds, PartOfColumnAgreesWithThePartLists)
{
    // The kind table's "part of" column.
    const std::map<int32_t, std::vector<int32_t>> partOf = {
        {120, {10, 23, 24}},
        {121, {26}},
        {122, {28}},
        {123, {10, 11, 18, 19, 23, 24, 14}},
        {124, {34}},
        {125, {26}},
        {126, {28}},
        {127, {10}},
        {128, {28}},
        {129, {10, 11, 16, 17, 18, 19, 23, 24, 25, 14, 36}},
        {130, {34}},
        {131, {26}},
        {132, {28}},
        {133, {16, 17}},
        {134, {16, 17, 19, 24, 160}},
        {135, {16, 17, 19, 24, 160}},
        {136, {108}},
        {137, {108}},
        {138, {26}},
        {139, {26}},
        {140, {23}},
        {141, {23}},
        {142, {105}},
        {143, {105, 107, 106}},
        {144, {4}},
        {145, {5}},
        {146, {20, 21, 22}},
        {147, {28}},
        {148, {25}},
        {149, {4}},
        {150, {5}},
        {151, {4}},
        {152, {5}},
        {161, {160}},

    };
    std::set<std::pair<int32_t, int32_t>> fromColumn;
    for (const auto& [kind, parents] : partOf) {
        EXPECT_TRUE(Layout::IsPartOnlyKind(kind)) << kind;
        for (int32_t parent : parents)
            fromColumn.insert({parent, kind});
    }
    std::set<std::pair<int32_t, int32_t>> fromLists;
    const Layout::LayoutPartList* lists = Layout::GetLayoutPartLists();
    for (int32_t i = 0; i < Layout::kPartListCount; ++i)
        for (int32_t p = 0; p < lists[i].count; ++p)
            fromLists.insert({lists[i].parent, lists[i].parts[p]});
    EXPECT_EQ(fromColumn, fromLists);
    // Kind 129 is a part of 11 parents at once.
    EXPECT_EQ(partOf.at(129).size(), 11u);
    ASSERT_NE(Layout::FindLayoutPartList(105), nullptr);
    EXPECT_EQ(Layout::FindLayoutPartList(105)->parts[0], 142);
    EXPECT_EQ(Layout::FindLayoutPartList(0), nullptr);
    EXPECT_FALSE(Layout::IsPartOnlyKind(10));
    EXPECT_TRUE(Layout::IsPartOnlyKind(143));
}

TEST(LayoutKinds, ScreenSetThreeFollowsTheMission)
{
    int32_t kinds[64];
    const int32_t count = Layout::GetScreenSet(3, 3, 405, kinds, 64);
    ASSERT_EQ(count, 38);
    const std::vector<int32_t> got(kinds, kinds + count);
    EXPECT_EQ(got[6], 177);  // character image of mission kind 3
    EXPECT_EQ(got[8], 405);  // its title kind
    EXPECT_EQ(got[12], 107); // its Finder layout
    EXPECT_EQ(got[13], 167); // its name image
    // Without a title kind the entry is left out.
    EXPECT_EQ(Layout::GetScreenSet(3, 0, -1, kinds, 64), 37);
    EXPECT_EQ(Layout::GetScreenSet(0, 0, -1, kinds, 64), 2);
    EXPECT_EQ(kinds[0], 6);
    EXPECT_EQ(Layout::GetScreenSet(8, 0, -1, kinds, 64), -1);
    EXPECT_EQ(Layout::GetScreenSet(3, 0, 400, kinds, 10), -1);
    const int32_t finders[] = {105, 106, 105, 107};
    for (int32_t m = 0; m < 4; ++m)
        EXPECT_EQ(Layout::GetFinderLayoutKind(m), finders[m]) << m;
    EXPECT_EQ(Layout::GetFinderLayoutKind(4), -1);
}

TEST(LayoutKinds, PicturesOfTheFourCharactersByIndex)
{
    struct Case {
        int32_t (*lookup)(int32_t);
        const char* name;
        int32_t first;
    };
    const Case cases[] = {
        {&Layout::GetNameImageKind, "name", 164},
        {&Layout::GetCharaImageMainKind, "main image", 174},
    };
    for (const Case& test : cases) {
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(test.lookup(i), test.first + i) << test.name << " " << i;
        EXPECT_EQ(test.lookup(4), -1) << test.name;
        EXPECT_EQ(test.lookup(-1), -1) << test.name;
    }
}

TEST(LayoutKinds, CompanionImagesCoverTheEightCompanionKinds)
{
    for (int32_t kind = 0; kind < 8; ++kind)
        EXPECT_EQ(Layout::GetCharaImageSubKind(kind), 178 + kind) << kind;
    EXPECT_EQ(Layout::GetCharaImageSubKind(8), -1);
    EXPECT_EQ(Layout::GetCharaImageSubKind(-1), -1);
}

}  // namespace
