// Mask elements, scroll views and scroll lists made by the layout system:
// from its object allocator with one reference each, and scroll-list items
// copied through the system's instance copier into that allocator too.
#include "qmgl/scl/layout_system_objects.h"

#include <gtest/gtest.h>

#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/draw/mask_element.h"
#include "qmgl/scl/pane/null_pane.h"
#include "qmgl/scl/scroll_list.h"
#include "qmgl/scl/scroll_view.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;

TEST(LayoutSystemObjects, EachComesFromTheObjectAllocatorWithOneReference)
{
    testsupport::RecordingAllocator heap;
    CLayoutSystem* system = CreateLayoutSystem(nullptr, nullptr, &heap, 1);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetObjectAllocator(), &heap);
    const int32_t baseline = heap.LiveCount();

    CMaskElement* mask = CreateMaskElement(system);
    CScrollView* view = CreateScrollView(system);
    CScrollList* list = CreateScrollList(system);
    ASSERT_TRUE(mask != nullptr && view != nullptr && list != nullptr);
    EXPECT_EQ(mask->GetReferenceCount(), 1);
    EXPECT_EQ(view->GetReferenceCount(), 1);
    EXPECT_EQ(list->GetReferenceCount(), 1);
    EXPECT_GT(heap.LiveCount(), baseline + 2);
    mask->ReleaseReference();
    view->ReleaseReference();
    list->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), baseline);

    for (int failure = 0; failure < 3; ++failure) {
        heap.FailNext(1);
        void* made = failure == 0   ? static_cast<void*>(CreateMaskElement(system))
                     : failure == 1 ? static_cast<void*>(CreateScrollView(system))
                                    : static_cast<void*>(CreateScrollList(system));
        EXPECT_EQ(made, nullptr) << failure;
        EXPECT_EQ(heap.LiveCount(), baseline) << failure;
    }
    EXPECT_EQ(CreateMaskElement(nullptr), nullptr);
    EXPECT_EQ(CreateScrollView(nullptr), nullptr);
    EXPECT_EQ(CreateScrollList(nullptr), nullptr);
    system->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

// A vertical list 200 high with items 50 high copies its item five times
// through the system, and gives every copy back when it is detached.
TEST(LayoutSystemObjects, AScrollListCopiesItsItemsThroughTheSystem)
{
    testsupport::RecordingAllocator heap;
    CLayoutSystem* system = CreateLayoutSystem(nullptr, nullptr, &heap, 1);
    ASSERT_NE(system, nullptr);
    CAllocatorHolder* holder = CAllocatorHolder::Create(&heap, &heap);
    auto makeLayout = [&](int16_t width, int16_t height) {
        CLayout* layout = CLayout::Create(&heap, nullptr, nullptr, 0, 8192, true);
        EXPECT_TRUE(layout->ReserveStorage(holder, 0, 4, 0, 0));
        CPane* root = CNullPane::Create(layout->GetObjectAllocator(), "root", nullptr, width, height, true);
        EXPECT_TRUE(root->PrepareStorage(2, 2, holder));
        root->SetOrigin(0);
        layout->AddPane(root);
        root->ReleaseReference();
        return layout;
    };
    CLayout* viewport = makeLayout(300, 200);
    CLayout* item = makeLayout(300, 50);
    const int32_t baseline = heap.LiveCount();

    CScrollList* list = CreateScrollList(system);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Attach(viewport, item));
    EXPECT_EQ(list->GetPaneCount(), 5u);
    for (uint32_t slot = 0; slot < 5; ++slot) {
        ASSERT_NE(list->GetItemInstance(slot), nullptr) << slot;
        EXPECT_NE(list->GetItemInstance(slot), item) << "a copy, not the template";
    }
    list->Detach();
    list->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), baseline);

    viewport->ReleaseReference();
    item->ReleaseReference();
    CAllocatorHolder::Drop(holder);
    system->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
