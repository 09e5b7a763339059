#include "qmgl/scl/pane/pane.h"

#include <gtest/gtest.h>

#include "../pane_test_kind.h"
#include "qmgl/scl/container/layout_arena.h"
#include "qmgl/scl/layout_text.h"

namespace {

using qmgl::scl::CPane;
using scltest::PaneRig;
using scltest::TestPane;

TEST(PaneTree, HidingAParentHidesTheSubtreeWithoutTouchingChildren)
{
    PaneRig rig;
    TestPane* root = rig.Pane("root");
    TestPane* child = rig.Pane("child");
    TestPane* grandchild = rig.Pane("grandchild");
    ASSERT_TRUE(root->AddChild(child, false));
    ASSERT_TRUE(child->AddChild(grandchild, false));

    root->SetVisible(false);
    EXPECT_FALSE(child->IsVisibleInTree());
    EXPECT_FALSE(grandchild->IsVisibleInTree());
    EXPECT_EQ(child->GetFlags() & qmgl::scl::kPaneHidden, 0u);
    EXPECT_EQ(grandchild->GetFlags() & qmgl::scl::kPaneHidden, 0u);
    root->SetVisible(true);
    EXPECT_TRUE(grandchild->IsVisibleInTree());

    child->ReleaseReference();
    grandchild->ReleaseReference();
    root->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);  // the holder
}

TEST(PaneTree, NewAndResetPanesHoldTheResetValues)
{
    PaneRig rig;
    TestPane* pane = TestPane::Make(&rig.arena, "pane", "user", 10, 20, true);
    ASSERT_NE(pane, nullptr);
    EXPECT_STREQ(pane->GetName(), "pane");
    EXPECT_STREQ(pane->GetText(), "user");
    EXPECT_EQ(pane->GetNameLength(), 4);
    EXPECT_EQ(pane->GetNameHash(), qmgl::scl::HashLayoutName("pane"));
    EXPECT_EQ(pane->GetLayout(), nullptr);
    EXPECT_TRUE(pane->GetFlags() & qmgl::scl::kPaneParameterNotify);
    EXPECT_TRUE(pane->GetFlags() & qmgl::scl::kPaneDynamicStorage);
    EXPECT_EQ(pane->GetKindCode(), scltest::kTestKind);

    // Constructed over a reset, the fields not given keep the reset values.
    const uint32_t flags = pane->GetFlags();
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(pane->GetOrigin(), 0x11) << pass;
        EXPECT_EQ(pane->GetParentAnchor(), 0x11) << pass;
        EXPECT_EQ(pane->GetScaleX(), 1.0f) << pass;
        EXPECT_EQ(pane->GetScaleY(), 1.0f) << pass;
        EXPECT_EQ(pane->GetWorldScaleX(), 1.0f) << pass;
        EXPECT_EQ(pane->GetEffectiveAlpha(), 255) << pass;
        EXPECT_EQ(pane->GetListIndex(), -1) << pass;
        EXPECT_EQ(pane->GetTranslationFactor().z, 1.0f) << pass;
        EXPECT_EQ(pane->GetBaseWidth(), 1.0f) << pass;
        EXPECT_EQ(pane->GetBaseHeight(), 1.0f) << pass;
        pane->ReleaseContents();
    }
    EXPECT_EQ(pane->GetKindCode(), qmgl::scl::kPaneKindNone);
    EXPECT_EQ(pane->GetName(), nullptr);
    EXPECT_EQ(pane->GetNameHash(), 0u);
    EXPECT_EQ(pane->GetWidth(), 0);
    EXPECT_EQ(pane->GetMaterialCount(), 0);
    EXPECT_EQ(pane->GetWorldMatrix(), nullptr);
    EXPECT_EQ(pane->GetFlags(), flags);  // the reset keeps the flags
    pane->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(PaneTree, RemoveChildKeepsOrderAndDestroysAtCountZero)
{
    PaneRig rig;
    TestPane* root = rig.Pane("root");
    TestPane* a = rig.Pane("a");
    TestPane* b = rig.Pane("b");
    TestPane* c = rig.Pane("c");
    for (TestPane* child : {a, b, c}) {
        ASSERT_TRUE(root->AddChild(child, false));
        EXPECT_EQ(child->GetParent(), root);
        EXPECT_EQ(child->GetReferenceCount(), 2);
    }
    b->ReleaseReference();  // the root's entry is the last reference of b
    a->AddReference();

    const int32_t before = TestPane::s_destroyed;
    root->RemoveChild(b);
    EXPECT_EQ(TestPane::s_destroyed, before + 1);
    ASSERT_EQ(root->GetChildCount(), 2u);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(root->GetChild(1), c);

    root->RemoveChild(a);  // a lives on with the caller's references
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(a->GetReferenceCount(), 2);
    root->RemoveChild(a);  // no longer a child: nothing happens
    EXPECT_EQ(root->GetChildCount(), 1u);
    EXPECT_EQ(a->GetReferenceCount(), 2);

    a->ReleaseReference();
    a->ReleaseReference();
    c->ReleaseReference();
    root->ReleaseReference();  // releases c with the root
    EXPECT_EQ(TestPane::s_destroyed, before + 4);
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(PaneTree, AddChildRefusesCyclesButAcceptsDuplicates)
{
    PaneRig rig;
    TestPane* root = rig.Pane("root");
    TestPane* child = rig.Pane("child");
    TestPane* grandchild = rig.Pane("grandchild");
    ASSERT_TRUE(root->AddChild(child, false));
    ASSERT_TRUE(child->AddChild(grandchild, false));

    // Refused: nothing changes, no count is taken.
    EXPECT_FALSE(root->AddChild(root, false));
    EXPECT_FALSE(grandchild->AddChild(root, false));
    EXPECT_FALSE(grandchild->AddChild(child, true));
    EXPECT_FALSE(root->AddChild(nullptr, false));
    EXPECT_EQ(root->GetReferenceCount(), 1);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(grandchild->GetChildCount(), 0u);

    // The tree walks still end.
    root->UpdateMatrixTree(nullptr, false);
    root->UpdateTree(nullptr, 0.0f);
    EXPECT_TRUE(root->DrawTree(nullptr, false));

    // A second entry of the same child is a second reference.
    EXPECT_TRUE(root->AddChild(child, false));
    EXPECT_EQ(root->GetChildCount(), 2u);
    EXPECT_EQ(child->GetReferenceCount(), 3);

    grandchild->ReleaseReference();
    child->ReleaseReference();
    root->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(PaneTree, AChildThatOutlivesItsParentForgetsIt)
{
    PaneRig rig;
    TestPane* parent = rig.Pane("parent");
    TestPane* child = rig.Pane("child");
    ASSERT_TRUE(parent->AddChild(child, false));
    parent->ReleaseReference();  // the child lives on with its own reference
    EXPECT_EQ(child->GetParent(), nullptr);
    // Walks up the tree must not reach the destroyed parent.
    EXPECT_TRUE(child->IsVisibleInTree());
    EXPECT_EQ(child->UpdateMatrix(nullptr, false), 1);
    child->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(PaneTree, AFullPreparedBlockRefusesAChildWithoutTakingAReference)
{
    PaneRig rig;
    TestPane* root = TestPane::MakeReady(&rig.arena, rig.holder, "root", 1, 0, false);
    TestPane* first = rig.Pane("first");
    TestPane* second = rig.Pane("second");
    EXPECT_TRUE(root->AddChild(first, false));
    EXPECT_FALSE(root->AddChild(second, false));
    EXPECT_EQ(second->GetReferenceCount(), 1);
    EXPECT_EQ(second->GetParent(), nullptr);
    EXPECT_EQ(root->GetChildCount(), 1u);

    // Destroying the root frees the shared block and drops the child.
    first->ReleaseReference();
    second->ReleaseReference();
    root->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(PaneTree, StorageIsPreparedOnce)
{
    PaneRig rig;
    TestPane* pane = TestPane::Make(&rig.arena, "pane", nullptr, 1, 1, false);
    TestPane* child = rig.Pane("child");
    // Without storage a child cannot be listed.
    EXPECT_FALSE(pane->AddChild(child, false));
    EXPECT_TRUE(pane->PrepareStorage(2, 3, rig.holder));
    EXPECT_EQ(pane->GetFlags() & 0x10100u, 0x10100u);
    EXPECT_FALSE(pane->PrepareStorage(2, 3, rig.holder));
    EXPECT_TRUE(pane->AddChild(child, false));
    child->ReleaseReference();

    // A block that cannot be had leaves the pane unprepared.
    TestPane* starved = TestPane::Make(&rig.arena, "starved", nullptr, 1, 1, false);
    rig.heap.FailNext(1);
    EXPECT_FALSE(starved->PrepareStorage(2, 3, rig.holder));
    EXPECT_EQ(starved->GetFlags() & 0x10100u, 0u);
    starved->ReleaseReference();
    pane->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(PaneTree, DrawAndColourWalks)
{
    PaneRig rig;
    TestPane* root = rig.Pane("root");
    TestPane* child = rig.Pane("child");
    ASSERT_TRUE(root->AddChild(child, false));
    EXPECT_TRUE(root->Draw(nullptr, false));
    EXPECT_TRUE(root->GetFlags() & qmgl::scl::kPaneDrawn);
    root->SetVertexColorTree(2, 0x11223344u);
    EXPECT_EQ(root->GetVertexColor(2), 0x11223344u);
    EXPECT_EQ(child->GetVertexColor(2), 0x11223344u);
    EXPECT_EQ(child->GetVertexColor(1), 0xFFFFFFFFu);
    root->UpdateTree(nullptr, 0.0f);
    EXPECT_FALSE(root->GetFlags() & qmgl::scl::kPaneDrawn);

    qmgl::scl::S_TEXCOORD coord{5.0f, 6.0f};
    coord = root->GetTexCoordValue(0, 0, 0);
    EXPECT_EQ(coord.u, 0.0f);
    EXPECT_EQ(root->GetKindRecord(28, 0), nullptr);
    child->ReleaseReference();
    root->ReleaseReference();
}

TEST(PaneTree, ArenaModePanesGiveTheirBlockCountBack)
{
    testsupport::RecordingAllocator heap;
    qmgl::scl::CLayoutMemoryBlock* block = qmgl::scl::CLayoutMemoryBlock::Create(&heap, 4096, 16);
    ASSERT_NE(block, nullptr);
    qmgl::scl::LayoutArena arena;
    arena.Bind(block, &heap);
    block->ReleaseReference();
    qmgl::scl::CAllocatorHolder* holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);

    TestPane* pane = TestPane::MakeReady(&arena, holder, "pane", 0, 0, false);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(block->Owns(pane));
    EXPECT_EQ(block->GetReferenceCount(), 2);
    const int32_t live = heap.LiveCount();
    pane->ReleaseReference();
    EXPECT_EQ(block->GetReferenceCount(), 1);
    EXPECT_EQ(heap.LiveCount(), live);  // nothing freed: the block stays with the arena
    arena.Release();
    qmgl::scl::CAllocatorHolder::Drop(holder);
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
