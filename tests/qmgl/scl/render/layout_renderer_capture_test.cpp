// The layout renderer's screen projection, clip rectangles and capture
// groups (begin and end nodes, nesting, a begin without texture).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "../layout_renderer_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/camera.h"
#include "qmgl/scl/draw/view_draw_items.h"
#include "support/scl/fake_draw_items.h"

namespace {

using namespace qmgl;
using scltest::Only;
using scltest::RendererRig;
using testsupport::FakeRectGeometry;

class FakeAnchor final : public scltest::PlainItem<scl::IAnchorDrawItem> {
public:
    explicit FakeAnchor(scl::S_VIEW_PLACEMENT placement) : placement(placement) {}
    int32_t GetDrawKind() const override { return scl::kDrawKindAnchor; }
    void GetRenderState(scl::S_NODE_RENDER_STATE*) const override {}
    int32_t GetAnchorPlacement(scl::S_VIEW_PLACEMENT* out) const override
    {
        *out = placement;
        return 0;
    }
    scl::S_VIEW_PLACEMENT placement;
};

class FakeRenderView final : public scltest::PlainItem<scl::IRenderViewDrawItem> {
public:
    explicit FakeRenderView(const void* texture) : texture(texture) {}
    int32_t GetDrawKind() const override { return scl::kDrawKindRenderView; }
    bool GetDrawOption() const override { return false; }
    void GetShaderParameters(scl::SShaderParameters* out) const override { scl::SShaderParameters::Init(out); }
    void GetRenderState(scl::S_NODE_RENDER_STATE* out) const override { *out = {0x00554400u, 7, 0, 0, 255}; }
    uint32_t GetTextureCount() const override { return 1; }
    void GetTexture(uint32_t index, scl::S_DRAW_TEXTURE_REF* out) const override
    {
        *out = {index == 0 ? texture : nullptr, nullptr};
    }
    void GetTextureScale(float out[2]) const override { out[0] = out[1] = 1.0f; }
    uint8_t GetQuadFlag() const override { return 0; }
    int32_t GetQuadKind() const override { return scl::kQuadPlain; }
    int32_t GetQuadExtra() const override { return 0; }
    void GetViewPlacement(scl::S_VIEW_PLACEMENT* out) const override { *out = {texture, 0, 0, {0, 0, 0, 1}}; }
    const void* texture;
};

class ProjectionModeScope {
public:
    explicit ProjectionModeScope(int32_t mode) : m_saved(GetProjectionMode()) { SetProjectionMode(mode); }
    ~ProjectionModeScope() { SetProjectionMode(m_saved); }

private:
    int32_t m_saved;
};

TEST(LayoutRendererCapture, TheScreenProjectionIsOnePixelPerUnit)
{
    RendererRig r;
    {
        ProjectionModeScope mode(0);
        r.renderer->BuildScreenProjection(0.0f, 0.0f, 1280, 720);
        const Math::Matrix44& p = r.renderer->GetScreenCamera().projection;
        EXPECT_FLOAT_EQ(p.r[0].x, 2.0f / 1280.0f);
        EXPECT_FLOAT_EQ(p.r[1].y, 2.0f / 720.0f);
        EXPECT_FLOAT_EQ(p.r[2].z, 2.0f / (0.001f - 10000.0f));
        EXPECT_FLOAT_EQ(p.r[3].z, 10000.001f / (0.001f - 10000.0f));
        EXPECT_EQ(p.r[3].w, 1.0f);
        EXPECT_EQ(p.r[0].y, 0.0f);
        EXPECT_EQ(p.r[2].w, 0.0f);
    }
    {
        ProjectionModeScope mode(kProjectionModeZeroToOne);
        r.renderer->BuildScreenProjection(0.0f, 0.0f, 1280, 720);
        const Math::Matrix44& p = r.renderer->GetScreenCamera().projection;
        EXPECT_FLOAT_EQ(p.r[2].z, 1.0f / (0.001f - 10000.0f));
        EXPECT_FLOAT_EQ(p.r[3].z, 0.001f / (0.001f - 10000.0f));
    }
    // A point (x, y) of a group centred on (50, 20) lands at clip (x-50)/100, (y-20)/50.
    const Math::Matrix44 vp = r.renderer->BuildScreenProjection(50.0f, 20.0f, 200, 100);
    const float x = 150.0f;
    const float y = 45.0f;
    const float cx = x * vp.r[0].x + y * vp.r[1].x + vp.r[3].x;
    const float cy = x * vp.r[0].y + y * vp.r[1].y + vp.r[3].y;
    EXPECT_NEAR(cx, 1.0f, 1e-4f);
    EXPECT_NEAR(cy, 0.5f, 1e-4f);
}

struct CaptureRig : RendererRig {
    CTexture* outer = nullptr;
    CTexture* inner = nullptr;
    CaptureRig()
    {
        outer = rig.device->CreateRenderTarget(200, 100, 1, 1, 0, false);
        inner = rig.device->CreateRenderTarget(64, 32, 1, 1, 0, false);
        EXPECT_NE(outer, nullptr);
        EXPECT_NE(inner, nullptr);
    }
    ~CaptureRig()
    {
        if (outer != nullptr)
            outer->ReleaseReference();
        if (inner != nullptr)
            inner->ReleaseReference();
    }
};

// Outer group 200 x 100 at (50, 20) on 1280 x 720, an inner group inside
// it, a quad in each: the inner end gives back the outer projection and clip.
TEST(LayoutRendererCapture, NestedGroupsClipAndRestoreTheOuterGroup)
{
    CaptureRig r;
    ASSERT_TRUE(r.outer != nullptr && r.inner != nullptr);
    FakeAnchor outerBegin({r.outer, 200, 100, {50.0f, 20.0f, 0.0f, 1.0f}});
    FakeAnchor innerBegin({r.inner, 64, 32, {-10.0f, 5.0f, 0.0f, 1.0f}});
    FakeRenderView innerEnd(r.inner);
    FakeRenderView outerEnd(r.outer);
    testsupport::FakeQuadItem quad;
    FakeRectGeometry rect(1);
    ASSERT_TRUE(r.list->AddItem(nullptr, &outerBegin, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(&rect, &quad, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(nullptr, &innerBegin, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(&rect, &quad, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(&rect, &innerEnd, false, nullptr));
    r.Close();

    // Stop the walk inside the outer group: the shader holds its state.
    std::vector<std::vector<int32_t>> clips;
    std::vector<Math::Matrix44> projections;
    std::vector<bool> subAreas;
    r.shader.onBegin = [&] {
        clips.push_back({r.shader.overlayClip[0], r.shader.overlayClip[1], r.shader.overlayClip[2],
                         r.shader.overlayClip[3]});
        projections.push_back(r.shader.viewProjection);
        subAreas.push_back(r.shader.overlaySubArea);
    };
    const auto commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
    // Begins: the first quad, the second quad, the inner end's quad.
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0], (std::vector<int32_t>{590, 290, 790, 390}));
    EXPECT_EQ(clips[1], (std::vector<int32_t>{598, 339, 662, 371}));  // centre (630, 355)
    EXPECT_EQ(clips[2], clips[0]);
    EXPECT_TRUE(subAreas[2]);
    EXPECT_EQ(std::memcmp(&projections[2], &projections[0], sizeof(Math::Matrix44)), 0);
    EXPECT_NE(std::memcmp(&projections[1], &projections[0], sizeof(Math::Matrix44)), 0);
    // The outer group, left open by the list, is closed at the end of the draw.
    EXPECT_EQ(r.renderer->GetCaptureDepth(), 0);
    EXPECT_EQ(Only(commands, DL_PUSH_TARGETS).size(), 2u);
    EXPECT_EQ(Only(commands, DL_POP_TARGETS).size(), 2u);
    // The fix-up quad covers the inner group.
    ASSERT_EQ(Only(commands, DL_QUAD).size(), 1u);

    // A second draw opens and closes a group and ends on the screen's own clip.
    r.display->ReleaseBuild(false);
    r.list = r.display->AcquireForBuild();
    ASSERT_TRUE(r.list != nullptr && r.list->Open(-1));
    ASSERT_TRUE(r.list->AddItem(nullptr, &outerBegin, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(&rect, &outerEnd, false, nullptr));
    r.Close();
    r.shader.onBegin = nullptr;
    EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0));
    EXPECT_EQ(r.renderer->GetCaptureDepth(), 0);
    EXPECT_EQ(std::vector<int32_t>(r.shader.overlayClip, r.shader.overlayClip + 4),
              (std::vector<int32_t>{0, 0, 1280, 720}));
    EXPECT_FALSE(r.shader.overlaySubArea);
}

// The fix-up quad of a group's end draws with the device's own 2D
// programs: a caller's vertex program (command 71) and pixel selection
// (command 70) are cleared, and nothing is recorded when the device
// already holds the defaults.
TEST(LayoutRendererCapture, TheFixUpQuadClearsTheTwoDProgramsOnlyWhenSet)
{
    for (const bool set : {true, false}) {
        CaptureRig r;
        ASSERT_TRUE(r.outer != nullptr);
        FakeAnchor begin({r.outer, 200, 100, {0.0f, 0.0f, 0.0f, 1.0f}});
        FakeRenderView end(r.outer);
        FakeRectGeometry rect(1);
        ASSERT_TRUE(r.list->AddItem(nullptr, &begin, false, nullptr));
        ASSERT_TRUE(r.list->AddItem(&rect, &end, false, nullptr));
        r.Close();
        r.Device().Set2DVertexShader(set ? reinterpret_cast<CVertexProgram*>(0x7100) : nullptr);
        r.Device().Set2DPixelShader(set ? 3 : 0, nullptr);
        const auto commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
        const auto vertex = Only(commands, DL_SET_2D_VERTEX_SHADER);
        const auto pixel = Only(commands, DL_SET_2D_PIXEL_SHADER);
        if (set) {
            ASSERT_EQ(vertex.size(), 1u);
            EXPECT_EQ(vertex[0].payload, (std::vector<uint32_t>{0, 0}));
            ASSERT_FALSE(pixel.empty());
            EXPECT_EQ(pixel[0].argument, 0u);
        } else {
            EXPECT_TRUE(vertex.empty());
            EXPECT_TRUE(pixel.empty());
        }
        EXPECT_EQ(r.Device().GetRecorded2DPixelShaderIndex(), 0u);
        if (set)
            r.Device().Set2DVertexShader(nullptr);
    }
}

TEST(LayoutRendererCapture, ABeginWithoutTextureEndsTheWalk)
{
    RendererRig r;
    FakeAnchor begin({nullptr, 200, 100, {0.0f, 0.0f, 0.0f, 1.0f}});
    testsupport::FakeQuadItem quad;
    FakeRectGeometry rect(1);
    ASSERT_TRUE(r.list->AddItem(nullptr, &begin, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(&rect, &quad, false, nullptr));
    r.Close();
    bool result = true;
    const auto commands = r.Recorded([&] { result = r.renderer->Draw(r.list, nullptr, 0); });
    EXPECT_FALSE(result);
    EXPECT_TRUE(Only(commands, DL_DRAW_INDEXED).empty());
    EXPECT_TRUE(Only(commands, DL_PUSH_TARGETS).empty());
}

}  // namespace
