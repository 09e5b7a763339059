// The anchor and render-view items of a pane that draws into a target of
// its own: placements from the pane's size and fresh world position, the
// anchor's move to the rectangle's centre by origin byte, the view's one
// texture, and snapshots that answer as the items did after the pane goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "../pane_test_kind.h"
#include "qmgl/scl/container/container_interfaces.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/draw/view_draw_items.h"
#include "../recording_renderer.h"

namespace {

using namespace qmgl::scl;
using scltest::ExpectSameAnswers;

int g_target;

struct ViewRig {
    ViewRig()
    {
        pane = rig.Pane("view");
        pane->SetSize(40, 20);
        pane->SetTranslation(100.0f, 50.0f, 2.0f);
        pane->SetMaskWord(0x2);
        pane->SetMaskId(3);
        pane->GetAlphaRecord(0)->alpha = 51;
        pane->UpdateMatrixTree(nullptr, false);
        pane->UpdateTree(nullptr, 0.0f);
    }
    ~ViewRig()
    {
        if (pane != nullptr)
            pane->ReleaseReference();
    }

    scltest::PaneRig rig;
    scltest::TestPane* pane = nullptr;
    const void* resource = &g_target;
};

TEST(ViewDrawItems, AnchorCentresOnTheOriginAndAnswersTheVerticalNibble)
{
    struct Case {
        uint8_t origin;
        float dx;
        float dy;
        int32_t nibble;
    };
    // Width 40, height 20.
    const Case cases[] = {
        {0x00, 20.0f, -10.0f, 0}, {0x11, 0.0f, 0.0f, 1}, {0x22, -20.0f, 10.0f, 2},
        {0x02, 20.0f, 10.0f, 2},  {0x20, -20.0f, -10.0f, 0}, {0x31, 0.0f, 0.0f, 1},
    };
    ViewRig r;
    CPaneAnchorItem anchor(r.pane, &r.resource);
    EXPECT_FALSE(anchor.HasTextures());
    EXPECT_EQ(nullptr, anchor.AsTextured());
    EXPECT_EQ(kDrawKindAnchor, anchor.GetDrawKind());
    const float x = r.pane->GetWorldMatrix()->r[3].x;
    const float y = r.pane->GetWorldMatrix()->r[3].y;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        r.pane->SetOrigin(c.origin);
        S_VIEW_PLACEMENT placement{};
        EXPECT_EQ(c.nibble, anchor.GetAnchorPlacement(&placement));
        EXPECT_EQ(&g_target, placement.resource);
        EXPECT_EQ(40, placement.width);
        EXPECT_EQ(20, placement.height);
        EXPECT_EQ(x + c.dx, placement.position[0]);
        EXPECT_EQ(y + c.dy, placement.position[1]);
        EXPECT_EQ(1.0f, placement.position[3]);
    }
}

TEST(ViewDrawItems, PlacementRefreshesAStaleWorldMatrix)
{
    ViewRig r;
    CPaneRenderViewItem view(r.pane, &r.resource);
    r.pane->SetTranslation(-7.0f, 8.0f, 9.0f);
    const float before = r.pane->GetWorldMatrix()->r[3].x;
    S_VIEW_PLACEMENT placement{};
    view.GetViewPlacement(&placement);
    EXPECT_NE(before, placement.position[0]);
    EXPECT_EQ(r.pane->GetWorldMatrix()->r[3].x, placement.position[0]);
    EXPECT_EQ(r.pane->GetWorldMatrix()->r[3].z, placement.position[2]);
    EXPECT_EQ(9.0f, placement.position[2]);
}

TEST(ViewDrawItems, RenderViewDrawsItsOneTextureAsAQuad)
{
    ViewRig r;
    CPaneRenderViewItem view(r.pane, &r.resource);
    EXPECT_EQ(kDrawKindRenderView, view.GetDrawKind());
    EXPECT_NE(nullptr, view.AsTextured());
    EXPECT_EQ(nullptr, view.AsQuad()) << "only draw kind 0 is a quad to the batcher";
    EXPECT_TRUE(view.IsMasked());
    EXPECT_EQ(3, view.GetMaskNumber());
    EXPECT_EQ(0, view.GetQuadExtra());
    EXPECT_EQ(1u, view.GetTextureCount());
    prvt::S_SCL_ARRAY_EX<const void*> textures;
    textures.SetAllocator(r.rig.holder);
    textures.Reserve(4);
    view.EnumTextures(&textures);
    ASSERT_EQ(1u, textures.GetCount());
    EXPECT_EQ(&g_target, *textures.At(0));

    // Without a target it draws with no texture.
    r.resource = nullptr;
    EXPECT_EQ(0u, view.GetTextureCount());
    prvt::S_SCL_ARRAY_EX<const void*> none;
    none.SetAllocator(r.rig.holder);
    none.Reserve(4);
    view.EnumTextures(&none);
    EXPECT_EQ(0u, none.GetCount());
}

TEST(ViewDrawItems, SnapshotsAnswerAsTheItemsDidAfterThePaneIsGone)
{
    ViewRig r;
    r.pane->SetOrigin(0x02);
    scltest::SnapshotArena arena;
    CPaneAnchorItem anchor(r.pane, &r.resource);
    CPaneRenderViewItem view(r.pane, &r.resource);
    S_VIEW_PLACEMENT anchorLive{};
    S_VIEW_PLACEMENT viewLive{};
    const int32_t nibble = anchor.GetAnchorPlacement(&anchorLive);
    view.GetViewPlacement(&viewLive);
    IDrawItem* anchorCopy = arena.Snapshot(anchor);
    IDrawItem* viewCopy = arena.Snapshot(view);
    ASSERT_NE(nullptr, anchorCopy);
    ASSERT_NE(nullptr, viewCopy);
    ExpectSameAnswers(anchor, *anchorCopy);
    ExpectSameAnswers(view, *viewCopy);

    r.pane->ReleaseReference();
    r.pane = nullptr;
    r.resource = nullptr;
    S_VIEW_PLACEMENT placement{};
    auto* anchorSnapshot = static_cast<IAnchorDrawItem*>(anchorCopy);
    EXPECT_EQ(nibble, anchorSnapshot->GetAnchorPlacement(&placement));
    EXPECT_EQ(0, std::memcmp(&anchorLive, &placement, sizeof(placement)));
    auto* viewSnapshot = static_cast<IRenderViewDrawItem*>(viewCopy);
    viewSnapshot->GetViewPlacement(&placement);
    EXPECT_EQ(0, std::memcmp(&viewLive, &placement, sizeof(placement)));
    S_DRAW_TEXTURE_REF texture{};
    viewSnapshot->GetTexture(0, &texture);
    EXPECT_EQ(&g_target, texture.texture);
    EXPECT_FLOAT_EQ(51.0f / 255.0f, viewSnapshot->GetAlphaScale());

    // A snapshot of a snapshot answers the same again.
    ExpectSameAnswers(*anchorCopy, *arena.Snapshot(*anchorCopy));
    ExpectSameAnswers(*viewCopy, *arena.Snapshot(*viewCopy));
    // The anchor has no render state: the caller's record stays as it was.
    S_NODE_RENDER_STATE state{0x12345678u, 1, 2, 3, 4};
    anchorSnapshot->GetRenderState(&state);
    EXPECT_EQ(0x12345678u, state.blendWord);
    EXPECT_EQ(4, state.alpha);
}

}  // namespace
