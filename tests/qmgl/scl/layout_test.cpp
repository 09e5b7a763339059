#include "qmgl/scl/layout.h"

#include <gtest/gtest.h>

#include "pane_test_kind.h"
#include "qmgl/scl/layout_text.h"

namespace {

using qmgl::scl::CLayout;
using scltest::TestPane;

// A layout over a recording heap with a storage holder, and a way to add
// panes carved from its arena.
struct LayoutRig {
    LayoutRig()
    {
        layout = CLayout::Create(&heap, nullptr, nullptr, 0, 8192, true);
        holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
        if (layout != nullptr)
            layout->SetStorageHolder(holder);
    }
    ~LayoutRig() { qmgl::scl::CAllocatorHolder::Drop(holder); }
    LayoutRig(const LayoutRig&) = delete;
    LayoutRig& operator=(const LayoutRig&) = delete;

    // A pane in the layout's list; the list holds the only reference.
    TestPane* Add(const char* name)
    {
        TestPane* pane = TestPane::MakeReady(layout->GetObjectAllocator(), holder, name);
        EXPECT_TRUE(layout->AddPane(pane));
        pane->ReleaseReference();
        return pane;
    }

    testsupport::RecordingAllocator heap;
    CLayout* layout = nullptr;
    qmgl::scl::CAllocatorHolder* holder = nullptr;
};

TEST(Layout, FindsPanesByExactNameIndexAndHash)
{
    LayoutRig rig;
    ASSERT_NE(rig.layout, nullptr);
    TestPane* ab = rig.Add("ab");
    TestPane* first = rig.Add("twin");
    TestPane* second = rig.Add("twin");
    TestPane* a = rig.Add("a");

    EXPECT_EQ(rig.layout->FindPane("a"), a);
    EXPECT_EQ(rig.layout->FindPane("ab"), ab);
    EXPECT_EQ(rig.layout->FindPane("abc"), nullptr);
    EXPECT_EQ(rig.layout->FindPane("tw"), nullptr);
    EXPECT_EQ(rig.layout->FindPane("twin"), first);
    EXPECT_EQ(rig.layout->FindPane(nullptr), nullptr);
    EXPECT_EQ(rig.layout->FindPaneByIndex(2), second);
    EXPECT_EQ(rig.layout->FindPaneByIndex(4), nullptr);
    EXPECT_EQ(rig.layout->FindPaneByNameHash(qmgl::scl::HashLayoutName("twin")), first);
    EXPECT_EQ(rig.layout->GetRootPane(), ab);

    EXPECT_EQ(ab->GetLayout(), rig.layout);
    EXPECT_EQ(ab->GetListIndex(), 0);
    EXPECT_EQ(ab->GetNextPane(), first);
    EXPECT_EQ(ab->GetPreviousPane(), nullptr);
    EXPECT_EQ(second->GetPreviousPane(), first);
    EXPECT_EQ(a->GetNextPane(), nullptr);
    EXPECT_EQ(rig.layout->GetDependentCount(), 4);

    // No dictionary entries: every resource is bound.
    EXPECT_TRUE(rig.layout->AreResourcesBound());
    rig.layout->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);  // the holder
}

TEST(Layout, APaneKeepsTheLayoutMemoryUntilItGoes)
{
    LayoutRig rig;
    TestPane* kept = rig.Add("kept");
    rig.Add("other");
    kept->AddReference();
    const int32_t destroyed = TestPane::s_destroyed;

    rig.layout->ReleaseReference();
    // Cleared: the other pane went, the kept one still counts on the layout.
    EXPECT_EQ(TestPane::s_destroyed, destroyed + 1);
    EXPECT_EQ(kept->GetLayout(), rig.layout);
    EXPECT_FALSE(kept->HasLiveLayout());
    EXPECT_EQ(rig.layout->GetDependentCount(), 1);
    EXPECT_EQ(rig.layout->GetPaneCount(), 0u);
    EXPECT_GT(rig.heap.LiveCount(), 1);
    // The list node went with the list.
    EXPECT_EQ(kept->GetListNode(), nullptr);
    EXPECT_EQ(kept->GetNextPane(), nullptr);

    kept->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(Layout, PanesWithoutAnOwnedLayoutNeverFreeIt)
{
    LayoutRig rig;
    TestPane* pane = TestPane::MakeReady(rig.layout->GetObjectAllocator(), rig.holder, "pane");
    EXPECT_EQ(pane->GetLayout(), nullptr);
    EXPECT_FALSE(pane->HasLiveLayout());
    pane->SetLayout(rig.layout);
    EXPECT_TRUE(pane->HasLiveLayout());
    EXPECT_EQ(rig.layout->GetDependentCount(), 1);
    pane->ReleaseReference();
    EXPECT_EQ(rig.layout->GetDependentCount(), 0);
    EXPECT_EQ(rig.layout->GetReferenceCount(), 1);
    rig.layout->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(Layout, CreationFailuresLeaveNothing)
{
    testsupport::RecordingAllocator heap;
    heap.FailNext(1);
    EXPECT_EQ(CLayout::Create(&heap, nullptr, nullptr, 0, 64, false), nullptr);
    EXPECT_EQ(CLayout::Create(nullptr, nullptr, nullptr, 0, 64, false), nullptr);
    EXPECT_EQ(CLayout::Create(&heap, nullptr, nullptr, 0, UINT64_MAX, false), nullptr);
    EXPECT_EQ(heap.LiveCount(), 0);
}

TEST(Layout, PackageSettingsAndCounts)
{
    testsupport::RecordingAllocator heap;
    // The package is any counted resource; the layout holds one reference.
    TestPane* package = nullptr;
    qmgl::scl::LayoutArena packageArena;
    packageArena.Bind(nullptr, &heap);
    package = TestPane::Make(&packageArena, "package", nullptr, 1, 1, true);
    for (int32_t mode : {0, 1}) {
        CLayout* layout = CLayout::Create(&heap, nullptr, package, mode, 4096, mode == 1);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(package->GetReferenceCount(), 2);
        EXPECT_EQ(layout->GetLayoutFlags(), mode == 1 ? CLayout::kFlagDynamicStorage : 0u);
        EXPECT_EQ(layout->GetPaneOption(), 1);
        qmgl::scl::CAllocatorHolder* holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
        layout->SetStorageHolder(holder);
        for (const char* name : {"a", "b"}) {
            TestPane* pane = TestPane::MakeReady(layout->GetObjectAllocator(), holder, name);
            ASSERT_TRUE(layout->AddPane(pane));
            pane->ReleaseReference();
        }
        qmgl::scl::S_DRAW_RESOURCE_COUNTS counts{};
        layout->GetDrawResourceCounts(&counts);
        EXPECT_EQ(counts.vertexBytes, 320u);
        EXPECT_EQ(counts.drawRecordBytes, 48u);
        EXPECT_EQ(counts.quadCount, 2);
        EXPECT_EQ(counts.cacheBytes, mode == 1 ? 16u : 0u);
        EXPECT_EQ(counts.extraRecords, 0);

        EXPECT_FALSE(layout->GetRootPane()->GetFlags() & qmgl::scl::kPaneLayoutOption);
        layout->SetPaneOption(0);
        EXPECT_TRUE(layout->GetRootPane()->GetFlags() & qmgl::scl::kPaneLayoutOption);
        EXPECT_TRUE(layout->GetRootPane()->GetNextPane()->GetFlags() & qmgl::scl::kPaneLayoutOption);

        layout->ReleaseReference();
        qmgl::scl::CAllocatorHolder::Drop(holder);
        EXPECT_EQ(package->GetReferenceCount(), 1);
    }
    package->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
