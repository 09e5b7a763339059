// Screen filters drawn by the layout renderer: the modes it draws, the
// mode that ends the run, and the depth-of-field depths in near-first order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "blur_device_rig.h"
#include "../layout_renderer_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/draw/filter_draw_item.h"
#include "support/scl/fake_draw_items.h"

namespace {

using namespace qmgl;
using scl::CLayoutListRenderer;
using scltest::Only;
using scltest::RendererRig;

class FakeFilter final : public scltest::PlainItem<scl::IFilterDrawItem> {
public:
    FakeFilter(int32_t type, const void* capture) : type(type), capture(capture) {}
    void GetRenderState(scl::S_NODE_RENDER_STATE* out) const override { *out = {0x00554400u, 7, 0, 0, 255}; }
    int32_t GetFilterType() const override { return type; }
    void GetFilterRecord(scl::S_FILTER_RECORD* out) const override
    {
        out->rect = {10, 20, 110, 70};
        out->capture = capture;
        out->parameters = scl::S_FILTER_PARAMETERS::Defaults(type);
        out->userObject = userObject;
        if (type == scl::kFilterSpread) {
            out->parameters.spread.level = 10.0f;
            out->parameters.spread.lowerSpread = 1.0f;
            out->parameters.spread.upperSpread = 2.0f;
            out->parameters.spread.textures[1] = halfTexture;
            out->parameters.spread.textures[3] = depthTexture;
            out->parameters.spread.passCount = 12;
            out->parameters.spread.passStrength = 5.0f;
        }
    }
    int32_t type;
    const void* capture;
    void* userObject = nullptr;
    const void* depthTexture = nullptr;
    const void* halfTexture = nullptr;
};

TEST(LayoutRendererFilters, FiltersDrawInTheirModesAndAnUnknownModeEndsTheWalk)
{
    RendererRig r(0);
    const int capture = 0;
    FakeFilter antialias(scl::kFilterConstants, &capture);
    FakeFilter depth(scl::kFilterSpread, &capture);
    FakeFilter unknown(1, &capture);
    testsupport::FakeQuadItem quad;
    testsupport::FakeRectGeometry rect(1);
    ASSERT_TRUE(r.list->AddItem(&rect, &antialias, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(&rect, &depth, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(&rect, &unknown, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(&rect, &quad, false, nullptr));
    r.Close();
    bool result = true;
    const auto commands = r.Recorded([&] { result = r.renderer->Draw(r.list, nullptr, 0); });
    EXPECT_FALSE(result);
    EXPECT_EQ(r.shader.filterModes, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(r.shader.filterSource, &capture);
    const auto draws = Only(commands, DL_DRAW_INDEXED);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].payload, (std::vector<uint32_t>{6, 6}));
}

TEST(LayoutRendererFilters, DepthOfFieldWithoutASourceIsNotDrawn)
{
    RendererRig r(0);
    FakeFilter depth(scl::kFilterSpread, nullptr);
    testsupport::FakeRectGeometry rect(1);
    ASSERT_TRUE(r.list->AddItem(&rect, &depth, false, nullptr));
    r.Close();
    EXPECT_FALSE(r.renderer->Draw(r.list, nullptr, 0));
    EXPECT_TRUE(r.shader.filterModes.empty());
}

TEST(LayoutRendererFilters, DepthOfFieldPutsTheNearPairFirst)
{
    scl::S_NODE_CAMERA camera;
    camera.flags = scl::S_NODE_CAMERA::kOrthographic;
    camera.depthScale = 0.5f;
    camera.eyeOffset = 1.0f;
    float out[5];
    // g 10, e 1, f 2: converted g + f (7) is not below g - f (5): kept.
    CLayoutListRenderer::ComputeDepthOfField(10.0f, 1.0f, 2.0f, camera, out);
    EXPECT_EQ(std::vector<float>(out, out + 5), (std::vector<float>{6.0f, 6.5f, 7.0f, 5.5f, 5.0f}));
    // A conversion that reverses depth swaps the pairs.
    camera.depthScale = -0.5f;
    CLayoutListRenderer::ComputeDepthOfField(10.0f, 1.0f, 2.0f, camera, out);
    EXPECT_EQ(std::vector<float>(out, out + 5), (std::vector<float>{-4.0f, -3.5f, -3.0f, -4.5f, -5.0f}));
}

// A depth-of-field draw hands its user object to the shader's accessories
// (kind 128); without one, or in another mode, nothing is notified.
TEST(LayoutRendererFilters, DepthOfFieldNotifiesTheAccessoriesOfItsUserObject)
{
    const int capture = 0;
    int user = 0;
    for (const int32_t type : {scl::kFilterSpread, scl::kFilterConstants}) {
        for (const bool withUser : {true, false}) {
            RendererRig r(0);
            FakeFilter filter(type, &capture);
            filter.userObject = withUser ? &user : nullptr;
            testsupport::FakeRectGeometry rect(1);
            ASSERT_TRUE(r.list->AddItem(&rect, &filter, false, nullptr));
            r.Close();
            EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0));
            const bool notified = withUser && type == scl::kFilterSpread;
            EXPECT_EQ(r.shader.accessoryKind, notified ? 128 : -1) << type << withUser;
            EXPECT_EQ(r.shader.accessoryObject, notified ? &user : nullptr) << type << withUser;
        }
    }
}

// Before the depth-of-field draw, the scene depth of the filter's
// rectangle goes into its depth texture, with the depth test on for the
// copy and the saved one after it; without a depth texture nothing is copied.
TEST(LayoutRendererFilters, DepthOfFieldCopiesTheSceneDepthOfItsRectangle)
{
    for (const bool withDepth : {true, false}) {
        RendererRig r(0);
        CGraphicsDevice& device = *r.rig.device;
        CTexture* colour = device.CreateRenderTarget(256, 128, 1, 1, 0, false);
        CTexture* scene = device.CreateRenderTarget(256, 128, 1, 108, 0, false);
        CTexture* copy = device.CreateRenderTarget(256, 128, 1, 108, 0, false);
        ASSERT_NE(colour, nullptr);
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(copy, nullptr);
        CRenderTarget* target = colour->GetRenderTarget(0);
        ASSERT_TRUE(device.PushRenderTargetsWithDepth(&target, scene->GetRenderTarget(0), 1, false, 0, 0, 1.0f, 0));
        ASSERT_NE(copy->GetRenderTarget(0), nullptr);
        ASSERT_NE(device.CGraphicsContext::GetDepthTarget(), nullptr);
        device.SetDepthTest(false);  // the layout draws with the depth test off
        const int capture = 0;
        FakeFilter filter(scl::kFilterSpread, &capture);
        filter.depthTexture = withDepth ? copy : nullptr;
        testsupport::FakeRectGeometry rect(1);
        ASSERT_TRUE(r.list->AddItem(&rect, &filter, false, nullptr));
        r.Close();
        const auto commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
        const auto copies = Only(commands, DL_COPY_DEPTH);
        if (!withDepth) {
            EXPECT_TRUE(copies.empty());
        } else {
            ASSERT_EQ(copies.size(), 1u);
            ASSERT_GE(copies[0].payload.size(), 10u);
            EXPECT_EQ(std::vector<uint32_t>(copies[0].payload.begin(), copies[0].payload.begin() + 8),
                      (std::vector<uint32_t>{10, 20, 110, 70, 10, 20, 110, 70}));
            // The depth test is on at the copy: the last switch before it.
            uint32_t depthTest = 0;
            for (const auto& command : commands) {
                if (command.opcode == DL_COPY_DEPTH)
                    break;
                if (command.opcode == DL_SET_DEPTH_TEST)
                    depthTest = command.argument;
            }
            EXPECT_EQ(depthTest, 1u);
            EXPECT_EQ(r.shader.filterModes, (std::vector<int32_t>{3})) << "and the filter still draws";
        }
        EXPECT_FALSE(device.IsDepthTestEnabled()) << "the saved depth test is back";
        device.PopRenderTargets(0);
        copy->ReleaseReference();
        scene->ReleaseReference();
        colour->ReleaseReference();
    }
}

// With a half-size texture and the renderer's blur shader, the filter's
// part of the screen is copied into its source and blurred down the
// source's mip chain (taps clamped to 7); without the shader nothing is
// copied. The renderer draws on the blur shader's device (one device a
// process).
TEST(LayoutRendererFilters, DepthOfFieldBlursItsSourceWithTheRenderersBlurShader)
{
    scltest::BlurDeviceRig blur;
    ASSERT_TRUE(blur.ready);
    for (const bool withShader : {true, false}) {
        scltest::DeviceRendererRig r(&blur.Device());
        if (withShader)
            r.renderer->SetBlurChain(blur.shader, nullptr, nullptr, 7);
        FakeFilter filter(scl::kFilterSpread, blur.chain);  // the source: three levels
        filter.halfTexture = blur.half;
        testsupport::FakeRectGeometry rect(1);
        ASSERT_TRUE(r.list->AddItem(&rect, &filter, false, nullptr));
        const auto blits = Only(r.Draw(), DL_BLIT);
        if (withShader) {
            ASSERT_EQ(blits.size(), 1u);
            EXPECT_EQ(std::vector<uint32_t>(blits[0].payload.begin(), blits[0].payload.begin() + 8),
                      (std::vector<uint32_t>{10, 20, 110, 70, 10, 20, 110, 70}));
            EXPECT_EQ(blur.shader->GetTapCount(), 7);
            EXPECT_EQ(blur.shader->GetLevelCount(), 3u) << "the source's chain";
        } else {
            EXPECT_TRUE(blits.empty());
        }
        EXPECT_EQ(r.shader.filterModes, (std::vector<int32_t>{3})) << "and the filter draws";
    }
}

}  // namespace
