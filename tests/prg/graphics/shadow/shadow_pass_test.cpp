// The frame's shadow pass on a stand-in device, over a scene of recording
// mappers and terrain items: the flashlight matrix against independent
// math, the shadow light and the light order, the caster routing into the
// two lists, the point light outside the view, the alpha test around the
// casters, the cascade clamp and the flashlight published to the shaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "graphics/shader/shader_extension_state.h"
#include "graphics/shader/shadow_map_shader_extension.h"
#include "graphics/shadow/shadow_pass.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/shader/shader_collection.h"
#include "support/arena_scope.h"
#include "support/device/device_creation_rig.h"
#include "support/device/display_list_decoder.h"
#include "support/graphics/frame_pass_fixtures.h"
#include "support/graphics/frame_scene_builder.h"

namespace {

using Graphics::RenderFrame;
using Graphics::Renderer;
using testsupport::RecordingShadowMapper;

// ShadowPassMarkers as a flat tree: "<name" on begin, ">" on end.
std::vector<std::string> ShadowPassMarkers(const uint32_t* from, const uint32_t* to)
{
    return testsupport::MarkerTrail(from, to);
}

// One part per model; the draws of each list are recorded as model runs.
const Graphics::CustomPrimitive kShadowPassPart[] = {{0, 0, 0, nullptr}};
Graphics::CustomPrimitiveSet OnePart(const qmgl::CModelObject*, uint8_t kind, uint8_t)
{
    return kind == 0 ? Graphics::CustomPrimitiveSet{kShadowPassPart, 1} : Graphics::CustomPrimitiveSet{};
}
std::vector<std::vector<const qmgl::CModelObject*>> g_drawnRuns;
void ShadowPassRecordRun(qmgl::CDrawContext*, const Graphics::PrimitiveEntry* entries, uint32_t count,
               const Graphics::CoordinatorDrawState&, bool)
{
    std::vector<const qmgl::CModelObject*> run;
    for (uint32_t i = 0; i < count; ++i)
        run.push_back(entries[i].draw != nullptr ? entries[i].draw->model : nullptr);
    g_drawnRuns.push_back(run);
}

struct PassRig {
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig device;
    Renderer renderer{nullptr, device.window, &device.allocator};
    RenderFrame frame;
    testsupport::FrameSceneBuilder scene{&frame};

    PassRig()
    {
        EXPECT_TRUE(renderer.CanDraw());
        renderer.GetDevice()->EnableMarkers(true);
        frame.Reset();
        scene.SetMainCamera(Math::Vector4{0.0f, 0.0f, -10.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        Graphics::SetPrimitiveSetSource(&OnePart);
        Graphics::SetDrawItemsFunction(&ShadowPassRecordRun);
        g_drawnRuns.clear();
    }
    ~PassRig()
    {
        Graphics::SetPrimitiveSetSource(nullptr);
        Graphics::SetDrawItemsFunction(nullptr);
        Graphics::ShaderExtensionState::SetFlashLight(nullptr);
    }
    std::vector<std::string> Draw()
    {
        const uint32_t* from = renderer.GetDevice()->GetWritePosition();
        frame.DrawShadow(&renderer);
        return ShadowPassMarkers(from, renderer.GetDevice()->GetWritePosition());
    }
};

// Independent flashlight math: the point in the light's basis, then the
// projection written out.
Math::Vector4 ExpectedClip(const Math::Vector4& p, const Math::Vector4& eye, const Math::Vector4& dir, float n,
                           float f, float angle)
{
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    const float d[3] = {dir.x / len, dir.y / len, dir.z / len};
    const bool zUp = std::fabs(d[1]) >= 0.9988079f && std::fabs(d[1]) <= 1.0011921f;
    const float u[3] = {0.0f, zUp ? 0.0f : 1.0f, zUp ? 1.0f : 0.0f};
    auto cross = [](const float a[3], const float b[3], float out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
        const float l = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        for (int i = 0; i < 3; ++i)
            out[i] /= l;
    };
    float right[3], up[3];
    cross(u, d, right);
    cross(d, right, up);
    const float rel[3] = {p.x - eye.x, p.y - eye.y, p.z - eye.z};
    const float lx = rel[0] * right[0] + rel[1] * right[1] + rel[2] * right[2];
    const float ly = rel[0] * up[0] + rel[1] * up[1] + rel[2] * up[2];
    const float lz = rel[0] * d[0] + rel[1] * d[1] + rel[2] * d[2];
    const float t = std::tan(angle / 2.0f);
    return Math::Vector4{-lx / t, ly / t, lz * f / (f - n) + n * f / (n - f), lz};
}

Math::Vector4 ShadowPassTransform(const Math::Vector4& p, const Math::Matrix44& m)
{
    return Math::Vector4{p.x * m.r[0].x + p.y * m.r[1].x + p.z * m.r[2].x + m.r[3].x,
                         p.x * m.r[0].y + p.y * m.r[1].y + p.z * m.r[2].y + m.r[3].y,
                         p.x * m.r[0].z + p.y * m.r[1].z + p.z * m.r[2].z + m.r[3].z,
                         p.x * m.r[0].w + p.y * m.r[1].w + p.z * m.r[2].w + m.r[3].w};
}

TEST(ShadowPass, TheFlashlightMatrixMatchesIndependentMathAndSwitchesUpNearTheYAxis)
{
    struct Case {
        Math::Vector4 eye;
        Math::Vector4 direction;
        float nearZ, farZ, angle;
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, {0, 0, 1, 0}, 0.5f, 50.0f, 0.8f},
        {{3, 2, -1, 1}, {1, -0.5f, 2, 0}, 1.0f, 30.0f, 1.2f},
        {{0, 5, 0, 1}, {0, -1, 0, 0}, 0.5f, 50.0f, 0.8f},            // straight down: up is z
        {{1, 1, 1, 1}, {0.04f, 1.0f, 0.0f, 0}, 0.5f, 20.0f, 0.6f},   // |d.y| 0.9992: inside the range
        {{1, 1, 1, 1}, {0.06f, 1.0f, 0.0f, 0}, 0.5f, 20.0f, 0.6f},   // |d.y| 0.9982: outside it
    };
    const Math::Vector4 points[] = {{0.5f, 0.25f, 4.0f, 1}, {-2, 3, 7, 1}, {1, -1, 2, 1}};
    for (const Case& c : cases) {
        const Math::Matrix44 m = Graphics::FlashlightShadowMatrix(c.eye, c.direction, c.nearZ, c.farZ, c.angle);
        for (const Math::Vector4& p : points) {
            const Math::Vector4 got = ShadowPassTransform(p, m);
            const Math::Vector4 want = ExpectedClip(p, c.eye, c.direction, c.nearZ, c.farZ, c.angle);
            EXPECT_NEAR(got.x, want.x, 1e-3f) << c.direction.x << "," << c.direction.y;
            EXPECT_NEAR(got.y, want.y, 1e-3f) << c.direction.x << "," << c.direction.y;
            EXPECT_NEAR(got.z, want.z, 1e-3f);
            EXPECT_NEAR(got.w, want.w, 1e-3f);
        }
    }
}

TEST(ShadowPass, TheShadowLightIsTheFirstParallelThenPointThenSpotMapper)
{
    testsupport::ArenaScope arenas;
    RenderFrame frame;
    testsupport::FrameSceneBuilder scene(&frame);
    RecordingShadowMapper* a = scene.Mapper();
    RecordingShadowMapper* b = scene.Mapper();
    RecordingShadowMapper* c = scene.Mapper();
    struct Case {
        qmgl::CShadowMapper* parallel;
        qmgl::CShadowMapper* point;
        qmgl::CShadowMapper* spot;
        qmgl::CShadowMapper* chosen;
    };
    const Case cases[] = {
        {a, b, c, a}, {nullptr, b, c, b}, {nullptr, nullptr, c, c}, {nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& k : cases) {
        frame.parallelLights.clear();
        frame.pointLights.clear();
        frame.spotLights.clear();
        scene.AddParallelLight(Math::Vector4{0, -1, 0, 0}, k.parallel);
        scene.AddPointLight(Math::Vector4{0, 0, 0, 1}, 1.0f, k.point);
        scene.AddSpotLight(k.spot);
        EXPECT_EQ(Graphics::ChooseShadowLight(frame.parallelLights, frame.pointLights, frame.spotLights), k.chosen);
    }
}

TEST(ShadowPass, LightsWithMappersComeFirstInOrderAndTheShadowLightReachesTheDrawContext)
{
    PassRig rig;
    RecordingShadowMapper* a = rig.scene.Mapper();
    RecordingShadowMapper* b = rig.scene.Mapper();
    RecordingShadowMapper* p = rig.scene.Mapper();
    RecordingShadowMapper* s = rig.scene.Mapper();
    rig.scene.AddParallelLight(Math::Vector4{1, 0, 0, 0});
    rig.scene.AddParallelLight(Math::Vector4{2, 0, 0, 0}, a);
    rig.scene.AddParallelLight(Math::Vector4{3, 0, 0, 0});
    rig.scene.AddParallelLight(Math::Vector4{4, 0, 0, 0}, b);
    rig.scene.AddPointLight(Math::Vector4{0, 0, 0, 1}, 1.0f);
    rig.scene.AddPointLight(Math::Vector4{0, 0, 1, 1}, 1.0f, p);
    rig.scene.AddSpotLight();
    rig.scene.AddSpotLight(s);
    rig.scene.AddModel(Graphics::kStageShadowQueue, Math::Vector4{0, 0, 0, 0}, Math::Vector4{1, 1, 1, 0});
    const std::vector<std::string> markers = rig.Draw();
    ASSERT_EQ(rig.frame.parallelLights.size(), 4u);
    const float order[] = {2, 4, 1, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rig.frame.parallelLights[i].record[0].x, order[i]) << "stable: " << i;
    EXPECT_EQ(rig.frame.pointLights[0].shadowMapper, p);
    EXPECT_EQ(rig.frame.spotLights[0].shadowMapper, s);
    EXPECT_EQ(rig.frame.shadowLight, a);
    EXPECT_EQ(rig.renderer.GetDrawContext(0)->GetShadowMapper(), a);
    // Every light with a mapper ran, parallel ones before the point light;
    // there is no flashlight mapper, so no spot pass. (Without casters a
    // light's pass stops before its marker.)
    EXPECT_EQ(markers, (std::vector<std::string>{"<Shadow", "<Parallel Light", ">", "<Parallel Light", ">",
                                                 "<Point Light", ">", ">"}));
    EXPECT_EQ(a->lastCasterKind, qmgl::kShadowLightParallel);
    EXPECT_EQ(p->lastCasterKind, qmgl::kShadowLightPoint);
    rig.frame.MarkReady(&rig.renderer);
}

TEST(ShadowPass, CastersGoToTheListsOfTheirResultBitsInQueueOrderAndTerrainTakesPart)
{
    PassRig rig;
    RecordingShadowMapper* sun = rig.scene.Mapper();
    sun->SetViewCount(2);
    // Bit 0: list 0, bit 1: list 1, both: both; 0: neither.
    sun->casterBits = {1, 2, 3, 0, 1};
    qmgl::CModelObject* m[5];
    for (int i = 0; i < 5; ++i)
        m[i] = rig.scene.AddModel(Graphics::kStageShadowQueue, Math::Vector4{float(i), 0, 0, 0},
                                  Math::Vector4{float(i) + 1, 1, 1, 0});
    testsupport::RecordingTerrainItem* terrain = rig.scene.AddTerrain(7);
    rig.scene.AddParallelLight(Math::Vector4{0, -1, 0, 0}, sun);
    rig.Draw();
    EXPECT_EQ(sun->lastCasterCount, 5u + 7u) << "the queue and the terrain's casters";
    EXPECT_EQ(sun->casterTests, 5);
    EXPECT_EQ(sun->fits, 1);
    ASSERT_EQ(terrain->prepared.size(), 1u);
    EXPECT_EQ(terrain->prepared[0], sun);
    EXPECT_EQ(terrain->shadowDraws, 2) << "once per cascade";
    EXPECT_EQ(sun->begunViews.size(), 2u);
    EXPECT_EQ(sun->endedViews, 2);
    ASSERT_EQ(g_drawnRuns.size(), 2u);
    EXPECT_EQ(g_drawnRuns[0], (std::vector<const qmgl::CModelObject*>{m[0], m[2], m[4]}));
    EXPECT_EQ(g_drawnRuns[1], (std::vector<const qmgl::CModelObject*>{m[1], m[2]}));
    rig.frame.MarkReady(&rig.renderer);
}

TEST(ShadowPass, APointLightOutsideTheViewDoesNoCasterWork)
{
    PassRig rig;
    RecordingShadowMapper* inside = rig.scene.Mapper();
    RecordingShadowMapper* outside = rig.scene.Mapper();
    rig.scene.AddModel(Graphics::kStageShadowQueue, Math::Vector4{0, 0, 0, 0}, Math::Vector4{1, 1, 1, 0});
    rig.scene.AddPointLight(Math::Vector4{0, 0, 5, 1}, 2.0f, inside);
    rig.scene.AddPointLight(Math::Vector4{0, 0, -200, 1}, 2.0f, outside);  // behind the camera
    rig.Draw();
    EXPECT_EQ(inside->casterTestRequests, 1);
    EXPECT_EQ(outside->casterTestRequests, 0);
    EXPECT_EQ(outside->resets, 0);
    EXPECT_TRUE(outside->begunViews.empty());
    EXPECT_FALSE(Graphics::ShadowMapSwitches::pointLight) << "switched off after the point pass";
    rig.frame.MarkReady(&rig.renderer);
}

TEST(ShadowPass, PointAndSpotCastersDrawUnderTheMappersAlphaTestWhichIsRestored)
{
    PassRig rig;
    qmgl::CGraphicsDevice* device = rig.renderer.GetDevice();
    device->SetReferencePair(qmgl::kCompareLessEqual, 9);
    RecordingShadowMapper* lamp = rig.scene.Mapper(0.5f);
    RecordingShadowMapper* torch = rig.scene.Mapper(0.25f);
    testsupport::RecordingTerrainItem* terrain = rig.scene.AddTerrain(1);
    rig.scene.AddPointLight(Math::Vector4{0, 0, 5, 1}, 2.0f, lamp);
    rig.Draw();
    EXPECT_EQ(terrain->alphaFunction, uint32_t{qmgl::kCompareGreater});
    EXPECT_EQ(terrain->alphaReference, 127u) << "truncate(0.5 x 255)";
    EXPECT_EQ(device->GetAlphaFunction(), uint32_t{qmgl::kCompareLessEqual});
    EXPECT_EQ(device->GetAlphaReference(), 9u);

    rig.frame.pointLights.clear();
    rig.scene.SetFlashlight(Math::Vector4{0, 0, -5, 1}, Math::Vector4{0, 0, 1, 0}, 40.0f, 0.9f, torch, true);
    const std::vector<std::string> markers = rig.Draw();
    EXPECT_EQ(markers, (std::vector<std::string>{"<Shadow", "<Spot Light", ">", ">"}));
    EXPECT_EQ(terrain->alphaReference, 63u) << "truncate(0.25 x 255)";
    EXPECT_EQ(device->GetAlphaReference(), 9u);
    EXPECT_EQ(torch->lastCasterKind, qmgl::kShadowLightSpot);
    rig.frame.MarkReady(&rig.renderer);
}

TEST(ShadowPass, AMapperWithMoreThanTwoViewsDrawsTwoAndCountsTheClamp)
{
    PassRig rig;
    RecordingShadowMapper* sun = rig.scene.Mapper();
    sun->SetViewCount(4);
    rig.scene.AddModel(Graphics::kStageShadowQueue, Math::Vector4{0, 0, 0, 0}, Math::Vector4{1, 1, 1, 0});
    rig.scene.AddParallelLight(Math::Vector4{0, -1, 0, 0}, sun);
    rig.Draw();
    EXPECT_EQ(sun->begunViews.size(), 2u);
    EXPECT_EQ(rig.frame.GetShadowCascadeClamps(), 1u);
    rig.frame.MarkReady(&rig.renderer);
}

TEST(ShadowPass, TheFlashlightIsPublishedOnlyWhenValidWithItsMapsMatrixWhenItHasAMapper)
{
    PassRig rig;
    RecordingShadowMapper* torch = rig.scene.Mapper();
    rig.scene.SetFlashlight(Math::Vector4{1, 2, 3, 1}, Math::Vector4{0, 0, 1, 0}, 40.0f, 0.9f, torch, false);
    rig.Draw();
    EXPECT_EQ(Graphics::ShaderExtensionState::GetFlashLight(), nullptr) << "not valid";

    rig.frame.flashlightValid = 1;
    rig.Draw();
    const Graphics::FlashLightRecord* published = Graphics::ShaderExtensionState::GetFlashLight();
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(published->position.y, 2.0f);
    EXPECT_EQ(published->attenuation.y, 40.0f);
    const Math::Matrix44 expected = Graphics::FlashlightShadowMatrix(
        Math::Vector4{1, 2, 3, 1}, Math::Vector4{0, 0, 1, 0}, torch->ShadowView().nearZ, 40.0f, 0.9f);
    EXPECT_EQ(rig.frame.flashlightShadowMatrix.r[3].z, expected.r[3].z);
    EXPECT_EQ(rig.frame.flashlightShadowMatrix.r[0].x, expected.r[0].x);
    rig.frame.MarkReady(&rig.renderer);
}

// The mappers the game gives its lights (a cascade mapper for a parallel
// light, the engine's plain mapper for a point light, the game's plain
// mapper for the flashlight), each fitted by the pass: a caster the light
// reaches is drawn into the light's map through its list.
TEST(ShadowPass, RealMappersDrawTheCastersTheirLightsReach)
{
    enum Light { kParallel, kPoint, kFlashlight };
    for (Light light : {kParallel, kPoint, kFlashlight}) {
        SCOPED_TRACE(light);
        PassRig rig;
        testsupport::RecordingAllocator allocator;
        qmgl::CShadowMapper* mapper = nullptr;
        if (light == kParallel) {
            mapper = testsupport::MakeSunMapper(&allocator);
            ASSERT_NE(mapper, nullptr);
            rig.scene.AddParallelLight(Math::Vector4{0.3f, -1.0f, 0.2f, 0.0f}, mapper);
        } else if (light == kPoint) {
            mapper = qmgl::CreateShadowMapper(0, &allocator);  // 0: the plain mapper
            ASSERT_NE(mapper, nullptr);
            rig.scene.AddPointLight(Math::Vector4{0.0f, 4.0f, 0.0f, 1.0f}, 10.0f, mapper);
        } else {
            mapper = Graphics::Tarq5ShadowMapper::Create(&allocator);
            ASSERT_NE(mapper, nullptr);
            rig.scene.SetFlashlight(Math::Vector4{0, 0, -8, 1}, Math::Vector4{0, 0, 1, 0}, 40.0f, 0.9f, mapper, true);
        }
        // A caster ten ahead of the camera, in every queue a light reads.
        qmgl::CModelObject* caster = rig.scene.AddModel(Graphics::kStageShadowQueue, Math::Vector4{0, 0, 0, 0},
                                                        Math::Vector4{1, 1, 1, 0});
        rig.frame.modelQueues[Graphics::kStageQueue].push_back(caster);
        const uint32_t* from = rig.renderer.GetDevice()->GetWritePosition();
        rig.Draw();
        const uint32_t* to = rig.renderer.GetDevice()->GetWritePosition();

        ASSERT_FALSE(g_drawnRuns.empty()) << "the caster reached a list that was drawn";
        EXPECT_EQ(g_drawnRuns[0], (std::vector<const qmgl::CModelObject*>{caster}));
        EXPECT_EQ(mapper->GetVisibleMask() & 1u, 1u) << "the fit found the caster";
        // The map the fit made sees the caster's centre.
        const Math::Vector4 clip = ShadowPassTransform(Math::Vector4{0.5f, 0.5f, 0.5f, 1.0f}, mapper->GetOutputMatrix());
        ASSERT_GT(clip.w, 0.0f);
        EXPECT_LE(std::fabs(clip.x / clip.w), 1.0f);
        EXPECT_LE(std::fabs(clip.y / clip.w), 1.0f);
        EXPECT_GE(clip.z / clip.w, 0.0f);
        EXPECT_LE(clip.z / clip.w, 1.0f);
        if (light == kFlashlight) {
            const Math::Matrix44& drawn = mapper->GetOutputMatrix();
            for (int r = 0; r < 4; ++r)
                EXPECT_EQ(drawn.r[r].z, rig.frame.flashlightShadowMatrix.r[r].z) << "drawn as it is sampled";
        }
        const auto commands = testsupport::DecodeDisplayList(from, to);
        const auto pushes = testsupport::CommandsWithOpcode(commands, qmgl::DL_PUSH_TARGETS);
        const auto pops = testsupport::CommandsWithOpcode(commands, qmgl::DL_POP_TARGETS);
        EXPECT_FALSE(pushes.empty()) << "the light's map was pushed";
        EXPECT_EQ(pushes.size(), pops.size());
        EXPECT_EQ(rig.renderer.GetDevice()->GetTargetStackTop(), -1);
        mapper->SetTargetTexture(nullptr, nullptr);
        rig.frame.MarkReady(&rig.renderer);
        rig.frame.Reset();
        mapper->ReleaseReference();
    }
}

// A queued caster a light cannot reach is refused by the light's caster test:
// not drawn into its map, and counted among the frame's refused casters
// once, although three queues hold it.
TEST(ShadowPass, CastersALightCannotReachAreRefusedAndCounted)
{
    enum Light { kParallel, kPoint, kFlashlight };
    struct Case {
        Light light;
        const char* name;
        Math::Vector4 farCaster;  // out of the light's window, range or cone
    };
    const Case cases[] = {
        {kParallel, "beside the daylight's window, behind the camera", {0, 0, -400, 0}},
        {kPoint, "past the lamp's reach, ahead", {0, 0, 60, 0}},
        {kFlashlight, "beside the hand light's cone", {30, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PassRig rig;
        testsupport::RecordingAllocator allocator;
        qmgl::CShadowMapper* mapper = nullptr;
        if (c.light == kParallel) {
            mapper = testsupport::MakeSunMapper(&allocator);
            ASSERT_NE(mapper, nullptr);
            rig.scene.AddParallelLight(Math::Vector4{0.3f, -1.0f, 0.2f, 0.0f}, mapper);
        } else if (c.light == kPoint) {
            mapper = qmgl::CreateShadowMapper(0, &allocator);
            ASSERT_NE(mapper, nullptr);
            rig.scene.AddPointLight(Math::Vector4{0.0f, 4.0f, 0.0f, 1.0f}, 10.0f, mapper);
        } else {
            mapper = Graphics::Tarq5ShadowMapper::Create(&allocator);
            ASSERT_NE(mapper, nullptr);
            rig.scene.SetFlashlight(Math::Vector4{0, 0, -8, 1}, Math::Vector4{0, 0, 1, 0}, 40.0f, 0.9f, mapper, true);
        }
        qmgl::CModelObject* near = rig.scene.AddModel(Graphics::kStageShadowQueue, Math::Vector4{0, 0, 0, 0},
                                                      Math::Vector4{1, 1, 1, 0});
        qmgl::CModelObject* far = rig.scene.AddModel(Graphics::kStageShadowQueue, c.farCaster,
                                                     Math::Vector4{c.farCaster.x + 1, c.farCaster.y + 1, c.farCaster.z + 1, 0});
        for (qmgl::CModelObject* model : {near, far}) {
            rig.frame.modelQueues[Graphics::kStageQueue].push_back(model);
            rig.frame.modelQueues[Graphics::kExtraShadowQueue].push_back(model);
        }
        rig.Draw();

        ASSERT_FALSE(g_drawnRuns.empty());
        for (const auto& run : g_drawnRuns)
            EXPECT_EQ(std::count(run.begin(), run.end(), far), 0) << "the far caster is not drawn";
        EXPECT_EQ(rig.frame.drawnModels.Count(Graphics::kDrawnRejectedShadowCasters), 1u);
        mapper->SetTargetTexture(nullptr, nullptr);
        rig.frame.MarkReady(&rig.renderer);
        rig.frame.Reset();
        rig.frame.BeginFrame(nullptr);
        EXPECT_EQ(rig.frame.drawnModels.Count(Graphics::kDrawnRejectedShadowCasters), 0u) << "a new frame counts anew";
        mapper->ReleaseReference();
    }
}

}  // namespace
