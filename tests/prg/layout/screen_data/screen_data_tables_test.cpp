// The constant tables of the screen layouts: the rows the screens are known
// to show, and the first record for every index or id outside a table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/screen_data/ghost_data_manager.h"
#include "layout/screen_data/hint_photo_data_manager.h"
#include "layout/screen_data/inventory_subtitle_data_manager.h"
#include "layout/screen_data/map_all_data_manager.h"
#include "layout/screen_data/mission_data_manager.h"
#include "layout/screen_data/survey_camera_data_manager.h"

namespace {

using Layout::MissionDataManager;
using Layout::MissionRecord;

std::vector<int32_t> Required(const MissionRecord& record)
{
    std::vector<int32_t> ids;
    for (const int32_t* id = record.requiredMissions; *id != -1; ++id)
        ids.push_back(*id);
    return ids;
}
std::vector<int32_t> RankColumn(const MissionRecord& record, int32_t column)
{
    std::vector<int32_t> rows;
    for (int32_t r = 0; r < MissionDataManager::kRankRows; ++r)
        rows.push_back(record.rankTable[r][column]);
    return rows;
}

TEST(MissionDataTable, TheTellingRecordsAreAsTheScreensShowThem)
{
    const MissionRecord& first = MissionDataManager::GetMission(0);
    EXPECT_EQ(std::vector<int32_t>({first.numberLabel, first.title, first.description, first.secondText,
                                    first.file11Text, first.file11Text2}),
              std::vector<int32_t>({622, 623, 625, 624, 11001, 11001}));
    ASSERT_EQ(first.itemCount, 8);
    const int32_t firstItems[] = {0, 1, 2, 3, 5, 6, 7, 26};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(first.items[i].item, firstItems[i]);
        EXPECT_EQ(first.items[i].counts[0] + first.items[i].counts[1] + first.items[i].counts[2], 0);
    }
    EXPECT_EQ(std::vector<int32_t>({first.picture, first.titlePicture, first.resultPicture, first.titleLettering}),
              std::vector<int32_t>({316, 400, 356, 336}));
    EXPECT_TRUE(Required(first).empty());
    EXPECT_STREQ(first.anchorPane, "cmn_start_mission_00");

    const MissionRecord& second = MissionDataManager::GetMission(1);
    EXPECT_EQ(std::vector<int32_t>({second.numberLabel, second.title, second.description, second.secondText,
                                    second.file11Text}),
              std::vector<int32_t>({626, 627, 629, 628, 11003}));
    EXPECT_EQ(std::vector<int32_t>(second.items[0].counts, second.items[0].counts + 3), std::vector<int32_t>({5, 3, 0}));
    EXPECT_EQ(std::vector<int32_t>(second.items[1].counts, second.items[1].counts + 3), std::vector<int32_t>({2, 2, 0}));
    EXPECT_EQ(second.items[7].item, 26);
    EXPECT_EQ(Required(second), std::vector<int32_t>({9}));
    for (int32_t column = 0; column < 3; ++column)
        EXPECT_EQ(RankColumn(second, column), std::vector<int32_t>({711, 9948, 19265, 20687, 22250}));
    EXPECT_EQ(second.titleLettering, 337);

    const MissionRecord& third = MissionDataManager::GetMission(2);
    EXPECT_EQ(std::vector<int32_t>(third.items[4].counts, third.items[4].counts + 3), std::vector<int32_t>({60, 42, 36}));
    EXPECT_EQ(third.items[4].item, 5);
    EXPECT_EQ(Required(third), std::vector<int32_t>({10}));
    EXPECT_EQ(RankColumn(third, 2), std::vector<int32_t>({28476, 52968, 80625, 107500, 140000}));
    EXPECT_EQ(std::vector<int32_t>({third.picture, third.titlePicture, third.resultPicture}),
              std::vector<int32_t>({318, 402, 358}));

    EXPECT_STREQ(MissionDataManager::GetMission(4).anchorPane, "cmn_start_mission_03_5");
    const MissionRecord& ninth = MissionDataManager::GetMission(9);
    const MissionRecord& tenth = MissionDataManager::GetMission(10);
    EXPECT_STREQ(tenth.anchorPane, "cmn_start_mission_08");
    EXPECT_STREQ(ninth.anchorPane, "cmn_start_mission_08");
    EXPECT_EQ(std::vector<int32_t>({tenth.picture, tenth.titlePicture, tenth.resultPicture, tenth.titleLettering}),
              std::vector<int32_t>({ninth.picture, ninth.titlePicture, ninth.resultPicture, ninth.titleLettering}));
    EXPECT_TRUE(Required(tenth).empty());

    for (int32_t i = 16; i <= 20; ++i) {
        const MissionRecord& shared = MissionDataManager::GetMission(i);
        EXPECT_EQ(std::vector<int32_t>({shared.numberLabel, shared.file11Text, shared.picture, shared.titlePicture,
                                        shared.resultPicture, shared.titleLettering}),
                  std::vector<int32_t>({686, 11033, 331, 415, 371, 351}))
            << i;
        EXPECT_STREQ(shared.anchorPane, "cmn_start_mission_14") << i;
        EXPECT_EQ(RankColumn(shared, 0), std::vector<int32_t>({170000, 230000, 285000, 400000, 520000})) << i;
        EXPECT_NE(RankColumn(shared, 0), RankColumn(shared, 1)) << i;
        EXPECT_EQ(Required(shared), i == 16 ? std::vector<int32_t>({24}) : std::vector<int32_t>()) << i;
    }
    for (int32_t i : {0, 4, 10, 21})
        for (int32_t column = 0; column < 3; ++column)
            EXPECT_EQ(RankColumn(MissionDataManager::GetMission(i), column), std::vector<int32_t>(5, 999999)) << i;
    for (int32_t i = 21; i <= 24; ++i) {
        EXPECT_EQ(MissionDataManager::GetMission(i).itemCount, 5) << i;
        EXPECT_EQ(MissionDataManager::GetMission(i).resultPicture, 372) << i;
    }
    for (int32_t i = 0; i < MissionDataManager::kRecordCount; ++i) {
        const MissionRecord& r = MissionDataManager::GetMission(i);
        EXPECT_TRUE(r.picture >= 316 && r.picture <= 335 && r.titlePicture >= 400 && r.titlePicture <= 419 &&
                    r.resultPicture >= 356 && r.resultPicture <= 372 && r.titleLettering >= 336 &&
                    r.titleLettering <= 355)
            << i;
    }
}

TEST(ScreenDataTables, IndicesAndIdsOutsideATableGiveItsFirstRecord)
{
    for (int32_t index : {25, -1, -7})
        EXPECT_EQ(&MissionDataManager::GetMission(index), &MissionDataManager::GetMission(0)) << index;
    EXPECT_EQ(MissionDataManager::GetFirstMissionId(), 9);
    EXPECT_EQ(MissionDataManager::GetLastMissionId(), 35);

    EXPECT_EQ(Layout::GhostDataManager::FindGhost(300).id, 0);
    struct Ghost {
        int32_t id, name, alternativeName, profile, picture;
    };
    for (const Ghost& g : {Ghost{0, 12142, 0, 0, 458}, Ghost{1, 12143, 0, 0, 459}, Ghost{200, 12200, 0, 12201, 420},
                           Ghost{216, 12233, 12234, 12235, 433}, Ghost{255, 12356, 12357, 12358, 443}}) {
        const Layout::GhostRecord& r = Layout::GhostDataManager::FindGhost(g.id);
        EXPECT_EQ(std::vector<int32_t>({r.id, r.name, r.alternativeName, r.profile, r.picture}),
                  std::vector<int32_t>({g.id, g.name, g.alternativeName, g.profile, g.picture}));
    }
    int32_t withAlternative = 0;
    for (int32_t id = 0; id < Layout::GhostDataManager::kRowCount; ++id) {
        const Layout::GhostRecord& r = Layout::GhostDataManager::FindGhost(id);
        EXPECT_EQ(r.id, id);
        EXPECT_TRUE(r.picture >= 420 && r.picture <= 626) << id;
        withAlternative += r.alternativeName != 0 ? 1 : 0;
    }
    EXPECT_EQ(withAlternative, 40);

    const Layout::HintPhotoRecord& photo = Layout::HintPhotoDataManager::FindPhoto(376);
    EXPECT_EQ(photo.pictureId, 375) << "376 is not in the table";
    const Layout::HintPhotoRecord& turned = Layout::HintPhotoDataManager::FindPhoto(392);
    EXPECT_TRUE(turned.turned);
    EXPECT_FLOAT_EQ(turned.angle, 90.0f);

    const Layout::SubtitleRecord& recording = Layout::InventorySubtitleDataManager::FindSubtitle(170);
    EXPECT_EQ(recording.streamId, 822);
    EXPECT_EQ(recording.lines[0].messageId, 4009);
    EXPECT_EQ(recording.lines[0].startFrame, 10);
    EXPECT_EQ(recording.lines[1].messageId, -1) << "a single line";
    EXPECT_EQ(&Layout::InventorySubtitleDataManager::FindRecording(170), &recording);
    EXPECT_EQ(Layout::InventorySubtitleDataManager::FindSubtitle(100).itemId, 168);

    EXPECT_STREQ(Layout::MapAllDataManager::GetArea(24).regionPane, "R_RYOKA_A");
    const Layout::MapAreaRecord& kotto = Layout::MapAllDataManager::GetArea(22);
    EXPECT_STREQ(kotto.spotPane, "spot_KOTTO");
    EXPECT_EQ(kotto.areaId, 100000);
    EXPECT_EQ(Layout::MapAllDataManager::GetArea(0).spotPane, nullptr);

    EXPECT_EQ(Layout::SurveyCameraDataManager::GetCameraCount(), 12);
    EXPECT_EQ(Layout::SurveyCameraDataManager::GetCamera(-1).id, 0);
    EXPECT_EQ(Layout::SurveyCameraDataManager::GetCamera(12).id, 0);
    const Layout::SurveyCameraRecord& camera = Layout::SurveyCameraDataManager::FindCamera(9);
    EXPECT_EQ(camera.number, 10);
    EXPECT_STREQ(camera.roomPane, "KOTTO_00_01h");
    EXPECT_EQ(Layout::SurveyCameraDataManager::FindCamera(40).id, 0);
}

}  // namespace
