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

bool CancelCCTVNoise(int32_t priority);
bool CancelColorCorrect(int32_t priority);
bool CancelCrossFade(int32_t priority);
bool CancelDamageEffect(int32_t priority);
bool CancelFeedbackBlur(int32_t priority);
bool CancelNoise(int32_t priority);

}  // namespace Graphics::PostEffect
