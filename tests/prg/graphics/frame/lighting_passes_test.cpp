// Light culling and deferred shading on a real (stand-in) device: the cull
// passes with their sizes and lights, the deferred shader's variation per
// draw, the batches of point and spot lights, the folding of parallel
// lights into the point pass, the flashlight, the caps of 32 lights and the
// fog. The shaders are the game's classes with their drawing calls
// recorded (no shader file stands behind them).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/shader/classes/deferred_shader.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/renderer.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/frame/screen_targets.h"
#include "graphics/shader/classes/tiled_light_cull_shader.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/light_set.h"
#include "support/arena_scope.h"
#include "support/device/device_creation_rig.h"

namespace {

using Graphics::RenderFrame;
using Graphics::Renderer;

TEST(LightingPasses, BatchCountsAndPointPassVariations)
{
    struct Batch {
        int32_t lights;
        int32_t batches;
    };
    for (const Batch& b : {Batch{0, 1}, Batch{5, 1}, Batch{6, 2}, Batch{11, 2}, Batch{12, 3}, Batch{32, 6},
                           Batch{36, 6}, Batch{-3, 1}})
        EXPECT_EQ(Graphics::LightBatchCount(b.lights), b.batches) << b.lights;

    struct Variation {
        int32_t parallels;
        bool shadowLight;
        bool firstHasMapper;
        int32_t variation;
    };
    const Variation cases[] = {
        {0, false, false, 2}, {0, true, false, 3},   {1, false, false, 5},  {2, false, false, 6},
        {3, false, false, 7}, {4, false, false, 8},  {5, false, false, 8},  {1, true, false, 13},
        {4, true, false, 16}, {5, true, false, 16},  {1, false, true, 9},   {1, true, true, 9},
        {3, true, true, 11},  {4, true, true, 12},   {5, false, true, 12},
    };
    for (const Variation& c : cases)
        EXPECT_EQ(Graphics::PointPassVariation(c.parallels, c.shadowLight, c.firstHasMapper), c.variation)
            << c.parallels << " parallel, shadow light " << c.shadowLight << ", mapper " << c.firstHasMapper;
}

// A look-to view: eye at (3, 4, 5), turned 90 degrees about y.
Math::Matrix44 TestView()
{
    Math::Matrix44 view = Math::MatrixRotationY(std::acos(0.0f));
    view.r[3] = {3.0f, 4.0f, 5.0f, 1.0f};
    return view;
}

// Row-vector transforms written out: p * M and the rotation part alone.
Math::Vector4 Transform(const Math::Vector4& v, const Math::Matrix44& m, float w)
{
    Math::Vector4 out;
    out.x = v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x + w * m.r[3].x;
    out.y = v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y + w * m.r[3].y;
    out.z = v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z + w * m.r[3].z;
    out.w = v.w;
    return out;
}

void ExpectNear(const Math::Vector4& got, const Math::Vector4& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
    EXPECT_NEAR(got.w, want.w, 1e-5f) << what;
}

TEST(LightingPasses, TheFlashlightRecordTakesViewSpacePositionAndDirection)
{
    Graphics::SpotLightEntry light;
    light.record[0] = {1.0f, 2.0f, 3.0f, 7.0f};
    light.record[1] = {0.0f, 0.0f, 1.0f, 0.0f};
    light.record[2] = {0.5f, 0.6f, 0.7f, 1.0f};
    light.record[3] = {9.0f, 9.0f, 9.0f, 9.0f};
    light.record[4] = {0.25f, 20.0f, 0.0f, 0.0f};
    light.record[5] = {0.9f, 0.8f, 0.6f, 0.0f};
    const Math::Matrix44 view = TestView();
    const Graphics::FlashLightRecord record = Graphics::FlashLightInView(light, view);
    ExpectNear(record.position, Transform(light.record[0], view, 1.0f), "position, its w kept");
    ExpectNear(record.direction, Transform(light.record[1], view, 0.0f), "direction, not moved");
    ExpectNear(record.colour, light.record[2], "colour");
    ExpectNear(record.attenuation, light.record[4], "attenuation: far distance in y");
    ExpectNear(record.coneCosines, light.record[5], "cone: angle in z");
    for (int r = 0; r < 4; ++r)
        ExpectNear(record.projection.r[r], Math::IdentityMatrix().r[r], "projection");
    EXPECT_EQ(record.cookies, nullptr);
}

// The light-cull shader with its drawing recorded: what each pass sees at
// its upload.
class RecordingCullShader final : public Graphics::TiledLightCullShader {
public:
    struct Upload {
        int32_t pass;
        int32_t viewportWidth;
        int32_t viewportHeight;
        int32_t inputWidth;
        int32_t inputHeight;
        Math::Vector4 frameBuffer;
        int32_t points;
    };
    bool Begin() override { return true; }
    void End() override {}
    int32_t BeginPasses() override { return 5; }
    void EndPasses() override {}
    bool BeginPass(int32_t pass) override
    {
        m_pass = pass;
        return true;
    }
    void EndPass() override {}
    void ApplyParameters() override
    {
        uploads.push_back({m_pass, GetViewportWidth(), GetViewportHeight(), inputWidth, inputHeight,
                           GetFrameBufferSize(), pointLightCount});
    }
    std::vector<Upload> uploads;

private:
    int32_t m_pass = -1;
};

struct LightingRig {
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig device;
    Renderer renderer{nullptr, device.window, &device.allocator};
    RenderFrame frame;

    LightingRig()
    {
        renderer.SetPresentInterval(0);
        EXPECT_TRUE(renderer.CanDraw());
        EXPECT_TRUE(renderer.GetDevice()->EnableMarkers(true));
        frame.Reset();
        EXPECT_NE(frame.lightSet, nullptr);
        frame.mainCamera.view = TestView();
        frame.sceneTarget = renderer.GetLdrSceneTarget();
        renderer.SetViewport();
        renderer.RestoreOutputTargets();
    }
    ~LightingRig() { frame.Reset(); }
    void AddPointLights(int n, qmgl::CShadowMapper* mapper = nullptr)
    {
        for (int i = 0; i < n; ++i) {
            Graphics::PointLightEntry light;
            light.record[0] = {static_cast<float>(i), 0.0f, 0.0f, 1.0f};
            light.record[3] = {1.0f, 10.0f, 0.0f, 0.0f};
            light.shadowMapper = mapper;
            frame.pointLights.push_back(light);
        }
    }
    void AddSpotLights(int n)
    {
        for (int i = 0; i < n; ++i) {
            Graphics::SpotLightEntry light;
            light.record[0] = {static_cast<float>(i), 1.0f, 0.0f, 1.0f};
            light.record[1] = {0.0f, -1.0f, 0.0f, 0.0f};
            light.record[4] = {0.0f, 8.0f, 0.0f, 0.0f};
            light.record[5] = {0.0f, 0.0f, 0.5f, 0.0f};
            frame.spotLights.push_back(light);
        }
    }
    void AddParallelLights(int n, qmgl::CShadowMapper* firstMapper = nullptr)
    {
        for (int i = 0; i < n; ++i) {
            Graphics::ParallelLightEntry light;
            light.record[0] = {0.0f, -2.0f, 0.0f, static_cast<float>(i)};
            light.shadowMapper = i == 0 ? firstMapper : nullptr;
            frame.parallelLights.push_back(light);
        }
    }
};

int32_t Width(const qmgl::CTexture* t)
{
    return t->Record().width;
}
int32_t Height(const qmgl::CTexture* t)
{
    return t->Record().height;
}

TEST(LightingPasses, LightCullingRunsPassesZeroOneAndFourWithTheirSizes)
{
    LightingRig rig;
    RecordingCullShader shader;
    rig.frame.shaders[Graphics::kTiledLightCullShader] = &shader;
    rig.AddPointLights(40);
    rig.AddSpotLights(3);
    rig.frame.flashlight.record[0] = {1.0f, 2.0f, 3.0f, 1.0f};
    rig.frame.flashlight.record[1] = {0.0f, 0.0f, 1.0f, 0.0f};
    rig.frame.flashlight.record[4] = {0.0f, 12.0f, 0.0f, 0.0f};
    rig.frame.flashlightValid = 0;
    qmgl::CGraphicsDevice* device = rig.renderer.GetDevice();
    const uint32_t* from = device->GetWritePosition();
    rig.frame.CullLights(&rig.renderer);

    const qmgl::CTexture* reduction = rig.renderer.GetTarget(Graphics::kDepthReduction);
    const qmgl::CTexture* rangeReduction = rig.renderer.GetTarget(Graphics::kLightCullReduction0);
    ASSERT_NE(reduction, nullptr);
    ASSERT_NE(rangeReduction, nullptr);
    const int32_t frameWidth = rig.renderer.GetDepthStencil()->GetWidth();
    const int32_t frameHeight = rig.renderer.GetDepthStencil()->GetHeight();
    ASSERT_EQ(shader.uploads.size(), 3u);
    const struct {
        int32_t pass;
        const qmgl::CTexture* target;
        int32_t inputWidth;
        int32_t inputHeight;
    } want[] = {{0, reduction, frameWidth, frameHeight},
                {1, rangeReduction, Width(reduction), Height(reduction)},
                {4, rig.renderer.GetTarget(Graphics::kLightCullTarget0), Width(rangeReduction),
                 Height(rangeReduction)}};
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const RecordingCullShader::Upload& u = shader.uploads[n];
        EXPECT_EQ(u.pass, want[n].pass);
        EXPECT_EQ(u.viewportWidth, Width(want[n].target)) << "the viewport of the pushed target";
        EXPECT_EQ(u.viewportHeight, Height(want[n].target));
        EXPECT_GT(u.viewportWidth, 0);
        EXPECT_EQ(u.inputWidth, want[n].inputWidth);
        EXPECT_EQ(u.inputHeight, want[n].inputHeight);
        EXPECT_GT(u.inputWidth, 0);
        EXPECT_EQ(u.frameBuffer.x, static_cast<float>(frameWidth)) << "the frame size throughout";
        EXPECT_EQ(u.frameBuffer.y, static_cast<float>(frameHeight));
        EXPECT_EQ(u.frameBuffer.z, 16.0f);
        EXPECT_EQ(u.frameBuffer.w, 16.0f);
    }
    EXPECT_EQ(shader.uploads[2].points, 32) << "40 point lights, 32 culled";
    const Math::Vector4 position = Transform(rig.frame.pointLights[31].record[0], TestView(), 1.0f);
    EXPECT_NEAR(shader.GetPointLight(31).x, position.x, 1e-5f) << "row 31 in view space";
    EXPECT_NEAR(shader.GetPointLight(31).z, position.z, 1e-5f);
    EXPECT_EQ(shader.GetPointLight(31).w, 10.0f) << "with its range";
    const Math::Vector4 flash = Transform(rig.frame.flashlight.record[0], TestView(), 1.0f);
    EXPECT_NEAR(shader.GetFlashLightPosition().x, flash.x, 1e-5f) << "set although the flashlight is off";
    EXPECT_NEAR(shader.GetFlashLightPosition().z, flash.z, 1e-5f);
    EXPECT_EQ(shader.GetFlashLightDirection().w, 12.0f);

    std::vector<std::string> markers;
    for (const uint32_t* p = from; p < device->GetWritePosition();) {
        const uint32_t opcode = qmgl::CommandOpcode(*p);
        if (opcode == qmgl::DL_BEGIN_MARKER) {
            markers.emplace_back(reinterpret_cast<const char*>(p + 2));
            p += 2 + qmgl::CommandArgument(*p);
            continue;
        }
        ++p;
    }
    EXPECT_EQ(markers, (std::vector<std::string>{"Light Cull"}));
    EXPECT_EQ(device->GetTargetStackTop(), 0) << "every target popped";
}

// The deferred shader with its drawing recorded: each upload with the
// variation, light pass and the light set at that moment.
class RecordingDeferredShader final : public Graphics::DeferredShader {
public:
    struct Upload {
        int32_t variation;
        int32_t lightPass;
        int32_t flashLightFlag;
        int32_t points;
        int32_t spots;
        qmgl::CShadowMapper* shadowLight;
        uint32_t directional;
        uint32_t stencilReference;
    };
    explicit RecordingDeferredShader(RenderFrame* frame, qmgl::CGraphicsDevice* device)
        : m_frame(frame), m_device(device)
    {
    }
    bool Begin() override { return true; }
    void End() override {}
    int32_t BeginPasses() override { return 2; }
    void EndPasses() override {}
    bool BeginPass(int32_t) override { return true; }
    void EndPass() override {}
    bool SelectVariation(int32_t index) override
    {
        m_variation = index;
        return true;
    }
    void NotifyAccessories(int32_t binding, const void*, void* texture) override
    {
        bindings.push_back({binding, texture});
    }
    void ApplyParameters() override
    {
        uploads.push_back({m_variation, lightPass, flashLightFlag, pointLightCount, spotLightCount, shadowLight,
                           m_frame->lightSet->GetCount(0), m_device->GetStencilReference()});
    }
    std::vector<Upload> uploads;
    struct Binding {
        int32_t binding;
        void* texture;
    };
    std::vector<Binding> bindings;

private:
    RenderFrame* m_frame;
    qmgl::CGraphicsDevice* m_device;
    int32_t m_variation = -1;
};

struct DeferredRig : LightingRig {
    RecordingDeferredShader shader{&frame, renderer.GetDevice()};
    DeferredRig() { frame.shaders[Graphics::kDeferredShader] = &shader; }
    // Uploads of pass 0 only: one per light draw (pass 1 repeats it).
    std::vector<RecordingDeferredShader::Upload> Draws() const
    {
        std::vector<RecordingDeferredShader::Upload> out;
        for (size_t n = 0; n < shader.uploads.size(); n += 2)
            out.push_back(shader.uploads[n]);
        return out;
    }
    std::vector<int32_t> Variations() const
    {
        std::vector<int32_t> out;
        for (const auto& u : Draws())
            out.push_back(u.variation);
        return out;
    }
};

TEST(LightingPasses, DeferredVariationsForParallelLightsWithAndWithoutShadows)
{
    int mapperStandIn = 0;
    auto* mapper = reinterpret_cast<qmgl::CShadowMapper*>(&mapperStandIn);
    struct Case {
        int parallels;
        bool shadowLight;
        bool firstHasMapper;
        std::vector<int32_t> variations;  // with three point lights, then without
        std::vector<int32_t> alone;
    };
    const Case cases[] = {
        {0, false, false, {2}, {}},
        {0, true, false, {3}, {}},
        {1, false, false, {5}, {0}},
        {2, true, false, {14}, {0, 0}},
        {3, false, true, {11}, {1, 0, 0}},
        {4, true, false, {16}, {0, 0, 0, 0}},
        {5, false, false, {0, 8}, {0, 0, 0, 0, 0}},
        {5, true, true, {0, 12}, {1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parallels << " parallel, shadow light " << c.shadowLight << ", mapper "
                                        << c.firstHasMapper);
        for (bool withPoints : {true, false}) {
            DeferredRig rig;
            rig.AddParallelLights(c.parallels, c.firstHasMapper ? mapper : nullptr);
            if (withPoints)
                rig.AddPointLights(3);
            // The first light's mapper is the frame's shadow light when both are asked for.
            rig.frame.shadowLight = c.shadowLight ? mapper : nullptr;
            rig.frame.DrawDeferredShading(&rig.renderer);
            if (withPoints) {
                EXPECT_EQ(rig.Variations(), c.variations) << "with point lights";
            } else {
                std::vector<int32_t> want = c.alone;
                // A mapper that is not the frame's shadow light casts no shadow here.
                if (c.firstHasMapper && !c.shadowLight && !want.empty())
                    want[0] = 0;
                EXPECT_EQ(rig.Variations(), want) << "parallel lights alone";
            }
        }
    }
}

TEST(LightingPasses, PointAndSpotLightsDrawInBatchesOfSixCappedAtThirtyTwo)
{
    struct Case {
        int points;
        int spots;
        int pointBatches;
        int spotBatches;
    };
    for (const Case& c : {Case{5, 0, 1, 0}, Case{6, 6, 2, 2}, Case{32, 32, 6, 6}, Case{40, 50, 6, 6},
                          Case{0, 3, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.points << " point lights, " << c.spots << " spot lights");
        DeferredRig rig;
        rig.AddPointLights(c.points);
        rig.AddSpotLights(c.spots);
        rig.frame.DrawDeferredShading(&rig.renderer);
        std::vector<int32_t> pointPasses;
        std::vector<int32_t> spotPasses;
        for (const auto& u : rig.Draws()) {
            if (u.variation == Graphics::kDeferredSpot) {
                spotPasses.push_back(u.lightPass);
                EXPECT_EQ(u.spots, std::min(c.spots, 32));
                EXPECT_EQ(u.shadowLight, nullptr);
            } else {
                pointPasses.push_back(u.lightPass);
                EXPECT_EQ(u.points, std::min(c.points, 32));
            }
        }
        std::vector<int32_t> wantPoints;
        for (int j = 0; j < c.pointBatches; ++j)
            wantPoints.push_back(j);
        std::vector<int32_t> wantSpots;
        for (int j = 0; j < c.spotBatches; ++j)
            wantSpots.push_back(j);
        EXPECT_EQ(pointPasses, wantPoints);
        EXPECT_EQ(spotPasses, wantSpots);
        EXPECT_EQ(rig.shader.spotLightCount, 0) << "put back after the spot pass";
        // Each light draw runs both passes, over pixels marked 0x40 and then 0x80.
        for (size_t n = 0; n < rig.shader.uploads.size(); ++n)
            EXPECT_EQ(rig.shader.uploads[n].stencilReference, n % 2 == 0 ? 0x40u : 0x80u);
    }
}

TEST(LightingPasses, FiveParallelLightsWithPointLightsFoldFourAndDrawTheFifthAlone)
{
    DeferredRig rig;
    rig.AddParallelLights(5);
    rig.AddPointLights(2);
    rig.frame.DrawDeferredShading(&rig.renderer);
    const auto draws = rig.Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].variation, 0);
    EXPECT_EQ(draws[0].directional, 1u) << "the fifth alone";
    EXPECT_EQ(draws[1].variation, 8);
    EXPECT_EQ(draws[1].directional, 4u) << "four folded into the point pass";
    EXPECT_EQ(rig.frame.lightSet->GetCount(0), 0u) << "the light set's counts are cleared after";
}

TEST(LightingPasses, TheFlashlightAloneIsOneSpotBatchAndLaterBatchesDropIt)
{
    {
        DeferredRig rig;
        rig.frame.flashlightValid = 1;
        rig.frame.DrawDeferredShading(&rig.renderer);
        const auto draws = rig.Draws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].variation, Graphics::kDeferredSpot);
        EXPECT_EQ(draws[0].flashLightFlag, 1);
        EXPECT_EQ(rig.shader.flashLightFlag, 0) << "off after the pass";
    }
    {
        DeferredRig rig;
        rig.frame.flashlightValid = 1;
        rig.AddPointLights(7);
        rig.frame.DrawDeferredShading(&rig.renderer);
        const auto draws = rig.Draws();
        ASSERT_EQ(draws.size(), 2u) << "the point pass carries the flashlight: no spot pass";
        EXPECT_EQ(draws[0].flashLightFlag, 1);
        EXPECT_EQ(draws[0].variation, 2);
        EXPECT_EQ(draws[1].flashLightFlag, 0);
        EXPECT_EQ(draws[1].variation, 2);
    }
    {
        DeferredRig rig;
        rig.frame.flashlightValid = 0;
        rig.frame.DrawDeferredShading(&rig.renderer);
        EXPECT_TRUE(rig.Draws().empty()) << "no lights, no valid flashlight";
    }
}

TEST(LightingPasses, DeferredShadingBindsTheGBufferAndNeedsItsShader)
{
    {
        DeferredRig rig;
        rig.AddPointLights(1);
        rig.frame.DrawDeferredShading(&rig.renderer);
        ASSERT_EQ(rig.shader.bindings.size(), 5u);
        const void* want[] = {rig.renderer.GetTarget(Graphics::kDepthCopy), rig.renderer.GetGBuffer(0),
                              rig.renderer.GetGBuffer(1), rig.frame.sceneTarget, rig.renderer.GetGBuffer(2)};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(rig.shader.bindings[i].binding, 128 + i);
            EXPECT_EQ(rig.shader.bindings[i].texture, want[i]);
        }
    }
    LightingRig rig;
    rig.AddPointLights(3);
    rig.frame.fog.kind = 1;
    RecordingDeferredShader fogShader(&rig.frame, rig.renderer.GetDevice());
    rig.frame.shaders[Graphics::kDeferredFogShader] = &fogShader;
    qmgl::CGraphicsDevice* device = rig.renderer.GetDevice();
    const uint32_t* from = device->GetWritePosition();
    rig.frame.DrawDeferredShading(&rig.renderer);
    EXPECT_EQ(device->GetWritePosition(), from) << "no deferred shader: nothing, not even the fog";
    EXPECT_TRUE(fogShader.uploads.empty());
}

}  // namespace
