// The settings panel: neither stepped nor drawn before its texture list
// has loaded, then bound once and drawn with its part layouts; after
// ReleaseTexture it stops again. Its scroll bar takes the track length
// from the panel and its parts from the slots of kinds 136 and 137.
#include "layout/photo/photo_mode_setting_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout/layout_manager.h"
#include "layout/resource/texture_data_resource.h"
#include "prg/layout/photo/photo_mode_rig.h"
#include "qmgl/scl/animation/animation.h"
#include "support/layout/hud_extras_layout_builder.h"

namespace {

using Layout::PhotoModeSettingLayout;

constexpr int32_t kSettingPanel = 0;
constexpr int32_t kSettingFramePart = 1;
constexpr int32_t kSettingThumbPart = 2;

class PhotoModeSettingTest : public phototest::PhotoModeRig {
protected:
    void SetUp() override
    {
        PhotoModeRig::SetUp();
        rig.Build(kSettingPanel, testsupport::PhotoSettingPanes(), testsupport::PhotoAnimations({"IN", "OUT"}));
        rig.Build(kSettingFramePart, testsupport::ScrollFramePartPanes(), testsupport::ScrollPartAnimations());
        rig.Build(kSettingThumbPart, testsupport::ScrollThumbPartPanes(), testsupport::ScrollPartAnimations());
        panel.SetPartSlot(Layout::LayoutManager::FindVariantIndex(PhotoModeSettingLayout::kKind, 136),
                          rig.Instance(kSettingFramePart));
        panel.SetPartSlot(Layout::LayoutManager::FindVariantIndex(PhotoModeSettingLayout::kKind, 137),
                          rig.Instance(kSettingThumbPart));
        panel.Setup();
    }
    void TearDown() override
    {
        panel.Cleanup();
        PhotoModeRig::TearDown();
    }
    float Frame(const char* animation, int32_t index = kSettingPanel) const
    {
        const qmgl::scl::CAnimation* found = rig.FindAnimation(animation, index);
        return found != nullptr ? found->GetFrame() : -1.0f;
    }
    void LoadList()
    {
        WriteList("photo_mode_setting");
        panel.LoadTexture();
        LoadAndSetUp();
        panel.Update();
    }

    PhotoModeSettingLayout panel{rig.Instance(kSettingPanel)};
};

TEST_F(PhotoModeSettingTest, NothingRunsUntilTheListHasLoaded)
{
    EXPECT_EQ(panel.drawPriority, 14);
    panel.Open();
    ASSERT_TRUE(rig.Playing("IN"));
    panel.Update();
    EXPECT_EQ(Frame("IN"), 0.0f) << "no list: not stepped";
    EXPECT_FALSE(Queued(&panel));

    WriteList("photo_mode_setting");
    panel.LoadTexture();
    ASSERT_NE(panel.GetTextureList(), nullptr);
    EXPECT_STREQ(panel.GetTextureList()->path, "RES:/layout/ex_texture/photo_mode/photo_mode_setting.qslt");
    EXPECT_EQ(first->GetPendingCount(), 1);
    EXPECT_FALSE(panel.IsTextureBound());
    panel.Update();
    EXPECT_EQ(Frame("IN"), 0.0f) << "not loaded: not stepped";
    EXPECT_FALSE(Queued(&panel));

    LoadAndSetUp();
    panel.Update();
    EXPECT_TRUE(panel.IsTextureBound());
    EXPECT_NE(rig.Instance(kSettingPanel)->GetLayout()->FindResource("inner_photo_mode_setting"), nullptr);
    EXPECT_GT(Frame("IN"), 0.0f);
    panel.QueueDraw(rig.Frame(), nullptr);
    const std::vector<const void*> expected = {rig.LayoutOf(kSettingPanel), rig.LayoutOf(kSettingFramePart),
                                               rig.LayoutOf(kSettingThumbPart)};
    EXPECT_EQ(rig.TakeQueued(), expected) << "the panel, then its parts";
}

TEST_F(PhotoModeSettingTest, AfterReleaseTheCloseAnimationDoesNotAdvance)
{
    LoadList();
    ASSERT_TRUE(panel.IsTextureBound());
    panel.ReleaseTexture();
    EXPECT_FALSE(panel.IsTextureBound());
    EXPECT_EQ(panel.GetTextureList(), nullptr);
    EXPECT_FALSE(Queued(&panel));
    panel.Close();
    ASSERT_TRUE(rig.Playing("OUT"));
    panel.Update();
    EXPECT_EQ(Frame("OUT"), 0.0f);
}

TEST_F(PhotoModeSettingTest, ALaterLoadReplacesThePendingList)
{
    panel.LoadTexture();
    Layout::ExternalTextureDataResource* earlier = panel.GetTextureList();
    ASSERT_NE(earlier, nullptr);
    panel.LoadTexture();
    EXPECT_NE(panel.GetTextureList(), nullptr);
    EXPECT_EQ(first->GetPendingCount(), 1) << "the earlier request is cancelled";
}

TEST_F(PhotoModeSettingTest, TheScrollBarOperationsReachTheBar)
{
    LoadList();
    const Layout::LayoutScrollBar& bar = panel.GetScrollBar();
    EXPECT_FLOAT_EQ(bar.GetTrackLength(), static_cast<float>(testsupport::kPhotoSettingTrackHeight));

    panel.SetScrollRange(8, 30, 0, 0);
    EXPECT_EQ(bar.GetVisibleCount(), 8);
    EXPECT_EQ(bar.GetTotalCount(), 30);
    EXPECT_FLOAT_EQ(bar.GetThumbLength(), 120.0f);
    const qmgl::scl::CPane* thumb = rig.Pane("00_Parts", kSettingThumbPart);
    ASSERT_NE(thumb, nullptr);
    EXPECT_NEAR(thumb->GetTranslation().y, 165.0f, 1e-3f);
    panel.SetScrollPosition(11, 0);
    EXPECT_NEAR(thumb->GetTranslation().y, 0.0f, 1e-3f);

    panel.ShowScrollBar(false);
    EXPECT_EQ(bar.GetState(), Layout::LayoutScrollBar::kEntering);
    EXPECT_TRUE(rig.Playing("00_IN", kSettingFramePart));
    panel.ShowScrollBar(true);
    EXPECT_TRUE(rig.Playing("00_CHANGE", kSettingFramePart));
    panel.HideScrollBar();
    EXPECT_EQ(bar.GetState(), Layout::LayoutScrollBar::kLeaving);
    panel.SetScrollBarVisible(false);
    EXPECT_FALSE(testsupport::ShownItself(thumb));
    panel.SetScrollBarVisible(true);
    EXPECT_TRUE(testsupport::ShownItself(thumb));
}

}  // namespace
