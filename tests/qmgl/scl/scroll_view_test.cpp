// The scroll view: ranges and positions from the two roots, the attach
// conditions (nothing changes on refusal), the offsets placing the content
// root under the viewport root, and the submit that masks every content
// pane before the content layout is drawn.
#include "qmgl/scl/scroll_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmgl/scl/layout.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/draw/mask_element.h"
#include "qmgl/scl/pane/null_pane.h"
#include "qmgl/scl/pane/picture_pane.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;

class ViewRecorder final : public CLayoutRenderer {
public:
    bool AddQuad(IQuadGeometry* /*geometry*/, IDrawItem* item, bool /*copy*/, int32_t* maskNumber) override
    {
        if (refuseQuads)
            return false;
        if (maskNumber != nullptr)
            *maskNumber = 4;
        items.push_back(item);
        return true;
    }
    bool AddLayout(CLayout* layout) override
    {
        layouts.push_back(layout);
        return true;
    }
    std::vector<IDrawItem*> items;
    std::vector<CLayout*> layouts;
    bool refuseQuads = false;
};

struct ScrollViewViewRig {
    ScrollViewViewRig() { holder = CAllocatorHolder::Create(&heap, &heap); }
    ~ScrollViewViewRig()
    {
        for (CLayout* layout : layouts)
            layout->ReleaseReference();
        CAllocatorHolder::Drop(holder);
    }
    ScrollViewViewRig(const ScrollViewViewRig&) = delete;
    ScrollViewViewRig& operator=(const ScrollViewViewRig&) = delete;

    // A layout whose root is a pane of `kind` (0 null, 1 picture, -1 none).
    CLayout* Layout(int32_t kind, int16_t width, int16_t height, uint8_t origin = 0, uint32_t children = 0)
    {
        CLayout* layout = CLayout::Create(&heap, nullptr, nullptr, 0, 8192, true);
        EXPECT_TRUE(layout->ReserveStorage(holder, 0, 8, 0, 0));
        layouts.push_back(layout);
        if (kind < 0)
            return layout;
        CPane* root = kind == 0 ? static_cast<CPane*>(CNullPane::Create(layout->GetObjectAllocator(), "root", nullptr,
                                                                        width, height, true))
                                : CPicturePane::Create(layout->GetObjectAllocator(), "root", nullptr, width, height,
                                                       true);
        EXPECT_TRUE(root->PrepareStorage(4, 4, holder));
        root->SetOrigin(origin);
        layout->AddPane(root);
        for (uint32_t i = 0; i < children; ++i) {
            CPane* child = CNullPane::Create(layout->GetObjectAllocator(), "child", nullptr, 10, 10, true);
            EXPECT_TRUE(child->PrepareStorage(2, 2, holder));
            root->AddChild(child, false);
            child->ReleaseReference();
        }
        root->ReleaseReference();
        return layout;
    }

    testsupport::RecordingAllocator heap;
    CAllocatorHolder* holder = nullptr;
    std::vector<CLayout*> layouts;
};

TEST(ScrollView, RangesComeFromContentAndViewSizes)
{
    ScrollViewViewRig r;
    const struct {
        int16_t contentWidth, contentHeight, viewWidth, viewHeight;
        uint32_t horizontal, vertical;
    } cases[] = {
        {300, 800, 300, 200, 0, 600},
        {500, 100, 300, 200, 200, 0},
        {100, 100, 300, 200, 0, 0},
    };
    for (const auto& c : cases) {
        CScrollView* view = CScrollView::Create(&r.heap);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetHorizontalRange(), 0u);
        ASSERT_TRUE(view->Attach(r.Layout(0, c.viewWidth, c.viewHeight), r.Layout(0, c.contentWidth, c.contentHeight)));
        EXPECT_EQ(view->GetHorizontalRange(), c.horizontal) << c.contentWidth;
        EXPECT_EQ(view->GetVerticalRange(), c.vertical) << c.contentHeight;
        EXPECT_EQ(view->GetViewSize(), static_cast<uint32_t>(c.viewHeight) << 16 | static_cast<uint32_t>(c.viewWidth));
        EXPECT_EQ(view->GetMask()->GetNode()->GetQuadExtra(), 1);
        view->ReleaseReference();
    }
}

TEST(ScrollView, AttachRefusesAndChangesNothing)
{
    ScrollViewViewRig r;
    CScrollView* view = CScrollView::Create(&r.heap);
    ASSERT_NE(view, nullptr);
    CLayout* content = r.Layout(0, 300, 800);
    const struct {
        const char* name;
        CLayout* viewport;
        CLayout* content;
    } cases[] = {
        {"picture root", r.Layout(1, 300, 200), content},
        {"viewport origin 1", r.Layout(0, 300, 200, 1), content},
        {"content origin 0x11", r.Layout(0, 300, 200), r.Layout(0, 300, 800, 0x11)},
        {"empty viewport", r.Layout(-1, 0, 0), content},
        {"empty content", r.Layout(0, 300, 200), r.Layout(-1, 0, 0)},
        {"null", nullptr, content},
    };
    for (const auto& c : cases) {
        const int32_t contentCount = content->GetReferenceCount();
        EXPECT_FALSE(view->Attach(c.viewport, c.content)) << c.name;
        EXPECT_FALSE(view->IsAttached()) << c.name;
        EXPECT_EQ(content->GetReferenceCount(), contentCount) << c.name;
        EXPECT_EQ(view->GetViewportRoot(), nullptr) << c.name;
    }
    CLayout* viewport = r.Layout(0, 300, 200);
    ASSERT_TRUE(view->Attach(viewport, content));
    const int32_t held = content->GetReferenceCount();
    EXPECT_FALSE(view->Attach(r.Layout(0, 100, 100), r.Layout(0, 100, 100))) << "a second time";
    EXPECT_EQ(view->GetContentRoot(), content->GetRootPane());
    EXPECT_EQ(content->GetReferenceCount(), held);
    view->Detach();
    EXPECT_EQ(content->GetReferenceCount(), held - 1);
    view->ReleaseReference();
}

TEST(ScrollView, OffsetsPlaceTheContentUnderTheViewport)
{
    ScrollViewViewRig r;
    CScrollView* view = CScrollView::Create(&r.heap);
    ASSERT_NE(view, nullptr);
    CLayout* viewport = r.Layout(0, 300, 200);
    viewport->GetRootPane()->SetTranslation(20.0f, -10.0f, 0.0f);
    ASSERT_TRUE(view->Attach(viewport, r.Layout(0, 600, 800)));
    view->SetHorizontalOffset(50.0f);
    view->SetVerticalOffset(120.0f);
    view->Update(1.0f / 60.0f);
    const Math::Matrix44* content = view->GetContentRoot()->GetWorldMatrix();
    const Math::Matrix44* port = view->GetViewportRoot()->GetWorldMatrix();
    EXPECT_FLOAT_EQ(content->r[3].x - port->r[3].x, -50.0f);
    EXPECT_FLOAT_EQ(content->r[3].y - port->r[3].y, 120.0f);
    EXPECT_EQ(view->GetHorizontalPosition(), 50);
    EXPECT_EQ(view->GetVerticalPosition(), 120);
    // Past the range the position stops at it; before 0 it reads 0.
    view->SetHorizontalOffset(1000.0f);
    view->SetVerticalOffset(-30.0f);
    view->Update(0.0f);
    EXPECT_EQ(view->GetHorizontalPosition(), 300);
    EXPECT_EQ(view->GetVerticalPosition(), 0);
    // The mask follows the viewport root.
    EXPECT_FLOAT_EQ(view->GetMask()->GetNode()->GetWorldMatrix()->r[3].x, 20.0f);
    EXPECT_EQ(view->GetMask()->GetAlignment(), 0);
    view->ReleaseReference();
}

TEST(ScrollView, SubmitMasksEveryContentPaneThenDrawsTheContent)
{
    ScrollViewViewRig r;
    CScrollView* view = CScrollView::Create(&r.heap);
    ASSERT_NE(view, nullptr);
    CLayout* content = r.Layout(0, 300, 800, 0, 2);
    ASSERT_TRUE(view->Attach(r.Layout(0, 300, 200), content));
    ViewRecorder refusing;
    refusing.refuseQuads = true;
    EXPECT_FALSE(view->Submit(&refusing));
    EXPECT_TRUE(refusing.layouts.empty());
    EXPECT_EQ(content->GetRootPane()->GetMaskId(), -1);

    ViewRecorder recorder;
    EXPECT_TRUE(view->Submit(&recorder));
    ASSERT_EQ(recorder.items.size(), 1u);
    EXPECT_EQ(recorder.items[0], view->GetMask()->GetNode());
    ASSERT_EQ(recorder.layouts.size(), 1u);
    EXPECT_EQ(recorder.layouts[0], content);
    CPane* root = content->GetRootPane();
    for (CPane* pane : {root, root->GetChild(0), root->GetChild(1)}) {
        EXPECT_EQ(pane->GetMaskId(), 4);
        EXPECT_NE(pane->GetMaskWord() & 0x2, 0u);
    }
    view->ReleaseReference();
}

TEST(ScrollView, MemoryReturnsAtTheLastReleaseAndFailedCreationKeepsNothing)
{
    ScrollViewViewRig r;
    CScrollView* view = CScrollView::Create(&r.heap);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->Attach(r.Layout(0, 300, 200), r.Layout(0, 300, 800)));
    const int32_t withLayouts = r.heap.LiveCount();
    view->ReleaseReference();
    EXPECT_EQ(r.heap.LiveCount(), withLayouts - 2);  // the view and its mask
    for (int32_t fail = 0; fail < 2; ++fail) {
        r.heap.FailAfter(fail, 1);
        EXPECT_EQ(CScrollView::Create(&r.heap), nullptr) << fail;
    }
    EXPECT_EQ(r.heap.LiveCount(), withLayouts - 2);
}

}  // namespace
