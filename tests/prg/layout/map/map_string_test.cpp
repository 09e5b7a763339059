// The map's place names: one per room and door of every map, keyed by the
// position and door ids of the first stage row that lists the map.
#include "layout/map/map_string.h"

#include <gtest/gtest.h>

#include <string>

#include "system/singleton_ptr.h"

namespace {

class MapStringTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        System::SingletonPtr<Map::MapString>::Holder().Handle(System::SingletonInvalidateEvent{});
    }
};

TEST_F(MapStringTest, TheNamesCoverEveryRoomAndDoorOnce)
{
    Map::InitializeMapString();
    const Map::MapString* strings = Map::MapString::GetInstance();
    ASSERT_TRUE(strings->IsInitialized());
    EXPECT_EQ(strings->GetRoomNameCount(), 406);
    EXPECT_EQ(strings->GetDoorNameCount(), 130);
    ASSERT_NE(strings->FindRoomName(1100000), nullptr);
    EXPECT_EQ(std::string(strings->FindRoomName(1100000)), "OIRAN_F1_R001");
    EXPECT_EQ(std::string(strings->FindRoomName(1100018)), "OIRAN_F1_R019");
    EXPECT_EQ(strings->FindRoomName(1100019), nullptr) << "map 42 has 19 rooms";
    ASSERT_NE(strings->FindDoorName(1200000), nullptr);
    EXPECT_EQ(std::string(strings->FindDoorName(1200000)), "TNNEL_F1_001");
    EXPECT_EQ(std::string(strings->FindRoomName(1301026)), "NINGY_F2_R027") << "map 67 listed first by stage 13";
    EXPECT_EQ(strings->FindRoomName(2800000), nullptr) << "a second listing has no names of its own";

    // Filling again keeps the one set.
    Map::InitializeMapString();
    EXPECT_EQ(Map::MapString::GetInstance()->GetRoomNameCount(), 406);
}

TEST_F(MapStringTest, ShutdownEmptiesBothMaps)
{
    Map::InitializeMapString();
    System::SingletonPtr<Map::MapString>::Holder().Handle(System::SingletonInvalidateEvent{});
    EXPECT_EQ(System::SingletonPtr<Map::MapString>::Holder().Peek(), nullptr);
    EXPECT_EQ(Map::MapString::GetInstance()->GetRoomNameCount(), 0);
    EXPECT_FALSE(Map::MapString::GetInstance()->IsInitialized());
}

}  // namespace
