#include "effect/control/tool_effect_control_object.h"

#include <gtest/gtest.h>

#include "effect/data/effect_data_resource.h"
#include "effect/frame/effect_frame_queues.h"
#include "prg/effect/effect_test_fixture.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "support/arena_scope.h"

namespace {

TEST(ToolColourTest, OverridesAndFadeOnOneParticle)
{
    struct Row {
        const char* what;
        int32_t colour[4];
        bool fading;
        float ratio;
        bool withFloats;
        uint8_t bytes[4];  // blue, green, red, alpha
        float red;
        float alpha;
    };
    const Row rows[] = {
        {"-1 keeps every colour", {-1, -1, -1, -1}, false, 1.0f, true, {10, 20, 30, 40}, 0.3f, 0.8f},
        {"red 255", {255, -1, -1, -1}, false, 1.0f, true, {10, 20, 255, 40}, 1.0f, 0.8f},
        {"all three, no float channels", {1, 2, 3, 99}, false, 1.0f, false, {3, 2, 1, 40}, 0.3f, 0.8f},
        {"half faded with a float alpha", {-1, -1, -1, -1}, true, 0.5f, true, {10, 20, 30, 127}, 0.3f, 0.4f},
        {"half faded by the base alpha", {-1, -1, -1, -1}, true, 0.5f, false, {10, 20, 30, 100}, 0.3f, 0.8f},
    };
    for (const Row& row : rows) {
        float red = 0.3f;
        float alpha = 0.8f;
        const float baseAlpha = 200.0f;
        Effect::ToolParticleColour particle;
        particle.bytes[0] = 10;
        particle.bytes[1] = 20;
        particle.bytes[2] = 30;
        particle.bytes[3] = 40;
        if (row.withFloats) {
            particle.red = &red;
            particle.alpha = &alpha;
        } else {
            particle.baseAlpha = &baseAlpha;
        }
        Effect::ApplyToolColour(particle, row.colour, row.fading, row.ratio);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(particle.bytes[i], row.bytes[i]) << row.what << " byte " << i;
        EXPECT_FLOAT_EQ(red, row.red) << row.what;
        EXPECT_FLOAT_EQ(alpha, row.alpha) << row.what;
    }
}

TEST(ToolColourTest, ACameraCutIsAMoveOfMoreThanOneHundred)
{
    const float from[3] = {0.0f, 0.0f, 0.0f};
    const float exact[3] = {100.0f, 0.0f, 0.0f};
    const float beyond[3] = {0.0f, 100.1f, 0.0f};
    EXPECT_FALSE(Effect::IsCameraCut(from, exact));
    EXPECT_TRUE(Effect::IsCameraCut(from, beyond));
}

class ToolEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        ASSERT_NE(m_prototype, nullptr);
    }
    testsupport::ArenaScope m_arenas;
    effecttest::PrototypePackage m_package;
    Effect::EffectDataResource& m_data = m_package.data;
    qmgl::CEffectHandle* m_prototype = m_package.prototype;
};

TEST_F(ToolEffectTest, PlacementPreRollTimedStopAndQueue)
{
    Effect::ToolEffectParam param;
    param.preRoll = 3;
    param.fadeLength = 2;
    param.position[0] = 4.0f;
    param.scale[1] = 2.0f;
    param.secondQueue = 1;
    auto* object = static_cast<Effect::ToolEffectControlObject*>(Effect::CreateToolEffectControlObject(0, 1, nullptr, 4));
    ASSERT_TRUE(object->Initialize(&m_data, &param));
    EXPECT_FLOAT_EQ(object->fade.duration, 2.0f);
    qmgl::CEffectInstance* instance = object->GetEffectHandle()->GetInstance(0);
    EXPECT_EQ(instance->LocalMatrix().r[3].x, 4.0f);
    EXPECT_EQ(instance->LocalMatrix().r[1].y, 2.0f);
    EXPECT_NEAR(instance->Timing().time, 0.1f + 1.0f / 30.0f, 1e-5f) << "three pre-roll steps and one update";

    object->Stop(0.5f);
    EXPECT_TRUE(object->fade.fading);
    object->Update(0.25f);
    EXPECT_FLOAT_EQ(object->fade.ratio, 0.5f);
    object->Update(1.0f);
    EXPECT_FLOAT_EQ(object->fade.ratio, 0.0f);
    object->Update(1.0f);
    EXPECT_FLOAT_EQ(object->fade.ratio, 0.0f) << "stays at 0";

    Graphics::RenderFrame frame;
    object->QueueDraw(&frame);
    EXPECT_EQ(frame.effectLists[Effect::kSecondEffectQueue].size(), 1u);
    Effect::FreeControlObject(object);

    auto* heightmap = static_cast<Effect::ToolHeightmapEffectControlObject*>(
        Effect::CreateToolHeightmapEffectControlObject(0, 2, nullptr, 5));
    ASSERT_TRUE(heightmap->Initialize(&m_data, &param));
    heightmap->QueueDraw(&frame);
    EXPECT_EQ(frame.effectLists[Effect::kHeightmapEffectQueue].size(), 1u);
    EXPECT_NEAR(heightmap->GetEffectHandle()->GetInstance(0)->Timing().time, 1.0f / 30.0f, 1e-5f) << "no pre-roll";
    Effect::FreeControlObject(heightmap);
}

}  // namespace
