#include "game/touch/touch_point_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Game::Touchmode;

TEST(TouchPointTable, SetsAndTheirEnd)
{
    const TouchEntry* empty = GetTouchEntryTable(0);
    ASSERT_NE(empty, nullptr);
    const unsigned char zero[sizeof(TouchEntry)] = {};
    EXPECT_EQ(std::memcmp(empty, zero, sizeof(TouchEntry)), 0) << "set 0 is the all-zero end record";
    EXPECT_EQ(GetTouchEntryTable(2), nullptr);
    EXPECT_EQ(GetTouchEntryTable(-1), nullptr);

    const TouchEntry* game = GetTouchEntryTable(1);
    ASSERT_NE(game, nullptr);
    int32_t end = 0;
    while (end < kMaxTouchEntryRows && game[end].kind != 0)
        ++end;
    EXPECT_EQ(end, 1343);
    EXPECT_EQ(std::memcmp(&game[end], zero, sizeof(TouchEntry)), 0);
    EXPECT_EQ(GetItemLottery(8), GetHelperGroup(8));
    EXPECT_EQ(GetItemLottery(9), nullptr);
}

TEST(TouchPointTable, TellingRows)
{
    const TouchEntry* rows = GetTouchEntryTable(1);
    // Mode first, then caption; times as stored.
    EXPECT_EQ(rows[0].kind, 24);
    EXPECT_EQ(rows[0].zone, 1);
    for (int32_t i : {1, 2}) {
        EXPECT_EQ(rows[i].kind, 15) << i;
        EXPECT_EQ(rows[i].promptText, 4) << i;
        EXPECT_EQ(rows[i].promptMode, 6) << i;
        EXPECT_EQ(rows[i].doorMapId, 100000) << i;
    }
    EXPECT_EQ(rows[1].time1, 0.3f);
    EXPECT_EQ(rows[1].time2, 2.3333335f);
    EXPECT_EQ(rows[1].time3, 2.0f);
    EXPECT_EQ(rows[1].doorKind, 14);
    EXPECT_EQ(rows[1].doorDistance, 100.0f);
    EXPECT_EQ(rows[2].doorKind, 11);
    EXPECT_EQ(rows[2].doorDistance, 150.0f);
    EXPECT_STREQ(rows[481].pullName, "set-SOBJ-NINGY_03_cloth01.turnover");
    EXPECT_EQ(rows[481].time1, 0.9666667f);
    EXPECT_EQ(rows[1306].kind, 20);
    EXPECT_EQ(rows[1306].zone, 29);

    const int32_t types[] = {28, 29, 30, 31, 32, 33, 34, 36, 37, 39, 40, 42, 44, 45, 46, 47, 48, 49,
                             50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 62, 63, 64, 69, 70, 67, 38};
    for (int32_t i = 0; i < 36; ++i) {
        const TouchEntry& row = rows[1307 + i];
        EXPECT_EQ(row.kind, 28) << i;
        EXPECT_EQ(row.flags, 2u + 4u * static_cast<uint32_t>(types[i])) << i;
        EXPECT_EQ(row.time1, 0.666f) << i;
        EXPECT_EQ(row.time2, 2.6f) << i;
        EXPECT_EQ(row.time3, 0.0f) << i;
        EXPECT_EQ(row.promptText, 3) << i;
        EXPECT_EQ(row.promptMode, 10) << i;
        EXPECT_EQ(row.zone, 0) << i;
    }
    EXPECT_EQ(rows[1306 - 1].zone, -1) << "the other rows are never offered";
    EXPECT_EQ(rows[1306 - 1].doorMapId, -1);
}

}  // namespace
