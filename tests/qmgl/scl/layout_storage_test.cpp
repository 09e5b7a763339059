#include <gtest/gtest.h>

#include "pane_test_kind.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_resource.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane_group.h"

namespace {

using qmgl::scl::CLayout;
using scltest::TestPane;

struct StorageRig {
    explicit StorageRig(bool dynamic)
    {
        holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
        layout = CLayout::Create(&heap, nullptr, nullptr, 0, 16384, dynamic);
    }
    ~StorageRig()
    {
        if (layout != nullptr)
            layout->ReleaseReference();
        qmgl::scl::CAllocatorHolder::Drop(holder);
    }
    StorageRig(const StorageRig&) = delete;
    StorageRig& operator=(const StorageRig&) = delete;

    TestPane* Make(const char* name)
    {
        return TestPane::MakeReady(layout->GetObjectAllocator(), holder, name);
    }
    // Made and added; the layout holds the only count.
    TestPane* Add(const char* name)
    {
        TestPane* pane = Make(name);
        EXPECT_TRUE(layout->AddPane(pane));
        pane->ReleaseReference();
        return pane;
    }
    std::string Order() const
    {
        std::string order;
        for (qmgl::scl::CPane* pane = layout->GetRootPane(); pane != nullptr; pane = pane->GetNextPane())
            order += pane->GetName();
        return order;
    }

    testsupport::RecordingAllocator heap;
    qmgl::scl::CAllocatorHolder* holder = nullptr;
    CLayout* layout = nullptr;
};

class TestAnimation final : public qmgl::scl::CAnimation {
public:
    using CAnimation::CAnimation;
    void Apply() override {}
};

TEST(LayoutStorage, StaticStorageIsOneCarvedBlock)
{
    StorageRig rig(false);
    const int32_t liveBefore = rig.heap.LiveCount();
    const int64_t usedBefore = rig.heap.GetUsedSize();
    ASSERT_TRUE(rig.layout->ReserveStorage(rig.holder, 10, 20, 3, 4));
    // One carved block plus the instance array, which always grows in the holder.
    EXPECT_EQ(rig.heap.LiveCount(), liveBefore + 2);
    const uint64_t size = CLayout::StorageSize(10, 20, 3, 4);
    EXPECT_EQ(size, 10 * sizeof(qmgl::scl::S_RESOURCE_ENTRY) + 10 * 64 + 20 * 40 + 7 * sizeof(void*));
    EXPECT_EQ(rig.heap.GetUsedSize() - usedBefore, static_cast<int64_t>(size + 8 * sizeof(void*) + 4 * sizeof(void*)));
    EXPECT_EQ(rig.layout->GetDictionaryCapacity(), 10u);
    EXPECT_EQ(rig.layout->GetPaneCapacity(), 20u);
    EXPECT_EQ(rig.layout->GetGroupCapacity(), 3u);
    EXPECT_EQ(rig.layout->GetStorageHolder(), rig.holder);
    // Carved once: a second reservation is refused.
    EXPECT_FALSE(rig.layout->ReserveStorage(rig.holder, 1, 1, 1, 1));

    // Carved containers do not grow.
    for (int i = 0; i < 20; ++i)
        rig.Add("p");
    TestPane* extra = rig.Make("extra");
    EXPECT_FALSE(rig.layout->AddPane(extra));
    EXPECT_EQ(extra->GetLayout(), nullptr);
    extra->ReleaseReference();
    EXPECT_EQ(rig.layout->GetPaneCount(), 20u);

    rig.layout->ReleaseReference();
    rig.layout = nullptr;
    EXPECT_EQ(rig.heap.LiveCount(), 1);  // the holder
}

TEST(LayoutStorage, StaticStorageWithoutRoomFailsTheReservation)
{
    StorageRig rig(false);
    EXPECT_FALSE(rig.layout->ReserveStorage(nullptr, 1, 1, 1, 1));
    EXPECT_EQ(rig.layout->GetPaneCapacity(), 0u);
    EXPECT_EQ(rig.layout->BindResource("a", qmgl::scl::S_RESOURCE_SOURCE{}, nullptr, false), nullptr);
}

TEST(LayoutStorage, InsertPaneAndThePaneOption)
{
    StorageRig rig(true);
    ASSERT_TRUE(rig.layout->ReserveStorage(rig.holder, 0, 8, 0, 0));
    rig.layout->SetPaneOption(0);
    TestPane* a = rig.Add("a");
    TestPane* b = rig.Add("b");
    EXPECT_NE(a->GetFlags() & qmgl::scl::kPaneLayoutOption, 0u);

    TestPane* before = rig.Make("x");
    before->SetFlags(qmgl::scl::kPaneLayoutOption, false);
    ASSERT_TRUE(rig.layout->InsertPane(b, before, false));
    TestPane* after = rig.Make("y");
    ASSERT_TRUE(rig.layout->InsertPane(a, after, true));
    EXPECT_EQ(rig.Order(), "ayxb");
    EXPECT_EQ(before->GetListIndex(), 2);  // the count before the insertion
    EXPECT_EQ(after->GetListIndex(), 3);
    EXPECT_EQ(before->GetLayout(), rig.layout);
    EXPECT_EQ(before->GetFlags() & qmgl::scl::kPaneLayoutOption, 0u);  // left as it was
    EXPECT_EQ(before->GetReferenceCount(), 2);
    before->ReleaseReference();
    after->ReleaseReference();

    TestPane* stranger = rig.Make("s");
    EXPECT_FALSE(rig.layout->InsertPane(stranger, rig.Make("t"), true));
    EXPECT_EQ(rig.layout->GetPaneCount(), 4u);

    rig.layout->SetPaneOption(1);
    for (qmgl::scl::CPane* pane = rig.layout->GetRootPane(); pane != nullptr; pane = pane->GetNextPane())
        EXPECT_EQ(pane->GetFlags() & qmgl::scl::kPaneLayoutOption, 0u);
    rig.layout->SetPaneOption(0);
    for (qmgl::scl::CPane* pane = rig.layout->GetRootPane(); pane != nullptr; pane = pane->GetNextPane())
        EXPECT_NE(pane->GetFlags() & qmgl::scl::kPaneLayoutOption, 0u);
}

TEST(LayoutStorage, DepthSortDrawsDeepestFirstAndKeepsTies)
{
    struct Case {
        const char* name;
        float depths[4];
        const char* order;
    };
    const Case cases[] = {
        {"distinct", {1.0f, 3.0f, 2.0f, 0.0f}, "bcad"},
        {"equal keys keep insertion order", {2.0f, 2.0f, 2.0f, 2.0f}, "abcd"},
        {"ties within the epsilon", {1.0f, 1.0005f, 5.0f, 1.0f}, "cabd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorageRig rig(true);
        ASSERT_TRUE(rig.layout->ReserveStorage(rig.holder, 0, 4, 0, 0));
        rig.layout->SetDepthSort(true);
        const char* names[4] = {"a", "b", "c", "d"};
        for (int i = 0; i < 4; ++i)
            rig.Add(names[i])->SetTranslation(0.0f, 0.0f, -c.depths[i]);
        rig.layout->UpdatePanes(nullptr, 0.0f);
        EXPECT_EQ(rig.Order(), c.order);
        // Every pane knows its node again.
        for (qmgl::scl::CPane* pane = rig.layout->GetRootPane(); pane != nullptr; pane = pane->GetNextPane())
            EXPECT_EQ(*qmgl::scl::prvt::S_SCL_LIST_EX<qmgl::scl::CPane*>::ValueOf(pane->GetListNode()), pane);
    }
}

TEST(LayoutStorage, AnimationsGrowWhenFull)
{
    StorageRig rig(true);
    ASSERT_TRUE(rig.layout->ReserveStorage(rig.holder, 0, 0, 0, 1));
    qmgl::scl::LayoutArena arena;
    arena.Bind(nullptr, &rig.heap);
    qmgl::scl::CAnimationResource* resource = qmgl::scl::CAnimationResource::Create(&arena, nullptr, "r", 0, 0);
    alignas(TestAnimation) unsigned char memory[2][sizeof(TestAnimation)];
    auto* first = new (memory[0]) TestAnimation(nullptr, 0, nullptr, 1, resource, 0, 1);
    auto* second = new (memory[1]) TestAnimation(nullptr, 0, nullptr, 2, resource, 0, 1);
    first->SetReferenceCount(1);
    second->SetReferenceCount(1);
    EXPECT_TRUE(rig.layout->AddAnimation(first));
    rig.heap.FailNext(8);  // every attempt, the retry included
    EXPECT_FALSE(rig.layout->AddAnimation(second));  // the array could not grow
    rig.heap.FailNext(0);
    EXPECT_EQ(second->GetReferenceCount(), 1);
    EXPECT_TRUE(rig.layout->AddAnimation(second));
    EXPECT_EQ(rig.layout->GetAnimationCount(), 2u);
    EXPECT_EQ(rig.layout->GetAnimation(1), second);
    EXPECT_EQ(second->GetReferenceCount(), 2);
    rig.layout->ReleaseReference();
    rig.layout = nullptr;
    EXPECT_EQ(first->GetReferenceCount(), 1);
    first->~TestAnimation();
    second->~TestAnimation();
    resource->ReleaseReference();
}

TEST(LayoutStorage, ClearOnAnUnbuiltLayoutDoesNothing)
{
    testsupport::RecordingAllocator heap;
    {
        StorageRig rig(true);
        rig.layout->ReleaseReference();  // cleared and freed without any storage
        rig.layout = nullptr;
        EXPECT_EQ(rig.heap.LiveCount(), 1);
    }
}

}  // namespace
