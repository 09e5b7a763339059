// Part instances of a layout instance: built once per index with clones of
// the pane animations over the template, the root-null even without a
// template, and the bound on formatted names.
#include <gtest/gtest.h>

#include <string>

#include "layout/finder/pane_search.h"
#include "layout/resource/layout_data_resource.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_group.h"
#include "support/input/game_input_rig.h"
#include "support/layout/pane_tree_builder.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::scl::CPane;
using testsupport::MakePane;
using testsupport::PaneGroupSpec;
using testsupport::PaneSpec;

constexpr int32_t kPartsNull = 0;
constexpr int32_t kPartsPicture = 1;

PaneSpec PartsTree()
{
    PaneSpec mark = MakePane("mark", kPartsNull, 10, 10, 30.0f, 40.0f);
    PaneSpec inner = MakePane("inner", kPartsNull);
    inner.children = {MakePane("eye", kPartsPicture, 10, 10, 3.0f, 0.0f)};
    mark.children = {MakePane("ring", kPartsPicture, 10, 10, 2.0f, 1.0f), inner};
    PaneSpec root = MakePane("top", kPartsNull, 640, 480);
    root.children = {mark, MakePane("slots", kPartsNull), MakePane("other", kPartsPicture)};
    return root;
}

class LayoutInstancePartsTest : public testsupport::GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        Frame();
        qmgl::scl::CLayout* layout =
            builder.Build(PartsTree(), {PaneGroupSpec{"g_mark", {"ring", "eye"}}, PaneGroupSpec{"g_other", {"other"}}});
        ASSERT_NE(layout, nullptr);
        instance.SetLayout(layout);
    }
    void TearDown() override
    {
        instance.Release();
        GameInputRig::TearDown();
    }
    CPane* Pane(const char* name) const { return instance.GetLayout()->FindPane(name); }

    testsupport::RecordingAllocator heap;
    testsupport::PaneTreeBuilder builder{&heap};
    Layout::LayoutInstance instance;
};

TEST_F(LayoutInstancePartsTest, APartIsBuiltOnceBelowItsParentWithItsAnimations)
{
    instance.ClonePart("mark", "slots", 4);
    CPane* root = Pane("04_mark_RootNull");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetParent(), Pane("slots"));
    CPane* part = instance.GetPartRoot("mark", 4);
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part->GetName(), "04_mark");
    EXPECT_EQ(part->GetParent(), root);
    EXPECT_EQ(Layout::FindPrefixedChildPane(part, "eye"), Pane("04_eye"));
    EXPECT_FLOAT_EQ(Pane("04_ring")->GetTranslation().x, 2.0f) << "children keep the template's place";
    EXPECT_EQ(Pane("mark")->GetChildCount(), 2u) << "the template keeps its children";

    const qmgl::scl::CPaneGroup* group = instance.GetLayout()->FindGroup("04_g_mark");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetPaneCount(), 2u);
    EXPECT_EQ(group->GetPane(0), Pane("04_ring"));
    EXPECT_EQ(group->GetPane(1), Pane("04_eye"));
    EXPECT_EQ(instance.GetLayout()->FindGroup("04_g_other"), nullptr) << "only animations over the template";

    const uint32_t panes = instance.GetLayout()->GetPaneCount();
    const uint32_t groups = instance.GetLayout()->GetGroupCount();
    instance.ClonePart("mark", nullptr, 4);
    EXPECT_EQ(instance.GetLayout()->GetPaneCount(), panes) << "the second call builds nothing";
    EXPECT_EQ(instance.GetLayout()->GetGroupCount(), groups);
    EXPECT_EQ(instance.GetPartRoot("mark", 4), part);

    instance.ClonePart("mark", nullptr, 12);
    ASSERT_NE(Pane("12_mark_RootNull"), nullptr);
    EXPECT_EQ(Pane("12_mark_RootNull")->GetParent(), instance.GetLayout()->GetRootPane()) << "no parent: the first pane";
}

TEST_F(LayoutInstancePartsTest, AMissingTemplateLeavesOnlyTheRootNull)
{
    instance.ClonePart("absent", "slots", 1);
    CPane* root = Pane("01_absent_RootNull");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChildCount(), 0u);
    EXPECT_EQ(instance.GetPartRoot("absent", 1), nullptr);
    EXPECT_EQ(instance.GetPartRoot("mark", 1), nullptr) << "never built";
}

TEST_F(LayoutInstancePartsTest, ANameThatDoesNotFitBuildsAndFindsNothing)
{
    // With "%02d_" and "_RootNull" the name needs 12 more bytes than the
    // template name and a terminator, in 256 bytes.
    const std::string fits(243, 'a');
    const std::string tooLong(244, 'a');
    const uint32_t panes = instance.GetLayout()->GetPaneCount();
    instance.ClonePart(tooLong.c_str(), nullptr, 0);
    EXPECT_EQ(instance.GetLayout()->GetPaneCount(), panes);
    EXPECT_EQ(instance.GetPartRoot(tooLong.c_str(), 0), nullptr);
    instance.ClonePart(fits.c_str(), nullptr, 0);
    EXPECT_NE(Pane(("00_" + fits + "_RootNull").c_str()), nullptr);
}

}  // namespace
