// Each category's request and cancel land in that category.
#include "graphics/postfx/post_effect_category_requests.h"

#include <gtest/gtest.h>

#include <cstring>

#include "graphics/postfx/post_effect_param_sets.h"
#include "support/arena_scope.h"
#include "support/postfx/post_effect_store.h"

namespace {

namespace PE = Graphics::PostEffect;

TEST(PostEffectCategoryRequests, EachLandsInItsCategoryAndCancelsIt)
{
    testsupport::ArenaScope arenas;
    testsupport::PostEffectScope manager;
    struct Case {
        int32_t category;
        bool (*request)(const void*, int32_t, float);
        bool (*cancel)(int32_t);
    };
    const Case cases[] = {
        {PE::kCategoryCctvNoise, &PE::RequestCCTVNoise, &PE::CancelCCTVNoise},
        {PE::kCategoryColorCorrection, &PE::RequestColorCorrect, &PE::CancelColorCorrect},
        {PE::kCategoryCrossFade, &PE::RequestCrossFade, &PE::CancelCrossFade},
        {PE::kCategoryDamageEffect, &PE::RequestDamageEffect, &PE::CancelDamageEffect},
        {PE::kCategoryFeedbackBlur, &PE::RequestFeedbackBlur, &PE::CancelFeedbackBlur},
        {PE::kCategoryNoise, &PE::RequestNoise, &PE::CancelNoise},
    };
    const uint8_t block[PE::kParamBlockBytes] = {7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        manager.Clear();
        EXPECT_TRUE(c.request(block, 2, 30.0f));
        const auto stored = testsupport::StoredPostEffect(c.category, 2);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->params[0], 7);
        EXPECT_EQ(stored->value, 30.0f);
        EXPECT_FALSE(stored->byTable);
        EXPECT_TRUE(c.cancel(2));
        EXPECT_FALSE(testsupport::StoredPostEffect(c.category, 2));
    }
}

// The fields go where the update objects read them.
TEST(PostEffectCategoryRequests, ValuesLandInTheSetsFieldOrder)
{
    testsupport::ArenaScope arenas;
    testsupport::PostEffectScope manager;
    const float colour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    const float times[3] = {5.0f, 6.0f, 7.0f};
    PE::RequestColorCorrectValues(1.5f, 1.25f, 1.125f, 0.5f, colour, 3, 4, 0.0f);
    PE::RequestDamageEffectValues(0.5f, 0.25f, 0.75f, 0.125f, times, true, 4, 0.0f);
    PE::RequestFeedbackBlurValues(colour, 45.0f, 1.5f, times, true, 4, 0.0f);
    const float points[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    PE::RequestCrossFadeValues(points, 9.0f, 7, 4, 0.0f);
    float words[15];
    for (int i = 0; i < 15; ++i)
        words[i] = float(i);
    PE::RequestCCTVNoiseValues(words, 12, 4, 0.0f);
    PE::RequestNoiseValues(words, 4, 0.0f);

    const auto cc = testsupport::StoredPostEffect(PE::kCategoryColorCorrection, 4);
    ASSERT_TRUE(cc);
    Graphics::ColorCorrectParams c{};
    std::memcpy(&c, cc->params, sizeof c);
    EXPECT_EQ(c.contrast, 1.125f);
    EXPECT_EQ(c.contrastMedian, 0.5f);
    EXPECT_EQ(c.blendColour[3], 0.4f);
    EXPECT_EQ(c.blendType, 3);

    const auto damage = testsupport::StoredPostEffect(PE::kCategoryDamageEffect, 4);
    ASSERT_TRUE(damage);
    Graphics::DamageEffectParams d{};
    std::memcpy(&d, damage->params, sizeof d);
    EXPECT_EQ(d.contrastMedian, 0.125f);
    EXPECT_EQ(d.fadeIn, 5.0f);
    EXPECT_EQ(d.fadeOut, 7.0f);
    EXPECT_EQ(d.holdUntilFinished, 1);

    const auto feedback = testsupport::StoredPostEffect(PE::kCategoryFeedbackBlur, 4);
    ASSERT_TRUE(feedback);
    Graphics::FeedbackBlurParams f{};
    std::memcpy(&f, feedback->params, sizeof f);
    EXPECT_EQ(f.angle, 45.0f);
    EXPECT_EQ(f.scale, 1.5f);
    EXPECT_EQ(f.hold, 6.0f);
    EXPECT_EQ(f.holdUntilFinished, 1);

    const auto fade = testsupport::StoredPostEffect(PE::kCategoryCrossFade, 4);
    ASSERT_TRUE(fade);
    Graphics::CrossFadeParams x{};
    std::memcpy(&x, fade->params, sizeof x);
    EXPECT_EQ(x.y2, 0.4f);
    EXPECT_EQ(x.duration, 9.0f);
    EXPECT_EQ(x.preset, 7u);

    const auto cctv = testsupport::StoredPostEffect(PE::kCategoryCctvNoise, 4);
    ASSERT_TRUE(cctv);
    Graphics::CctvNoiseParams t{};
    std::memcpy(&t, cctv->params, sizeof t);
    EXPECT_EQ(t.c[14], 14.0f);
    EXPECT_EQ(t.period, 12);

    const auto noise = testsupport::StoredPostEffect(PE::kCategoryNoise, 4);
    ASSERT_TRUE(noise);
    Graphics::NoiseParams n{};
    std::memcpy(&n, noise->params, sizeof n);
    EXPECT_EQ(n.f[5], 5.0f);
}

}  // namespace
