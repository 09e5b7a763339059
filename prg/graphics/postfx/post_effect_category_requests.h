// Requests and cancels of one category each, over the manager's explicit
// blocks (144 bytes, the category's parameter set first) at the caller's
// priority. Every one returns true.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Graphics::PostEffect {

bool RequestCCTVNoise(const void* block, int32_t priority, float value);
bool RequestColorCorrect(const void* block, int32_t priority, float value);
bool RequestCrossFade(const void* block, int32_t priority, float value);
bool RequestDamageEffect(const void* block, int32_t priority, float value);
bool RequestFeedbackBlur(const void* block, int32_t priority, float value);
bool RequestNoise(const void* block, int32_t priority, float value);

// The same from the set's fields, in the set's field order; times are
// (fade in, hold, fade out).
bool RequestColorCorrectValues(float saturation, float brightness, float contrast, float contrastMedian,
                               const float blendColour[4], int32_t blendType, int32_t priority, float value);
bool RequestCrossFadeValues(const float points[4], float duration, uint32_t preset, int32_t priority, float value);
bool RequestDamageEffectValues(float saturation, float brightness, float contrast, float contrastMedian,
                               const float times[3], bool hold, int32_t priority, float value);
bool RequestFeedbackBlurValues(const float colour[4], float angle, float scale, const float times[3], bool hold,
                               int32_t priority, float value);
bool RequestNoiseValues(const float words[6], int32_t priority, float value);
// Words c0-c14 and the period c15.
bool RequestCCTVNoiseValues(const float words[15], int32_t period, int32_t priority, float value);

bool CancelCCTVNoise(int32_t priority);
bool CancelColorCorrect(int32_t priority);
bool CancelCrossFade(int32_t priority);
bool CancelDamageEffect(int32_t priority);
bool CancelFeedbackBlur(int32_t priority);
bool CancelNoise(int32_t priority);

}  // namespace Graphics::PostEffect
