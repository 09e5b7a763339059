// The controller panel on its own part layout (kind 143, built in memory
// once the layout manager has loaded the kind): nothing is touched while
// the kind is not loaded; the pad icon follows the control type option.
#include "layout/finder/finder_controller.h"

#include "game/player/player_aim.h"
#include "layout/resource/layout_data_resource.h"
#include "prg/layout/finder/finder_parts_fixture.h"

namespace {

using Layout::FinderController;

// The Finder layout kind of mission kind 0.
constexpr int32_t kRegularFinderKind = 105;
// The rig's instance for the panel's layout.
constexpr int32_t kPanelIndex = 1;

class FinderControllerTest : public finderparts::FinderPartsFixture {
protected:
    void TearDown() override
    {
        Game::Player::SetControlTypeOption(0);
        FinderPartsFixture::TearDown();
    }
    // Loads kind 143 and puts the panel's pane tree into the layout
    // manager's instance of it.
    void LoadPanel()
    {
        manager->RequestLoad(FinderController::kControllerLayoutKind, false);
        manager->Update();
        LoadAndSetUp();
        ASSERT_TRUE(manager->IsLayoutLoaded(FinderController::kControllerLayoutKind));
        Layout::LayoutBase* part =
            manager->GetLayout<Layout::LayoutBase>(FinderController::kControllerLayoutKind, kRegularFinderKind);
        ASSERT_NE(part, nullptr);
        rig.Build(kPanelIndex, testsupport::FinderControllerRoot(), testsupport::FinderControllerAnimations());
        qmgl::scl::CLayout* layout = rig.Instance(kPanelIndex)->GetLayout();
        layout->AddReference();
        part->GetLayoutInstance()->SetLayout(layout);
        panel = layout;
    }
    bool PadIconVisible() const { return panel->FindPane("Null_controller")->IsVisibleInTree(); }
    int PanelRunning(const char* name) const
    {
        const qmgl::scl::CAnimation* animation = rig.FindAnimation(name, kPanelIndex);
        return animation != nullptr && animation->IsPlaying() ? 1 : 0;
    }

    qmgl::scl::CLayout* panel = nullptr;
};

TEST_F(FinderControllerTest, WithoutThePanelsKindNothingIsTouched)
{
    Build();
    rig.Build(kPanelIndex, testsupport::FinderControllerRoot(), testsupport::FinderControllerAnimations());
    panel = rig.Instance(kPanelIndex)->GetLayout();
    Game::Player::SetControlTypeOption(1);
    FinderController controller(Instance());
    EXPECT_EQ(controller.GetControllerLayout(), nullptr);
    panel->FindPane("Null_controller")->SetVisible(false);
    controller.Show();
    controller.SetPadIconVisible(true);
    EXPECT_FALSE(PadIconVisible());
    controller.Hide();
    controller.Reset();
    EXPECT_EQ(PanelRunning("controller_IN"), 0);
    EXPECT_EQ(PanelRunning("controller_OUT"), 0);
}

TEST_F(FinderControllerTest, TheOptionDecidesThePadIconAndWhetherHidingRuns)
{
    Build();
    LoadPanel();
    FinderController controller(Instance());
    ASSERT_EQ(controller.GetControllerLayout(), panel);
    EXPECT_FLOAT_EQ(panel->FindPane("root")->GetTranslation().y, -250.0f) << "placed at binding";

    Game::Player::SetControlTypeOption(0);
    controller.Show();
    EXPECT_FALSE(PadIconVisible()) << "option 0 hides the icon";
    EXPECT_EQ(PanelRunning("controller_IN"), 1) << "and still plays the panel in";
    for (int32_t i = 0; i < layouttest::AdvancesToEnd(testsupport::kFinderPartShortFrames) + 1; ++i)
        rig.Instance(kPanelIndex)->AdvanceFrame();
    controller.Hide();
    EXPECT_EQ(PanelRunning("controller_OUT"), 0) << "hiding does nothing with option 0";

    Game::Player::SetControlTypeOption(1);
    controller.Show();
    EXPECT_TRUE(PadIconVisible());
    controller.SetPadIconVisible(false);
    EXPECT_FALSE(PadIconVisible()) << "a cleared flag hides it whatever the option";
    controller.SetPadIconVisible(true);
    EXPECT_TRUE(PadIconVisible());
    controller.Hide();
    EXPECT_FALSE(PadIconVisible());
    EXPECT_EQ(PanelRunning("controller_OUT"), 1);
    controller.Reset();
    EXPECT_EQ(PanelRunning("controller_OUT"), 0);
    EXPECT_FLOAT_EQ(rig.FindAnimation("controller_IN", kPanelIndex)->GetFrame(), 0.0f);
}

}  // namespace
