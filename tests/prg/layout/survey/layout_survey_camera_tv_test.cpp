// The survey camera TV layout: the camera number's digit pictures, the
// play-time clock with its hour digits held at 99, the null text flag that
// a Show applies and the screen reset sets, and that a hidden TV is
// neither stepped nor queued.
#include "layout/survey/layout_survey_camera_tv.h"
#include "layout/survey/survey_camera_layouts.h"

#include <gtest/gtest.h>

#include "game/story/event_script/world_opcodes/opcodes_camera.h"
#include "game/story/story_manager.h"
#include "prg/layout/survey/survey_camera_rig.h"
#include "support/game/event_script_rig.h"

namespace {

using Layout::LayoutSurveCameraTV;
using surveytest::kTV;

class LayoutSurveyCameraTVTest : public surveytest::SurveyCameraRig {
protected:
    void SetUp() override
    {
        SurveyCameraRig::SetUp();
        tv = std::make_unique<LayoutSurveCameraTV>(rig.Instance(kTV));
        tv->Setup();
    }
    void TearDown() override
    {
        tv.reset();
        Game::Story::StoryManager::GetInstance()->SetPlayTime(0.0);
        SurveyCameraRig::TearDown();
    }
    bool Digit(const char* pane, int32_t digit)
    {
        const std::string entry = "gfont_number_0" + std::to_string(digit);
        return HasPicture(TVLayout(), pane, entry.c_str());
    }

    std::unique_ptr<LayoutSurveCameraTV> tv;
};

TEST_F(LayoutSurveyCameraTVTest, SetupHidesTheMapPlaceholderAndShowDrawsTheCameraNumber)
{
    EXPECT_FALSE(rig.Visible("Null_survey_camera_sub", kTV));
    struct Case {
        int32_t camera;
        int32_t tens;
        int32_t ones;
    };
    // Camera 6 is number 7, camera 11 number 12; 40 falls back to camera 0 (number 1).
    const Case cases[] = {{6, 0, 7}, {11, 1, 2}, {40, 0, 1}, {-1, 0, 1}};
    for (const Case& c : cases) {
        tv->Show(c.camera);
        EXPECT_TRUE(tv->IsShown());
        EXPECT_EQ(tv->GetCameraIndex(), c.camera);
        EXPECT_TRUE(Digit("cam_number_dummy_1", c.tens)) << c.camera;
        EXPECT_TRUE(Digit("cam_number_dummy_2", c.ones)) << c.camera;
    }
}

TEST_F(LayoutSurveyCameraTVTest, TheClockShowsThePlayTimeWithTheHoursHeldAt99)
{
    struct Case {
        double time;
        int32_t digits[6];  // hh mm ss
    };
    const Case cases[] = {
        {3725000.0, {3, 4, 2, 9, 2, 6}},
        {10800000.0, {9, 9, 0, 0, 0, 0}},
        {10800000.0 + 30 * 61, {9, 9, 0, 1, 0, 1}},
        {29.9, {0, 0, 0, 0, 0, 0}},
    };
    tv->Show(0);
    for (const Case& c : cases) {
        Game::Story::StoryManager::GetInstance()->SetPlayTime(c.time);
        tv->Update();
        const char* panes[6] = {"count_dummy_6", "count_dummy_5", "count_dummy_4",
                                "count_dummy_3", "count_dummy_2", "count_dummy_1"};
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_TRUE(Digit(panes[i], c.digits[i])) << c.time << " " << panes[i];
    }
}

TEST_F(LayoutSurveyCameraTVTest, TheClockSetsOnlyTheDigitsThatChange)
{
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    tv->Show(0);
    story->SetPlayTime(3725000.0);  // 34:29:26
    tv->Update();
    ASSERT_TRUE(Digit("count_dummy_6", 3));
    // A picture changed behind the clock's back shows whether it is set again.
    tv->GetHandle().SetPaneTexture("count_dummy_6", "gfont_number_08", 0);
    tv->GetHandle().SetPaneTexture("count_dummy_1", "gfont_number_08", 0);
    story->SetPlayTime(3725000.0 + 5);  // the same second
    tv->Update();
    EXPECT_TRUE(Digit("count_dummy_1", 8)) << "no digit changed: nothing is set";
    story->SetPlayTime(3725000.0 + 10);  // 34:29:27
    tv->Update();
    EXPECT_TRUE(Digit("count_dummy_1", 7)) << "the seconds moved on";
    EXPECT_TRUE(Digit("count_dummy_2", 2));
    EXPECT_TRUE(Digit("count_dummy_6", 8)) << "an hour digit that did not change is not set";
    tv->Setup();
    tv->Show(0);
    tv->Update();
    EXPECT_TRUE(Digit("count_dummy_6", 3)) << "a new set-up sets every digit";
}

TEST_F(LayoutSurveyCameraTVTest, TheNullTextFlagIsStoredAndAppliedByTheNextShow)
{
    LayoutSurveCameraTV::SetNullTextVisible(false);
    tv->Show(2);
    EXPECT_FALSE(rig.Visible("Null_text", kTV));
    // Kind 37 is not loaded: the flag is only stored.
    LayoutSurveCameraTV::SetNullTextVisible(true);
    EXPECT_TRUE(LayoutSurveCameraTV::IsNullTextVisible());
    EXPECT_FALSE(rig.Visible("Null_text", kTV));
    tv->Show(2);
    EXPECT_TRUE(rig.Visible("Null_text", kTV));

    LayoutSurveCameraTV::SetNullTextVisible(false);
    manager->ResetScreen();
    EXPECT_TRUE(LayoutSurveCameraTV::IsNullTextVisible()) << "the screen reset shows it again";
}

TEST_F(LayoutSurveyCameraTVTest, WithTheTVLoadedTheNullTextChangesAtOnce)
{
    LayoutSurveCameraTV* loaded = LoadTV();
    ASSERT_NE(loaded, nullptr);
    loaded->Show(0);
    const qmgl::scl::CPane* text = loaded->GetHandle().FindPane("Null_text");
    ASSERT_NE(text, nullptr);
    LayoutSurveCameraTV::SetNullTextVisible(false);
    EXPECT_FALSE(text->IsVisibleInTree());
    manager->ResetScreen();
    EXPECT_TRUE(text->IsVisibleInTree());
}

// The event scripts' text switch (321: operand 0 shows the pane) goes
// through the game-wide flag, so the TV's next Show keeps what it set.
TEST_F(LayoutSurveyCameraTVTest, TheScriptsTextSwitchOutlastsTheNextShow)
{
    LayoutSurveCameraTV* loaded = LoadTV();
    ASSERT_NE(loaded, nullptr);
    loaded->Show(0);
    const qmgl::scl::CPane* text = loaded->GetHandle().FindPane("Null_text");
    ASSERT_NE(text, nullptr);
    for (int32_t operand : {1, 0, 1}) {
        testsupport::SingleInstruction(Game::Story::EventScript::kOpSetMonitoringText, {operand}).Run();
        EXPECT_EQ(text->IsVisibleInTree(), operand == 0) << operand << ": at once";
        loaded->Show(3);
        EXPECT_EQ(text->IsVisibleInTree(), operand == 0) << operand << ": after the next Show";
    }
    manager->ResetScreen();
}

TEST_F(LayoutSurveyCameraTVTest, TheStoryEventRequestsShowAndHideTheLoadedTV)
{
    LayoutSurveCameraTV* loaded = LoadTV();
    ASSERT_NE(loaded, nullptr);
    Layout::ShowSurveyCameraLayouts(5);
    EXPECT_TRUE(loaded->IsShown());
    EXPECT_EQ(loaded->GetCameraIndex(), 5);
    Layout::HideSurveyCameraLayouts();
    EXPECT_FALSE(loaded->IsShown());
    EXPECT_FALSE(Layout::AreSurveyCameraLayoutsShown());
}

TEST_F(LayoutSurveyCameraTVTest, AHiddenTVIsNeitherClockedNorQueued)
{
    Game::Story::StoryManager::GetInstance()->SetPlayTime(3725000.0);
    tv->Update();
    EXPECT_FALSE(Digit("count_dummy_6", 3)) << "not shown: no clock";
    tv->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty());
    tv->Show(0);
    tv->QueueDraw(rig.Frame(), nullptr);
    EXPECT_EQ(rig.TakeQueued(), std::vector<const void*>{rig.LayoutOf(kTV)});
    tv->Hide();
    tv->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty());
    tv->Show(0);
    tv->Cleanup();
    EXPECT_FALSE(tv->IsShown());
}

}  // namespace
