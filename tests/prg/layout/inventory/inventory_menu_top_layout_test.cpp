// The inventory top page on layouts built in memory: the entry tables by
// mission kind and control mode, the staggered entry animations of Open
// and Close, the mission panel's play time and name, the caption, and the
// text-mode and status flags that LeaveToPage hands to Resume.
#include "layout/inventory/inventory_menu_top_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/story/event_script/script_variables.h"
#include "game/story/story_manager.h"
#include "prg/layout/inventory/inventory_layout_fixture.h"
#include "support/layout/inventory_layout_builder.h"

namespace {

using Layout::InventoryMenuTopLayout;

// Rig instances of the part layouts.
constexpr int32_t kWindowPart = 1;
constexpr int32_t kTitlePart = 3;
constexpr int32_t kCaptionPart = 4;

class InventoryMenuTopLayoutTest : public inventorytest::InventoryLayoutFixture {
protected:
    void SetUp() override
    {
        InventoryLayoutFixture::SetUp();
        LoadMessages();
    }
    void TearDown() override
    {
        top.reset();
        Game::Story::EventScript::SetVariable(2, 0);
        if (Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance())
            story->SetPlayTime(0.0);
        InventoryLayoutFixture::TearDown();
    }
    // Texture names are bound before Setup, so that the entry clones
    // carry their texture slots.
    void Make(int32_t missionKind, bool controlMode = true, const std::vector<std::string>& textures = {})
    {
        top.reset();
        mission.reset();
        mission = std::make_unique<testsupport::ScopedFinderMissionKind>(manager, missionKind);
        player->SetControlMode(controlMode);
        rig.Build(0, testsupport::InventoryTopPanes(), testsupport::InventoryTopAnimations());
        if (!textures.empty())
            BindTextureNames(rig.Instance(0)->GetLayout(), textures);
        top = std::make_unique<InventoryMenuTopLayout>(rig.Instance(0));
        const std::vector<testsupport::PaneSpec> parts = testsupport::InventoryTopPartPanes();
        for (int32_t slot = 0; slot < 4; ++slot) {
            const bool status = slot == 1;
            rig.Build(slot + 1, parts[slot],
                      status ? testsupport::StatusPanelAnimations() : testsupport::InventoryTopPartAnimations());
            top->SetPartSlot(slot, rig.Instance(slot + 1));
        }
        top->Setup();
    }
    void Settle()
    {
        for (int32_t i = 0; i < 200 && top->IsBusy(); ++i)
            top->Update();
    }
    bool EntryIn(int32_t entry) { return Runs(top->NormalEntry(entry), Part(2 * entry, "NORMAL_IN")); }
    bool EntryOut(int32_t entry) { return Runs(top->NormalEntry(entry), Part(2 * entry, "NORMAL_OUT")); }

    std::unique_ptr<InventoryMenuTopLayout> top;
};

TEST_F(InventoryMenuTopLayoutTest, TheEntriesFollowTheMissionKindAndTheControlMode)
{
    struct Case {
        const char* name;
        int32_t missionKind;
        bool controlMode;
        int32_t entries;
        std::vector<std::u16string> descriptions;
    };
    const Case cases[] = {
        {"second camera", 1, true, 5, {u"466", u"467", u"469", u"470", u"471"}},
        {"camera", 0, true, 5, {u"466", u"467", u"468", u"470", u"471"}},
        {"hide mission", 3, true, 4, {u"466", u"467", u"470", u"471"}},
        {"control mode off", 0, false, 4, {u"466", u"467", u"470", u"471"}},
    };
    for (const Case& c : cases) {
        Make(c.missionKind, c.controlMode);
        EXPECT_EQ(Layout::IsCameraMenuAvailable(), c.entries == 5) << c.name;
        top->Open(0);
        EXPECT_EQ(top->GetEntryCount(), c.entries) << c.name;
        for (int32_t i = 0; i < c.entries; ++i) {
            top->SetSelection(i, false);
            EXPECT_EQ(Text("Text", kWindowPart), c.descriptions[i]) << c.name << " entry " << i;
            EXPECT_TRUE(top->SelectedEntry(i).IsVisible()) << c.name << " entry " << i;
        }
        if (c.entries == 4) {
            EXPECT_FALSE(top->NormalEntry(4).IsVisible()) << c.name;
            EXPECT_FALSE(top->SelectedEntry(4).IsVisible()) << c.name;
        }
    }
}

TEST_F(InventoryMenuTopLayoutTest, TheCameraEntryAndTitleFollowTheMissionKind)
{
    struct Case {
        int32_t missionKind;
        const char* entry2Normal;
        const char* entry2Selected;
        const char* cameraTitle;
    };
    const Case cases[] = {
        {1, "fnt_camera2_normal", "fnt_camera2_select", "fnt_title_camera2"},
        {0, "fnt_camera_normal", "fnt_camera_select", "fnt_title_camera"},
        {3, "fnt_syasin_normal", "fnt_syasin_select", "fnt_title_camera"},
    };
    const std::vector<std::string> names = {"fnt_camera2_normal", "fnt_camera2_select", "fnt_camera_normal",
                                            "fnt_camera_select",  "fnt_syasin_normal",  "fnt_syasin_select",
                                            "fnt_title_camera",   "fnt_title_camera2"};
    for (const Case& c : cases) {
        Make(c.missionKind, true, names);
        BindTextureNames(rig.Instance(kTitlePart)->GetLayout(), names);
        top->Open(0);
        const qmgl::scl::CLayout* layout = rig.Instance(0)->GetLayout();
        EXPECT_EQ(testsupport::FinderPaneTexture(layout, "04_menu_off", names), c.entry2Normal) << c.missionKind;
        EXPECT_EQ(testsupport::FinderPaneTexture(layout, "05_menu_on_00", names), c.entry2Selected) << c.missionKind;
        top->ShowPageTitle(InventoryMenuTopLayout::kPageCamera, true);
        EXPECT_EQ(testsupport::FinderPaneTexture(rig.Instance(kTitlePart)->GetLayout(), "R_fnt_title_camera", names),
                  c.cameraTitle)
            << c.missionKind;
    }
}

TEST_F(InventoryMenuTopLayoutTest, OpenStaggersTheEntriesAndLoopsTheCursorAtTheEnd)
{
    Make(0);
    top->Open(2);
    EXPECT_EQ(top->GetState(), InventoryMenuTopLayout::kOpening);
    EXPECT_TRUE(EntryIn(0)) << "entry 0 starts inside Open";
    for (int32_t update = 1; update <= 8; ++update) {
        top->Update();
        for (int32_t k = 1; k < 5; ++k)
            EXPECT_EQ(top->NormalEntry(k).GetCurrentAnimation() != nullptr, 2 * k <= update)
                << "entry " << k << " after update " << update;
    }
    int32_t updates = 0;
    while (EntryIn(4) && updates++ < 100) {
        EXPECT_FALSE(Runs(top->SelectedEntry(2), Part(5, "CURSOR_LOOP")));
        EXPECT_EQ(top->GetState(), InventoryMenuTopLayout::kOpening);
        top->Update();
    }
    EXPECT_EQ(top->GetState(), InventoryMenuTopLayout::kOpening);
    top->Update();
    EXPECT_TRUE(Runs(top->SelectedEntry(2), Part(5, "CURSOR_LOOP")));
    EXPECT_EQ(top->GetState(), InventoryMenuTopLayout::kIdle);
}

TEST_F(InventoryMenuTopLayoutTest, CloseStartsOneEntryEveryUpdate)
{
    Make(0);
    top->Open(0);
    Settle();
    top->Close();
    EXPECT_TRUE(EntryOut(0));
    for (int32_t update = 1; update <= 4; ++update) {
        top->Update();
        for (int32_t k = 1; k < 5; ++k)
            EXPECT_EQ(EntryOut(k), k <= update) << "entry " << k << " after update " << update;
    }
    Settle();
    EXPECT_EQ(top->GetState(), InventoryMenuTopLayout::kClosed);
}

TEST_F(InventoryMenuTopLayoutTest, TheMissionPanelShowsPlayTimeAndName)
{
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    ASSERT_NE(story, nullptr);
    struct Case {
        double playTime;
        std::u16string hours, minutes, seconds;
    };
    const Case cases[] = {{1799.0, u"0", u"0", u"59"}, {108000.0, u"1", u"0", u"0"}, {-1.0, u"0", u"0", u"0"}};
    Make(0);
    for (const Case& c : cases) {
        story->SetPlayTime(c.playTime);
        top->FillMissionInfo();
        EXPECT_EQ(Text("time_hour_txt", kTitlePart), c.hours) << c.playTime;
        EXPECT_EQ(Text("time_minute_txt", kTitlePart), c.minutes) << c.playTime;
        EXPECT_EQ(Text("time_sec_txt", kTitlePart), c.seconds) << c.playTime;
    }
    EXPECT_EQ(Text("time_hour_tanni_txt", kTitlePart), u"81");
    Game::Story::EventScript::SetVariable(2, 1004);
    top->FillMissionInfo();
    EXPECT_EQ(Text("mission_txt", kTitlePart), u"1004");
    Game::Story::EventScript::SetVariable(2, -1);
    top->FillMissionInfo();
    EXPECT_EQ(Text("mission_txt", kTitlePart), u"0");
}

TEST_F(InventoryMenuTopLayoutTest, TheCaptionJoinsDecideAndBack)
{
    Make(0);
    top->Open(0);
    EXPECT_EQ(Text("caption", kCaptionPart), u"46 44");
    EXPECT_FALSE(Shown("caption_mission_start", kCaptionPart));
}

TEST_F(InventoryMenuTopLayoutTest, LeaveToPageTellsResumeHowTheWindowComesBack)
{
    struct Case {
        bool hideWindow;
        const char* windowOnResume;
    };
    for (const Case& c : {Case{true, "IN"}, Case{false, "FI_TEXT"}}) {
        Make(0);
        top->Open(1);
        Settle();
        top->LeaveToPage(c.hideWindow, c.hideWindow);
        EXPECT_EQ(top->GetState(), InventoryMenuTopLayout::kLeavingToPage);
        EXPECT_TRUE(Runs(top->Window(), c.hideWindow ? "OUT" : "FO_TEXT"));
        Settle();
        EXPECT_EQ(top->GetState(), InventoryMenuTopLayout::kIdle);
        EXPECT_EQ(top->IsTextMode(), c.hideWindow);
        top->Resume();
        EXPECT_EQ(top->GetState(), InventoryMenuTopLayout::kResuming);
        EXPECT_TRUE(Runs(top->Window(), c.windowOnResume)) << c.hideWindow;
        Settle();
        EXPECT_EQ(top->GetState(), InventoryMenuTopLayout::kIdle);
        EXPECT_TRUE(top->SelectedEntry(1).IsVisible()) << "the selected entry shows again";
        EXPECT_FALSE(top->NormalEntry(1).IsVisible());
    }
}

}  // namespace
