// Each category's request and cancel land in that category.
#include "graphics/postfx/post_effect_category_requests.h"

#include <gtest/gtest.h>

#include "support/arena_scope.h"
#include "support/post_effect_store.h"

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

}  // namespace
