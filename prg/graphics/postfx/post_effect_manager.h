// The post-effect manager. Game code posts requests naming a category, a
// priority (lower wins) and either a set of the parameter file (by id) or an
// explicit block; for each category the manager keeps one request per
// priority and hands the active one to the category's update object. Once
// per update step the in-game scene advances the manager and lets every
// update object write into the frame's HDR object.
//
// The render side keeps the shared texture (the photo-mode copy of the 3D
// image) and the renderer's set-up flag.
//
// Thread rules: requests, Update and WriteParameters on the update thread;
// the shared texture and the renderer's set-up on the render thread.
#pragma once
#include <cstdint>

#include "graphics/postfx/post_effect_update_object.h"

namespace qmgl {
class CTexture;
}

namespace Graphics {
class Renderer;
}

namespace Graphics::PostEffect {

enum Category : int32_t {
    kCategoryHdr = 0,
    kCategoryColorCorrection = 1,
    kCategoryGhost = 2,
    kCategoryNoise = 3,
    kCategoryRadialBlur = 4,
    kCategoryCameraFlash = 5,
    kCategoryDamageEffect = 6,
    kCategoryDepthOfField = 7,
    kCategoryVignetting = 8,
    kCategoryCrossFade = 9,
    kCategoryFeedbackBlur = 10,
    kCategoryCctvNoise = 11,
    kCategoryCount = 12,
};

// Builds the manager (destroying an earlier one): empty maps and ghost
// queue, history reset pending. The update objects keep their state.
void Initialize();
void Finalize();
bool IsManagerLive();

// Every request and cancel returns true. An id of -1 cancels the priority.
// A category outside 0-11 does nothing and is counted.
bool Request(int32_t category, int32_t id, int32_t priority, float value);
// `position` (four floats) may be null.
bool RequestAt(int32_t category, int32_t id, const float* position, int32_t priority, float value);
// An explicit block of 144 bytes; null stores a zero block.
bool RequestParams(int32_t category, const void* params, int32_t priority, float value);
bool Cancel(int32_t category, int32_t priority);
bool CancelCategory(int32_t category);
bool ScriptRequest(int32_t category, int32_t id, int32_t priority, float value);
bool ScriptRequestAt(int32_t category, int32_t id, const float* position, int32_t priority, float value);
void CallOverride(int32_t category, const void* block);
// A mark that event scripts set (script mark B). It keeps its value across
// manager rebuilds.
void SetScriptMarkB(bool on);
bool GetScriptMarkB();
bool IsCrossFadeRunning();
// Empties everything, finishes and resets every object, history reset pending.
void ResetAll();
// Advances the manager by one update step: hands each category's active
// request to its update object and lets every object run. dt in seconds,
// scaled by the game time scale (0 while paused: newly active requests are
// applied, nothing moves); the objects get 30 dt. The in-game submission
// calls it once per update step, before WriteParameters.
void Update(float dt);
void WriteParameters(RenderFrame* frame, HDRObject* hdr);

// The renderer's share: set up when the renderer builds its targets (and
// again when it rebuilds them at a new size). Makes the shared texture, a
// render target of the size and format of the renderer's LDR scene image
// (none while the renderer has no such image).
void InitializeForRenderer(Renderer* renderer);
bool IsInitialized();
// The shared texture (null while none is set). Setting takes a reference
// and releases the old one; releasing the manager releases it.
qmgl::CTexture* GetSharedTexture();
void SetSharedTexture(qmgl::CTexture* texture);

// --- what the manager stored, for tests ---
// The record of a category at a priority, or null.
const RequestRecord* GetStoredRequest(int32_t category, int32_t priority);
// Ghost requests waiting for the next Update, in posting order.
uint32_t GetQueuedGhostCount();
const RequestRecord* GetQueuedGhostRequest(uint32_t n);
// Requests dropped for want of a node, and requests or cancels refused for
// a category outside 0-11.
uint32_t GetDroppedRequestCount();
uint32_t GetRefusedCategoryCount();
// Puts `object` in place of a category's update object (null restores the
// built-in one); the previous one is returned.
UpdateObject* ReplaceUpdateObject(int32_t category, UpdateObject* object);
UpdateObject* GetUpdateObject(int32_t category);

}  // namespace Graphics::PostEffect

namespace Graphics {

void ReleasePostEffectManager();

}  // namespace Graphics
