// The start-point table: the records this build knows, the zones filled at
// start-up, lookups outside the table, and the first event of a fresh begin.
#include "game/story/start_point.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Game::Story::GetStartPoint;
using Game::Story::StartPoint;

class StartPointTest : public ::testing::Test {
protected:
    void SetUp() override { Game::Story::InitializeStartPoints(); }
    void TearDown() override { Game::Story::InitializeStartPoints(); }
};

TEST_F(StartPointTest, KnownRecordsCarryTheirEventsBanksAndKinds)
{
    const StartPoint* nine = GetStartPoint(9);
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->firstEvent, 1909);
    EXPECT_EQ(nine->missionFirstEvent, 1809);
    EXPECT_EQ(nine->playerKind, 2);
    EXPECT_EQ(nine->missionBankEntry, 898);
    EXPECT_EQ(nine->missionBankSubEntry, 0);
    EXPECT_EQ(nine->missionRecordIndex, 0);
    EXPECT_EQ(nine->missionKind, Game::Story::kMissionKindAllRecords);
    EXPECT_FLOAT_EQ(nine->position.x, -2686.0f);
    EXPECT_FLOAT_EQ(nine->yaw, -2.215f);

    // The second mission: the next mission set's story and mission record,
    // played by player kind 1, and a result screen at its end.
    const StartPoint* ten = GetStartPoint(10);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->firstEvent, ten->missionFirstEvent);
    EXPECT_NE(ten->firstEvent, -1);
    EXPECT_EQ(ten->playerKind, 1);
    EXPECT_EQ(ten->missionBankEntry, 899);
    EXPECT_EQ(ten->missionRecordIndex, 1);
    EXPECT_EQ(ten->missionKind, Game::Story::kMissionKindPlain);
    EXPECT_EQ(ten->stageId, 0u) << "its story enters its zone";

    const StartPoint* checkpoint = GetStartPoint(64);
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_EQ(checkpoint->firstEvent, 1911);
    EXPECT_EQ(checkpoint->missionFirstEvent, 1809) << "a checkpoint shares its mission's first event";

    const StartPoint* chained = GetStartPoint(26);
    ASSERT_NE(chained, nullptr);
    EXPECT_EQ(chained->firstEvent, 5137);
    EXPECT_EQ(chained->missionFirstEvent, 5037);
    EXPECT_EQ(chained->missionKind, Game::Story::kMissionKindChained);
    EXPECT_EQ(chained->sceneFlag, 1);

    EXPECT_EQ(GetStartPoint(0)->missionBankEntry, 926);
    EXPECT_EQ(GetStartPoint(0)->firstEvent, 1665);

    const StartPoint* end = GetStartPoint(Game::Story::kEndStartPoint);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->firstEvent, -1);
    EXPECT_EQ(end->missionFirstEvent, 0);
    EXPECT_EQ(end->missionBankEntry, Game::Story::kNoMissionBankEntry);
    EXPECT_EQ(end->characterBankSet, -1);
    EXPECT_EQ(end->missionBankSubEntry, -1);
    EXPECT_EQ(end->missionRecordIndex, -1);
    EXPECT_EQ(end->stageId, 0u);
}

TEST_F(StartPointTest, StartUpFillsTheZonesThatTheStaticImageLeavesZero)
{
    StartPoint cleared = *GetStartPoint(10);
    cleared.zone = 0;
    cleared.subZone = 0;
    ASSERT_TRUE(Game::Story::SetStartPointRecord(10, cleared));
    Game::Story::InitializeStartPoints();
    struct Case {
        int32_t index;
        int32_t zone;
        int32_t subZone;
    };
    const Case cases[] = {{0, 1, 1}, {9, 15, 0}, {10, 3, 2}, {13, 1, 0}, {31, 18, 0},
                          {67, 3, 2}, {71, 3, 2}, {72, 0, 0}, {199, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetStartPoint(c.index)->zone, c.zone) << c.index;
        EXPECT_EQ(GetStartPoint(c.index)->subZone, c.subZone) << c.index;
    }
}

TEST_F(StartPointTest, IndicesOutsideTheTableHaveNoRecord)
{
    // Only -1 was refused before; other indices read past the table.
    for (int32_t index : {-1, -2, 200, 201, INT_MAX, INT_MIN})
        EXPECT_EQ(GetStartPoint(index), nullptr) << index;
    EXPECT_FALSE(Game::Story::SetStartPointRecord(200, *GetStartPoint(0)));
    EXPECT_FALSE(Game::Story::SetStartPointRecord(-1, *GetStartPoint(0)));
}

TEST_F(StartPointTest, AFreshBeginStartsTheMissionsEventFromTheFilesBase)
{
    // Mission 9 numbers its events from 1809; its file from 1000.
    EXPECT_EQ(Game::Story::GetFreshStartEventId(*GetStartPoint(9), 1000), 1100);
    EXPECT_EQ(Game::Story::GetFreshStartEventId(*GetStartPoint(64), 1000), 1102);
    EXPECT_EQ(Game::Story::GetFreshStartEventId(*GetStartPoint(0), 1000), 1000);
}

}  // namespace
