// The staff credit test scene over a real layout manager and loaders: it
// asks for the credits layout once, starts the roll with the credits' full
// length on the update that finds the layout built, never starts it again
// (a roll that has run on stays where it is), and stays.
#include "app/scene/staff_credit_test_scene.h"

#include <gtest/gtest.h>

#include "layout/cutscene/layout_staff_credit.h"
#include "layout/layout_manager.h"
#include "prg/app/scene/scene_holder_rig.h"
#include "prg/layout/layout_loader_fixture.h"

namespace {

using Game::StaffCreditTestScene;
using Layout::LayoutStaffCredtit;

class StaffCreditTestSceneTest : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        layouts = Layout::LayoutManager::Create();
        ASSERT_NE(layouts, nullptr);
    }
    void TearDown() override
    {
        scene.Clear();
        Layout::LayoutManager::Destroy();
        LayoutLoaderFixture::TearDown();
    }
    StaffCreditTestScene* Scene() const { return scene.Current<StaffCreditTestScene>(); }

    Layout::LayoutManager* layouts = nullptr;
    scenetest::SceneHolderRig scene;
};

TEST_F(StaffCreditTestSceneTest, StartsTheRollOnceTheLayoutIsBuilt)
{
    scene.Start<StaffCreditTestScene>();
    ASSERT_NE(Scene(), nullptr);
    EXPECT_TRUE(scene.Update());
    EXPECT_FALSE(Scene()->IsStarted()) << "the layout is not loaded yet";
    EXPECT_TRUE(scene.Update());
    EXPECT_EQ(layouts->FindGroup(LayoutStaffCredtit::kKind), nullptr) << "requests wait for the manager's step";
    layouts->Update();
    ASSERT_NE(layouts->FindGroup(LayoutStaffCredtit::kKind), nullptr);
    EXPECT_EQ(layouts->GetGroupCount(), 1) << "one request, one group";
    LoadAndSetUp();

    EXPECT_TRUE(scene.Update());
    EXPECT_TRUE(Scene()->IsStarted());
    LayoutStaffCredtit* credits = Layout::GetStaffCreditLayout();
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(credits->IsActive());
    EXPECT_EQ(credits->GetTargetFrames(), 2 * 4650 - LayoutStaffCredtit::kWaitLength);
    EXPECT_EQ(credits->GetFrameCount(), 0);

    // Past the wait the roll advances; later scene updates do not restart it.
    for (int i = 0; i <= LayoutStaffCredtit::kWaitLength + 3; ++i)
        layouts->Update();
    const int32_t advanced = credits->GetFrameCount();
    EXPECT_GT(advanced, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(scene.Update());
    EXPECT_EQ(credits->GetFrameCount(), advanced);
    EXPECT_FALSE(scene.HasLeft());
}

}  // namespace
