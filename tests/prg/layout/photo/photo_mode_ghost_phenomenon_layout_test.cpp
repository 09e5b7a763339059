// The ghost image: its texture lists come through the first loader and are
// bound under their texture names once loaded; ShowAtRandom draws scale,
// place and transparency in that order; a name is requested once, names
// that would leave the photo-mode folder are refused, and Hide keeps both
// lists.
#include "layout/photo/photo_mode_ghost_phenomenon_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "layout/resource/texture_data_resource.h"
#include "prg/layout/photo/photo_mode_rig.h"
#include "qmgl/scl/animation/animation.h"
#include "qmx/math/random.h"
#include "support/layout/hud_extras_layout_builder.h"

namespace {

using Layout::PhotoModeGhostPhenomenonLayout;

class PhotoModeGhostTest : public phototest::PhotoModeRig {
protected:
    void SetUp() override
    {
        PhotoModeRig::SetUp();
        rig.Build(0, testsupport::PhotoGhostPanes(), testsupport::PhotoAnimations({"FADE_IN"}));
        testsupport::GiveTextureSlots(Layout(), {"miko"});
        ghost.Setup();
    }
    void TearDown() override
    {
        testsupport::ClearAssignedTextures(Layout(), {"miko"});
        ghost.Cleanup();
        PhotoModeRig::TearDown();
    }
    qmgl::scl::CLayout* Layout() { return rig.Instance()->GetLayout(); }
    bool Shows(const char* entry)
    {
        const qmgl::scl::S_RESOURCE_VALUE* assigned = testsupport::AssignedTexture(Layout(), "miko");
        return assigned != nullptr && assigned == Layout()->FindResource(entry);
    }

    PhotoModeGhostPhenomenonLayout ghost{rig.Instance()};
};

TEST_F(PhotoModeGhostTest, TheImageIsBoundOnceLoadedAndShownWithItsSize)
{
    WriteList("S2");
    ghost.LoadNormalTexture("S2");
    EXPECT_EQ(ghost.GetState(), PhotoModeGhostPhenomenonLayout::kImageRequested);
    ASSERT_NE(ghost.GetImageList(), nullptr);
    EXPECT_STREQ(ghost.GetImageList()->path, "RES:/layout/ex_texture/photo_mode/S2.qslt");
    EXPECT_EQ(first->GetPendingCount(), 1);
    ghost.Update();
    EXPECT_EQ(ghost.GetState(), PhotoModeGhostPhenomenonLayout::kImageRequested) << "not loaded yet";

    LoadAndSetUp();
    ghost.Update();
    EXPECT_TRUE(ghost.IsReady());
    EXPECT_NE(Layout()->FindResource("normal_ghost_texture"), nullptr);
    EXPECT_FALSE(Queued(&ghost)) << "ready is not shown";

    ghost.ShowAtRandom();
    EXPECT_TRUE(ghost.IsShown());
    EXPECT_EQ(rig.Pane("miko")->GetWidth(), 1160);
    EXPECT_EQ(rig.Pane("miko")->GetHeight(), 1080);
    EXPECT_TRUE(Shows("normal_ghost_texture"));
    EXPECT_TRUE(Queued(&ghost));

    ghost.Hide();
    EXPECT_EQ(ghost.GetState(), PhotoModeGhostPhenomenonLayout::kHidden);
    EXPECT_FALSE(Queued(&ghost));
    EXPECT_NE(ghost.GetImageList(), nullptr) << "Hide keeps the list";
    ghost.ShowAtRandom();
    EXPECT_TRUE(ghost.IsShown());
    EXPECT_EQ(first->GetPendingCount(), 0) << "no reload";
    ghost.Reset();
    EXPECT_EQ(ghost.GetState(), PhotoModeGhostPhenomenonLayout::kReset);
}

TEST_F(PhotoModeGhostTest, ShowAtRandomDrawsScaleThenPlaceThenFade)
{
    ghost.LoadNormalTexture("S5");
    constexpr int32_t kSeed = 424242;
    qmx::math::SetRandomSeed(kSeed);
    ghost.ShowAtRandom();
    qmx::math::SetRandomSeed(kSeed);
    const float scale = qmx::math::RandomFloat() * 0.7f + 0.3f;
    const float x = static_cast<float>(std::min(static_cast<int32_t>(qmx::math::RandomFloat() * 1381), 1380) - 690);
    const float y = static_cast<float>(std::min(static_cast<int32_t>(qmx::math::RandomFloat() * 721), 720) - 360);
    const float fade = static_cast<float>(std::min(static_cast<int32_t>(qmx::math::RandomFloat() * 51), 50) + 20);

    const qmgl::scl::CPane* miko = rig.Pane("miko");
    EXPECT_EQ(miko->GetWidth(), 1540);
    EXPECT_EQ(miko->GetHeight(), 672);
    EXPECT_FLOAT_EQ(miko->GetScaleX(), scale);
    EXPECT_FLOAT_EQ(miko->GetScaleY(), scale);
    EXPECT_FLOAT_EQ(miko->GetTranslation().x, x);
    EXPECT_FLOAT_EQ(miko->GetTranslation().y, y);
    EXPECT_FLOAT_EQ(miko->GetTranslation().z, 0.0f);
    ASSERT_NE(ghost.GetHandle().GetCurrentAnimation(), nullptr);
    EXPECT_FLOAT_EQ(ghost.GetHandle().GetCurrentAnimation()->GetFrame(), fade);
}

TEST_F(PhotoModeGhostTest, AnImageOutsideTheTableKeepsThePaneSize)
{
    ghost.LoadNormalTexture("ghost_unknown");
    ghost.ShowAtRandom();
    EXPECT_EQ(rig.Pane("miko")->GetWidth(), testsupport::kPhotoGhostWidth);
    EXPECT_EQ(rig.Pane("miko")->GetHeight(), testsupport::kPhotoGhostHeight);
}

TEST_F(PhotoModeGhostTest, TheAlternativeIsRequestedOnceAndBoundUnderItsOwnName)
{
    WriteList("S3");
    EXPECT_TRUE(ghost.LoadChangeTexture("S3"));
    EXPECT_EQ(ghost.GetState(), PhotoModeGhostPhenomenonLayout::kChangeRequested);
    EXPECT_FALSE(ghost.LoadChangeTexture("S3"));
    EXPECT_EQ(first->GetPendingCount(), 1) << "one request";
    EXPECT_FALSE(ghost.IsChangeTextureLoaded());

    LoadAndSetUp();
    EXPECT_TRUE(ghost.IsChangeTextureLoaded());
    ghost.Update();
    EXPECT_TRUE(ghost.IsReady());
    EXPECT_NE(Layout()->FindResource("change_ghost_texture"), nullptr);
    ghost.UseChangeTexture();
    EXPECT_TRUE(Shows("change_ghost_texture"));
}

// Names are pasted into a path: one that could leave the folder, or a path
// that would not fit, is refused with nothing requested.
TEST_F(PhotoModeGhostTest, NamesThatWouldLeaveTheFolderAreRefused)
{
    const std::string names[] = {"../S1", "a/b", "a\\b", "RES:S1", "..", std::string(1100, 'a')};
    for (const std::string& name : names) {
        ghost.LoadNormalTexture(name.c_str());
        EXPECT_EQ(ghost.GetState(), PhotoModeGhostPhenomenonLayout::kReset) << name;
        EXPECT_TRUE(ghost.GetImageName().empty()) << name;
        EXPECT_FALSE(ghost.LoadChangeTexture(name.c_str())) << name;
        EXPECT_EQ(first->GetPendingCount(), 0) << name;
    }
    EXPECT_FALSE(ghost.LoadChangeTexture(nullptr));
}

TEST_F(PhotoModeGhostTest, TheNameIsTheLayoutsOwnCopy)
{
    char name[] = "S4";
    ghost.LoadNormalTexture(name);
    name[1] = '9';
    ghost.ShowAtRandom();
    EXPECT_EQ(ghost.GetImageName(), "S4");
    EXPECT_EQ(rig.Pane("miko")->GetWidth(), 720);
}

TEST_F(PhotoModeGhostTest, CleanupReleasesBothLists)
{
    ghost.LoadNormalTexture("S1");
    ghost.LoadChangeTexture("S6");
    ASSERT_NE(ghost.GetImageList(), nullptr);
    ASSERT_NE(ghost.GetChangeList(), nullptr);
    ghost.Cleanup();
    EXPECT_EQ(ghost.GetImageList(), nullptr);
    EXPECT_EQ(ghost.GetChangeList(), nullptr);
    EXPECT_EQ(first->GetPendingCount(), 0) << "the pending loads are cancelled";
}

}  // namespace
