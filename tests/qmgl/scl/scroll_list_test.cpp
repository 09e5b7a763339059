// The scroll list: pane counts from the view and item sizes, ranges, the
// recycling of panes as the position moves (which slots, in which order
// they are reported dirty, where the panes go), direction changes, failed
// instance creation, the refusal of empty items and the memory balance.
#include "qmgl/scl/scroll_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmgl/scl/layout.h"
#include "qmgl/scl/layout_factory.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/draw/mask_element.h"
#include "qmgl/scl/pane/null_pane.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;

struct ListRig {
    ListRig()
    {
        holder = CAllocatorHolder::Create(&heap, &heap);
        factory.Init(&heap, nullptr, 0);
    }
    ~ListRig()
    {
        for (CLayout* layout : layouts)
            layout->ReleaseReference();
        CAllocatorHolder::Drop(holder);
    }
    ListRig(const ListRig&) = delete;
    ListRig& operator=(const ListRig&) = delete;

    CLayout* Layout(int16_t width, int16_t height)
    {
        CLayout* layout = CLayout::Create(&heap, nullptr, nullptr, 0, 8192, true);
        EXPECT_TRUE(layout->ReserveStorage(holder, 0, 4, 0, 0));
        CPane* root = CNullPane::Create(layout->GetObjectAllocator(), "root", nullptr, width, height, true);
        EXPECT_TRUE(root->PrepareStorage(2, 2, holder));
        root->SetOrigin(0);  // top left, as lists need
        layout->AddPane(root);
        root->ReleaseReference();
        layouts.push_back(layout);
        return layout;
    }
    CScrollList* Make(int32_t direction, int16_t viewWidth, int16_t viewHeight, int16_t itemWidth, int16_t itemHeight)
    {
        CScrollList* list = CScrollList::Create(&heap, &factory, holder);
        EXPECT_NE(list, nullptr);
        list->SetDirection(direction);
        EXPECT_TRUE(list->Attach(Layout(viewWidth, viewHeight), Layout(itemWidth, itemHeight)));
        return list;
    }
    static float RootX(CScrollList* list, uint32_t slot)
    {
        return list->GetItemInstance(slot)->GetRootPane()->GetTranslation().x;
    }
    static std::vector<int32_t> Dirty(CScrollList* list)
    {
        std::vector<int32_t> out;
        for (int32_t slot = list->PopDirtySlot(); slot >= 0; slot = list->PopDirtySlot())
            out.push_back(slot);
        return out;
    }

    testsupport::RecordingAllocator heap;
    CAllocatorHolder* holder = nullptr;
    S_LAYOUT_FACTORY factory{};
    std::vector<CLayout*> layouts;
};

TEST(ScrollList, HorizontalListRecyclesPanesAsItScrolls)
{
    ListRig r;
    CScrollList* list = r.Make(CScrollList::kHorizontal, 300, 200, 100, 50);
    EXPECT_EQ(list->GetRequiredPaneCount(), 4u);
    EXPECT_EQ(list->GetPaneCount(), 4u);
    EXPECT_EQ(ListRig::Dirty(list), (std::vector<int32_t>{3, 2, 1, 0})) << "every new pane is dirty, last first";
    list->SetItemCount(10);
    EXPECT_EQ(list->GetHorizontalRange(), 700u);
    EXPECT_EQ(list->GetVerticalRange(), 300u);  // the other axis counts the same way
    list->Update(0.0f);
    CLayout* first = list->GetItemInstance(0);
    CLayout* second = list->GetItemInstance(1);

    const struct {
        float position;
        uint32_t firstItem;
        float x[4];
        std::vector<int32_t> dirty;
    } steps[] = {
        {250.0f, 2, {-50, 50, 150, 250}, {3, 3}},  // two panes to the end
        {50.0f, 0, {-50, 50, 150, 250}, {0, 0}},   // and back to the front
        {5000.0f, 7, {0, 100, 200, 300}, {3, 3, 3, 3}},  // clamped to the range; four at most
    };
    for (const auto& step : steps) {
        list->SetHorizontalPosition(step.position);
        EXPECT_EQ(list->GetFirstItemIndex(), step.firstItem) << step.position;
        for (uint32_t slot = 0; slot < 4; ++slot)
            EXPECT_EQ(ListRig::RootX(list, slot), step.x[slot]) << step.position << " slot " << slot;
        EXPECT_EQ(ListRig::Dirty(list), step.dirty) << step.position;
        if (step.position == 250.0f) {
            EXPECT_EQ(list->GetItemInstance(2), first);
            EXPECT_EQ(list->GetItemInstance(3), second);
            EXPECT_TRUE(list->IsRecycled(3));
            EXPECT_FALSE(list->IsRecycled(0));
            EXPECT_EQ(list->GetItemIndex(1), 3);
        }
    }
    EXPECT_EQ(list->GetHorizontalPosition(), 700.0f);
    // Item indices are not clamped to the count.
    EXPECT_EQ(list->GetItemIndex(3), 10);

    list->SetFirstItem(9);
    EXPECT_EQ(list->GetHorizontalPosition(), 700.0f);
    EXPECT_EQ(list->GetFirstItemIndex(), 7u);
    list->SetFirstItem(10);  // past the items: ignored
    EXPECT_EQ(list->GetFirstItemIndex(), 7u);
    list->ReleaseReference();
}

TEST(ScrollList, ItemCountDecidesWhichPanesShow)
{
    ListRig r;
    CScrollList* list = r.Make(CScrollList::kHorizontal, 300, 200, 100, 50);
    for (uint32_t slot = 0; slot < 4; ++slot)
        EXPECT_FALSE(list->GetItemInstance(slot)->GetRootPane()->IsVisibleInTree()) << "hidden until counted";
    list->SetItemCount(3);
    EXPECT_EQ(list->GetHorizontalRange(), 0u);
    for (uint32_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(list->GetItemInstance(slot)->GetRootPane()->IsVisibleInTree(), slot < 3) << slot;
    list->SetItemCount(20);
    for (uint32_t slot = 0; slot < 4; ++slot)
        EXPECT_TRUE(list->GetItemInstance(slot)->GetRootPane()->IsVisibleInTree()) << slot;
    list->ReleaseReference();
}

TEST(ScrollList, VerticalListPlacesItemsDownwards)
{
    ListRig r;
    CScrollList* list = r.Make(CScrollList::kVertical, 300, 200, 100, 50);
    EXPECT_EQ(list->GetPaneCount(), 5u);
    list->SetItemCount(10);
    EXPECT_EQ(list->GetVerticalRange(), 300u);
    (void)ListRig::Dirty(list);
    list->SetVerticalPosition(120.0f);
    EXPECT_EQ(list->GetFirstItemIndex(), 2u);
    EXPECT_EQ(list->GetItemInstance(0)->GetRootPane()->GetTranslation().y, 20.0f);
    EXPECT_EQ(list->GetItemInstance(1)->GetRootPane()->GetTranslation().y, -30.0f);
    EXPECT_EQ(ListRig::Dirty(list), (std::vector<int32_t>{4, 4}));
    // The other direction's setter does nothing.
    list->SetHorizontalPosition(50.0f);
    EXPECT_EQ(list->GetHorizontalPosition(), 0.0f);
    list->ReleaseReference();
}

TEST(ScrollList, DirectionChangeRebuildsPanesOnlyWithItems)
{
    ListRig r;
    CScrollList* list = r.Make(CScrollList::kVertical, 300, 200, 100, 50);
    CLayout* before = list->GetItemInstance(0);
    list->SetDirection(CScrollList::kHorizontal);  // no items: panes kept
    EXPECT_EQ(list->GetDirection(), CScrollList::kHorizontal);
    EXPECT_EQ(list->GetPaneCount(), 5u);
    EXPECT_EQ(list->GetItemInstance(0), before);

    list->SetItemCount(10);
    list->SetHorizontalPosition(250.0f);
    list->SetDirection(CScrollList::kVertical);
    EXPECT_EQ(list->GetHorizontalPosition(), 0.0f);
    EXPECT_EQ(list->GetFirstItemIndex(), 0u);
    EXPECT_EQ(list->GetPaneCount(), 5u);
    list->SetDirection(CScrollList::kHorizontal);
    EXPECT_EQ(list->GetPaneCount(), 4u) << "made again for the new direction";
    list->ReleaseReference();
}

TEST(ScrollList, AttachRefusalsAndFailedInstances)
{
    ListRig r;
    CScrollList* list = CScrollList::Create(&r.heap, &r.factory, r.holder);
    ASSERT_NE(list, nullptr);
    CLayout* viewport = r.Layout(300, 200);
    // An item of width or height 0 would divide by zero: refused.
    EXPECT_FALSE(list->Attach(viewport, r.Layout(0, 50)));
    EXPECT_FALSE(list->Attach(viewport, r.Layout(100, 0)));
    EXPECT_FALSE(list->IsAttached());
    EXPECT_EQ(list->GetRequiredPaneCount(), 0u);
    EXPECT_EQ(list->GetItemIndex(0), -1);

    // Instances fail after the first few allocations: fewer panes, no leak.
    CLayout* item = r.Layout(100, 50);
    const int32_t baseline = r.heap.LiveCount();
    r.heap.FailAfter(12, 100000);
    EXPECT_TRUE(list->Attach(viewport, item));
    r.heap.FailNext(0);
    EXPECT_LT(list->GetPaneCount(), 5u);
    list->Detach();
    EXPECT_EQ(r.heap.LiveCount(), baseline);
    list->ReleaseReference();
}

TEST(ScrollList, DetachAndReleaseReturnTheAllocatorToBaseline)
{
    ListRig r;
    CLayout* viewport = r.Layout(300, 200);
    CLayout* item = r.Layout(100, 50);
    const int32_t baseline = r.heap.LiveCount();
    CScrollList* list = CScrollList::Create(&r.heap, &r.factory, r.holder);
    ASSERT_NE(list, nullptr);
    const int32_t created = r.heap.LiveCount();
    ASSERT_TRUE(list->Attach(viewport, item));
    list->SetItemCount(10);
    list->SetHorizontalPosition(120.0f);
    list->Update(0.0f);
    list->Detach();
    EXPECT_EQ(r.heap.LiveCount(), created);
    ASSERT_TRUE(list->Attach(viewport, item));
    list->ReleaseReference();
    EXPECT_EQ(r.heap.LiveCount(), baseline);
}

class ListRecorder final : public CLayoutRenderer {
public:
    bool AddQuad(IQuadGeometry* /*geometry*/, IDrawItem* /*item*/, bool /*copy*/, int32_t* maskNumber) override
    {
        if (maskNumber != nullptr)
            *maskNumber = 6;
        ++quads;
        return true;
    }
    bool AddLayout(CLayout* layout) override
    {
        layouts.push_back(layout);
        return static_cast<int32_t>(layouts.size()) != failAt;
    }
    int32_t quads = 0;
    int32_t failAt = -1;
    std::vector<CLayout*> layouts;
};

TEST(ScrollList, SubmitDrawsMaskViewportAndMaskedItems)
{
    ListRig r;
    CScrollList* list = r.Make(CScrollList::kHorizontal, 300, 200, 100, 50);
    ListRecorder recorder;
    EXPECT_TRUE(list->Submit(&recorder));
    EXPECT_EQ(recorder.quads, 1);
    ASSERT_EQ(recorder.layouts.size(), 5u);
    EXPECT_EQ(recorder.layouts[0], list->GetViewportRoot()->GetLayout());
    for (uint32_t slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(recorder.layouts[slot + 1], list->GetItemInstance(slot));
        EXPECT_EQ(list->GetItemInstance(slot)->GetRootPane()->GetMaskId(), 6);
    }
    ListRecorder failing;
    failing.failAt = 2;
    EXPECT_FALSE(list->Submit(&failing));
    EXPECT_EQ(failing.layouts.size(), 2u);
    list->ReleaseReference();
}

}  // namespace
