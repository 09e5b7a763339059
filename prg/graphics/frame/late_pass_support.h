// What the late 3D passes (translucency, ghosts, water, mirror, effects)
// share: pushing a set of screen targets, drawing one range of a sorted list
// through the scene-range seam of scene_passes.h, the clip-space depth key
// of a model, and lists that hold one model.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>
#include <functional>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CDrawContext;
class CGraphicsDevice;
class CModelObject;
class CRenderTarget;
class CShader;
class CShadowMapper;
class CTexture;
struct S_TEXTURE;
}  // namespace qmgl

namespace Graphics {

class CustomSceneCoordinator;
class Renderer;
class RenderFrame;
class ScreenConfigShader;

// Clear flags of a target push: colour target i is bit i, then depth and stencil.
constexpr uint32_t kClearColour0 = 0x01;
constexpr uint32_t kClearDepth = 0x10;
constexpr uint32_t kClearStencil = 0x20;
// Pop flags: bit i resolves colour target i; the depth target is kept.
constexpr uint32_t kResolveTarget0 = 0x01;
constexpr uint32_t kResolveTargets01 = 0x03;
constexpr uint32_t kResolveKeepDepth = 0x40000000u;
// Opaque black, the clear colour of the ripple, shrink and rain targets.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// The renderer's device when it can draw, else null.
qmgl::CGraphicsDevice* LateDrawingDevice(Renderer* renderer);
// The texture's view record (null for none).
const qmgl::S_TEXTURE* TextureRecord(qmgl::CTexture* texture);

// The material vector ("sbias") of a view's settings into `v` and its row;
// false when the view's settings have none with room for four floats.
bool ReadViewMaterial(qmgl::CShadowMapper* view, int32_t* row, float v[4]);

// The first colour target of a texture (null without one).
qmgl::CRenderTarget* TextureTarget(qmgl::CTexture* texture);

// Pushes the first targets of `count` textures with `depth` (null: none).
// False, pushing nothing, when a texture has no target or nothing at all
// would be bound.
bool PushTextureTargets(qmgl::CGraphicsDevice* device, qmgl::CTexture* const* colours, uint32_t count,
                        qmgl::CRenderTarget* depth, bool viewportFromTarget, uint32_t clearFlags,
                        uint32_t clearColour = 0, float clearDepth = 1.0f, uint32_t clearStencil = 0);

enum class SceneListRange { kFirst, kSecond };
// How a range is drawn besides its pass kind.
struct SceneRangeFlags {
    bool alternate = false;     // the draw context's second shader table
    bool noCulling = false;
    bool flipCulling = false;   // the mirror view: back and front faces swap
    bool modelOpacity = false;  // each model draws with its own transparency
};
// One range of a sorted list; the pass flag is the range (0 first, 1 second).
// Nothing for an empty range.
void DrawSceneListRange(Renderer* renderer, RenderFrame* frame, qmgl::CDrawContext* context,
                        const CustomSceneCoordinator& list, SceneListRange range, int32_t passKind,
                        const SceneRangeFlags& flags = {});
// Both ranges, first then second.
void DrawSceneListRanges(Renderer* renderer, RenderFrame* frame, qmgl::CDrawContext* context,
                         const CustomSceneCoordinator& list, int32_t passKind, const SceneRangeFlags& flags = {});

// The clip-space z / w of a model's bound centre, held to 0..1 (NaN: 0);
// 0 for a model the factory did not make.
float ModelClipDepth(const qmgl::CModelObject* model, const Math::Matrix44& viewProjection);
// The model's draw test (false for a model the factory did not make).
bool PassesDrawTest(qmgl::CModelObject* model, Renderer* renderer, RenderFrame* frame);
// The model's bound as {maximum, minimum}; false for a model the factory did
// not make.
bool ModelBound(const qmgl::CModelObject* model, Math::Vector4* maximum, Math::Vector4* minimum);

// One full-screen quad through pass `pass` of `shader`, on the renderer's
// first draw context with the main camera and `lightSet`, no fog: `prepare`
// sets the pass's states and the shader's inputs, then the shader's
// parameters go up and the quad draws. False, drawing nothing, when
// drawing, the shader or the pass does not begin (or there is no quad).
bool DrawFullScreenPass(Renderer* renderer, RenderFrame* frame, qmgl::CShader* shader, int32_t pass,
                        const std::function<void()>& prepare);

// A full-screen pass of the screen-configuration shader that writes the
// depth of `depthSource` into the bound depth target: blend of target 0
// off, alpha test off, depth write and test on, depth function ALWAYS.
// Drawn with the main camera and `lightSet`, no fog; nothing when drawing,
// the shader or the pass does not begin.
void DrawScreenDepthPass(Renderer* renderer, RenderFrame* frame, ScreenConfigShader* shader, int32_t pass,
                         qmgl::CTexture* depthSource);

// A per-item record of four 1.0 values from the frame's allocator, as the
// item's argument word; the model kind's parameter hook leaves the values
// as they are. 0 when the allocator cannot give one: the item is then added
// without a record rather than one filled through null.
uint64_t MakePerItemRecord(RenderFrame* frame);

// A sorted list of one model (its main set), made in the graphics arena and
// keyed by its depth under `viewProjection`; the model is left out when it
// fails its draw test. False when the list cannot be had.
bool MakeOneModelList(CustomSceneCoordinator* list, qmgl::CModelObject* model, Renderer* renderer,
                      RenderFrame* frame, const Math::Matrix44& viewProjection);

}  // namespace Graphics
