// The marker creators of the main Finder layout: instances cloned under
// "target_parts" at the first missing index, and a released instance (its
// root-null detached by its marker) reused before a new one is cloned.
#include <gtest/gtest.h>

#include <memory>

#include "layout/finder/finder_target.h"
#include "layout/layout_manager.h"
#include "layout/finder/main_finder_layout.h"
#include "prg/layout/layout_loader_fixture.h"
#include "prg/layout/screen_layout_rig.h"

namespace {

using testsupport::MakePane;

class MainFinderMarkersTest : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        manager = Layout::LayoutManager::Create();
        testsupport::PaneSpec target = MakePane("target_all", 0);
        target.children = {MakePane("main_target", 0), MakePane("sub_target", 0)};
        testsupport::PaneSpec templates = MakePane("templates", 0);
        templates.children = {target, MakePane("slow_marker", 0)};
        testsupport::PaneSpec root = MakePane("finder_root", 0, 1920, 1080);
        root.children = {MakePane("target_parts", 0), templates};
        rig.Build(0, root);
        hud = std::make_unique<Layout::MainFinderLayout>(rig.Instance());
    }
    void TearDown() override
    {
        hud.reset();
        rig.ReleaseAll();
        Layout::LayoutManager::Destroy();
        LayoutLoaderFixture::TearDown();
    }

    Layout::LayoutManager* manager = nullptr;
    layouttest::ScreenLayoutRig rig;
    std::unique_ptr<Layout::MainFinderLayout> hud;
};

TEST_F(MainFinderMarkersTest, MarkersAreClonedUnderTheTargetParts)
{
    qmgl::scl::CPane* first = hud->CreateTargetMarker();
    qmgl::scl::CPane* second = hud->CreateTargetMarker();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->HasName("00_target_all"));
    EXPECT_TRUE(second->HasName("01_target_all"));
    EXPECT_EQ(first->GetParent()->GetParent(), rig.Pane("target_parts"));
    EXPECT_NE(rig.Pane("01_main_target"), nullptr) << "the sub-tree is cloned";
    EXPECT_TRUE(hud->CreateSlowMarker()->HasName("00_slow_marker")) << "numbered per template";
    EXPECT_EQ(hud->CreateMarker("no_such_template", 0), nullptr) << "a root-null without a root";
}

TEST_F(MainFinderMarkersTest, ADestroyedMarkerFreesItsInstanceForReuse)
{
    qmgl::scl::CPane* first = hud->CreateTargetMarker();
    qmgl::scl::CPane* second = hud->CreateTargetMarker();
    ASSERT_TRUE(first != nullptr && second != nullptr);
    const uint32_t children = rig.Pane("target_parts")->GetChildCount();
    {
        Layout::FinderTarget marker(rig.Instance(), first, nullptr);
    }
    EXPECT_EQ(rig.Pane("00_target_all_RootNull")->GetParent(), nullptr) << "detached by the marker";
    EXPECT_EQ(rig.Pane("target_parts")->GetChildCount(), children - 1);
    EXPECT_EQ(hud->CreateTargetMarker(), first) << "instance 0 reused, nothing cloned";
    EXPECT_EQ(rig.Pane("target_parts")->GetChildCount(), children);
    EXPECT_EQ(rig.Pane("02_target_all_RootNull"), nullptr);
    EXPECT_TRUE(hud->CreateTargetMarker()->HasName("02_target_all")) << "then the first missing index";
}

}  // namespace
