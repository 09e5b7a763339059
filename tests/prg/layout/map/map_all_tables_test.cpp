// The whole-world map's tables: 406 rooms each listed once, the spots of
// known rooms (and none for an unlisted one), and the routes' spots.
#include "layout/map/map_all_tables.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(MapAllTablesTest, EveryRoomIsListedOnceWithItsSpot)
{
    std::set<int32_t> codes;
    const Layout::MapAllRoomSpot* table = Layout::GetMapAllRoomSpots();
    for (int32_t i = 0; i < Layout::kMapAllRoomSpotCount; ++i) {
        EXPECT_TRUE(codes.insert(table[i].locationCode).second) << table[i].locationCode;
        EXPECT_GE(table[i].spot, 0);
        EXPECT_LT(table[i].spot, 24);
    }
    EXPECT_EQ(codes.size(), 406u);
    struct Case {
        int32_t code;
        int32_t spot;
    };
    for (const Case& c : {Case{1300031, 10}, Case{1300030, 8}, Case{300003, 1}, Case{300004, 0}, Case{1000000, 16},
                          Case{1304005, 11}, Case{2500000, 23}, Case{2500001, -1}, Case{900000, -1}})
        EXPECT_EQ(Layout::FindSpotOfRoom(c.code), c.spot) << c.code;
}

TEST(MapAllTablesTest, RoutesJoinTwoSpots)
{
    EXPECT_STREQ(Layout::GetMapAllRoute(0).routePane, "R_root_a");
    EXPECT_EQ(Layout::GetMapAllRoute(2).secondMark, nullptr);
    EXPECT_EQ(Layout::GetMapAllRoute(7).spotA, 19);
    EXPECT_EQ(Layout::GetMapAllRoute(7).spotB, 18);
    EXPECT_STREQ(Layout::GetMapAllRoute(8).routePane, "R_root_a") << "outside the table: the first route";
}

}  // namespace
