#include "qmgl/scl/pane/pane_group.h"

#include <gtest/gtest.h>

#include <string>

#include "../pane_test_kind.h"
#include "qmgl/scl/layout.h"

namespace {

using qmgl::scl::CPaneGroup;
using scltest::TestPane;

TEST(PaneGroup, APaneAddedTwiceIsHeldOnce)
{
    scltest::PaneRig rig;
    CPaneGroup* group = CPaneGroup::Create(&rig.arena, nullptr, true);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->Reserve(rig.holder, 2));
    TestPane* pane = rig.Pane("p");
    EXPECT_TRUE(group->AddPane(pane));
    EXPECT_TRUE(group->AddPane(pane));
    EXPECT_EQ(group->GetPaneCount(), 1u);
    EXPECT_EQ(pane->GetReferenceCount(), 2);
    group->SetName("menu");
    EXPECT_STREQ(group->GetName(), "menu");
    EXPECT_EQ(group->GetNameLength(), 4);
    group->ReleaseReference();
    EXPECT_EQ(pane->GetReferenceCount(), 1);
    pane->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);  // the holder
}

TEST(PaneGroup, ACarvedGroupKeepsItsNameWhenTheNewOneDoesNotFit)
{
    scltest::PaneRig rig;
    CPaneGroup* group = CPaneGroup::Create(&rig.arena, nullptr, false);
    ASSERT_TRUE(group->Reserve(rig.holder, 3));
    group->SetName("short");
    group->SetName(std::string(33, 'x').c_str());
    EXPECT_STREQ(group->GetName(), "short");
    const std::string fits(32, 'y');
    group->SetName(fits.c_str());
    EXPECT_EQ(group->GetName(), fits);
    EXPECT_EQ(group->GetNameLength(), 32);

    // Three panes fit, a fourth does not.
    TestPane* panes[4];
    for (TestPane*& pane : panes)
        pane = rig.Pane("p");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(group->AddPane(panes[i]));
    EXPECT_FALSE(group->AddPane(panes[3]));
    EXPECT_EQ(panes[3]->GetReferenceCount(), 1);
    group->ReleaseReference();
    for (TestPane* pane : panes) {
        EXPECT_EQ(pane->GetReferenceCount(), 1);
        pane->ReleaseReference();
    }
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(PaneGroup, ACarvedGroupWithoutRoomHasNoStorage)
{
    scltest::PaneRig rig;
    CPaneGroup* group = CPaneGroup::Create(&rig.arena, nullptr, false);
    EXPECT_FALSE(group->Reserve(nullptr, 2));  // no holder, no fallback
    TestPane* pane = rig.Pane("p");
    EXPECT_FALSE(group->AddPane(pane));
    EXPECT_EQ(pane->GetReferenceCount(), 1);
    pane->ReleaseReference();
    group->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(PaneGroup, TheLastGroupOfAReleasedLayoutFreesIt)
{
    testsupport::RecordingAllocator heap;
    qmgl::scl::CAllocatorHolder* holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
    qmgl::scl::CLayout* layout = qmgl::scl::CLayout::Create(&heap, nullptr, nullptr, 0, 4096, true);
    ASSERT_TRUE(layout->ReserveStorage(holder, 0, 1, 1, 0));
    CPaneGroup* group = CPaneGroup::Create(layout->GetObjectAllocator(), layout, true);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(layout->AddGroup(group));
    EXPECT_EQ(group->GetIndex(), 0);
    EXPECT_EQ(layout->GetDependentCount(), 1);
    group->ReleaseReference();  // the layout's groups hold it still

    group->AddReference();  // the game keeps the group
    layout->ReleaseReference();
    EXPECT_EQ(group->GetReferenceCount(), 1);
    EXPECT_EQ(heap.LiveCount(), 2);  // the containers went; the holder and the layout's block stay
    EXPECT_EQ(group->GetLayout(), layout);
    group->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 1);  // only the holder is left
    qmgl::scl::CAllocatorHolder::Drop(holder);
}

}  // namespace
