// The key guide and the filter overlays: both step every call with no
// pause check and always queue; an overlay asks for a copy of the picture
// and its lookup refuses kinds outside 110-117 without building anything.
#include "layout/photo/photo_mode_key_layout.h"

#include <gtest/gtest.h>

#include "system/pause_manager.h"
#include "graphics/frame/frame_items.h"
#include "layout/layout_manager.h"
#include "layout/photo/photo_mode_camera_effect_layout.h"
#include "prg/layout/layout_loader_fixture.h"
#include "prg/layout/screen_layout_rig.h"
#include "qmgl/scl/animation/animation.h"
#include "support/arena_scope.h"
#include "support/layout/hud_extras_layout_builder.h"

namespace {

using Layout::PhotoModeCameraEffectLayout;
using Layout::PhotoModeKeyLayout;

class PhotoModeKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.Build(0, testsupport::PhotoKeyPanes(), testsupport::PhotoAnimations({"IN", "OUT"}));
        rig.Build(1, testsupport::PhotoCameraEffectPanes(),
                  testsupport::PhotoAnimations(testsupport::PhotoFilterTagAnimations()));
        key.Setup();
        overlay.Setup();
    }
    void TearDown() override
    {
        if (paused) {
            Game::PauseManager::GetInstance()->ChangePauseCount(0, false);
            Game::PauseManager::GetInstance()->Update();
        }
    }
    float Frame(const char* name, int32_t index) const { return rig.FindAnimation(name, index)->GetFrame(); }

    testsupport::ArenaScope arenas;
    layouttest::ScreenLayoutRig rig;
    PhotoModeKeyLayout key{rig.Instance(0)};
    PhotoModeCameraEffectLayout overlay{rig.Instance(1)};
    bool paused = false;
};

TEST_F(PhotoModeKeyTest, TheKeyGuidePlaysAndStepsEvenWhilePaused)
{
    EXPECT_EQ(key.drawPriority, 14);
    paused = true;
    Game::PauseManager::GetInstance()->ChangePauseCount(0, true);
    Game::PauseManager::GetInstance()->Update();
    key.PlayIn();
    ASSERT_TRUE(rig.Playing("IN", 0));
    key.Update();
    EXPECT_GT(Frame("IN", 0), 0.0f);
    key.PlayOut();
    EXPECT_TRUE(rig.Playing("OUT", 0));
    key.QueueDraw(rig.Frame(), nullptr);
    EXPECT_EQ(rig.TakeQueued().size(), 1u);
}

TEST_F(PhotoModeKeyTest, AnOverlayAsksForACopyOfThePicture)
{
    EXPECT_EQ(overlay.drawPriority, 13);
    overlay.QueueDraw(rig.Frame(), nullptr);
    ASSERT_EQ(rig.Frame()->layoutQueue.size(), 1u);
    EXPECT_EQ(rig.Frame()->layoutQueue[0]->layout, rig.LayoutOf(1));
    EXPECT_EQ(rig.Frame()->layoutQueue[0]->wantsImage, 1);
    rig.TakeQueued();
}

TEST_F(PhotoModeKeyTest, AnOverlayHoldsSeeksPlaysAndStopsOnCleanup)
{
    overlay.Seek("Tag_IN", 1.0f);
    EXPECT_FLOAT_EQ(Frame("Tag_IN", 1), static_cast<float>(testsupport::kPhotoAnimationFrames));
    overlay.Update();
    EXPECT_FLOAT_EQ(Frame("Tag_IN", 1), static_cast<float>(testsupport::kPhotoAnimationFrames)) << "held";
    overlay.Play("Tag_sepia");
    EXPECT_TRUE(rig.Playing("Tag_sepia", 1));
    overlay.Update();
    EXPECT_GT(Frame("Tag_sepia", 1), 0.0f);
    overlay.Cleanup();
    EXPECT_FALSE(rig.Playing("Tag_sepia", 1));
    EXPECT_EQ(overlay.GetHandle().GetCurrentAnimation(), nullptr);
}

// The lookups go through the manager; a kind that is no overlay never
// reaches it, so nothing is built for it.
class PhotoModeLookupTest : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        manager = Layout::LayoutManager::Create();
    }
    void TearDown() override
    {
        Layout::LayoutManager::Destroy();
        LayoutLoaderFixture::TearDown();
    }
    void Load(int32_t kind)
    {
        manager->RequestLoad(kind, false);
        manager->Update();
        LoadAndSetUp();
    }
    Layout::LayoutManager* manager = nullptr;
};

TEST_F(PhotoModeLookupTest, OnlyTheOverlayKindsAreLookedUp)
{
    EXPECT_EQ(Layout::GetPhotoModeCameraEffect(110), nullptr) << "not loaded";
    EXPECT_EQ(Layout::GetPhotoModeKey(), nullptr);
    for (int32_t kind : {109, 110, 117, 118})
        Load(kind);
    EXPECT_EQ(Layout::GetPhotoModeCameraEffect(109), nullptr);
    EXPECT_EQ(Layout::GetPhotoModeCameraEffect(118), nullptr);
    EXPECT_EQ(manager->FindLayout(109), nullptr) << "nothing built for a refused kind";
    EXPECT_EQ(manager->FindLayout(118), nullptr);
    EXPECT_NE(Layout::GetPhotoModeCameraEffect(110), nullptr);
    EXPECT_NE(Layout::GetPhotoModeCameraEffect(117), nullptr);
    PhotoModeKeyLayout* key = Layout::GetPhotoModeKey();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(manager->FindLayout(109), key);
    EXPECT_EQ(key->drawPriority, 14) << "set up by the manager";
}

}  // namespace
