// What the frame's opaque-world passes share besides the frame record: the
// view-space forms of the frame's light records, the deferred shader's
// variation and batch rules, and the two seams through which the main pass
// reaches the sorted lists and its depth-only view.
//
// Thread rules: the render thread (the seams are set by tests before a
// frame is drawn).
#pragma once
#include <cstdint>

#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/shader/shader_extension_state.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCamera;
class CDrawContext;
class CTexture;
class CShader;
class CShadowMapper;
}  // namespace qmgl

namespace Graphics {

class Renderer;
class RenderFrame;
struct PointLightEntry;
struct SpotLightEntry;

// Point and spot lights beyond this many per kind reach no shader.
constexpr int32_t kCulledLightLimit = 32;
// Parallel lights folded into the point-light pass, at most.
constexpr int32_t kFoldedParallelLimit = 4;
// Light batches per kind, at most, and lights per batch.
constexpr int32_t kLightBatchLimit = 6;
constexpr int32_t kLightsPerBatch = 6;

// Deferred shader variations.
constexpr int32_t kDeferredParallel = 0;
constexpr int32_t kDeferredParallelShadow = 1;
constexpr int32_t kDeferredPoint = 2;
constexpr int32_t kDeferredPointShadow = 3;
constexpr int32_t kDeferredSpot = 4;

// min(lights / 6 + 1, 6): one batch even for no lights.
int32_t LightBatchCount(int32_t lights);
// The variation of the first point-light batch: with n = min(parallel
// lights, 4) folded in, 5-8 without a shadow light, 13-16 with one and
// 9-12 when the first parallel light carries a mapper (that wins);
// without parallel lights 2, or 3 with a shadow light.
int32_t PointPassVariation(int32_t parallelLights, bool shadowLight, bool firstParallelHasMapper);

// The light records with position (and direction) in view space; the
// other rows as the frame holds them. A position keeps its own w.
void PointRecordInView(const PointLightEntry& light, const Math::Matrix44& worldToView, Math::Vector4 out[4]);
void SpotRecordInView(const SpotLightEntry& light, const Math::Matrix44& worldToView, Math::Vector4 out[6]);
// The flashlight as the lighting shaders take it: position, direction,
// colour, attenuation (x, far distance) and cone (its third value the cone
// angle) from the spot record, position and direction in view space, the
// projection identity and no cookie.
FlashLightRecord FlashLightInView(const SpotLightEntry& light, const Math::Matrix44& worldToView);
// The frame's flashlight projector into its record: the projector matrix,
// the texture list and the entry the hand light chose this frame. A frame
// whose light projects nothing (no list) keeps the identity and no cookie.
void TakeFlashLightProjector(const RenderFrame& frame, FlashLightRecord* record);

// Marks every constant block of a shader dirty (its own set and the shared
// sets it reads).
void MarkShaderConstantsDirty(qmgl::CShader* shader);

// How the main pass draws one range of a sorted list: the entries with the
// draw context's first shader table, or with its second (`alternate`).
// Null sets the default again (DrawItems and DrawItemsAlternate).
using SceneRangeDrawFunction = void (*)(qmgl::CDrawContext* context, const PrimitiveEntry* entries, uint32_t count,
                                        const CoordinatorDrawState& state, bool alternate);
void SetSceneRangeDrawFunction(SceneRangeDrawFunction function);
// Draws through the function set above; every pass's list ranges go here.
void DrawSceneRange(qmgl::CDrawContext* context, const PrimitiveEntry* entries, uint32_t count,
                    const CoordinatorDrawState& state, bool alternate);

// The main pass's depth-only view of `mainCamera` on the main depth-stencil
// target: the contact-shadow stencil pass and the Z pre-passes draw through
// it. The source hands over one reference; the caller releases the view's
// targets and that reference afterwards. A null view draws nothing through
// it. Setting null restores the default, MainDepthOnlyView.
using DepthOnlyViewSource = qmgl::CShadowMapper* (*)(Renderer* renderer, RenderFrame* frame);
void SetDepthOnlyViewSource(DepthOnlyViewSource source);
// A keep-depth-off view from the frame's allocator on the renderer's depth
// stencil, with the main camera; null without either.
qmgl::CShadowMapper* MainDepthOnlyView(Renderer* renderer, RenderFrame* frame);

// The depth-only view of a late pass (translucency depth, the mirror's Z
// pre-pass): `camera`'s view, drawing into `colour` (null: none) with the
// depth of `depth` (null: the main depth-stencil target). The source hands
// over one reference; ReleasePassDepthView gives it back with the view's
// targets. Setting null restores the default, FramePassDepthView.
using PassDepthViewSource = qmgl::CShadowMapper* (*)(Renderer* renderer, RenderFrame* frame,
                                                     const qmgl::CCamera& camera, qmgl::CTexture* colour,
                                                     qmgl::CTexture* depth);
void SetPassDepthViewSource(PassDepthViewSource source);
qmgl::CShadowMapper* MakePassDepthView(Renderer* renderer, RenderFrame* frame, const qmgl::CCamera& camera,
                                       qmgl::CTexture* colour, qmgl::CTexture* depth);
void ReleasePassDepthView(qmgl::CShadowMapper* view);
// A keep-depth-off view from the frame's allocator, depth value 0.9999,
// pushing `depth`'s target (or the main depth-stencil target) alone and
// uncleared; `colour` is not bound (a depth-only view binds no colour
// target on this device), so the translucency depth reaches the depth
// target only.
qmgl::CShadowMapper* FramePassDepthView(Renderer* renderer, RenderFrame* frame, const qmgl::CCamera& camera,
                                        qmgl::CTexture* colour, qmgl::CTexture* depth);

}  // namespace Graphics
