// The effect passes on a stand-in device with a recording effect recorder
// and rain renderer: which steps the switches and shaders allow, the ghost
// mask's depth bias and pop, the shrink blur and its stencil-tested
// composite, the rain's call order with its targets, clears and flashlight,
// and the 2D effect camera's projection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "late_pass_rig.h"
#include "graphics/frame/late_pass_support.h"
#include "graphics/frame/screen_targets.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/camera.h"
#include "qmgl/model/light_set.h"

namespace {

using latepass::CountOf;
using latepass::EffectRig;
using latepass::LatePassRig;
using latepass::MarkerTrail;

const void* PushedColour(const testsupport::DecodedCommand& push, uint32_t n)
{
    return qmgl::LoadPointer<const void>(push.payload.data() + 5 + 2 * n);
}

TEST(EffectPass, TheSwitchesAndShadersChooseTheSteps)
{
    struct Case {
        const char* name;
        uint8_t effects;
        uint8_t ghosts;
        std::vector<std::string> markers;  // begun, in order
        size_t groupDraws;
    };
    const Case cases[] = {
        {"all on", 1, 1, {"<Effect", "<Rain", "<Ghost Mask 1st", "<Shrink Effect", "<Ghost Mask 2nd"}, 3},
        {"effects off", 0, 1, {"<Ghost Mask 1st", "<Ghost Mask 2nd"}, 1},
        {"ghosts off", 1, 0, {"<Effect", "<Rain", "<Ghost Mask 1st", "<Shrink Effect", "<Ghost Mask 2nd"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectRig rig;
        rig.frame.switches[Graphics::kSwitchEffects] = c.effects;
        rig.frame.switches[Graphics::kSwitchGhosts] = c.ghosts;
        rig.DrawEffects();
        std::vector<std::string> begun;
        for (const std::string& m : MarkerTrail(rig.from, rig.to))
            if (m != ">")
                begun.push_back(m);
        EXPECT_EQ(begun, c.markers);
        EXPECT_EQ(rig.effects.draws.size(), c.groupDraws);
        // The second mask always clears and draws its full-screen pass 0,
        // and leaves the shader at pass 1 for the effect group.
        ASSERT_FALSE(rig.ghostMask.passes.empty());
        EXPECT_EQ(rig.ghostMask.passes[0], 0);
        EXPECT_EQ(rig.ghostMask.textures[0], &rig.renderer.GetTranslucentBuffer(1)->Record());
        EXPECT_EQ(rig.ghostMask.passIndex, 1);
        EXPECT_EQ(rig.gamma.passes, std::vector<int32_t>{3}) << "the first mask copies the depth";
        EXPECT_EQ(rig.gamma.depthTextures[0], &rig.renderer.GetTarget(Graphics::kEffectDepthCopy)->Record());
        for (const testsupport::FrameEffectRig::GroupDraw& d : rig.effects.draws)
            EXPECT_TRUE(d.locked);
        EXPECT_FALSE(rig.effects.IsHeld());
        EXPECT_EQ(rig.Device()->GetTargetStackTop(), 0);
    }
}

TEST(EffectPass, TheGhostMaskGroupDrawsWithItsDepthBiasAndKeepsTheDepth)
{
    EffectRig rig;
    rig.frame.shaders[Graphics::kShrinkBlendShader] = nullptr;
    rig.frame.switches[Graphics::kSwitchEffects] = 0;
    rig.Device()->SetDepthBias(0.5f, 2.0f);
    rig.DrawEffects();
    ASSERT_EQ(rig.GroupBuffers(), std::vector<int32_t>{4});
    const testsupport::FrameEffectRig::GroupDraw& d = rig.effects.draws[0];
    EXPECT_EQ(d.shader, &rig.ghostMask);
    EXPECT_EQ(d.lightSet, rig.frame.effectLightSet);
    EXPECT_TRUE(d.depthBias);
    EXPECT_EQ(d.biasConstant, 1.0f);
    EXPECT_EQ(d.biasSlope, -0.000001f);
    EXPECT_FALSE(rig.Device()->IsDepthBiasEnabled()) << "put back";
    EXPECT_EQ(rig.Device()->GetDepthBiasConstant(), 2.0f);
    EXPECT_EQ(rig.Device()->GetDepthBiasSlope(), 0.5f);
    const std::vector<testsupport::DecodedCommand> pops = rig.Commands(qmgl::DL_POP_TARGETS);
    ASSERT_FALSE(pops.empty());
    EXPECT_EQ(pops.back().payload[0], 0x40000001u);
}

TEST(EffectPass, TheShrinkBlursTwiceAndReachesTheSceneOnlyOverTranslucentSurfaces)
{
    EffectRig rig;
    rig.shrink.texcoordOffset = {9.0f, 9.0f, 3.0f, 4.0f};
    rig.DrawEffects();
    ASSERT_EQ(rig.shrink.applied.size(), 2u);
    const qmgl::CTexture* shrink0 = rig.renderer.GetTarget(Graphics::kShrinkBuffer0);
    const qmgl::CTexture* shrink1 = rig.renderer.GetTarget(Graphics::kShrinkBuffer1);
    EXPECT_EQ(rig.shrink.applied[0].source, &shrink0->Record());
    EXPECT_EQ(rig.shrink.applied[1].source, &shrink1->Record());
    EXPECT_EQ(rig.shrink.applied[0].passValue, 0);
    EXPECT_EQ(rig.shrink.applied[1].passValue, 1);
    for (const latepass::OpenShrinkShader::Applied& a : rig.shrink.applied) {
        EXPECT_EQ(a.offset.x, 0.004166667f);
        EXPECT_EQ(a.offset.y, 0.008333334f);
        EXPECT_EQ(a.offset.z, 3.0f) << "z and w kept";
        EXPECT_EQ(a.offset.w, 4.0f);
    }
    EXPECT_EQ(rig.GroupBuffers(), (std::vector<int32_t>{0, 1, 4}));

    // The two composites are the pass's last two quads: buffer 0 untested,
    // the scene under the translucent mark.
    const std::vector<testsupport::DecodedCommand> commands = rig.Commands();
    std::vector<size_t> quads;
    for (size_t n = 0; n < commands.size(); ++n)
        if (commands[n].opcode == qmgl::DL_QUAD)
            quads.push_back(n);
    ASSERT_GE(quads.size(), 2u);
    const Graphics::StencilState initial{};
    int found = -1;
    const Graphics::StencilState buffer =
        latepass::StencilAt(initial, commands, qmgl::DL_QUAD, quads[quads.size() - 2], &found);
    EXPECT_EQ(buffer.enable, 0);
    const Graphics::StencilState scene = latepass::StencilAt(initial, commands, qmgl::DL_QUAD, quads.back(), &found);
    EXPECT_EQ(scene.enable, 1);
    EXPECT_EQ(scene.function, Graphics::kCompareEqual);
    EXPECT_EQ(scene.reference, 0x18u);
    EXPECT_EQ(scene.readMask, 0x38u);
    EXPECT_EQ(scene.writeMask, 0u);
    EXPECT_FALSE(rig.Device()->IsStencilEnabled());
}

TEST(EffectPass, RainStepsInOrderWithTheirTargetsAndClears)
{
    for (bool flashlight : {false, true}) {
        SCOPED_TRACE(flashlight);
        EffectRig rig;
        rig.frame.shaders[Graphics::kGammaShader] = nullptr;
        rig.frame.shaders[Graphics::kShrinkBlendShader] = nullptr;
        rig.frame.flashlightValid = flashlight ? 1 : 0;
        rig.frame.flashlight.record[0] = {1, 2, 3, 1};
        rig.frame.flashlightShadowMatrix.r[3] = {4, 5, 6, 1};
        rig.DrawEffects();
        std::vector<std::string> expected = {"WaitSimulation", "ResetRipples",  "WriteSplashState", "SpreadSplashState",
                                             "ResolveSplashState", "AgeRipples", "SpawnRipples"};
        if (flashlight)
            expected.push_back("SetCameraRecord");
        expected.push_back("DrawDrops");
        expected.push_back("Dispatch");
        EXPECT_EQ(rig.rain.Names(), expected);

        const testsupport::RecordingRainRenderer::Call* drops = rig.rain.Find("DrawDrops");
        ASSERT_NE(drops, nullptr);
        EXPECT_EQ(drops->spotLights, flashlight ? 1u : 0u);
        EXPECT_EQ(drops->variation, flashlight ? 1 : 0);
        EXPECT_EQ(rig.rain.Find("Dispatch")->spotLights, 0u) << "the spot count is cleared after the drops";
        EXPECT_EQ(latepass::OpenMarkersAt(rig.from, drops->at), "Rain");
        if (flashlight) {
            EXPECT_EQ(rig.rain.cameraRecord.matrix.r[3].y, 5.0f) << "the flashlight's shadow matrix";
            EXPECT_EQ(rig.rain.cameraRecord.values, nullptr);
        }

        // The pushes inside "Rain": six rain-target steps, then the drops.
        std::vector<testsupport::DecodedCommand> pushes;
        std::vector<testsupport::DecodedCommand> pops;
        const std::vector<testsupport::DecodedCommand> all = testsupport::DecodeDisplayList(
            rig.rain.Find("WaitSimulation")->at, rig.rain.Find("Dispatch")->at);
        for (const testsupport::DecodedCommand& c : all) {
            if (c.opcode == qmgl::DL_PUSH_TARGETS)
                pushes.push_back(c);
            if (c.opcode == qmgl::DL_POP_TARGETS)
                pops.push_back(c);
        }
        struct Step {
            qmgl::CTexture* targets[2];
            uint32_t count;
            uint32_t clear;
            uint32_t pop;
        };
        qmgl::CTexture** s = rig.rain.splash;
        qmgl::CTexture** r = rig.rain.ripple;
        const Step steps[] = {{{r[1]}, 1, 0, 1},    {{s[1]}, 1, 1, 1},  {{s[2]}, 1, 1, 1},
                              {{s[0]}, 1, 0, 1},    {{r[1]}, 1, 0, 1},  {{r[0], r[1]}, 2, 0, 3},
                              {{rig.renderer.GetTranslucentBuffer(0)}, 1, 0, 1}};
        ASSERT_EQ(pushes.size(), 7u);
        ASSERT_EQ(pops.size(), 7u);
        for (size_t n = 0; n < 7; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(pushes[n].payload[0] & 0xFF, steps[n].count);
            EXPECT_EQ(pushes[n].payload[0] >> 16 & 0xFF, steps[n].clear);
            if (steps[n].clear != 0) {
                EXPECT_EQ(pushes[n].payload[1], 0xFF000000u);
            }
            for (uint32_t t = 0; t < steps[n].count; ++t)
                EXPECT_EQ(PushedColour(pushes[n], t), Graphics::TextureTarget(steps[n].targets[t]));
            EXPECT_EQ(pops[n].payload[0], steps[n].pop);
        }
    }
}

TEST(EffectPass, NoRainWithoutItsRendererShaderOrTheEffectsSwitch)
{
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EffectRig rig;
        if (c == 0)
            rig.renderer.SetRainRenderer(nullptr);
        if (c == 1)
            rig.frame.shaders[Graphics::kRainShader] = nullptr;
        if (c == 2)
            rig.frame.switches[Graphics::kSwitchEffects] = 0;
        rig.DrawEffects();
        EXPECT_EQ(CountOf(MarkerTrail(rig.from, rig.to), "<Rain"), 0);
        EXPECT_TRUE(rig.rain.Names().empty());
    }
}

TEST(EffectPass, TheBeginEffectHookRunsEvenWithoutTheEffectShader)
{
    EffectRig rig;
    rig.frame.shaders[Graphics::kEffectShader] = nullptr;
    rig.LogHooks();
    rig.DrawEffects();
    EXPECT_EQ(rig.log.hooks, std::vector<std::string>{"BeginEffect"});
    EXPECT_TRUE(MarkerTrail(rig.from, rig.to).empty());
    rig.Begin();
    rig.frame.DrawEffects2D(&rig.renderer);
    rig.End();
    EXPECT_TRUE(MarkerTrail(rig.from, rig.to).empty()) << "no 2D effects either";
}

TEST(EffectPass, TheEffect2DCameraIsOrthographicOverTheClipRange)
{
    qmgl::CCameraSettingsScope settings;
    qmgl::CCamera main;
    main.Setup(Math::Vector4{3, 4, 5, 1}, Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 1, 0, 0}, 0.0f, 1.0f, 0.5f,
               300.0f, 16.0f / 9.0f, 0.0f);
    for (int32_t mode : {0, qmgl::kProjectionModeZeroToOne}) {
        SCOPED_TRACE(mode);
        qmgl::SetProjectionMode(mode);
        qmgl::CCamera camera;
        Graphics::MakeEffect2DCamera(main, &camera);
        const double n = camera.nearPlane;
        const double f = camera.farPlane;
        const double d = 1.0 / (n - f);
        const double zScale = mode != 0 ? d : 2.0 * d;
        const double zOffset = mode != 0 ? d * n : (n + f) * d;
        const Math::Matrix44& p = camera.projection;
        EXPECT_NEAR(p.r[0].x, 0.16, 1e-7);
        EXPECT_NEAR(p.r[1].y, 0.2777778, 1e-7);
        EXPECT_NEAR(p.r[2].z, zScale, 1e-7);
        EXPECT_NEAR(p.r[3].z, zOffset, 1e-6);
        EXPECT_EQ(p.r[3].w, 1.0f);
        EXPECT_EQ(p.r[2].w, 0.0f);
        EXPECT_EQ(camera.eye.z, 10.0f);
        // The eye looks down -z at the origin, which stays at the centre.
        const Math::Vector4 origin = camera.viewProjection.r[3];
        EXPECT_NEAR(origin.x, 0.0, 1e-5);
        EXPECT_NEAR(origin.y, 0.0, 1e-5);
    }
}

}  // namespace
