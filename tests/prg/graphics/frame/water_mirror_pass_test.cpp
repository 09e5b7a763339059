// The water and mirror passes on a stand-in device: which water surface is
// reflected and refracted, the clip planes, the steps that run without a
// visible surface or without the gamma shader, the ripple target and the
// interaction override; the mirror's plane, stencil mark, alpha function,
// and what a missing joint or a failed push leaves out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "late_pass_rig.h"
#include "graphics/shader/water_shader_extension.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/light_set.h"

namespace {

using latepass::CountOf;
using latepass::Draws;
using latepass::EffectRig;
using latepass::LatePassRig;
using latepass::MarkerTrail;

// The effect rig with a real main camera at (0, 0, -10) looking at the
// origin; its character and stage lists stay empty.
struct WaterPassRig : EffectRig {
    Graphics::CustomSceneCoordinator characters{&renderer, &frame};
    Graphics::CustomSceneCoordinator stage{&renderer, &frame};
    WaterPassRig()
    {
        frame.mainCamera.Setup(Math::Vector4{0, 0, -10, 1}, Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 1, 0, 0}, 0.0f,
                               1.0471976f, 1.0f, 1000.0f, 16.0f / 9.0f, 0.0f);
        frame.mainFrustum.SetFromMatrix(frame.mainCamera.viewProjection, false, qmgl::kFrustumDepthZeroToOne);
    }
    void DrawWater()
    {
        Begin();
        frame.DrawForward(&renderer, &characters, &stage);
        End();
    }
};

std::vector<float> Floats(const testsupport::DecodedCommand& c)
{
    std::vector<float> v(c.payload.size());
    std::memcpy(v.data(), c.payload.data(), 4 * v.size());
    return v;
}

std::vector<std::vector<float>> PlanesOf(const LatePassRig& rig)
{
    std::vector<std::vector<float>> out;
    for (const testsupport::DecodedCommand& c : rig.Commands(qmgl::DL_SET_CLIP_PLANE))
        out.push_back(Floats(c));
    return out;
}

std::vector<uint32_t> ClipModes(const LatePassRig& rig)
{
    std::vector<uint32_t> out;
    for (const testsupport::DecodedCommand& c : rig.Commands(qmgl::DL_SET_CLIP_PLANE_MASK))
        out.push_back(c.payload[0]);
    return out;
}

TEST(WaterPass, OnlyTheNearestVisibleSurfaceIsReflectedAndRefracted)
{
    WaterPassRig rig;
    // Far (top 3), then near (top -1), then one behind the camera.
    qmgl::CModelObject* far = rig.Queue(Graphics::kWaterQueue, {-1, -4, 20, 0}, {1, 3, 22, 0});
    qmgl::CModelObject* near = rig.Queue(Graphics::kWaterQueue, {-1, -2, -1, 0}, {1, -1, 1, 0});
    rig.Queue(Graphics::kWaterQueue, {-1, -2, -60, 0}, {1, -1, -50, 0});
    // A transparent character over the near surface, and one elsewhere.
    qmgl::CModelObject* over = rig.Queue(Graphics::kTransparentQueue, {-0.5f, -1.5f, -0.5f, 0}, {0.5f, 0, 0.5f, 0});
    rig.Queue(Graphics::kTransparentQueue, {30, 0, 30, 0}, {31, 1, 31, 0});
    rig.gamma.passes.clear();
    rig.DrawWater();
    EXPECT_EQ(rig.frame.NearestWaterSurface(), near);

    const std::vector<std::string> trail = MarkerTrail(rig.from, rig.to);
    EXPECT_EQ(CountOf(trail, "<Reflection"), 1);
    EXPECT_EQ(CountOf(trail, "<Refraction"), 1);
    EXPECT_EQ(CountOf(trail, "<Ripple Effect"), 1);
    EXPECT_EQ(CountOf(trail, "<WaterModel"), 2) << "both visible surfaces";
    EXPECT_EQ(rig.gamma.passes, std::vector<int32_t>{2}) << "the scene depth into the refraction depth";

    // Reflection at the near surface's top, refraction 10 above it, each
    // cleared again right after.
    EXPECT_EQ(PlanesOf(rig), (std::vector<std::vector<float>>{{0, 1, 0, 1}, {0, 0, 0, 0}, {0, -1, 0, 9}, {0, 0, 0, 0}}));
    EXPECT_EQ(ClipModes(rig), (std::vector<uint32_t>{2, 0, 2, 0}));

    std::vector<qmgl::CModelObject*> waterModels;
    std::vector<qmgl::CModelObject*> transparency;
    for (const latepass::RangeDraw& d : Draws()) {
        const std::string where = latepass::OpenMarkersAt(rig.from, d.at);
        if (where == "Water/WaterModel" && d.passFlag == 0) {
            waterModels.push_back(d.model);
            EXPECT_EQ(d.waterOverride, -1.0f) << "every material uses its own interaction";
        }
        if (where == "Water/Refraction/Transparency") {
            transparency.push_back(d.model);
            ASSERT_NE(d.record, nullptr);
            EXPECT_EQ(d.record[0], 1.0f);
        }
    }
    EXPECT_EQ(waterModels, (std::vector<qmgl::CModelObject*>{far, near})) << "queue order";
    ASSERT_FALSE(transparency.empty());
    for (qmgl::CModelObject* model : transparency)
        EXPECT_EQ(model, over) << "only the character over the water";
    EXPECT_EQ(rig.Device()->GetTargetStackTop(), 0);
    EXPECT_EQ(rig.Device()->GetClipPlaneMask(), 0u);
}

TEST(WaterPass, OnATieTheEarlierSurfaceWins)
{
    // Mirror images about x = 0 at one distance; their tops differ.
    const Math::Vector4 aMin{2, -1, -1, 0}, aMax{3, 1, 1, 0};
    const Math::Vector4 bMin{-3, -1, -1, 0}, bMax{-2, 4, 1, 0};
    for (bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst);
        WaterPassRig rig;
        qmgl::CModelObject* first = aFirst ? rig.Queue(Graphics::kWaterQueue, aMin, aMax)
                                           : rig.Queue(Graphics::kWaterQueue, bMin, bMax);
        if (aFirst)
            rig.Queue(Graphics::kWaterQueue, bMin, bMax);
        else
            rig.Queue(Graphics::kWaterQueue, aMin, aMax);
        EXPECT_EQ(rig.frame.NearestWaterSurface(), first);
        rig.DrawWater();
        const std::vector<std::vector<float>> planes = PlanesOf(rig);
        ASSERT_FALSE(planes.empty());
        EXPECT_EQ(planes[0][3], aFirst ? -1.0f : -4.0f);
    }
}

TEST(WaterPass, WithoutAVisibleSurfaceOnlyTheRippleStepRuns)
{
    WaterPassRig rig;
    rig.Queue(Graphics::kWaterQueue, {-1, -2, -60, 0}, {1, -1, -50, 0});
    rig.DrawWater();
    EXPECT_EQ(MarkerTrail(rig.from, rig.to),
              (std::vector<std::string>{"<Water", "<Refraction", ">", "<Ripple Effect", ">", ">"}))
        << "no copy shader: no depth copy either";
    EXPECT_TRUE(rig.gamma.passes.empty()) << "no refraction depth";
    EXPECT_TRUE(PlanesOf(rig).empty());
    EXPECT_EQ(rig.rain.Names(), std::vector<std::string>{"DrawRipples"});
}

TEST(WaterPass, WithoutTheGammaShaderThereIsNoRefractionAtAll)
{
    WaterPassRig rig;
    rig.frame.shaders[Graphics::kGammaShader] = nullptr;
    rig.Queue(Graphics::kWaterQueue, {-1, -2, -1, 0}, {1, -1, 1, 0});
    rig.DrawWater();
    const std::vector<std::string> trail = MarkerTrail(rig.from, rig.to);
    EXPECT_EQ(CountOf(trail, "<Refraction"), 0);
    EXPECT_EQ(CountOf(trail, "<Reflection"), 1);
    EXPECT_EQ(CountOf(trail, "<WaterModel"), 1);
}

TEST(WaterPass, TheRippleTargetIsClearedEvenWithTheEffectsOffAndTheSpotsAreClearedAfterTheRain)
{
    for (uint8_t effects : {0, 1}) {
        SCOPED_TRACE(int(effects));
        WaterPassRig rig;
        rig.frame.switches[Graphics::kSwitchEffects] = effects;
        rig.Queue(Graphics::kWaterQueue, {-1, -2, -60, 0}, {1, -1, -50, 0});
        const Graphics::SpotLightEntry spot;
        rig.frame.lightSet->SetLights96(1, spot.record);
        rig.DrawWater();
        const std::vector<testsupport::DecodedCommand> pushes = rig.Commands(qmgl::DL_PUSH_TARGETS);
        ASSERT_FALSE(pushes.empty());
        const testsupport::DecodedCommand& ripple = pushes.back();
        EXPECT_EQ(ripple.payload[0] >> 16 & 0xFF, 0x1u);
        EXPECT_EQ(ripple.payload[1], 0xFF000000u);
        EXPECT_EQ(rig.effects.draws.size(), effects != 0 ? 1u : 0u) << "effect buffer 3";
        EXPECT_EQ(rig.rain.Names().size(), effects != 0 ? 1u : 0u);
        EXPECT_EQ(rig.frame.lightSet->GetCount(2), effects != 0 ? 0u : 1u);
    }
}

TEST(WaterPass, NothingWithoutWaterOrWithTheSwitchOff)
{
    WaterPassRig rig;
    rig.DrawWater();
    EXPECT_EQ(rig.from, rig.to);
    rig.Queue(Graphics::kWaterQueue, {-1, -2, -1, 0}, {1, -1, 1, 0});
    rig.frame.switches[Graphics::kSwitchWater] = 0;
    rig.DrawWater();
    EXPECT_EQ(rig.from, rig.to);
}

Math::Matrix44 Translation(float x, float y, float z)
{
    Math::Matrix44 m = Math::IdentityMatrix();
    m.r[3] = {x, y, z, 1};
    return m;
}

struct MirrorPassRig : EffectRig {
    MirrorPassRig()
    {
        Queue(Graphics::kMirrorQueue);
        Queue(Graphics::kForwardQueue);
        Queue(Graphics::kStageQueue);
    }
    void DrawMirror()
    {
        Begin();
        frame.DrawMirror(&renderer);
        End();
    }
};

TEST(MirrorPass, WithoutAMirrorModelOrItsJointOnlyTheMarker)
{
    for (bool singleJoint : {false, true}) {
        SCOPED_TRACE(singleJoint);
        MirrorPassRig rig;
        // A one-joint model has no joint 1: its plane cannot be had.
        rig.frame.mirrorModel = singleJoint ? rig.Model() : nullptr;
        rig.DrawMirror();
        const std::vector<testsupport::DecodedCommand> commands = rig.Commands();
        ASSERT_EQ(commands.size(), 2u);
        EXPECT_EQ(commands[0].opcode, qmgl::DL_BEGIN_MARKER);
        EXPECT_EQ(commands[1].opcode, qmgl::DL_END_MARKER);
        EXPECT_EQ(MarkerTrail(rig.from, rig.to), (std::vector<std::string>{"<Mirror", ">"}));
    }
}

TEST(MirrorPass, PlaneStencilMarkAndAlphaFunction)
{
    MirrorPassRig rig;
    rig.frame.mirrorModel = rig.JointedModel(Translation(0, 5, 0));
    Graphics::SetAlphaFunction(rig.Device(), Graphics::kCompareLess, 7);
    rig.DrawMirror();

    const std::vector<std::vector<float>> planes = PlanesOf(rig);
    ASSERT_FALSE(planes.empty());
    EXPECT_EQ(planes[0], (std::vector<float>{0, 1, 0, -5}));
    EXPECT_EQ(rig.Device()->GetClipPlaneMask(), 0u);

    bool sawSecondRanges = false;
    bool sawStamp = false;
    for (const latepass::RangeDraw& d : Draws()) {
        const std::string where = latepass::OpenMarkersAt(rig.from, d.at);
        if (where == "Mirror/Reflection" && d.passKind == 1) {
            EXPECT_TRUE(d.flipCulling);
            if (d.passFlag == 1) {
                sawSecondRanges = true;
                EXPECT_EQ(d.alphaFunction, Graphics::kCompareGreaterEqual);
            }
        }
        if (where == "Mirror" && d.model == rig.frame.mirrorModel && d.passKind == 0) {
            sawStamp = true;
            EXPECT_EQ(d.stencil.enable, 1);
            EXPECT_EQ(d.stencil.reference, 0x20u);
            EXPECT_EQ(d.stencil.readMask, 0x38u);
            EXPECT_EQ(d.stencil.writeMask, 0x38u);
            EXPECT_EQ(d.stencil.function, Graphics::kCompareAlways);
            EXPECT_EQ(d.stencil.onPass, Graphics::kStencilReplace);
        }
    }
    EXPECT_TRUE(sawSecondRanges);
    EXPECT_TRUE(sawStamp);
    EXPECT_EQ(rig.Device()->GetAlphaFunction(), Graphics::kCompareLess) << "put back";
    EXPECT_EQ(rig.Device()->GetAlphaReference(), 7u);
    EXPECT_FALSE(rig.Device()->IsStencilEnabled());
    EXPECT_EQ(rig.GroupBuffers(), std::vector<int32_t>{5});
    EXPECT_EQ(rig.Device()->GetTargetStackTop(), 0);
    EXPECT_EQ(Graphics::MirrorShader::GetMirrorTexture(), nullptr);
}

TEST(MirrorPass, AFailedTranslucencyPushSkipsTheRestAndClosesBothMarkers)
{
    MirrorPassRig rig;
    rig.frame.mirrorModel = rig.JointedModel(Translation(0, 5, 0));
    // A texture without a render target cannot be pushed.
    qmgl::CTexture* plain = rig.Device()->CreateTexture2D(16, 16, 1, 1, 0);
    ASSERT_NE(plain, nullptr);
    rig.frame.translucencyTargets[1] = plain;
    rig.DrawMirror();
    const std::vector<std::string> trail = MarkerTrail(rig.from, rig.to);
    ASSERT_GE(trail.size(), 4u);
    EXPECT_EQ(trail.front(), "<Mirror");
    EXPECT_EQ(trail[1], "<Reflection");
    EXPECT_EQ(CountOf(trail, "<Translucency"), 0);
    EXPECT_EQ(CountOf(trail, "<Ghost"), 0);
    int opened = 0;
    for (const std::string& m : trail)
        opened += m == ">" ? -1 : 1;
    EXPECT_EQ(opened, 0) << "every marker closed";
    for (const latepass::RangeDraw& d : Draws())
        EXPECT_NE(d.model, rig.frame.mirrorModel) << "the mirror model is not drawn";
    EXPECT_TRUE(rig.effects.draws.empty());
    EXPECT_EQ(rig.Device()->GetTargetStackTop(), 0);
    rig.frame.translucencyTargets[1] = nullptr;
    plain->ReleaseReference();
}

}  // namespace
