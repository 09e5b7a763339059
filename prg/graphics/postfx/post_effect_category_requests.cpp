#include "graphics/postfx/post_effect_category_requests.h"

#include <cstring>

#include "graphics/postfx/post_effect_manager.h"
#include "graphics/postfx/post_effect_param_sets.h"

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

namespace {

template <class Set>
bool PostSet(int32_t category, const Set& set, int32_t priority, float value)
{
    uint8_t block[kParamBlockBytes] = {};
    std::memcpy(block, &set, sizeof set);
    return RequestParams(category, block, priority, value);
}

}  // namespace

bool RequestColorCorrectValues(float saturation, float brightness, float contrast, float contrastMedian,
                               const float blendColour[4], int32_t blendType, int32_t priority, float value)
{
    ColorCorrectParams set{saturation, brightness, contrast, contrastMedian, {}, blendType, {}};
    std::memcpy(set.blendColour, blendColour, sizeof set.blendColour);
    return PostSet(kCategoryColorCorrection, set, priority, value);
}

bool RequestCrossFadeValues(const float points[4], float duration, uint32_t preset, int32_t priority, float value)
{
    const CrossFadeParams set{points[0], points[1], points[2], points[3], duration, preset, {}};
    return PostSet(kCategoryCrossFade, set, priority, value);
}

bool RequestDamageEffectValues(float saturation, float brightness, float contrast, float contrastMedian,
                               const float times[3], bool hold, int32_t priority, float value)
{
    const DamageEffectParams set{saturation, brightness, contrast, contrastMedian,
                                 times[0],   times[1],   times[2], hold ? 1 : 0};
    return PostSet(kCategoryDamageEffect, set, priority, value);
}

bool RequestFeedbackBlurValues(const float colour[4], float angle, float scale, const float times[3], bool hold,
                               int32_t priority, float value)
{
    FeedbackBlurParams set{{}, angle, scale, {}, times[0], times[1], times[2], hold ? 1 : 0};
    std::memcpy(set.colour, colour, sizeof set.colour);
    return PostSet(kCategoryFeedbackBlur, set, priority, value);
}

bool RequestNoiseValues(const float words[6], int32_t priority, float value)
{
    NoiseParams set;
    std::memcpy(set.f, words, sizeof set.f);
    return PostSet(kCategoryNoise, set, priority, value);
}

bool RequestCCTVNoiseValues(const float words[15], int32_t period, int32_t priority, float value)
{
    CctvNoiseParams set{};
    std::memcpy(set.c, words, sizeof set.c);
    set.period = period;
    return PostSet(kCategoryCctvNoise, set, priority, value);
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
