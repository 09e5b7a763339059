// The survey camera map: the floor of the camera shown with its room, the
// camera icons of that floor and the selected one lit, the doors as the
// inventory map cursor knows them (children beyond the floor's doors stay
// hidden), the player marker on the first floor only, the caption, and
// that the map draws only in the camera view's screen state.
#include "layout/survey/layout_survey_camera_sub.h"

#include <gtest/gtest.h>

#include "layout/map/inventory_map_manager.h"
#include "prg/layout/survey/survey_camera_rig.h"

namespace {

using Layout::LayoutSurveyCameraSub;
using surveytest::kMap;

// Camera 6 watches room "KOTTO_00_04h" on floor 1; camera 0 "KOTTO_01_09h"
// on floor 2.
constexpr int32_t kFirstFloorCamera = 6;
constexpr int32_t kSecondFloorCamera = 0;
// Map 59 (stage 1, floor 0) has eight doors.
constexpr int32_t kMap59Doors = 8;

class LayoutSurveyCameraSubTest : public surveytest::SurveyCameraRig {
protected:
    void SetUp() override
    {
        SurveyCameraRig::SetUp();
        map = std::make_unique<LayoutSurveyCameraSub>(rig.Instance(kMap));
        map->Setup();
    }
    void TearDown() override
    {
        map.reset();
        SurveyCameraRig::TearDown();
    }
    bool Visible(const char* name) const { return rig.Visible(name, kMap); }
    bool DoorShown(const char* container, int32_t j) const
    {
        const std::string name = std::string(container) + "_door" + std::to_string(j);
        return testsupport::ShownItself(rig.Pane(name.c_str(), kMap));
    }
    bool DoorMark(int32_t j, const char* mark) const
    {
        const std::string name = "map_door_all_door" + std::to_string(j) + "_" + mark;
        return testsupport::ShownItself(rig.Pane(name.c_str(), kMap));
    }

    std::unique_ptr<LayoutSurveyCameraSub> map;
};

TEST_F(LayoutSurveyCameraSubTest, ASecondFloorCameraShowsOnlyThatFloorsIconsAndHidesThePlayer)
{
    map->Show(kSecondFloorCamera);
    EXPECT_TRUE(map->IsShown());
    EXPECT_TRUE(Visible("KOTTO_2F_all"));
    EXPECT_FALSE(Visible("KOTTO_1F_all"));
    EXPECT_TRUE(Visible("KOTTO_01_09h"));
    EXPECT_FALSE(Visible("KOTTO_01_11h"));
    EXPECT_FALSE(Visible("mapmn_player_pointer"));
    // Floor 2 cameras: indices 0, 1, 3, 4, 8, 10, 11.
    const bool secondFloor[12] = {true, true, false, true, true, false, false, false, true, false, true, true};
    const char* icons[12] = {"camera_dummy_02", "camera_dummy_10", "camera_dummy_07", "camera_dummy_09",
                             "camera_dummy_03", "camera_dummy_06", "camera_dummy_04", "camera_dummy_05",
                             "camera_dummy_08", "camera_dummy_01", "camera_dummy_11", "camera_dummy_12"};
    for (int32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(Visible(icons[i]), secondFloor[i]) << icons[i];
        EXPECT_TRUE(HasPicture(MapLayout(), icons[i], i == kSecondFloorCamera ? "camera_on" : "camera_off"))
            << icons[i];
    }
}

TEST_F(LayoutSurveyCameraSubTest, AFirstFloorCameraShowsItsRoomThePlayerAndTheCaption)
{
    map->Show(kFirstFloorCamera);
    EXPECT_TRUE(Visible("KOTTO_1F_all"));
    EXPECT_FALSE(Visible("KOTTO_2F_all"));
    EXPECT_TRUE(Visible("KOTTO_00_04h"));
    EXPECT_FALSE(Visible("KOTTO_00_01h"));
    EXPECT_TRUE(Visible("mapmn_player_pointer"));
    EXPECT_TRUE(HasPicture(MapLayout(), "camera_dummy_04", "camera_on"));
    EXPECT_TRUE(HasPicture(MapLayout(), "camera_dummy_02", "camera_off"));
    EXPECT_EQ(Text(kMap, "TextBox_00"), u"camera 07");
    map->Show(kSecondFloorCamera);
    EXPECT_FALSE(Visible("KOTTO_00_04h")) << "the last room goes";
    EXPECT_EQ(Text(kMap, "TextBox_00"), u"camera 01");
}

TEST_F(LayoutSurveyCameraSubTest, DoorsFollowTheMapStateAndChildrenBeyondTheDoorsStayHidden)
{
    Map::InventoryMapManager* cursor = Map::InventoryMapManager::GetInstance();
    cursor->SetDoorLocked(100001, true);
    cursor->SetDoorOpened(100002, true);
    map->Show(kFirstFloorCamera);
    for (int32_t j = 0; j < testsupport::kSurveyDoorChildren; ++j)
        EXPECT_EQ(DoorShown("map_door_all", j), j < kMap59Doors) << "door child " << j;
    EXPECT_TRUE(DoorMark(1, "lock"));
    EXPECT_FALSE(DoorMark(0, "lock"));
    EXPECT_FALSE(DoorMark(2, "closed")) << "door 2 was opened";
    EXPECT_TRUE(DoorMark(3, "closed"));
    EXPECT_TRUE(DoorMark(0, "base")) << "child 0 is left alone";
}

TEST_F(LayoutSurveyCameraSubTest, TheMapTakesThePlaceAndScaleOfTheTVPlaceholder)
{
    ASSERT_NE(LoadTV(), nullptr);
    map->Setup();
    const qmgl::scl::CPane* root = rig.Pane("root", kMap);
    EXPECT_FLOAT_EQ(root->GetTranslation().x, testsupport::kSurveyPlaceholderX);
    EXPECT_FLOAT_EQ(root->GetTranslation().y, testsupport::kSurveyPlaceholderY);
    for (const char* pane : {"KOTTO_1F_all", "KOTTO_2F_all", "Null_camera_icon_all", "temp_bg_0000",
                             "Null_camera_info_text", "mapmn_player_pointer"}) {
        EXPECT_FLOAT_EQ(rig.Pane(pane, kMap)->GetScaleX(), testsupport::kSurveyPlaceholderScale) << pane;
        EXPECT_FLOAT_EQ(rig.Pane(pane, kMap)->GetScaleY(), testsupport::kSurveyPlaceholderScale) << pane;
    }
    EXPECT_FLOAT_EQ(rig.Pane("TextBox_00", kMap)->GetScaleX(), 1.0f);
}

TEST_F(LayoutSurveyCameraSubTest, TheMapDrawsOnlyInTheCameraViewScreenState)
{
    map->Show(kFirstFloorCamera);
    manager->SetScreenState(0);
    map->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty());
    manager->SetScreenState(LayoutSurveyCameraSub::kCameraViewScreenState);
    ASSERT_EQ(manager->GetScreenState(), LayoutSurveyCameraSub::kCameraViewScreenState);
    map->QueueDraw(rig.Frame(), nullptr);
    EXPECT_EQ(rig.TakeQueued(), std::vector<const void*>{rig.LayoutOf(kMap)});
    map->Hide();
    map->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty());
}

}  // namespace
