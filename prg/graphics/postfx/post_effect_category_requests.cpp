#include "graphics/postfx/post_effect_category_requests.h"

#include "graphics/postfx/post_effect_manager.h"

namespace Graphics::PostEffect {

bool RequestCCTVNoise(const void* block, int32_t priority, float value)
{
    return RequestParams(kCategoryCctvNoise, block, priority, value);
}

bool RequestColorCorrect(const void* block, int32_t priority, float value)
{
    return RequestParams(kCategoryColorCorrection, block, priority, value);
}

bool RequestCrossFade(const void* block, int32_t priority, float value)
{
    return RequestParams(kCategoryCrossFade, block, priority, value);
}

bool RequestDamageEffect(const void* block, int32_t priority, float value)
{
    return RequestParams(kCategoryDamageEffect, block, priority, value);
}

bool RequestFeedbackBlur(const void* block, int32_t priority, float value)
{
    return RequestParams(kCategoryFeedbackBlur, block, priority, value);
}

bool RequestNoise(const void* block, int32_t priority, float value)
{
    return RequestParams(kCategoryNoise, block, priority, value);
}

bool CancelCCTVNoise(int32_t priority)
{
    return Cancel(kCategoryCctvNoise, priority);
}

bool CancelColorCorrect(int32_t priority)
{
    return Cancel(kCategoryColorCorrection, priority);
}

bool CancelCrossFade(int32_t priority)
{
    return Cancel(kCategoryCrossFade, priority);
}

bool CancelDamageEffect(int32_t priority)
{
    return Cancel(kCategoryDamageEffect, priority);
}

bool CancelFeedbackBlur(int32_t priority)
{
    return Cancel(kCategoryFeedbackBlur, priority);
}

bool CancelNoise(int32_t priority)
{
    return Cancel(kCategoryNoise, priority);
}

}  // namespace Graphics::PostEffect
