// Light areas at run time: fog blocks against goldens, the point light's
// range block with the area scale, the zero spans, the flicker, and the
// lights a blend appends to the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/light_area_object.h"
#include "game/light_area_submit.h"
#include "graphics/render_frame.h"
#include "light/light_area_blend.h"
#include "qmx/math/random.h"
#include "support/arena_scope.h"

namespace {

using namespace Game::LightArea;

int32_t Mode(const LightAreaFogBlock& b)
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
    EXPECT_EQ(Mode(a), 2);

    const LightAreaFogBlock b = BuildFogBlock(off, off, 0.3f);
    LightAreaFogBlock expectedOff{};
    expectedOff.rows[6][3] = 1.0f;
    EXPECT_EQ(std::memcmp(&b, &expectedOff, sizeof b), 0);

    // Only the target fogged: mode 2 from the first frame, faded from the
    // from area's stored values.
    const LightAreaFogBlock c = BuildFogBlock(off, on, 0.25f);
    EXPECT_EQ(Mode(c), 2);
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

}  // namespace
