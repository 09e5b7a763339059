// Layout::MissionDataManager: the constant table of the 25 mission records
// (texts, start items per difficulty, pictures, the missions that must be
// cleared first, the rank thresholds and the title anchor). The lookups
// read only the table; the manager object is there for the singleton's
// life cycle.
//
// Thread rules: constant data; any thread.
#pragma once
#include <cstdint>

namespace Layout {

struct MissionItem {
    int32_t item;         // item slot 0-26
    int32_t counts[3];    // set at mission start on difficulty 0, 1, 2
};

struct MissionRecord {
    int32_t numberLabel;
    int32_t title;
    int32_t description;
    int32_t secondText;
    int32_t file11Text;
    int32_t file11Text2;
    const MissionItem* items;
    int32_t itemCount;
    int32_t picture;
    int32_t titlePicture;
    int32_t resultPicture;
    const int32_t* requiredMissions;  // ended by -1
    const int32_t (*rankTable)[3];    // five rows, one column per difficulty
    int32_t titleLettering;
    const char* anchorPane;
};

class MissionDataManager {
public:
    static constexpr int32_t kRecordCount = 25;
    static constexpr int32_t kRankRows = 5;

    static MissionDataManager* GetInstance();
    // Indices 0-24; 25, -1 and any other index give record 0.
    static const MissionRecord& GetMission(int32_t index);
    static int32_t GetFirstMissionId() { return 9; }
    static int32_t GetLastMissionId() { return 35; }
};

}  // namespace Layout
