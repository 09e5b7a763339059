// Graphics::PostEffect::RequestParams: a parameter block for one post-effect
// category (0 HDR, 1 colour correction) at a priority key. Until the
// post-effect manager takes requests this is a stand-in that keeps every
// call in a log the tests read; its name and arguments are the manager's.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

namespace Graphics::PostEffect {

constexpr int32_t kParamBlockBytes = 144;
constexpr int32_t kCategoryHdr = 0;
constexpr int32_t kCategoryColorCorrection = 1;
constexpr int32_t kCategoryNoise = 3;
constexpr int32_t kCategoryVignetting = 8;
constexpr int32_t kCategoryFeedbackBlur = 10;
constexpr int32_t kCategoryCount = 12;

struct ParamsRequest {
    int32_t category = 0;
    uint8_t block[kParamBlockBytes] = {};
    int32_t priority = 0;
    float value = 0.0f;
};

// Copies the 144-byte block; true.
bool RequestParams(int32_t category, const void* block, int32_t priority, float value);

// The calls since the last take, oldest first; the log is emptied.
std::vector<ParamsRequest> TakeParamsRequestLog();

// The post-effect camera flag: while it is set, one option-driven screen
// effect is suppressed. Kept here until the manager reads it.
void SetCameraFlag(bool on);
bool GetCameraFlag();

// A request for a post effect by id, for an owner (a 64-bit key) at a
// priority. Recorded like RequestParams until the manager takes them.
struct EffectRequest {
    int32_t category = 0;
    int32_t id = 0;
    uint64_t owner = 0;
    int32_t priority = 0;
    float value = 0.0f;
};

// True.
bool Request(int32_t category, int32_t id, uint64_t owner, int32_t priority, float value);
std::vector<EffectRequest> TakeRequestLog();

// A request with a 16-byte parameter vector (the representations pass the
// screen point (0.5, 0.5)); recorded like Request.
struct VectorRequest {
    int32_t category = 0;
    int32_t id = 0;
    float vector[4] = {};
    int32_t priority = 0;
    float value = 0.0f;
};
// True.
bool RequestWithVector(int32_t category, int32_t id, const float vector[4], int32_t priority, float value);
std::vector<VectorRequest> TakeVectorRequestLog();

// The depth-of-field values: d, d + 30 and 50, and the fourth cleared.
void SetDepthOfField(float distance);
// The values the last SetDepthOfField left (all 0 before any).
struct DepthOfField {
    float values[4] = {};
};
DepthOfField GetDepthOfField();

// Withdraws the requests of a category at a priority; true.
bool Cancel(int32_t category, int32_t priority);
struct CancelRequest {
    int32_t category = 0;
    int32_t priority = 0;
};
std::vector<CancelRequest> TakeCancelLog();

// Drops every override of the categories' parameters, and puts every
// category back to its default parameters. Counted until the manager
// takes them.
void ResetOverrides();
void RestoreDefaults();
struct ResetCounts {
    int32_t resetOverrides = 0;
    int32_t restoreDefaults = 0;
};
// The counts since the last take; they go back to 0.
ResetCounts TakeResetCounts();

}  // namespace Graphics::PostEffect

namespace Graphics {

// Whether the renderer draws its ghost pass (on unless switched off); a
// settable flag until the renderer owns it.
bool IsGhostPassEnabled();
void SetGhostPassEnabled(bool enabled);

// The ghost post-effect slot of a character (1-32, 0 for none), and its
// application to a model. Until the post-effect manager keeps ghost slots
// no character has one and applying a slot only records the last one.
int32_t FindGhostSlot(const void* character);
void ApplyGhostSlot(const void* model, int32_t slot);
int32_t GetLastAppliedGhostSlot();

}  // namespace Graphics
