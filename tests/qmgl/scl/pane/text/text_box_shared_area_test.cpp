// The text box with the shared text area: no render targets are made, the
// shared-area flag follows what the box can draw from the area (a change of
// it marks the text changed), every draw requests the regions anew and shows
// region 0 through the main quad and regions 1 and 2 through the second and
// third, and the regions and the text drawn into
// them are what the accessors, the draw item and its snapshot answer. A full
// area or a refused quad holds no regions and leaves the text changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/geometry/quad_geometry.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "qmgl/scl/draw/text_draw_item.h"
#include "../../recording_renderer.h"
#include "support/aligned_buffer.h"
#include "../../text_box_test_rig.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;

constexpr int32_t kAreaWidth = 256;
constexpr int32_t kAreaHeight = 128;

struct SharedAreaRig : scltest::TextBoxRig {
    SharedAreaRig()
    {
        sharedArea[0] = kAreaWidth;
        sharedArea[1] = kAreaHeight;
    }
    // A 100 x 20 box with targets (all three with `layers`) showing "abc".
    CTextBoxPane* MakeShowing(bool layers)
    {
        CTextBoxPane* pane = Make(true, 100, 20, layers);
        if (pane != nullptr)
            pane->SetText(u"abc");
        return pane;
    }
};

const ITextQuadDrawItem* TextItemOf(CTextBoxPane* pane)
{
    return static_cast<const CTextBoxItem*>(pane->GetDrawItem());
}

bool UsesSharedArea(const CTextBoxPane* pane) { return (pane->GetFlags() & CTextBoxPane::kFlagSharedArea) != 0; }
bool IsChanged(const CTextBoxPane* pane) { return (pane->GetTextFlags() & CTextBoxPane::kFlagChanged) != 0; }

void ExpectRegion(const CTextBoxPane* pane, uint32_t index, uint32_t x, uint32_t y)
{
    S_TEXT_TEXTURE_REGION region{{99, 99}};
    pane->GetTextureRegion(index, &region);
    EXPECT_EQ(region.words[0], x) << index;
    EXPECT_EQ(region.words[1], y) << index;
}

void ExpectNoRegions(CTextBoxPane* pane)
{
    for (uint32_t i = 0; i < 3; ++i)
        ExpectRegion(pane, i, 0, 0);
    S_TEXT_BOX_TEXT text{};
    EXPECT_FALSE(TextItemOf(pane)->GetOffscreenText(0, &text));
}

TEST(TextBoxSharedArea, ADrawRequestsTheRegionsAndShowsRegionZeroThroughTheMainQuad)
{
    SharedAreaRig r;
    CTextBoxPane* pane = r.MakeShowing(true);
    ASSERT_NE(pane, nullptr);
    for (int32_t n = 0; n < 3; ++n)
        EXPECT_EQ(pane->GetTargets().Get(n), nullptr) << n;
    EXPECT_TRUE(UsesSharedArea(pane));
    scltest::RecordingRenderer renderer;
    renderer.regionsLeft = -1;
    ASSERT_TRUE(pane->Draw(&renderer, false));

    const std::vector<std::pair<int32_t, int32_t>> paneSized(3, {100, 20});
    EXPECT_EQ(renderer.regionRequests, paneSized);
    EXPECT_EQ(r.queue->GetPendingCount(), 0u);  // no render job
    EXPECT_FALSE(IsChanged(pane));
    // The second and third quad with their texture-draw nodes, then the
    // main quad with the text draw node over them.
    ASSERT_EQ(renderer.submissions.size(), 3u);
    EXPECT_EQ(renderer.submissions[0].item, pane->GetLayerItem(0));
    EXPECT_EQ(renderer.submissions[1].item, pane->GetLayerItem(1));
    EXPECT_EQ(renderer.submissions[2].item, pane->GetDrawItem());
    ASSERT_NE(renderer.submissions[2].geometry, nullptr);

    // Pane accessors and the item answer the regions the renderer gave.
    ExpectRegion(pane, 0, 0, 0);
    ExpectRegion(pane, 1, 104, 0);
    ExpectRegion(pane, 2, 208, 0);
    const ITextQuadDrawItem* item = TextItemOf(pane);
    S_TEXT_TEXTURE_REGION region{};
    item->GetTextureRegion(2, &region);
    EXPECT_EQ(region.words[0], 208u);
    EXPECT_TRUE(item->DrawsFromTextTarget());

    // The main quad samples region 0 of the area.
    auto* quad = static_cast<CQuadGeometry*>(renderer.submissions[2].geometry);
    EXPECT_FLOAT_EQ(quad->GetTexCoords()[0].u, 0.0f);
    EXPECT_FLOAT_EQ(quad->GetTexCoords()[0].v, 0.0f);
    EXPECT_FLOAT_EQ(quad->GetTexCoords()[3].u, 100.0f / kAreaWidth);
    EXPECT_FLOAT_EQ(quad->GetTexCoords()[3].v, 20.0f / kAreaHeight);

    // The text drawn into the area: laid out, at region 0.
    S_TEXT_BOX_TEXT text{};
    ASSERT_TRUE(item->GetOffscreenText(0, &text));
    ASSERT_NE(text.sources[0], nullptr);
    const auto* source = static_cast<const S_TEXT_SOURCE*>(text.sources[0]);
    EXPECT_GT(source->count, 0);
    EXPECT_EQ(text.length, static_cast<uint32_t>(source->count));
    EXPECT_EQ(text.text, reinterpret_cast<const uint8_t*>(source->commands));
    // Main, shadow and outline pass each start in their own region.
    const float places[3] = {0.0f, 104.0f, 208.0f};
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(text.sources[n], source) << n;
        EXPECT_FLOAT_EQ(text.place[n][0], places[n]) << n;
        EXPECT_FLOAT_EQ(text.place[n][1], 0.0f) << n;
    }
    S_TEXT_BOX_TEXT second{};
    EXPECT_FALSE(item->GetOffscreenText(1, &second));  // not scrolled out

    // A snapshot keeps the text with sources of its own.
    testsupport::AlignedBuffer buffer(CTextQuadItemSnapshot::GetSize(*item), 16);
    CTextQuadItemSnapshot* copy = CTextQuadItemSnapshot::Write(buffer.data(), *item);
    ASSERT_NE(copy, nullptr);
    S_TEXT_BOX_TEXT kept{};
    ASSERT_TRUE(copy->GetOffscreenText(0, &kept));
    EXPECT_NE(kept.sources[0], text.sources[0]);
    EXPECT_EQ(static_cast<const S_TEXT_SOURCE*>(kept.sources[0])->commands, source->commands);
    EXPECT_EQ(kept.length, text.length);
    EXPECT_FALSE(copy->GetOffscreenText(1, &kept));
    copy->GetTextureRegion(1, &region);
    EXPECT_EQ(region.words[0], 104u);
    copy->~CTextQuadItemSnapshot();

    // Every draw asks again: the area is rebuilt for each list.
    renderer.nextRegionX = 8;
    ASSERT_TRUE(pane->Draw(&renderer, false));
    EXPECT_EQ(renderer.regionRequests.size(), 6u);
    ExpectRegion(pane, 0, 8, 0);
    pane->ReleaseReference();

    // Without the second and third layer only the main region is asked for.
    pane = r.MakeShowing(false);
    ASSERT_NE(pane, nullptr);
    renderer.regionRequests.clear();
    renderer.submissions.clear();
    ASSERT_TRUE(pane->Draw(&renderer, false));
    EXPECT_EQ(renderer.regionRequests.size(), 1u);
    ExpectRegion(pane, 1, 0, 0);
    ExpectRegion(pane, 2, 0, 0);
    ASSERT_EQ(renderer.submissions.size(), 1u);
    EXPECT_EQ(renderer.submissions[0].item, pane->GetDrawItem());
    pane->ReleaseReference();
}

// The second and third quads lie on regions 1 and 2, are drawn before the
// main quad (under it, as the render-target path draws its parts) and show
// only their region: their nodes have no part textures and no texts of
// their own, and take the pane's alpha. The shadow and outline passes go into those
// regions, so a box without them draws neither (as without the targets).
TEST(TextBoxSharedArea, TheSecondAndThirdQuadsShowTheShadowAndOutlineRegions)
{
    SharedAreaRig r;
    for (const bool layers : {true, false}) {
        SCOPED_TRACE(layers ? "with the layers" : "without them");
        CTextBoxPane* pane = r.MakeShowing(layers);
        ASSERT_NE(pane, nullptr);
        STextStyle* style = pane->GetTextStyle(0);
        style->shadowOn = 1;
        style->outlineOn = 1;
        SetPaneAlpha(pane, 102);
        pane->UpdateTree(nullptr, 0.0f);
        scltest::RecordingRenderer renderer;
        renderer.regionsLeft = -1;
        renderer.nextRegionX = 20;
        ASSERT_TRUE(pane->Draw(&renderer, false));
        ASSERT_EQ(renderer.submissions.size(), layers ? 3u : 1u);
        EXPECT_EQ(renderer.submissions.back().item, pane->GetDrawItem());  // the main quad last
        for (uint32_t n = 0; n + 1 < renderer.submissions.size(); ++n) {
            auto* quad = static_cast<CQuadGeometry*>(renderer.submissions[n].geometry);
            ASSERT_NE(quad, nullptr);
            EXPECT_NE(quad, renderer.submissions.back().geometry);
            EXPECT_EQ(renderer.submissions[n].item, pane->GetLayerItem(static_cast<int32_t>(n)));
            // Region n + 1: the second quad on region 1, the third on region 2.
            const float left = static_cast<float>(20 + 104 * (n + 1)) / kAreaWidth;
            EXPECT_FLOAT_EQ(quad->GetTexCoords()[0].u, left) << n;
            EXPECT_FLOAT_EQ(quad->GetTexCoords()[3].u, left + 100.0f / kAreaWidth) << n;
            EXPECT_FLOAT_EQ(quad->GetTexCoords()[3].v, 20.0f / kAreaHeight) << n;
            const auto* node = static_cast<const CTextBoxItem*>(renderer.submissions[n].item);
            EXPECT_EQ(node->GetQuadKind(), kQuadText);
            EXPECT_TRUE(node->DrawsFromTextTarget());
            EXPECT_EQ(node->GetFirstPartTexture(), nullptr);
            EXPECT_EQ(node->GetSecondPartTexture(), nullptr);
            EXPECT_FLOAT_EQ(node->GetAlphaScale(), 102.0f / 255.0f);
            S_TEXT_BOX_TEXT none{};
            EXPECT_FALSE(node->GetOffscreenText(0, &none));
            // Its snapshot answers the same.
            testsupport::AlignedBuffer buffer(CTextQuadItemSnapshot::GetSize(*node), 16);
            CTextQuadItemSnapshot* copy = CTextQuadItemSnapshot::Write(buffer.data(), *node);
            ASSERT_NE(copy, nullptr);
            EXPECT_FALSE(copy->GetOffscreenText(0, &none));
            EXPECT_FLOAT_EQ(copy->GetAlphaScale(), 102.0f / 255.0f);
            EXPECT_TRUE(copy->DrawsFromTextTarget());
            copy->~CTextQuadItemSnapshot();
        }
        S_TEXT_BOX_TEXT text{};
        ASSERT_TRUE(TextItemOf(pane)->GetOffscreenText(0, &text));
        EXPECT_NE(text.sources[0], nullptr);
        EXPECT_EQ(text.sources[1] != nullptr, layers);
        EXPECT_EQ(text.sources[2] != nullptr, layers);
        EXPECT_EQ(text.style.shadowOn, layers ? 1 : 0);
        EXPECT_EQ(text.style.outlineOn, layers ? 1 : 0);
        EXPECT_FLOAT_EQ(text.place[0][0], 20.0f);
        if (layers) {
            EXPECT_FLOAT_EQ(text.place[1][0], 124.0f);
            EXPECT_FLOAT_EQ(text.place[2][0], 228.0f);
        }
        pane->ReleaseReference();
    }
}

// A quad refused after others of the same draw were taken (the third, or
// the main quad) undoes the path: the regions are given back, the text
// stays changed, and the nodes the list already took without copying them
// answer that they draw nothing.
TEST(TextBoxSharedArea, AQuadRefusedAfterOthersWereTakenUndoesThePath)
{
    SharedAreaRig r;
    for (const int32_t refuseAfter : {1, 2}) {
        SCOPED_TRACE(refuseAfter);
        CTextBoxPane* pane = r.MakeShowing(true);
        ASSERT_NE(pane, nullptr);
        scltest::RecordingRenderer renderer;
        renderer.regionsLeft = -1;
        // Room is promised, the quad is refused all the same.
        scltest::RecordingRenderer late;
        late.promisesRoom = true;
        late.regionsLeft = -1;
        late.refuseAfter = refuseAfter;
        EXPECT_TRUE(pane->Draw(&late, false));
        EXPECT_EQ(late.submissions.size(), static_cast<size_t>(refuseAfter));
        EXPECT_TRUE(IsChanged(pane));
        ExpectNoRegions(pane);
        for (const auto& taken : late.submissions)
            EXPECT_EQ(static_cast<const IQuadDrawItem*>(taken.item)->GetQuadKind(), kQuadNotDrawable);

        // A renderer that says beforehand that the set does not fit gets none.
        renderer.refuseAfter = refuseAfter;
        EXPECT_TRUE(pane->Draw(&renderer, false));
        EXPECT_TRUE(renderer.submissions.empty());
        EXPECT_TRUE(IsChanged(pane));

        // The next draw with room shows all three again.
        renderer.refuseAfter = -1;
        EXPECT_TRUE(pane->Draw(&renderer, false));
        ASSERT_EQ(renderer.submissions.size(), 3u);
        EXPECT_FALSE(IsChanged(pane));
        for (const auto& taken : renderer.submissions)
            EXPECT_EQ(static_cast<const IQuadDrawItem*>(taken.item)->GetQuadKind(), kQuadText);
        pane->ReleaseReference();
    }
}

TEST(TextBoxSharedArea, AFullAreaOrARefusedQuadHoldsNoRegionsAndLeavesTheTextChanged)
{
    SharedAreaRig r;
    CTextBoxPane* pane = r.MakeShowing(true);
    ASSERT_NE(pane, nullptr);
    scltest::RecordingRenderer renderer;

    // The third region does not fit: nothing is drawn, the draw succeeds.
    renderer.regionsLeft = 2;
    EXPECT_TRUE(pane->Draw(&renderer, false));
    EXPECT_EQ(renderer.regionRequests.size(), 3u);
    EXPECT_TRUE(renderer.submissions.empty());
    EXPECT_TRUE(IsChanged(pane));
    ExpectNoRegions(pane);

    // With room the next draw tries again.
    renderer.regionsLeft = -1;
    EXPECT_TRUE(pane->Draw(&renderer, false));
    EXPECT_EQ(renderer.submissions.size(), 3u);
    EXPECT_FALSE(IsChanged(pane));

    // A refused quad undoes the regions as well.
    pane->SetText(u"def");
    renderer.refuseAfter = 1;
    EXPECT_TRUE(pane->Draw(&renderer, false));
    EXPECT_TRUE(IsChanged(pane));
    ExpectNoRegions(pane);
    pane->ReleaseReference();
}

TEST(TextBoxSharedArea, TheFlagFollowsWhatTheAreaCanHoldAndOtherBoxesDrawDirectly)
{
    struct Case {
        const char* name;
        bool sharedArea;
        bool targets;
        int16_t width;
        bool external;
        bool flag;
    };
    const Case cases[] = {
        {"shared area off", false, true, 100, false, false},
        {"shared area on", true, true, 100, false, true},
        {"no render targets", true, false, 100, false, false},
        {"wider than the area", true, true, kAreaWidth + 1, false, false},
        {"as wide as the area", true, true, kAreaWidth, false, true},
        {"external texture", true, true, 100, true, false},
    };
    SharedAreaRig r;
    CTexture* external = r.rig.device->CreateRenderTarget(64, 16, 1, 1, 0, false);
    ASSERT_NE(external, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.sharedArea[0] = c.sharedArea ? kAreaWidth : 0;
        r.sharedArea[1] = c.sharedArea ? kAreaHeight : 0;
        CTextBoxPane* pane = r.Make(c.targets, c.width, 20, false);
        ASSERT_NE(pane, nullptr);
        if (c.external) {
            pane->SetExternalTexture(external);
            pane->UpdateTree(nullptr, 0.0f);
        }
        EXPECT_EQ(UsesSharedArea(pane), c.flag);
        const ITextQuadDrawItem* item = TextItemOf(pane);
        EXPECT_EQ(item->DrawsFromTextTarget(), c.flag);
        // In the shared area a box that cannot use it draws its glyphs.
        if (c.sharedArea && !c.flag && !c.external) {
            pane->SetText(u"abc");
            scltest::RecordingRenderer renderer;
            renderer.regionsLeft = -1;
            EXPECT_TRUE(pane->Draw(&renderer, false));
            EXPECT_TRUE(renderer.regionRequests.empty());
            ASSERT_EQ(renderer.submissions.size(), 1u);
            EXPECT_EQ(renderer.submissions[0].geometry, nullptr);
            EXPECT_EQ(renderer.submissions[0].item, pane->GetDirectRecord());
        }
        pane->SetExternalTexture(nullptr);
        pane->ReleaseReference();
    }
    r.queue->Reset();
    external->ReleaseReference();
}

TEST(TextBoxSharedArea, AChangeOfTheFlagMarksTheTextChanged)
{
    SharedAreaRig r;
    CTextBoxPane* pane = r.MakeShowing(false);
    ASSERT_NE(pane, nullptr);
    scltest::RecordingRenderer renderer;
    renderer.regionsLeft = -1;
    ASSERT_TRUE(pane->Draw(&renderer, false));
    ASSERT_FALSE(IsChanged(pane));

    // An update that keeps the flag changes nothing.
    pane->UpdateTree(nullptr, 0.0f);
    EXPECT_TRUE(UsesSharedArea(pane));
    EXPECT_FALSE(IsChanged(pane));

    // Too wide for the area: drawn directly from the next update on.
    pane->SetSize(kAreaWidth + 10, 20);
    pane->UpdateTree(nullptr, 0.0f);
    EXPECT_FALSE(UsesSharedArea(pane));
    EXPECT_TRUE(IsChanged(pane));
    ExpectNoRegions(pane);
    ASSERT_TRUE(pane->Draw(&renderer, false));
    EXPECT_EQ(renderer.submissions.back().item, pane->GetDirectRecord());
    EXPECT_FALSE(IsChanged(pane));

    // And back.
    pane->SetSize(100, 20);
    pane->UpdateTree(nullptr, 0.0f);
    EXPECT_TRUE(UsesSharedArea(pane));
    EXPECT_TRUE(IsChanged(pane));
    ASSERT_TRUE(pane->Draw(&renderer, false));
    EXPECT_EQ(renderer.submissions.back().item, pane->GetDrawItem());
    EXPECT_FALSE(IsChanged(pane));
    pane->ReleaseReference();
}

}  // namespace
