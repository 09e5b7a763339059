// Photo-mode limits: look-ups by stage, room and stage-object name over the
// shipped tables and over a test's own, first rows winning.
#include "game/photo_mode/photo_mode_limit_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "system/singleton_ptr.h"
#include "support/arena_scope.h"

namespace {

using Game::PhotoMode::PhotoModeLimitData;

uint32_t Bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class PhotoModeLimitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        Limits().Build();
    }
    void TearDown() override
    {
        Game::PhotoMode::SetLimitTables(nullptr);
        System::SingletonPtr<PhotoModeLimitData>::Holder().Handle(System::SingletonInvalidateEvent{});
    }
    static PhotoModeLimitData& Limits() { return *PhotoModeLimitData::GetInstance(); }

    testsupport::ArenaScope m_arenas;
};

TEST_F(PhotoModeLimitTest, TheShippedRows)
{
    struct Case {
        int32_t map;
        int32_t room;
        bool found;
        float value;
    };
    const Case cases[] = {
        {6, 1400005, true, 0},     {0, 1600021, true, 60},  {3, 2300011, true, 170}, {5, 2300011, true, 7.5f},
        {1, 1100015, true, -60},   {4, 1502020, true, 10},  {2, 1502028, true, 400}, {6, 1400012, false, 0},
        {7, 1400005, false, 0},    {-1, 1400005, false, 0},
    };
    for (const Case& c : cases) {
        uint32_t out = 0xDEADBEEF;
        EXPECT_EQ(Limits().FindByZone(c.map, c.room, &out), c.found) << c.map << " " << c.room;
        EXPECT_EQ(out, Bits(c.value)) << c.map << " " << c.room;
    }
    float height = -1.0f;
    EXPECT_FALSE(Limits().FindByStage(0, 3, &height));
    EXPECT_EQ(height, 0.0f);
    EXPECT_TRUE(Limits().FindByStage(2, 14, &height));
    EXPECT_EQ(height, 15.0f);

    uint32_t radius = 0xDEADBEEF;
    EXPECT_FALSE(Limits().FindByName(nullptr, &radius));
    EXPECT_EQ(radius, 0xDEADBEEFu) << "a null name leaves the out value";
    EXPECT_TRUE(Limits().FindByName("set-SOBJ-CBCAR_02_gmmickcurtain-01_Instance", &radius));
    EXPECT_EQ(radius, Bits(120.0f));
    EXPECT_FALSE(Limits().FindByName("set-SOBJ-koyas_01_keydoor01_Instance", &radius)) << "case counts";
    EXPECT_EQ(radius, 0u);

    Limits().Clear();
    EXPECT_FALSE(Limits().FindByZone(0, 1600021, &radius)) << "outside play nothing is found";
}

TEST_F(PhotoModeLimitTest, ATestsOwnTablesAndBuildingTwice)
{
    static const Game::PhotoMode::LimitRow kRooms[] = {{5, 1.0f}, {5, 2.0f}, {-3, 4.0f}};
    static const Game::PhotoMode::NamedLimitRow kNames[] = {{"b", 1}, {"a", 2}, {"b", 3}, {nullptr, 9}};
    Game::PhotoMode::PhotoModeLimitTables tables;
    tables.room[2] = {kRooms, 3};
    tables.names = kNames;
    tables.nameCount = 4;
    Game::PhotoMode::SetLimitTables(&tables);
    for (int build = 0; build < 2; ++build) {
        Limits().Build();
        uint32_t out = 0;
        EXPECT_TRUE(Limits().FindByZone(2, 5, &out));
        EXPECT_EQ(out, Bits(1.0f)) << "the first row wins, build " << build;
        EXPECT_TRUE(Limits().FindByZone(2, -3, &out));
        EXPECT_FALSE(Limits().FindByZone(0, 1600021, &out)) << "the shipped rows are gone";
        EXPECT_TRUE(Limits().FindByName("b", &out));
        EXPECT_EQ(out, Bits(1.0f));
        char copy[] = "a";
        EXPECT_TRUE(Limits().FindByName(copy, &out)) << "names compare by their bytes";
        EXPECT_EQ(out, Bits(2.0f));
    }
}

}  // namespace
