// Light areas at run time: fog blocks against goldens, the point light's
// range block with the area scale, the zero spans, the flicker, and the
// lights a blend appends to the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/environment/light/light_area_object.h"
#include "game/environment/light/light_area_submit.h"
#include "graphics/frame/render_frame.h"
#include "character/environment/light_area_blend.h"
#include "support/postfx/post_effect_store.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/light_set.h"
#include "qmgl/shader/shader_collection.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "qmgl/model/light_view.h"
#include "qmx/math/random.h"
#include "support/recording_allocator.h"
#include "support/arena_scope.h"

namespace {

using namespace Game::LightArea;

int32_t LightAreaSubmitMode(const LightAreaFogBlock& b)
{
    int32_t mode;
    std::memcpy(&mode, &b.rows[1][0], sizeof mode);
    return mode;
}

LightAreaFog Fog(bool on, float start, float end, float hStart, float hEnd)
{
    LightAreaFog f;
    f.useFog = on ? 1 : 0;
    f.distanceColor = Math::Vector4{0.2f, 0.4f, 0.6f, 1.0f};
    f.distanceStart = start;
    f.distanceEnd = end;
    f.heightColor = Math::Vector4{0.5f, 0.5f, 0.5f, 1.0f};
    f.heightDensity = 0.25f;
    f.heightStart = hStart;
    f.heightEnd = hEnd;
    return f;
}

TEST(LightAreaFogBlock, GoldensForFogOnOffAndOnlyTheTarget)
{
    const LightAreaFog on = Fog(true, 10.0f, 110.0f, 0.0f, -100.0f);
    const LightAreaFog off = Fog(false, 30.0f, 50.0f, 20.0f, -20.0f);

    const LightAreaFogBlock a = BuildFogBlock(on, on, 1.0f);
    const float expectedOn[8][4] = {
        {0.2f, 0.4f, 0.6f, 1.0f}, {0, 10.0f, 110.0f, 0}, {}, {}, {}, {}, {0.5f, 0.5f, 0.5f, 0.25f},
        {-0.01f, 0.0f, 0, 0},
    };
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!(r == 1 && c == 0)) {
                EXPECT_FLOAT_EQ(a.rows[r][c], expectedOn[r][c]) << r << "," << c;
            }
        }
    }
    EXPECT_EQ(LightAreaSubmitMode(a), 2);

    const LightAreaFogBlock b = BuildFogBlock(off, off, 0.3f);
    LightAreaFogBlock expectedOff{};
    expectedOff.rows[6][3] = 1.0f;
    EXPECT_EQ(std::memcmp(&b, &expectedOff, sizeof b), 0);

    // Only the target fogged: mode 2 from the first frame, faded from the
    // from area's stored values.
    const LightAreaFogBlock c = BuildFogBlock(off, on, 0.25f);
    EXPECT_EQ(LightAreaSubmitMode(c), 2);
    EXPECT_FLOAT_EQ(c.rows[1][1], 0.75f * 30.0f + 0.25f * 10.0f);
    EXPECT_FLOAT_EQ(c.rows[1][2], 0.75f * 50.0f + 0.25f * 110.0f);
    const float start = 0.75f * 20.0f, end = 0.75f * -20.0f + 0.25f * -100.0f;
    EXPECT_FLOAT_EQ(c.rows[7][0], 1.0f / (end - start));
    EXPECT_FLOAT_EQ(c.rows[7][1], -start / (end - start));
}

TEST(LightAreaFogBlock, AZeroHeightSpanGivesZeroScaleAndOffset)
{
    const LightAreaFog flat = Fog(true, 0.0f, 1.0f, 5.0f, 5.0f);
    const LightAreaFogBlock b = BuildFogBlock(flat, flat, 1.0f);
    EXPECT_EQ(b.rows[7][0], 0.0f);
    EXPECT_EQ(b.rows[7][1], 0.0f);
}

TEST(LightAreaLights, PointLightRangeBlockFollowsTheAreaScale)
{
    AreaPointLight light;
    light.translation = Math::Vector4{1, 0, 0, 1};
    light.color = Math::Vector4{1, 1, 1, 1};
    light.rangeStart = 1.0f;
    light.rangeStop = 3.0f;
    Graphics::PointLightEntry e;
    ASSERT_TRUE(MakePointLightEntry(light, 2.0f, 0.5f, &e));
    EXPECT_EQ(e.record[0].x, 2.0f);
    EXPECT_EQ(e.record[0].w, 1.0f);
    EXPECT_EQ(e.record[1].x, 0.5f);
    EXPECT_EQ(e.record[3].x, 0.25f);
    EXPECT_EQ(e.record[3].y, 6.0f);
    EXPECT_EQ(e.record[3].z, 2.0f);
    EXPECT_EQ(e.record[3].w, 36.0f);
    EXPECT_EQ(e.shadowMapper, nullptr);

    light.rangeStop = light.rangeStart;
    ASSERT_TRUE(MakePointLightEntry(light, 1.0f, 1.0f, &e));
    EXPECT_TRUE(std::isfinite(e.record[3].x)) << "a zero span gives no infinity";
    EXPECT_EQ(e.record[3].x, 1.0f / 1.1920929e-5f);
    light.enabled = 0;
    EXPECT_FALSE(MakePointLightEntry(light, 1.0f, 1.0f, &e));
}

TEST(LightAreaLights, ParallelLightPointsDownItsRotatedAxisAndNeedsAColour)
{
    AreaParallelLight light;
    light.color = Math::Vector4{0.5f, 0.5f, 0.5f, 1.0f};
    light.hasColor = 1;
    light.rotation = Math::Vector4{0, 90, 0, 0};
    Graphics::ParallelLightEntry e;
    ASSERT_TRUE(MakeParallelLightEntry(light, 1.0f, &e));
    EXPECT_NEAR(e.record[0].x, -1.0f, 1e-6f);
    EXPECT_NEAR(e.record[0].z, 0.0f, 1e-6f);
    EXPECT_EQ(e.record[0].w, 0.0f);
    light.hasColor = 0;
    EXPECT_FALSE(MakeParallelLightEntry(light, 1.0f, &e));
}

TEST(LightAreaLights, FlickerWithFixedRangesIsASine)
{
    testsupport::ArenaScope arenas;
    LightAreaObject* area = LightAreaObject::Create();
    ASSERT_NE(area, nullptr);
    area->AddReference();
    AreaPointLight light;
    light.animation = LightAnimation{2.0f, 2.0f, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f, 1};
    area->pointLights.push_back(light);
    const uint32_t seed = qmx::math::GetRandomSeed();
    float t = 0.0f;
    for (int i = 0; i < 5; ++i) {
        AnimateAreaLights(area, 0.1f);
        t += 0.1f;
        EXPECT_NEAR(area->pointLights[0].animation.currentPower, std::sin(2.0f * t) + 0.5f, 1e-5f) << i;
    }
    EXPECT_EQ(qmx::math::GetRandomSeed(), seed) << "equal ranges draw nothing";
    area->ReleaseReference();
}

TEST(LightAreaLights, ABlendAppendsBothAreasLightsWithTheirWeights)
{
    testsupport::ArenaScope arenas;
    Graphics::RenderFrame frame;
    LightAreaObject* a = LightAreaObject::Create();
    LightAreaObject* b = LightAreaObject::Create();
    ASSERT_TRUE(a != nullptr && b != nullptr);
    a->AddReference();
    b->AddReference();
    AreaParallelLight sun;
    sun.color = Math::Vector4{1, 1, 1, 1};
    sun.hasColor = 1;
    a->parallelLights.push_back(sun);
    b->parallelLights.push_back(sun);
    AreaPointLight lamp;
    lamp.color = Math::Vector4{1, 1, 1, 1};
    lamp.rangeStop = 1.0f;
    b->pointLights.push_back(lamp);
    b->fog.useFog = 0;
    a->fog.useFog = 0;

    LightAreaBlend blend;
    ApplyLightAreaBlend(blend, &frame, false, 0.5f);
    EXPECT_TRUE(frame.parallelLights.empty()) << "no areas yet: nothing";
    blend.from = a;
    blend.target = b;
    blend.weight = 0.25f;
    ApplyLightAreaBlend(blend, &frame, false, 0.5f);
    ASSERT_EQ(frame.parallelLights.size(), 2u);
    EXPECT_FLOAT_EQ(frame.parallelLights[0].record[1].x, 0.75f);
    EXPECT_FLOAT_EQ(frame.parallelLights[1].record[1].x, 0.25f);
    ASSERT_EQ(frame.pointLights.size(), 1u);
    EXPECT_FLOAT_EQ(frame.pointLights[0].record[1].x, 0.25f);
    EXPECT_EQ(frame.fog.kind, 0);
    EXPECT_EQ(frame.fog.v3.w, 1.0f);
    blend.from = nullptr;
    blend.target = nullptr;
    a->ReleaseReference();
    b->ReleaseReference();
}

TEST(LightAreaDummy, ThreeLightsSubmitTheirFixedDirectionsAndColours)
{
    testsupport::ArenaScope arenas;
    LightAreaObject* dummy = LightAreaObject::Create();
    ASSERT_NE(dummy, nullptr);
    dummy->AddReference();
    FillDummyLightArea(dummy);
    EXPECT_EQ(dummy->name, "DUMMY_AREA");
    EXPECT_EQ(dummy->hdr.exposureMax, 0.7f);
    EXPECT_EQ(dummy->hdr.threshold, 0.8f);
    EXPECT_TRUE(dummy->pointLights.empty());
    ASSERT_EQ(dummy->parallelLights.size(), 3u);
    const float third = 1.0f / 3.0f;
    const float root = 1.0f / std::sqrt(2.0f);
    const float expected[3][3] = {{2 * third, -third, 2 * third}, {-2 * third, -2 * third, -third}, {0, -root, -root}};
    const float red[3] = {0.8f, 0.4f, 0.1f};
    for (int i = 0; i < 3; ++i) {
        const AreaParallelLight& light = dummy->parallelLights[static_cast<size_t>(i)];
        EXPECT_EQ(std::string(light.name.c_str()), "DUMMY_LIGHT" + std::to_string(i));
        Graphics::ParallelLightEntry e;
        ASSERT_TRUE(MakeParallelLightEntry(light, 1.0f, &e));
        EXPECT_NEAR(e.record[0].x, expected[i][0], 1e-5f) << i;
        EXPECT_NEAR(e.record[0].y, expected[i][1], 1e-5f) << i;
        EXPECT_NEAR(e.record[0].z, expected[i][2], 1e-5f) << i;
        EXPECT_FLOAT_EQ(e.record[1].x, red[i]);
    }
    // Straight up and down have no heading; still exact.
    for (float y : {1.0f, -1.0f}) {
        Math::Quaternion q;
        const Math::Vector4 deg = EulerDegreesForDirection(Math::Vector4{0, y, 0, 0});
        Math::QuaternionFromEuler(&q, Math::Vector4{deg.x * 0.017453292f, deg.y * 0.017453292f, 0, 0});
        Math::Vector4 d;
        Math::QuaternionRotateVector(&d, q, Math::Vector4{0, 0, -1, 0});
        EXPECT_NEAR(d.y, y, 1e-5f);
        EXPECT_NEAR(d.x, 0.0f, 1e-5f);
    }
    dummy->ReleaseReference();
}

TEST(LightAreaDummy, ApplyAmbientMixesWithTheFromAlpha)
{
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator allocator;
    const uint32_t descriptor = qmgl::kLightSetAmbientBit;
    qmgl::CLightSet* set = qmgl::CLightSet::Create(&descriptor, &allocator);
    ASSERT_NE(set, nullptr);
    LightAreaObject* a = LightAreaObject::Create();
    LightAreaObject* b = LightAreaObject::Create();
    ASSERT_TRUE(a != nullptr && b != nullptr);
    a->ambient = Math::Vector4{1, 0, 0, 0.5f};
    b->ambient = Math::Vector4{0, 1, 0, 1};
    LightAreaBlend blend;
    EXPECT_FALSE(blend.ApplyAmbient(set)) << "no areas yet";
    EXPECT_EQ(set->GetInUse() & qmgl::kLightSetAmbientBit, 0u);
    blend.from = a;
    blend.target = b;
    blend.weight = 0.25f;
    ASSERT_TRUE(blend.ApplyAmbient(set));
    qmgl::S_LIGHT_VIEW view{};
    set->GetLightView(&view);
    EXPECT_FLOAT_EQ(view.ambient.x, 0.75f);
    EXPECT_FLOAT_EQ(view.ambient.y, 0.25f);
    EXPECT_FLOAT_EQ(view.ambient.w, 0.5f);
    blend.from = b;
    ASSERT_TRUE(blend.ApplyAmbient(set));
    set->GetLightView(&view);
    EXPECT_FLOAT_EQ(view.ambient.y, 1.0f) << "one area: its colour whatever the weight";
    EXPECT_FLOAT_EQ(view.ambient.w, 1.0f);
    blend.from = nullptr;
    blend.target = nullptr;
    a->AddReference();
    a->ReleaseReference();
    b->AddReference();
    b->ReleaseReference();
    set->Destroy();
}

TEST(LightAreaPostEffects, HdrAndColourCorrectionFadeWithTheBlendTypeSnapAndWetSaturation)
{
    testsupport::ArenaScope arenas;
    Graphics::RenderFrame frame;
    LightAreaObject* a = LightAreaObject::Create();
    LightAreaObject* b = LightAreaObject::Create();
    ASSERT_TRUE(a != nullptr && b != nullptr);
    a->hdr.exposureKey = 0.2f;
    b->hdr.exposureKey = 0.6f;
    b->hdr.bloomScale = 3.0f;
    a->colorCorrection.saturation = 1.0f;
    b->colorCorrection.saturation = 0.5f;
    a->colorCorrection.blendColor = Math::Vector4{0.0f, 0.0f, 0.0f, 0.25f};
    b->colorCorrection.blendColor = Math::Vector4{1.0f, 1.0f, 1.0f, 0.75f};
    LightAreaBlend blend;
    blend.from = a;
    blend.target = b;
    blend.weight = 0.25f;
    testsupport::PostEffectScope postEffects;

    struct Case {
        int32_t fromType, toType;
        bool wet;
        float saturation, colorR, colorA;
    };
    const Case cases[] = {
        {3, 3, false, 0.875f, 0.25f, 0.25f},  // same type: rgb fades, from's alpha
        {3, 1, false, 0.875f, 1.0f, 0.75f},   // types differ: the target's colour at once
        {3, 3, true, 0.2f, 0.25f, 0.25f},     // a wet player: 0.2 whatever the areas say
    };
    for (const Case& c : cases) {
        a->colorCorrection.blendType = c.fromType;
        b->colorCorrection.blendType = c.toType;
        postEffects.Clear();
        ApplyLightAreaBlend(blend, &frame, c.wet, 0.5f);
        // Both at priority 7, HDR in category 0 and colour correction in 1.
        const auto hdrRecord = testsupport::StoredPostEffect(0, 7);
        const auto ccRecord = testsupport::StoredPostEffect(1, 7);
        ASSERT_TRUE(hdrRecord && ccRecord);
        EXPECT_FALSE(hdrRecord->byTable);
        EXPECT_EQ(hdrRecord->value, 0.0f);
        float hdr[7];
        testsupport::BlockFloats(*hdrRecord, hdr);
        EXPECT_FLOAT_EQ(hdr[0], 0.3f);
        EXPECT_FLOAT_EQ(hdr[6], 0.75f * 1.0f + 0.25f * 3.0f);
        float cc[8];
        int32_t type = 0;
        testsupport::BlockFloats(*ccRecord, cc);
        std::memcpy(&type, ccRecord->params + 32, sizeof type);
        EXPECT_FLOAT_EQ(cc[0], c.saturation);
        EXPECT_FLOAT_EQ(cc[4], c.colorR);
        EXPECT_FLOAT_EQ(cc[7], c.colorA);
        EXPECT_EQ(type, c.toType);
        for (size_t i = 36; i < sizeof ccRecord->params; ++i)
            ASSERT_EQ(ccRecord->params[i], 0) << "the rest of the block is zero";
    }
    blend.from = nullptr;
    blend.target = nullptr;
    postEffects.Clear();
    ApplyLightAreaBlend(blend, &frame, false, 0.5f);
    EXPECT_FALSE(testsupport::StoredPostEffect(0, 7) || testsupport::StoredPostEffect(1, 7)) << "no areas: no requests";
    a->AddReference();
    a->ReleaseReference();
    b->AddReference();
    b->ReleaseReference();
}

// The shadow mapper maker of the hand-over test: hands out mappers of its
// own, or none while `failing`.
struct FakeMapperMaker {
    static inline std::vector<qmgl::CShadowMapper*> made;
    static inline bool failing = false;
    static inline testsupport::RecordingAllocator* allocator = nullptr;
    static qmgl::CShadowMapper* Make(Graphics::RenderFrame*, const AreaLightBase&, float, bool)
    {
        if (failing)
            return nullptr;
        qmgl::CShadowMapper* mapper = qmgl::CreateShadowMapper(0, allocator);
        made.push_back(mapper);
        return mapper;
    }
};

TEST(LightAreaShadows, ParallelShadowsChangeHandsAtTheSwitchAndAFailedMapperLeavesNone)
{
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator allocator;
    FakeMapperMaker::allocator = &allocator;
    SetShadowMapperMaker(&FakeMapperMaker::Make);
    LightAreaObject* a = LightAreaObject::Create();
    LightAreaObject* b = LightAreaObject::Create();
    ASSERT_TRUE(a != nullptr && b != nullptr);
    AreaParallelLight sun;
    sun.color = Math::Vector4{1, 1, 1, 1};
    sun.hasColor = 1;
    sun.shadowEnabled = 1;
    sun.alphaThreshold = 0.375f;
    sun.slopeBias = 3.0f;
    sun.bias = 0.5f;
    a->parallelLights.push_back(sun);
    b->parallelLights.push_back(sun);
    AreaPointLight lamp;
    lamp.color = Math::Vector4{1, 1, 1, 1};
    lamp.rangeStop = 1.0f;
    lamp.shadowEnabled = 1;
    a->pointLights.push_back(lamp);
    b->pointLights.push_back(lamp);
    LightAreaBlend blend;
    blend.from = a;
    blend.target = b;

    struct Case {
        float weight;
        bool fromCasts;
    };
    for (const Case c : {Case{0.25f, true}, Case{0.49f, true}, Case{0.5f, false}, Case{0.75f, false}}) {
        Graphics::RenderFrame frame;
        blend.weight = c.weight;
        ApplyLightAreaBlend(blend, &frame, false, 0.5f);
        ASSERT_EQ(frame.parallelLights.size(), 2u);
        EXPECT_EQ(frame.parallelLights[0].shadowMapper != nullptr, c.fromCasts) << c.weight;
        EXPECT_EQ(frame.parallelLights[1].shadowMapper != nullptr, !c.fromCasts) << c.weight;
        ASSERT_EQ(frame.pointLights.size(), 2u);
        EXPECT_NE(frame.pointLights[0].shadowMapper, nullptr) << "point lights keep their shadows";
        EXPECT_NE(frame.pointLights[1].shadowMapper, nullptr);
    }
    // The light's threshold and biases reach the mapper's shadow vector.
    ASSERT_FALSE(FakeMapperMaker::made.empty());
    qmgl::CShaderParameterSet* set = FakeMapperMaker::made[0]->GetSettings();
    float v[4];
    std::memcpy(v, qmgl::CShaderParameterSet::ValueData(set->Records()[set->FindParameter("sbias")]), sizeof v);
    EXPECT_EQ(v[0], 1.5f);
    EXPECT_EQ(v[1], 0.5f);
    EXPECT_EQ(v[3], 0.375f);

    // A mapper that cannot be made: every light is still submitted, without one.
    FakeMapperMaker::failing = true;
    Graphics::RenderFrame frame;
    blend.weight = 0.25f;
    ApplyLightAreaBlend(blend, &frame, false, 0.5f);
    ASSERT_EQ(frame.parallelLights.size(), 2u);
    ASSERT_EQ(frame.pointLights.size(), 2u);
    for (const Graphics::ParallelLightEntry& e : frame.parallelLights)
        EXPECT_EQ(e.shadowMapper, nullptr);
    for (const Graphics::PointLightEntry& e : frame.pointLights)
        EXPECT_EQ(e.shadowMapper, nullptr);

    SetShadowMapperMaker(nullptr);
    FakeMapperMaker::failing = false;
    for (qmgl::CShadowMapper* mapper : FakeMapperMaker::made)
        mapper->ReleaseReference();
    FakeMapperMaker::made.clear();
    EXPECT_EQ(allocator.LiveCount(), 0);
    blend.from = nullptr;
    blend.target = nullptr;
    a->AddReference();
    a->ReleaseReference();
    b->AddReference();
    b->ReleaseReference();
}

}  // namespace
