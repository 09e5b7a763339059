// The layout renderer's text boxes (quads of style 1): the part quads
// drawn through proxies at their positions, the main quad, the textures
// each samples (the list's table or the offscreen text target), a second
// part that failed, and a texture missing from the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "../layout_renderer_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/scl/container/container_interfaces.h"
#include "qmgl/scl/draw/draw_item_proxy.h"
#include "support/scl/fake_draw_items.h"

namespace {

using namespace qmgl;
using scltest::Only;
using scltest::RendererRig;
using testsupport::FakeQuadItem;
using testsupport::FakeRectGeometry;

const void* const kMain = reinterpret_cast<const void*>(0x5100);
const void* const kLayoutRendererTextBoxFirst = reinterpret_cast<const void*>(0x5200);
const void* const kSecond = reinterpret_cast<const void*>(0x5300);
const void* const kStranger = reinterpret_cast<const void*>(0x5400);

class LayoutRendererTextBoxFakeTextBox final : public scltest::PlainItem<scl::ITextBoxDrawItem> {
public:
    int32_t GetDrawKind() const override { return scl::kDrawKindQuad; }
    void CollectTextures(scl::IContainer<const void*>* out) const override
    {
        for (const void* texture : {kMain, kLayoutRendererTextBoxFirst, kSecond})
            out->Add(texture);
    }
    bool GetDrawOption() const override { return flag; }
    void GetShaderParameters(scl::SShaderParameters* out) const override { scl::SShaderParameters::Init(out); }
    void GetRenderState(scl::S_NODE_RENDER_STATE* out) const override
    {
        *out = {scl::CLayoutListRenderer::kDefaultBlendWord, 7, 0, 0, 102};
    }
    uint32_t GetTextureCount() const override { return 1; }
    void GetTexture(uint32_t, scl::S_DRAW_TEXTURE_REF* out) const override { *out = {main, nullptr}; }
    void GetTextureScale(float out[2]) const override { out[0] = out[1] = 1.0f; }
    uint8_t GetQuadFlag() const override { return 0; }
    int32_t GetQuadKind() const override { return scl::kQuadText; }
    int32_t GetQuadExtra() const override { return 0; }
    const void* GetMainTexture() const override { return main; }
    const void* GetFirstPartTexture() const override { return first; }
    const void* GetSecondPartTexture() const override { return second; }
    bool DrawsFromTextTarget() const override { return fromTarget; }
    void GetPartLayout(float out[4]) const override
    {
        out[0] = 4.0f;
        out[1] = 1.0f;
        out[2] = 2.0f;
        out[3] = 1.0f;
    }
    void GetTextBoxLayout(scl::S_TEXT_BOX_LAYOUT* out) const override { *out = layout; }
    int32_t GetFirstPartPosition() const override { return positions[0]; }
    int32_t GetSecondPartPosition() const override { return positions[1]; }

    const void* main = kMain;
    const void* first = kLayoutRendererTextBoxFirst;
    const void* second = kSecond;
    bool fromTarget = false;
    bool flag = true;
    scl::S_TEXT_BOX_LAYOUT layout{1, 1, 0};
    int32_t positions[2] = {1, 2};
};

// A text box of three quads followed by a plain quad.
struct TextBoxScreen {
    explicit TextBoxScreen(LayoutRendererTextBoxFakeTextBox* box, uint8_t batching = 0) : r(batching)
    {
        EXPECT_TRUE(r.list->AddItem(&three, box, false, nullptr));
        EXPECT_TRUE(r.list->AddItem(&one, &after, false, nullptr));
        r.Close();
    }
    std::vector<testsupport::DecodedCommand> Draw(bool expected = true)
    {
        return Only(r.Recorded([&] { EXPECT_EQ(r.renderer->Draw(r.list, nullptr, 0), expected); }),
                    DL_DRAW_INDEXED);
    }
    RendererRig r;
    FakeRectGeometry three{3};
    FakeRectGeometry one{1};
    FakeQuadItem after;
};

using Payloads = std::vector<std::vector<uint32_t>>;

Payloads PayloadsOf(const std::vector<testsupport::DecodedCommand>& draws)
{
    Payloads out;
    for (const testsupport::DecodedCommand& draw : draws)
        out.push_back(draw.payload);
    return out;
}

// The parts draw first at their own quads, then the main quad at the box's
// first; the box uses 6 x (last position + 1) indices, so the quad after
// it draws from index 18. Batched or not, the box selects the quad mode
// with its own flag.
TEST(LayoutRendererTextBox, PartsThenTheMainQuadEachWithItsOwnTexture)
{
    for (const uint8_t batching : {uint8_t{0}, uint8_t{1}}) {
        LayoutRendererTextBoxFakeTextBox box;
        TextBoxScreen s(&box, batching);
        const auto draws = s.Draw();
        EXPECT_EQ(PayloadsOf(draws), (Payloads{{6, 6}, {12, 6}, {0, 6}, {18, 6}})) << int{batching};
        ASSERT_GE(s.r.shader.boundTextures.size(), 3u);
        EXPECT_EQ(s.r.shader.boundTextures[0], kLayoutRendererTextBoxFirst);
        EXPECT_EQ(s.r.shader.boundTextures[1], kSecond);
        EXPECT_EQ(s.r.shader.boundTextures[2], kMain);
        EXPECT_EQ(s.r.renderer->GetIndexTotal(), 24);
        EXPECT_EQ(s.r.renderer->GetNodeCounter(), 2u);
        const std::string mode = batching != 0 ? "mode 011" : "mode 010";
        EXPECT_NE(std::find(s.r.shader.log.begin(), s.r.shader.log.end(), mode), s.r.shader.log.end()) << mode;
    }
}

// Parts a box does not have are not drawn. Its positions claim one quad
// but it wrote three: the quad after it still draws from its own indices.
TEST(LayoutRendererTextBox, ABoxWithoutPartsDrawsItsMainQuadOnly)
{
    LayoutRendererTextBoxFakeTextBox box;
    box.layout = {0, 0, 0};
    box.positions[0] = box.positions[1] = 0;
    TextBoxScreen s(&box);
    const auto draws = s.Draw();
    EXPECT_EQ(PayloadsOf(draws), (Payloads{{0, 6}, {18, 6}}));
}

// Drawn from the offscreen text target, every quad of the box samples the
// target (the one entry of the renderer's text table).
TEST(LayoutRendererTextBox, ABoxDrawingFromTheTextTargetSamplesItEverywhere)
{
    LayoutRendererTextBoxFakeTextBox box;
    box.fromTarget = true;
    box.first = box.second = box.main = kStranger;  // not looked up
    TextBoxScreen s(&box);
    ASSERT_TRUE(s.r.renderer->CreateOffscreenTextTarget(64, 32));
    const void* target = s.r.renderer->GetOffscreenTextTarget();
    const auto draws = s.Draw();
    ASSERT_EQ(draws.size(), 4u);
    ASSERT_GE(s.r.shader.boundTextures.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.r.shader.boundTextures[i], target) << i;
}

TEST(LayoutRendererTextBox, AnUntexturedMainQuadBindsNothing)
{
    LayoutRendererTextBoxFakeTextBox box;
    box.layout = {0, 0, 0};
    box.main = nullptr;
    TextBoxScreen s(&box);
    s.Draw();
    ASSERT_FALSE(s.r.shader.textureCounts.empty());
    EXPECT_EQ(s.r.shader.textureCounts[0], 0);
    EXPECT_EQ(s.r.shader.boundTextures[0], nullptr);
}

// A second part that could not be made stops the box after its first
// part; the box's own indices are stepped over, so the quad after it still
// draws from its own.
TEST(LayoutRendererTextBox, AFailedSecondPartStopsTheBoxButNotTheScreen)
{
    LayoutRendererTextBoxFakeTextBox box;
    box.layout = {1, 1, 1};
    TextBoxScreen s(&box);
    const auto draws = s.Draw();
    EXPECT_EQ(PayloadsOf(draws), (Payloads{{6, 6}, {18, 6}}));
}

// A part texture that is not in the list's table ends the run, and with it
// the walk: the draw fails and the quad after the box is not drawn.
TEST(LayoutRendererTextBox, APartTextureOutsideTheTableEndsTheWalk)
{
    LayoutRendererTextBoxFakeTextBox box;
    box.second = kStranger;
    TextBoxScreen s(&box);
    const auto draws = s.Draw(false);
    EXPECT_EQ(PayloadsOf(draws), (Payloads{{6, 6}}));
}

// The proxies carry the box's matrix, the first part moved by its layout
// offset (4 x 1, -(2 x 1)) in the box's axes.
TEST(LayoutRendererTextBox, TheFirstPartIsMovedByItsLayoutOffset)
{
    LayoutRendererTextBoxFakeTextBox box;
    scl::CDrawItemProxy proxy;
    proxy.Set(scl::CDrawItemProxy::kFirstPart, &box);
    const Math::Matrix44* m = proxy.GetWorldMatrix();
    EXPECT_EQ(m->r[3].x, 4.0f);
    EXPECT_EQ(m->r[3].y, -2.0f);
    EXPECT_EQ(proxy.GetDrawKind(), scl::kDrawKindQuad);
    EXPECT_EQ(box.AsTextBox(), &box);
}

}  // namespace
