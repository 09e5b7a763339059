// The room picture lookup over rows a test installs: the first row of a
// code wins, a code without a row gives the default picture, and rows
// that cannot be installed leave the table as it was.
#include "layout/map/detail/room_picture_kinds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Layout::GetRoomPictureKind;
using Layout::RoomPictureRow;

class RoomPictureKindsTest : public ::testing::Test {
protected:
    void TearDown() override { Layout::ClearRoomPictureRows(); }
};

TEST_F(RoomPictureKindsTest, TheFirstRowOfACodeWinsAndAMissGivesTheDefault)
{
    const RoomPictureRow rows[] = {
        {1100000, 627}, {1101001, 700}, {1101001, 701}, {2500000, 1051},
    };
    ASSERT_TRUE(Layout::InstallRoomPictureRows(rows, 4));
    struct Case {
        int32_t code;
        int32_t kind;
    };
    const Case cases[] = {
        {1100000, 627}, {1101001, 700}, {2500000, 1051},
        {1101002, 949}, {1300000, 949}, {0, 949}, {-1, 949},
    };
    for (const Case& test : cases)
        EXPECT_EQ(GetRoomPictureKind(test.code), test.kind) << test.code;
    Layout::ClearRoomPictureRows();
    EXPECT_EQ(GetRoomPictureKind(1100000), Layout::kDefaultRoomPictureKind);
}

TEST_F(RoomPictureKindsTest, RowsThatCannotBeInstalledLeaveTheTable)
{
    const RoomPictureRow good[] = {{1200000, 900}};
    ASSERT_TRUE(Layout::InstallRoomPictureRows(good, 1));
    const RoomPictureRow notTexture[] = {{1200000, 800}, {1300000, 163}};
    const std::vector<RoomPictureRow> tooMany(Layout::kRoomPictureRowCapacity + 1, RoomPictureRow{1400000, 700});
    EXPECT_FALSE(Layout::InstallRoomPictureRows(notTexture, 2));
    EXPECT_FALSE(Layout::InstallRoomPictureRows(tooMany.data(), static_cast<int32_t>(tooMany.size())));
    EXPECT_FALSE(Layout::InstallRoomPictureRows(nullptr, 1));
    EXPECT_FALSE(Layout::InstallRoomPictureRows(good, -1));
    EXPECT_EQ(Layout::GetRoomPictureRowCount(), 1);
    EXPECT_EQ(GetRoomPictureKind(1200000), 900);
    // The full table fits.
    EXPECT_TRUE(Layout::InstallRoomPictureRows(tooMany.data(), Layout::kRoomPictureRowCapacity));
    EXPECT_EQ(GetRoomPictureKind(1400000), 700);
}

}  // namespace
