// Graphics::RenderFrame: the record in which the update describes one frame
// to the renderer. Three exist (update side, shared, render side); the
// application swaps them under its frame lock, so one thread at a time
// touches a record: the update thread from Reset to EndUpdate, the render
// thread from BeginFrame to MarkReady.
//
// Everything queued for one frame lives in memory the record owns: a 10 MiB
// block from the graphics arena split into two bump allocators (8 MiB and
// 2 MiB). When the block cannot be had both allocators have capacity 0 and
// every allocation from the record answers null; nothing here fails loudly.
//
// The queues hold pointers to what the update queued; the objects belong to
// their producers and must outlive the frame. Every queue gives its storage
// back at Reset, so one long frame does not keep it large.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "system/memory/quick_allocator.h"
#include "qmgl/collision/shape/collision_frustum.h"
#include "qmgl/model/camera.h"
#include "graphics/frame/drawn_model_tally.h"
#include "graphics/shader/shader_extension_state.h"
#include "qmgl/model/fog_block.h"

namespace qmgl {
class CEffectRenderQueue;
class CEffectSystem;
class CLightSet;
class CModelObject;
class CRenderTarget;
class CShader;
class CShadowMapper;
class CTexture;
class CTextureSet;
class IMemoryAllocator;
struct S_TEXTURE;
}  // namespace qmgl

namespace Graphics {

class ContactShadowShader;
class CustomSceneCoordinator;
class DrawCallback;
class FrameTerrainItem;
class LayoutDrawContext;
struct ModelFrameRecord;
class HDRObject;
class PostEffectPass;
class Renderer;
class ShrinkBlendShader;
class SubScreenDrawContext;
struct LayoutEntry;

// The record's block and how it is split.
constexpr uint64_t kFrameBlockSize = 0xA00000;      // 10 MiB per record
constexpr uint64_t kFrameFirstAllocatorSize = 0x800000;  // the first 8 MiB
constexpr uint64_t kFrameSecondAllocatorSize = 0x200000; // the last 2 MiB

// The nine pass switches, in record order.
enum FrameSwitch : int32_t {
    kSwitchCharacters,
    kSwitchStageForward,
    kSwitchStageGBuffer,
    kSwitchEffects,
    kSwitchGhosts,
    kSwitchLayouts,
    kSwitchWater,
    kSwitchMirror,
    kSwitchContactShadow,
    kSwitchCount
};

// The frame's lights, copied by value: the record as the light set stores
// it, the light's shadow mapper (null: no shadow; the flashlight's is the
// frame's, released at Reset) and one further word.
struct ParallelLightEntry {
    Math::Vector4 record[2];
    qmgl::CShadowMapper* shadowMapper = nullptr;
    uint64_t extra = 0;
};
struct PointLightEntry {
    Math::Vector4 record[4];
    qmgl::CShadowMapper* shadowMapper = nullptr;
    uint64_t extra = 0;
};
struct SpotLightEntry {
    Math::Vector4 record[6];
    qmgl::CShadowMapper* shadowMapper = nullptr;
    uint64_t extra = 0;
};

// How strongly a point light reaches `reference`: clamp((R - d) x S, 0, 1)
// for the light's far distance R and inverse falloff length S; a light at
// the reference point itself (d = 0) counts 0.
float PointLightStrength(const PointLightEntry& light, const Math::Vector4& reference);

// How many lights of each kind a selection gives a light set (-1: that
// kind's count is left as it is).
struct LightSelectionProfile {
    int32_t pointLights;
    int32_t parallelLights;
};
// Selects into `set` from the two queues (reordered in place); answers the
// shadow caster.
qmgl::CShadowMapper* SelectModelLights(std::deque<PointLightEntry>& points,
                                       std::deque<ParallelLightEntry>& parallels, const Math::Vector4& reference,
                                       const LightSelectionProfile& profile, qmgl::CLightSet* set);

// The twelve model queues, in record order.
// What a fleeing ghost's trace draw leaves for the frame pipeline: its
// world point, its colour (premultiplied by opacity) and three parameters.
struct GhostTraceRecord {
    Math::Vector4 point;
    Math::Vector4 colour;
    Math::Vector4 parameters[3];
};
static_assert(sizeof(GhostTraceRecord) == 80, "five vectors");

enum ModelQueueId : int32_t {
    kDeferredQueue,
    kGhostQueue,
    kStageQueue,
    kStageShadowQueue,
    kExtraShadowQueue,
    kWaterQueue,
    kWaterSurfaceQueue,
    kTransparentQueue,
    kMirrorQueue,
    kForwardQueue,
    kTranslucencyQueue,
    kContactShadowQueue,
    kModelQueueCount
};

// The shader references the shader manager stores every update step.
enum FrameShaderId : int32_t {
    kDeferredShader,
    kDeferredFogShader,
    kTiledLightCullShader,
    kEffectShader,
    kGhostMaskShader,
    kRainShader,
    kGammaShader,
    kCopyShader,
    kShrinkBlendShader,
    kContactShadowShader,
    kNoiseFilterShader,
    kFrameShaderCount
};

constexpr int32_t kEffectListCount = 6;
// Light-set descriptors of queued stage and water models.
constexpr uint32_t kStageLightSetDescriptor = 0x9123;
constexpr uint32_t kWaterLightSetDescriptor = 0x9142;
// The depth buckets of a submitted queue.
constexpr uint32_t kQueueDepthBuckets = 1024;
constexpr uint32_t kFrameLightSetDescriptor = 0xFFFF;

// The camera of the screen-space effects: `mainCamera` moved to (0, 0, 10)
// looking at the origin with a 35-degree field, then given an orthographic
// projection (x scale 0.16, y scale 0.2777778) over its clip range.
void MakeEffect2DCamera(const qmgl::CCamera& mainCamera, qmgl::CCamera* out);

// Words the scratch stack needs for one frame, from the queue lengths and
// the terrain's piece total; see BuildScratchStack.
uint64_t ScratchStackBytes(const uint64_t queueCounts[kModelQueueCount], uint64_t terrainPieces);

class RenderFrame {
public:
    // Takes the block from the graphics arena.
    RenderFrame();
    // Discards every callback still queued (DiscardDrawCallbacks), then
    // gives the light sets and the block back.
    ~RenderFrame();

    // The shader manager's pipeline packages (shader_manager.cpp): the first
    // shader of each of slots 0-10 into `shaders`, null for a package not
    // yet set up or without that shader. Update thread; needs a manager.
    void SetPipelineShaders();
    // The frame's HDR object over post-effect package "ingame", "rtm" with
    // `cutscene`, "cctv" with `monitoringCamera` (it wins over `cutscene`),
    // 16-byte aligned in the record's allocator; null (the position
    // unmoved) when it does not fit or there is no manager.
    HDRObject* CreateHdrObject(bool cutscene, bool monitoringCamera);

    // --- what the in-game submission writes (frame_submission.cpp,
    // modify_flash_light.cpp), update side.
    // The camera view becomes the frame's main camera.
    void SetView(const qmgl::CCamera& view);
    // Appends to the post-effect passes the frame runs; null is ignored.
    void QueueHdrObject(HDRObject* object);
    // Queues one flashlight draw callback (Game::ModifyFlashLight) from the
    // record's allocator; nothing when it has no room.
    void AddFlashLightCallback();
    RenderFrame(const RenderFrame&) = delete;
    RenderFrame& operator=(const RenderFrame&) = delete;

    // Update side, at the start of every update step: discards every queued
    // callback (OnDiscard, in queue order), empties the queues, restores the
    // per-step fields and empties both allocators. The caller stores dt
    // right after it. `ready` is not touched.
    void Reset();
    // Gives back the flashlight's shadow mapper (Reset and the destructor).
    void ReleaseFlashlightMapper();
    // Update side, once after the update steps: the pending point lights
    // join the frame's, the nearest visible mirror model and the camera
    // reflected in its plane are chosen, and the effect lists are recorded
    // into their buffers (frame_end_update.cpp).
    void EndUpdate();

    // Render side, in this order: BeginFrame, (when the clear succeeded)
    // Draw3D and Draw2D, then after present MarkReady, which runs every
    // callback's OnFrameDrawn, takes the fog and the flashlight back from
    // the extended shaders, sets `ready` and zeroes dt.
    void BeginFrame(Renderer* renderer);
    void Draw3D(Renderer* renderer);
    void Draw2D(Renderer* renderer);
    void MarkReady(Renderer* renderer);

    // Gamma-corrected full-screen copy of `source` into the bound target,
    // through pass 0 of the screen-configuration shader (the gamma of
    // display vector 0, the display vector of the screen drawn: 1 with the
    // second-screen flag, else 0); nothing without a gamma shader.
    void DrawGamma(Renderer* renderer, qmgl::CTexture* source, bool secondScreen);
    // Full-screen copies into `target` alone through the merge shader, with
    // depth write and test on and the depth function ALWAYS: the depth of
    // `source` (pass 1, the source as its first texture), or the stencil
    // (pass 2). Nothing without a renderer that can draw, a target (a source
    // for the depth copy) or a copy shader.
    void CopyDepth(qmgl::CTexture* target, qmgl::CTexture* source, Renderer* renderer);
    void CopyStencil(qmgl::CTexture* target, Renderer* renderer);
    // For every queued layout that asks for the 3D image: copies
    // `sceneTarget` into the post-effect manager's shared texture with the
    // device's built-in 2D program 3. Nothing without a renderer that can
    // draw, a shared texture or a scene target.
    void CopyForPhotoMode(Renderer* renderer);
    // --- the opaque world (main_pass.cpp, light_culling.cpp,
    // deferred_shading.cpp), render side, inside Draw3D. Each draws nothing
    // without a renderer that can draw. DrawMainPass fills the G-buffer,
    // lays the Z pre-passes, copies depth and stencil, then lights and draws
    // the forward geometry into `sceneTarget`. CullLights fills the tile
    // lights (nothing without the light-cull shader); DrawDeferredShading
    // lights `sceneTarget`, which must be pushed with the main depth-stencil
    // target (nothing without the deferred shader).
    void DrawMainPass(Renderer* renderer);
    void CullLights(Renderer* renderer);
    void DrawDeferredShading(Renderer* renderer);
    // --- water (water_pass.cpp), inside "Forward Rendering" with
    // `sceneTarget` and the main depth-stencil target pushed, given the main
    // pass's character and stage lists. Nothing unless `waterQueue` holds
    // models and the water switch is on. The visible water surface nearest
    // the eye gets the reflection and (with the gamma shader) the
    // refraction; every visible one is drawn. DrawRipple clears the ripple
    // target and draws the ripple effects into it (nothing without the
    // effect shader).
    void DrawForward(Renderer* renderer, CustomSceneCoordinator* characters, CustomSceneCoordinator* stage);
    void DrawRipple(Renderer* renderer);
    // The visible water model whose bound is nearest the main camera's eye
    // (the earlier one on a tie); null when none is visible.
    qmgl::CModelObject* NearestWaterSurface() const;
    // --- mirror (mirror_pass.cpp), inside "Forward Rendering" after the
    // water. Nothing unless `mirrorQueue` holds models and the mirror switch
    // is on; without a `mirrorModel` (or one without joint 1) only the
    // marker is recorded.
    void DrawMirror(Renderer* renderer);
    // --- translucent buffer (translucent_pass.cpp), inside Draw3D right after
    // the main pass: both translucent buffers get the opaque image (except
    // under the mirror mark), then the translucent models and the ghosts of
    // the main view are drawn over it. DrawTranslucency draws view 0 (main
    // camera, `transparentQueue`, translucent buffer 0) or view 1 (second
    // camera, `translucencyQueue`, accumulation target 0 with the mirror
    // depth). DrawGhost draws the ghost queue of a view; with `overlap` only
    // the ghosts whose bound overlaps its bound, with `records` each with a
    // per-item record of four values. Each draws nothing without a renderer
    // that can draw.
    void SetupTranslucentBuffer(Renderer* renderer);
    void DrawTranslucency(Renderer* renderer, int32_t view);
    void DrawGhost(Renderer* renderer, qmgl::CModelObject* overlap, bool records, int32_t view);
    // Accumulation target i (0 or 1): the override when set, else the renderer's.
    qmgl::CTexture* TranslucencyTarget(Renderer* renderer, int32_t i) const;
    // The mirror depth target: the override when set, else the renderer's.
    qmgl::CTexture* MirrorDepthTexture(Renderer* renderer) const;
    // --- effects (effect_pass.cpp), inside Draw3D after the effect-source
    // copy. DrawEffects runs every callback's OnBeginEffect, then, with the
    // effect shader: the 3D effects into translucent buffer 0 (effects
    // switch), the rain, the two ghost masks (gamma and ghost effect
    // shaders) and the shrink effect (shrink shader and effects switch).
    // DrawRain draws the rain renderer's seven steps, the last into
    // `colour` with `depth` (effects switch, rain shader and rain renderer).
    // DrawEffects2D draws effect buffer 2 with the 2D effect camera into
    // translucent buffer 0 (effect shader and effects switch).
    void DrawEffects(Renderer* renderer);
    void DrawRain(Renderer* renderer, qmgl::CTexture* colour, qmgl::CRenderTarget* depth);
    void DrawEffects2D(Renderer* renderer);
    // Effect buffer `buffer` drawn with `shader`, `effectLightSet` and
    // `camera` by the frame's effect recorder under its lock; nothing
    // without a recorder.
    void DrawEffectGroup(int32_t buffer, qmgl::CShader* shader, const qmgl::CCamera& camera);
    // The number of copies of translucent buffer 0 into the effect-source
    // target drawn so far (Draw3D, with the effects switch and an effect shader).
    uint32_t GetEffectSourceCopies() const { return m_effectSourceCopies; }
    // The number of photo-mode copies drawn so far.
    uint32_t GetPhotoCopies() const { return m_photoCopies; }
    // The frame's fog as the extended shaders read it: BeginFrame fills it
    // from `fog` and hands it to the shader-extension state until MarkReady.
    const ShaderFogRecord& GetExtensionFog() const { return m_extensionFog; }
    // The number of copy draws recorded so far (depth and stencil).
    uint32_t GetCopyDraws() const { return m_copyDraws; }
    // The gamma value of a display vector: 1 / ((v2 + v3 - 0.7) / 2 + 0.7).
    static float GammaOf(const float displayVector[4]);

    // --- model queues (frame_queues.cpp), update side. A null model is
    // ignored. QueueModel and QueueForwardModel send a model whose
    // transparency is below 1 to the transparent queues, every other one
    // (NaN too) to the opaque ones. The stage operations give the model a
    // new light set of the queue's descriptor first; without one the model
    // is not queued (false).
    // A model drawn through its frame record (its kind's draw-record
    // operation) is queued with it: the record's opacity picks the queue and
    // the record stays the model's for this frame (GetFrameRecord), so the
    // light set its owner prepared reaches the draw.
    void QueueModel(qmgl::CModelObject* model, const ModelFrameRecord* record = nullptr);
    void QueueForwardModel(qmgl::CModelObject* model, const ModelFrameRecord* record = nullptr);
    void QueueGhostModel(qmgl::CModelObject* model, const ModelFrameRecord* record = nullptr);
    // The record the model was queued with this frame; null for a model
    // queued without one.
    const ModelFrameRecord* GetFrameRecord(const qmgl::CModelObject* model) const;
    // Empties every model queue and the models' frame records: a scene that
    // leaves takes the models it queued with it before the frame is drawn.
    void DropQueuedModels();
    // Appends to the shadow-caster queue the shadow pass draws.
    void QueueShadowModel(qmgl::CModelObject* model);
    bool QueueStageModel(qmgl::CModelObject* model);
    bool QueueWaterModel(qmgl::CModelObject* model);
    bool QueueWaterSurfaceModel(qmgl::CModelObject* model);
    bool QueueMirrorModel(qmgl::CModelObject* model);
    // A visible stage object by its flags: bit 2 water, else bit 5 mirror,
    // else stage; 0x10000000 also the water surface, 0x2000000 also the
    // stage shadow queue.
    void QueueStageObjectModel(qmgl::CModelObject* model, uint32_t objectFlags);
    // Render side: culls the queue against `frustum`, keys each visible
    // model by the clip-space depth of its box centre in `mainCamera`, and
    // hands the models to `first` (main sets) and to `second` (second-pass
    // sets of the models that have one), each begun, reset, filled and
    // sorted. Answers the queue's primitive total.
    uint32_t SubmitModelQueue(Renderer* renderer, const std::vector<qmgl::CModelObject*>& queue,
                              const qmgl::CCollisionFrustum& frustum, CustomSceneCoordinator* first,
                              CustomSceneCoordinator* second);

    // Update side: queues a screen capture of this frame from `source`
    // (screen_capture.h) into a bitmap in `folder` named after the local
    // time, and clears `ready` until the frame is drawn. False, queueing
    // nothing, when the callback cannot be had.
    bool QueueScreenCapture(const char* folder, int32_t source);

    // Appends to the callback queue; a null callback is ignored.
    void AddDrawCallback(DrawCallback* callback);
    int32_t GetDrawCallbackCount() const { return static_cast<int32_t>(m_drawCallbacks.size()); }
    // Update side (or once no thread draws the record): gives every queued
    // callback its OnDiscard, in queue order, and empties the queue. Reset
    // and the destructor start with it, so what a callback holds outside
    // the record's memory is given back however the record ends.
    void DiscardDrawCallbacks();

    // --- scratch stack: a run of 32-bit words in `allocator` for the passes'
    // sorted lists. The top word holds the count of words taken before it.
    // Takes `bytes` (rounded down to whole words) from the allocator; false,
    // with an empty stack, when they cannot be had or hold fewer than two words.
    bool BuildScratchStack(uint64_t bytes);
    // Takes n words starting at the current top; null, taking nothing, when
    // they and the new top word do not fit in the stack (or there is none).
    uint32_t* TakeScratch(uint64_t words);
    // Back to the base: everything taken since the stack was built is free.
    void RewindScratch();
    uint32_t* GetScratchTop() const { return m_scratchTop; }
    uint64_t GetScratchUsed() const { return m_scratchUsed; }
    uint64_t GetScratchCapacity() const { return m_scratchCapacity; }

    // --- effect buffers: one draw queue per effect list, made through the
    // effect system from `allocator` (4096 handles, 9216 items for buffer 0,
    // 512 for buffer 1, 256 for the others, two slots). Buffers made before
    // are released first; a buffer that cannot be made stays null, and so
    // do all six without an effect system. The record releases them.
    void CreateEffectBuffers(qmgl::CEffectSystem* system, qmgl::IMemoryAllocator* allocator);
    void ReleaseEffectBuffers();
    qmgl::CEffectRenderQueue* GetEffectBuffer(int32_t i) const
    {
        return i >= 0 && i < kEffectListCount ? m_effectBuffers[i] : nullptr;
    }

    // --- shadow pass (shadow_pass.cpp), render side, first in Draw3D: the
    // shadow maps of the parallel and point lights with mappers (shadow pair
    // 1) and of the flashlight (pair 0), marker "Shadow"; then the
    // flashlight goes to the game shaders, the light lists put the lights
    // with mappers first (stable) and `shadowLight` is chosen and made the
    // first draw context's shadow mapper.
    struct ShadowPassRecord {
        Renderer* renderer = nullptr;
        uint32_t casterPrimitives = 0;  // parts of the stage shadow queue's models
        uint32_t terrainCasters = 0;    // the terrain items' caster counts
    };
    void DrawShadow(Renderer* renderer);
    // Each does nothing for a light without a mapper, and stops at a step
    // that fails (targets, set-up, caster test).
    void DrawParallelLightShadows(const ShadowPassRecord& pass, const ParallelLightEntry& light);
    void DrawPointLightShadows(const ShadowPassRecord& pass, const PointLightEntry& light);
    void DrawSpotLightShadows(const ShadowPassRecord& pass, const SpotLightEntry& light);
    // Mappers that reported more views than a pass keeps lists for (only
    // the first two are drawn).
    uint32_t GetShadowCascadeClamps() const { return m_shadowCascadeClamps; }

    // --- contact shadow (contact_shadow_pass.cpp), inside the main pass right
    // after deferred shading with `sceneTarget` and the main depth-stencil
    // target pushed. Nothing unless the contact-shadow switch is on and
    // `contactShadowQueue` holds models. Without the contact-shadow shader
    // the casters are still drawn into the map and nothing reaches
    // `sceneTarget`.
    void DrawContactShadow(Renderer* renderer);
    // Camera draws of the casters in the last DrawContactShadow, composites
    // drawn so far, and the source the last composite sampled.
    uint32_t GetContactShadowCasterDraws() const { return m_contactShadowCasterDraws; }
    uint32_t GetContactShadowComposites() const { return m_contactShadowComposites; }
    const qmgl::S_TEXTURE* GetContactShadowCompositeSource() const { return m_contactShadowCompositeSource; }

    // --- per-model light selection (light_selection.cpp): the strongest
    // point lights and the shadow-casting parallel lights first, copied into
    // the model's light set `set` for a model whose reference point is
    // `reference`. Each answers the model's shadow caster (null: none). The
    // queues are reordered in place. SelectNearestPointLight leaves the
    // parallel count alone, SelectParallelLights the point count.
    qmgl::CShadowMapper* SelectLights(const Math::Vector4& reference, qmgl::CLightSet* set);
    qmgl::CShadowMapper* SelectLightsWide(const Math::Vector4& reference, qmgl::CLightSet* set);
    qmgl::CShadowMapper* SelectNearestPointLight(const Math::Vector4& reference, qmgl::CLightSet* set);
    qmgl::CShadowMapper* SelectParallelLights(const Math::Vector4& reference, qmgl::CLightSet* set);

    System::QuickAllocator& GetAllocator() { return m_allocator; }
    System::QuickAllocator& GetSecondAllocator() { return m_secondAllocator; }
    bool HasMemoryBlock() const { return m_memoryBlock != nullptr; }

    // Seconds of game time the record stands for.
    float GetTimeStep() const { return m_dt; }
    void SetTimeStep(float dt) { m_dt = dt; }

    // 1: the record may go back to the update side. Work that needs this
    // frame's drawn image clears it when it is queued; MarkReady sets it.
    bool IsReady() const { return m_ready.load(std::memory_order_acquire) != 0; }
    void SetReady(bool ready) { m_ready.store(ready ? 1 : 0, std::memory_order_release); }

    // The display parameters the option settings store every update step:
    // vector 0 for the main screen, vector 1 for the second screen.
    float displayParams[2][4] = {{1.0f, 0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f, 0.0f}};
    float backgroundColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Non-zero: the pass runs. The contact-shadow switch starts off, which
    // keeps contact shadows out of the frame.
    uint8_t switches[kSwitchCount] = {1, 1, 1, 1, 1, 1, 1, 1, 0};
    uint8_t finalCopy = 0;
    uint64_t flashlightValid = 0;

    qmgl::CCamera mainCamera;
    qmgl::CCamera secondCamera;
    qmgl::CCollisionFrustum mainFrustum;
    qmgl::CCollisionFrustum secondFrustum;
    // Colour, kind (0: no fog) and the two distances are the frame's fog.
    qmgl::SFogBlock fog{};
    // A point, then the minimum and maximum of a range (empty after Reset).
    float scenePoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float sceneRangeMin = 0.0f;
    float sceneRangeMax = 0.0f;
    // One reference each; null when the set could not be made.
    qmgl::CLightSet* effectLightSet = nullptr;
    qmgl::CLightSet* lightSet = nullptr;

    std::deque<ParallelLightEntry> parallelLights;
    std::deque<PointLightEntry> pointLights;
    std::deque<SpotLightEntry> spotLights;
    SpotLightEntry flashlight;
    // The flashlight's projected texture: view x projection x scale-bias,
    // and the texture list and index it samples (null: no texture).
    Math::Matrix44 flashlightTextureMatrix{};
    const qmgl::CTextureSet* flashlightTextures = nullptr;
    int32_t flashlightTextureIndex = 0;
    // Moved to the end of pointLights by EndUpdate.
    std::deque<PointLightEntry> pendingPointLights;
    // Update-side lists the frame pipeline draws; emptied with the record.
    std::deque<GhostTraceRecord> ghostTraceQueue;
    std::deque<qmgl::CModelObject*> auxiliaryModelQueue;
    std::vector<FrameTerrainItem*> terrainQueue;
    std::vector<void*> effectLists[kEffectListCount];
    // How an effect list's item is let go once it is recorded or dropped:
    // set by whoever pushes items that hold a reference (the effect
    // system's handles); null, nothing is done with them.
    void (*effectItemRelease)(void* item) = nullptr;
    std::vector<LayoutEntry*> layoutQueue;
    std::vector<qmgl::CModelObject*> modelQueues[kModelQueueCount];
    qmgl::CModelObject* mirrorModel = nullptr;
    std::vector<PostEffectPass*> postEffectPasses;
    SubScreenDrawContext* secondScreenContext = nullptr;
    LayoutDrawContext* layoutContext = nullptr;
    qmgl::CShader* shaders[kFrameShaderCount] = {};
    qmgl::CShadowMapper* shadowLight = nullptr;
    // The flashlight mapper's view x projection of this frame's shadow pass.
    Math::Matrix44 flashlightShadowMatrix{};
    qmgl::CTexture* sceneTarget = nullptr;
    // The scene image before the ghosts were drawn (null while none is kept).
    qmgl::CTexture* sceneWithoutGhosts = nullptr;
    qmgl::CTexture* mirrorColourTarget = nullptr;
    qmgl::CTexture* mirrorDepthTarget = nullptr;
    qmgl::CTexture* translucencyTargets[2] = {};
    void* rainState = nullptr;
    // Contact-shadow values: the stencil pass reads the stencil value, the
    // contact-shadow pass the others.
    float contactShadowMapValue = 5.0f;
    float contactShadowStencilValue = 0.0f;
    float contactShadowAlpha = 0.8f;
    float contactShadowSpare = 0.0f;
    float contactShadowLightDirection[4] = {0.0f, -1.0f, 0.0f, 0.0f};
    int32_t contactShadowBlurCount = 2;
    float contactShadowBlurSigma = 4.0f;

    // --- the run's figures. The models the geometry passes drew this frame
    // (emptied by BeginFrame), and the tag the update side gives the frame
    // (the room the player stood in at its update, -1 none): the figures
    // count the frame's draws under it.
    DrawnModelTally drawnModels;
    int32_t figuresTag = -1;

private:
    void ResetFogAndRange();
    // End of the update (frame_end_update.cpp).
    void ChooseMirrorView();
    void RecordEffectLists();

    // Shadow pass steps (shadow_pass.cpp).
    bool ConfigureShadowMapper(Renderer* renderer, qmgl::CShadowMapper* mapper, int32_t pair);
    // The stage shadow queue's casters of one parallel or point light: the
    // caster test, the two lists, the fit and their drawing.
    void DrawStageShadowCasters(const ShadowPassRecord& pass, qmgl::CShadowMapper* mapper, bool pointLight);
    void DrawShadowLists(const ShadowPassRecord& pass, qmgl::CShadowMapper* mapper,
                         CustomSceneCoordinator* const* lists, uint32_t listCount, bool alphaTest);
    uint32_t m_shadowCascadeClamps = 0;
    // One full-screen pass of the contact-shadow shader in its own draw;
    // the composite tests the stage stencil and multiplies. True when drawn.
    bool DrawContactShadowStep(Renderer* renderer, ContactShadowShader* shader, int32_t pass, bool composite);
    uint32_t m_contactShadowCasterDraws = 0;
    uint32_t m_contactShadowComposites = 0;
    const qmgl::S_TEXTURE* m_contactShadowCompositeSource = nullptr;
    void* m_memoryBlock = nullptr;
    qmgl::IMemoryAllocator* m_memoryOwner = nullptr;
    System::QuickAllocator m_allocator;
    System::QuickAllocator m_secondAllocator;
    std::deque<DrawCallback*> m_drawCallbacks;
    // The frame records models were queued with, in queue order.
    struct QueuedFrameRecord {
        const qmgl::CModelObject* model;
        const ModelFrameRecord* record;
    };
    std::vector<QueuedFrameRecord> m_frameRecords;
    void KeepFrameRecord(const qmgl::CModelObject* model, const ModelFrameRecord* record);
    void DrawCopy(qmgl::CTexture* target, qmgl::CTexture* source, Renderer* renderer, int32_t pass, const char* marker);
    void DrawShrinkEffect(Renderer* renderer, ShrinkBlendShader* shrink, qmgl::CRenderTarget* ghostDepth);
    uint32_t m_copyDraws = 0;
    uint32_t m_photoCopies = 0;
    uint32_t m_effectSourceCopies = 0;
    ShaderFogRecord m_extensionFog;
    qmgl::CEffectRenderQueue* m_effectBuffers[kEffectListCount] = {};  // one reference each
    // Lets an effect list's items go (effectItemRelease) and empties it.
    void DropEffectList(std::vector<void*>& list);
    uint32_t* m_scratchTop = nullptr;
    uint64_t m_scratchUsed = 0;
    uint64_t m_scratchCapacity = 0;
    float m_dt = 0.0f;
    // Written by the thread that holds the record, read by the update thread
    // under the frame lock when it looks at the shared record; atomic so that
    // no reader ever sees a torn or stale word across the hand-off.
    std::atomic<uint8_t> m_ready{1};
};

}  // namespace Graphics
