#include "layout/screen_data/mission_data_manager.h"

#include <array>
#include <cstddef>

#include "system/singleton_ptr.h"

namespace Layout {
namespace {

constexpr MissionItem kQuietItems[8] = {{0, {0, 0, 0}}, {1, {0, 0, 0}}, {2, {0, 0, 0}},  {3, {0, 0, 0}},
                                        {5, {0, 0, 0}}, {6, {0, 0, 0}}, {7, {0, 0, 0}}, {26, {0, 0, 0}}};
constexpr MissionItem kQuietFive[5] = {{0, {0, 0, 0}}, {1, {0, 0, 0}}, {2, {0, 0, 0}}, {3, {0, 0, 0}}, {5, {0, 0, 0}}};
constexpr MissionItem kMission1Items[8] = {{0, {5, 3, 0}}, {1, {2, 2, 0}}, {2, {0, 0, 0}},  {3, {0, 0, 0}},
                                           {5, {0, 0, 0}}, {6, {0, 0, 0}}, {7, {0, 0, 0}}, {26, {0, 0, 0}}};
constexpr MissionItem kMission2Items[8] = {{0, {15, 10, 5}}, {1, {10, 5, 2}}, {2, {10, 3, 0}}, {3, {5, 1, 0}},
                                           {5, {60, 42, 36}}, {6, {0, 0, 0}},  {7, {0, 0, 0}},  {26, {0, 0, 0}}};

constexpr int32_t kNoRank[5][3] = {
    {999999, 999999, 999999}, {999999, 999999, 999999}, {999999, 999999, 999999},
    {999999, 999999, 999999}, {999999, 999999, 999999}};
constexpr int32_t kMission1Ranks[5][3] = {
    {711, 711, 711}, {9948, 9948, 9948}, {19265, 19265, 19265}, {20687, 20687, 20687}, {22250, 22250, 22250}};
constexpr int32_t kMission2Ranks[5][3] = {{28476, 28476, 28476},
                                         {52968, 52968, 52968},
                                         {80625, 80625, 80625},
                                         {107500, 107500, 107500},
                                         {140000, 140000, 140000}};
constexpr int32_t kFinalRanks[5][3] = {{170000, 150000, 130000},
                                      {230000, 200000, 180000},
                                      {285000, 250000, 220000},
                                      {400000, 350000, 300000},
                                      {520000, 450000, 400000}};
// The thresholds of the records without their own table.
constexpr int32_t kCommonRanks[5][3] = {{20000, 20000, 20000},
                                       {40000, 40000, 40000},
                                       {60000, 60000, 60000},
                                       {80000, 80000, 80000},
                                       {100000, 100000, 100000}};

// One-entry lists of the mission ids each record waits for, by record.
constexpr int32_t kNoMissions[1] = {-1};
constexpr int32_t kRequired[25][2] = {{-1, -1}, {9, -1},  {10, -1}, {11, -1}, {12, -1}, {13, -1}, {14, -1},
                                      {15, -1}, {16, -1}, {17, -1}, {-1, -1}, {18, -1}, {20, -1}, {21, -1},
                                      {22, -1}, {23, -1}, {24, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
                                      {25, -1}, {32, -1}, {33, -1}, {34, -1}};

constexpr const char* kAnchors[25] = {
    "cmn_start_mission_00", "cmn_start_mission_01", "cmn_start_mission_02",   "cmn_start_mission_03",
    "cmn_start_mission_03_5", "cmn_start_mission_04", "cmn_start_mission_05", "cmn_start_mission_06",
    "cmn_start_mission_07", "cmn_start_mission_08", "cmn_start_mission_08",   "cmn_start_mission_09",
    "cmn_start_mission_10", "cmn_start_mission_11", "cmn_start_mission_12",   "cmn_start_mission_13",
    "cmn_start_mission_14", "cmn_start_mission_14", "cmn_start_mission_14",   "cmn_start_mission_14",
    "cmn_start_mission_14", "cmn_start_mission_a01", "cmn_start_mission_a02", "cmn_start_mission_a03",
    "cmn_start_mission_a04"};

// Texts advance by four per record (two in file 11), pictures by one;
// record 10 repeats record 9's pictures and records 16-20 share one set.
std::array<MissionRecord, MissionDataManager::kRecordCount> BuildMissionRecords()
{
    std::array<MissionRecord, MissionDataManager::kRecordCount> records{};
    for (int32_t i = 0; i < MissionDataManager::kRecordCount; ++i) {
        const int32_t textIndex = i <= 16 ? i : (i <= 20 ? 16 : i - 4);
        const int32_t pictureIndex = i <= 9 ? i : (i <= 16 ? i - 1 : (i <= 20 ? 15 : i - 5));
        MissionRecord& r = records[static_cast<size_t>(i)];
        r.numberLabel = 622 + 4 * textIndex;
        r.title = r.numberLabel + 1;
        r.description = r.numberLabel + 3;
        r.secondText = r.numberLabel + 2;
        r.file11Text = 11001 + 2 * textIndex;
        r.file11Text2 = r.file11Text;
        const bool five = i >= 21;
        r.items = five ? kQuietFive : kQuietItems;
        r.itemCount = five ? 5 : 8;
        r.picture = 316 + pictureIndex;
        r.titlePicture = 400 + pictureIndex;
        r.resultPicture = five ? 372 : 356 + pictureIndex;
        r.titleLettering = 336 + pictureIndex;
        r.requiredMissions = kRequired[i][0] == -1 ? kNoMissions : kRequired[i];
        r.rankTable = kCommonRanks;
        r.anchorPane = kAnchors[i];
    }
    records[1].items = kMission1Items;
    records[2].items = kMission2Items;
    records[1].rankTable = kMission1Ranks;
    records[2].rankTable = kMission2Ranks;
    for (int32_t i : {0, 4, 10, 21})
        records[static_cast<size_t>(i)].rankTable = kNoRank;
    for (int32_t i = 16; i <= 20; ++i)
        records[static_cast<size_t>(i)].rankTable = kFinalRanks;
    return records;
}

const std::array<MissionRecord, MissionDataManager::kRecordCount>& MissionRecords()
{
    static const std::array<MissionRecord, MissionDataManager::kRecordCount> records = BuildMissionRecords();
    return records;
}

}  // namespace

MissionDataManager* MissionDataManager::GetInstance()
{
    return System::SingletonPtr<MissionDataManager>::GetInstance();
}

const MissionRecord& MissionDataManager::GetMission(int32_t index)
{
    return MissionRecords()[index >= 0 && index < kRecordCount ? static_cast<size_t>(index) : 0];
}

}  // namespace Layout
