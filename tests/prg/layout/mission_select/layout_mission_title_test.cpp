// The mission start screen on layouts built in memory: the caption of each
// page, action 29 turning pages and closing on the last, a one-page
// description, and the wait for both out animations.
#include "layout/mission_select/layout_mission_title.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/screen_data/mission_data_manager.h"
#include "prg/layout/mission_select/mission_select_layout_fixture.h"
#include "support/layout/menu_services_recorder.h"
#include "support/layout/mission_select_layout_builder.h"
#include "support/game/start_point_scope.h"

namespace {

using Layout::LayoutMissionTitle;

constexpr int32_t kTitleActionClose = 29;
constexpr int32_t kTitleActionPrevious = 32;
constexpr int32_t kTitleCaptionPart = 0;
// Start points of a three-page and a one-page description.
constexpr int32_t kPagedStartPoint = 9;
constexpr int32_t kSingleStartPoint = 10;

class LayoutMissionTitleTest : public missionselecttest::MissionSelectLayoutFixture {
protected:
    void SetUp() override
    {
        MissionSelectLayoutFixture::SetUp();
        LoadMessages({{Layout::MissionDataManager::GetMission(0).file11Text, u"^00~~one^00~~two^00~~three"},
                      {Layout::MissionDataManager::GetMission(1).file11Text, u"only"}});
        paged = std::make_unique<testsupport::ScopedStartPoint>(kPagedStartPoint,
                                                                testsupport::MissionStartPoint(0, 0, 0));
        single = std::make_unique<testsupport::ScopedStartPoint>(kSingleStartPoint,
                                                                 testsupport::MissionStartPoint(0, 0, 1));
        rig.Build(0, testsupport::MissionTitlePanes(), testsupport::MissionTitleAnimations());
        title = std::make_unique<LayoutMissionTitle>(rig.Instance(0));
        const std::vector<testsupport::PaneSpec> parts = testsupport::MissionTitlePartLayouts();
        for (int32_t slot = 0; slot < 2; ++slot) {
            rig.Build(slot + 1, parts[slot], testsupport::MissionTitlePartAnimations());
            title->SetPartSlot(slot, rig.Instance(slot + 1));
        }
        title->Setup();
    }
    void TearDown() override
    {
        title.reset();
        paged.reset();
        single.reset();
        MissionSelectLayoutFixture::TearDown();
    }
    std::u16string Caption() { return Text("caption_mission_start", kTitleCaptionPart + 1); }
    // Steps until the window reaches `state` (at most 100 steps).
    void StepTo(int32_t state)
    {
        for (int32_t i = 0; i < 100 && title->GetWindowState() != state; ++i)
            title->Update();
        ASSERT_EQ(title->GetWindowState(), state);
    }
    // One update with the action pressed, then it is let go.
    void Press(int32_t action)
    {
        HoldActions({action});
        title->Update();
        HoldActions({});
    }
    // Opens on the start point and reads until the pages are shown.
    void OpenToPages(int32_t startPoint)
    {
        title->Open(startPoint);
        EXPECT_EQ(Caption(), u"66");
        StepTo(LayoutMissionTitle::kWindowWaiting);
        Press(kTitleActionClose);
        EXPECT_EQ(title->GetWindowState(), LayoutMissionTitle::kWindowShowingText);
        EXPECT_EQ(Caption(), u"66");
        StepTo(LayoutMissionTitle::kWindowReading);
    }

    testsupport::MenuServicesRecorder services;
    std::unique_ptr<testsupport::ScopedStartPoint> paged;
    std::unique_ptr<testsupport::ScopedStartPoint> single;
    std::unique_ptr<LayoutMissionTitle> title;
};

TEST_F(LayoutMissionTitleTest, ActionTwentyNineTurnsThePagesAndClosesOnTheLast)
{
    OpenToPages(kPagedStartPoint);
    EXPECT_EQ(Caption(), u"67");
    EXPECT_EQ(Text("TextBox_01"), u"one");
    Press(kTitleActionClose);
    EXPECT_EQ(Caption(), u"46 67");
    EXPECT_EQ(Text("TextBox_01"), u"two");
    Press(kTitleActionPrevious);
    EXPECT_EQ(Caption(), u"67") << "back on the first page";
    Press(kTitleActionClose);
    Press(kTitleActionClose);
    EXPECT_EQ(Caption(), u"46 66");
    EXPECT_EQ(Text("TextBox_01"), u"three");
    EXPECT_EQ(services.sounds, (std::vector<int32_t>{386, 386, 386, 386}));
    Press(kTitleActionClose);
    EXPECT_EQ(title->GetWindowState(), LayoutMissionTitle::kWindowClosing);
    EXPECT_EQ(title->GetTitleState(), LayoutMissionTitle::kTitleClosing);
    EXPECT_EQ(services.sounds.back(), 385);
    EXPECT_FALSE(title->IsIdle());
}

TEST_F(LayoutMissionTitleTest, AOnePageDescriptionShowsTheCloseCaptionThroughout)
{
    OpenToPages(kSingleStartPoint);
    EXPECT_EQ(Caption(), u"66");
    EXPECT_EQ(Text("TextBox_01"), u"only");
    Press(kTitleActionClose);
    EXPECT_EQ(title->GetWindowState(), LayoutMissionTitle::kWindowClosing);
    EXPECT_EQ(services.sounds, (std::vector<int32_t>{385}));
}

TEST_F(LayoutMissionTitleTest, IdleOnlyOnceBothOutAnimationsHaveEnded)
{
    OpenToPages(kSingleStartPoint);
    Press(kTitleActionClose);
    // A few steps on, the title part is given another animation of the same
    // length, so that it outlasts the window's: the window ends first.
    for (int32_t i = 0; i < 3; ++i)
        title->Update();
    title->TitlePart().PlayAnimation("MISSION_TITLE_IN", 1.0f, true);
    bool windowIdleFirst = false;
    for (int32_t i = 0; i < 100 && !title->IsIdle(); ++i) {
        title->Update();
        if (title->GetWindowState() == LayoutMissionTitle::kWindowIdle && !title->IsIdle())
            windowIdleFirst = true;
    }
    EXPECT_TRUE(title->IsIdle());
    EXPECT_TRUE(windowIdleFirst) << "the window alone does not make the screen idle";
}

}  // namespace
