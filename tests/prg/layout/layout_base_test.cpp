// The layout bases: what Draw queues (the layout, then its parts in slot
// order, skipping empty slots and instances without a screen layout), what
// a hidden layout queues (nothing), and a part's visibility without a root
// pane.
#include "layout/layout_base.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/frame/render_frame.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_item.h"
#include "qmgl/scl/layout.h"
#include "support/arena_scope.h"
#include "support/recording_allocator.h"

namespace {

struct Rig {
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator heap;
    Graphics::RenderFrame frame;
    Layout::LayoutInstance parent;
    Layout::LayoutInstance parts[3];  // with, without, with a screen layout

    Rig()
    {
        parent.SetLayout(NewLayout());
        parts[0].SetLayout(NewLayout());
        parts[2].SetLayout(NewLayout());
    }
    ~Rig()
    {
        parent.Release();
        for (Layout::LayoutInstance& part : parts)
            part.Release();
    }
    qmgl::scl::CLayout* NewLayout() { return qmgl::scl::CLayout::Create(&heap, nullptr, nullptr, 0, 64, false); }
    std::vector<void*> Queued() const
    {
        std::vector<void*> layouts;
        for (const Graphics::LayoutEntry* entry : frame.layoutQueue)
            layouts.push_back(entry->layout);
        return layouts;
    }
};

TEST(LayoutBase, DrawQueuesTheLayoutThenItsPartsInSlotOrder)
{
    Rig rig;
    Layout::LayoutBase layout(&rig.parent);
    // Slots {set, empty, no item, set, empty}.
    layout.SetPartSlot(0, &rig.parts[0]);
    layout.SetPartSlot(2, &rig.parts[1]);
    layout.SetPartSlot(3, &rig.parts[2]);
    EXPECT_EQ(layout.SetPartSlot(5, &rig.parts[0]), 5);  // past the slots: stored nowhere
    layout.Draw(&rig.frame);
    const std::vector<void*> expected = {rig.parent.GetLayout(), rig.parts[0].GetLayout(), rig.parts[2].GetLayout()};
    EXPECT_EQ(rig.Queued(), expected);
    const auto* item = static_cast<const Layout::LayoutDrawItem*>(rig.frame.layoutQueue[0]);
    EXPECT_FALSE(item->mapOnly || item->mapAlso || item->mapMask || item->costumeFlag);
    EXPECT_EQ(item->texture, nullptr);
}

TEST(LayoutBase, HiddenOrEmptyLayoutsQueueNothing)
{
    Rig rig;
    Layout::LayoutBase hidden(&rig.parent);
    hidden.SetPartSlot(0, &rig.parts[0]);
    hidden.visibleFlag = false;
    hidden.Draw(&rig.frame);
    Layout::LayoutBase empty(nullptr);
    empty.SetPartSlot(0, &rig.parts[0]);
    empty.Draw(&rig.frame);
    EXPECT_TRUE(rig.frame.layoutQueue.empty());
    EXPECT_EQ(empty.CreateDrawItem(&rig.frame), nullptr);
    EXPECT_EQ(rig.parts[1].CreateDrawItem(&rig.frame), nullptr);
    EXPECT_TRUE(hidden.activeFlag);
    EXPECT_EQ(hidden.drawPriority, Layout::kDefaultDrawPriority);
}

TEST(LayoutParts, SetVisibleWithoutARootPaneOnlyRecords)
{
    Layout::LayoutParts part(nullptr);
    EXPECT_TRUE(part.IsVisible());
    part.SetVisible(false);
    EXPECT_FALSE(part.IsVisible());
    part.SetRotation(10.0f, 0.0f, 0.0f);  // no pane: nothing to turn
    Layout::LayoutParts::DetachPane(nullptr);
    EXPECT_EQ(part.GetRootPane(), nullptr);
}

}  // namespace
