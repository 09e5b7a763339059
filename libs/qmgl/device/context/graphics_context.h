// A graphics context wraps one device context (immediate or deferred) and
// keeps a complete shadow of what is bound to it. Setters compare with the
// shadow and talk to the device only on a change; rasterizer, blend and
// depth-stencil state live as packed keys (state_keys.h) that the context's
// caches turn into state objects right before a draw (CommitDrawState).
//
// The class is the root of CGraphicsContext -> CDisplayListContext ->
// CGraphicsDevice: the device is also the immediate context. Further
// contexts on deferred device contexts are made by the device.
//
// Thread rules: one thread uses a context at a time (the dispatcher thread
// for deferred contexts; the immediate context is serialised by its lock,
// taken from BeginScene to EndScene). Reference counts go through the
// engine's reference-count lock.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/device/context/context_desc.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/context/state_cache.h"
#include "qmgl/device/context/state_keys.h"

namespace host::gpu {
class BlendState;
class Buffer;
class Query;
class Resource;
struct PipelineStatisticsData;
class Context;
class DepthStencilState;
class RasterizerState;
class SamplerState;
class ShaderResourceView;
class UnorderedAccessView;
}  // namespace host::gpu

namespace qmgl {

class CCriticalSectionObject;
class CGraphicsDevice;
class CBufferObject;
class CIndexBuffer;
class CRenderTarget;
class CVertexStream;
class CVertexFormat;
class IMemoryAllocator;
class COutputStream;
class CTextureObject;
struct S_TEXTURE;
struct S_MATERIAL_TEXTURE;
struct S_RECT;
struct S_TARGET_STACK_ENTRY;
struct S_VIEWPORT;

constexpr uint32_t kShaderResourceSlots = 128;
constexpr uint32_t kSamplerSlots = 16;
constexpr uint32_t kVertexBufferSlots = 32;
constexpr uint32_t kUavSlots = 8;
constexpr uint32_t kStreamOutputSlots = 4;
constexpr uint32_t kBlendTargets = 8;

// Dirty flags of the packed state.
enum ContextDirtyFlag : uint32_t {
    kDirtyRasterizer = 1u << 0,
    kDirtyBlend = 1u << 1,
    kDirtyDepthStencil = 1u << 2,
    kDirtyInputLayout = 1u << 3,
};

// Engine primitive topologies (5-7 are not supported).
enum EngineTopology : uint32_t {
    kTopologyPointList = 0,
    kTopologyLineList = 1,
    kTopologyLineStrip = 2,
    kTopologyTriangleList = 3,
    kTopologyTriangleStrip = 4,
    kTopologyPatchList = 8,  // with the hull shader's control-point count
    kTopologyNone = 9,
};

// Engine comparison values (depth, stencil, alpha test, samplers).
enum EngineComparison : uint32_t {
    kCompareNever = 0,
    kCompareLess = 1,
    kCompareEqual = 2,
    kCompareLessEqual = 3,
    kCompareGreater = 4,
    kCompareNotEqual = 5,
    kCompareGreaterEqual = 6,
    kCompareAlways = 7,
};

// Engine depth formats whose constant depth bias the rasterizer scales.
enum EngineDepthFormat : int32_t {
    kNoDepthTarget = -1,
    kEngineFormatD24S8 = 5,
    kEngineFormatD24S8Alias = 19,
    kEngineFormatD16 = 20,
    kEngineFormatD16Alias = 21,
    kEngineFormatD32 = 78,
    kEngineFormatD32Alias = 79,
    kEngineFormatD32S8 = 108,
    kEngineFormatD32S8Alias = 109,
};

// The pixel-shader discard threshold of an alpha test: pixels whose alpha is
// below it are discarded.
float ComputeAlphaThreshold(bool enabled, uint32_t function, uint32_t reference);
// The rasterizer key with its bias fields (bits 6-63) recomputed: the
// constant bias scaled by the depth format's resolution (clamped to the
// 26-bit field) and the slope scale; zeros without bias or depth target.
uint64_t ApplyDepthBias(uint64_t key, bool enabled, int32_t depthFormat, float constantBias, float slopeScale);
// The device topology value of an engine topology, 0 for one that cannot be
// drawn (5-7, none, or a patch list without 1-32 control points).
uint32_t MapTopology(uint32_t topology, uint32_t controlPoints);

// Bits [shift, shift + width) of a state key.
constexpr uint32_t KeyField(uint64_t key, uint32_t shift, uint32_t width)
{
    return static_cast<uint32_t>(key >> shift & ((uint64_t{1} << width) - 1));
}

class CGraphicsContext : public CSafeResource {
public:
    CGraphicsContext();
    ~CGraphicsContext() override;

    // Deferred contexts go back to the device; the immediate one does nothing.
    void Destroy() override;

    // Stores allocator, lock and target-stack storage; builds the four state
    // caches. False when an allocation fails (the caller releases the context).
    virtual bool Initialize(const S_CONTEXT_STATE_DESC& stateDesc, IMemoryAllocator* allocator,
                            CCriticalSectionObject* lock, S_TARGET_STACK_ENTRY* stackStorage);
    // Sets the immediate flag from the device context, asks it for event
    // markers unless the description says not to, and copies the
    // description. False when a creation fails.
    virtual bool InitializeDeviceObjects(const S_CONTEXT_DESC& desc, uint32_t framesInFlight);
    // Releases every device object the context holds.
    virtual void Release();
    // (Re)allocates the CPU shadow of one constant buffer, keeping `keepBytes`
    // of the old one. False when the allocation fails or stage/slot are out of range.
    virtual bool AllocateConstantShadow(uint32_t stage, uint32_t slot, uint32_t keepBytes, uint32_t newSize);

    // The process-wide device.
    static CGraphicsDevice* GetDevice();

    // Takes a reference on the device context; sets the immediate flag from its type.
    void AttachHostContext(host::gpu::Context* context);
    host::gpu::Context* GetHostContext() const { return m_hostContext; }
    bool IsImmediate() const { return m_immediate; }
    CGraphicsContext* GetNextContext() const { return m_nextContext; }
    void SetNextContext(CGraphicsContext* next) { m_nextContext = next; }

    // --- state caches ---------------------------------------------------------
    host::gpu::SamplerState* GetSamplerState(uint64_t key);
    host::gpu::RasterizerState* GetRasterizerState(uint64_t key);
    host::gpu::BlendState* GetBlendState(uint64_t key, const uint32_t* extension);
    host::gpu::DepthStencilState* GetDepthStencilState(uint64_t key);
    void FlushSamplerCache();
    void FlushRasterizerCache();
    void FlushBlendCache();
    void FlushDepthStencilCache();
    const CStateCache& GetSamplerCache() const { return m_samplerCache; }
    const CStateCache& GetRasterizerCache() const { return m_rasterizerCache; }
    const CStateCache& GetBlendCache() const { return m_blendCache; }
    const CStateCache& GetDepthStencilCache() const { return m_depthStencilCache; }

    // --- samplers ---------------------------------------------------------------
    // Batches nest; the outermost end binds each slot that changed, once.
    void BeginSamplerBatch(uint32_t stage);
    void EndSamplerBatch(uint32_t stage);
    // The default sampler at slots 0-15 of a stage, their keys unused.
    void BindDefaultSamplers(uint32_t stage);
    // The key of one slot (kUnusedSamplerKey: none), bound at once outside a batch.
    void SetSamplerKey(uint32_t stage, uint32_t slot, uint64_t key);
    uint64_t GetSamplerKey(uint32_t stage, uint32_t slot) const;
    // Overrides of one field on every used slot of a stage.
    void SetStageSamplerAnisotropy(uint32_t stage, uint32_t anisotropyIndex);
    void SetStageSamplerMinLod(uint32_t stage, uint32_t minLod);
    void SetStageSamplerLodBias(uint32_t stage, float bias);
    void SetStageSamplerAddress(uint32_t stage, uint32_t u, uint32_t v, uint32_t w);
    void SetStageSamplerFilter(uint32_t stage, uint32_t magnification, uint32_t minification, uint32_t mip);

    // --- shaders and resources ----------------------------------------------------
    void SetVertexShader(CVertexProgram* shader);
    void SetPixelShader(CPixelProgram* shader);
    void SetHullShader(CHullProgram* shader);
    void SetDomainShader(CDomainProgram* shader);
    void SetGeometryShader(CGeometryProgram* shader);
    void SetComputeShader(CComputeProgram* shader);
    void SetShaderResourceView(uint32_t stage, uint32_t slot, host::gpu::ShaderResourceView* view);
    void SetComputeUav(uint32_t slot, host::gpu::UnorderedAccessView* view);
    // One stream-output target; the four slots are issued together.
    void SetStreamOutputTarget(uint32_t slot, host::gpu::Buffer* buffer, uint32_t offset);
    // Pixel-stage unordered-access views bind with the targets, at slots from
    // the colour-target count on; a change rebinds the top set.
    void SetPixelUav(uint32_t slot, host::gpu::UnorderedAccessView* view);
    void SetVertexFormat(CVertexFormat* format);
    // 1 per-vertex data (the default), 0 per-instance data.
    void SetStreamValue(uint32_t slot, uint8_t value);
    // Device-buffer forms of the buffer setters; the engine's buffer objects
    // pass their device buffer through these.
    // Nothing happens when buffer, stride and offset equal the shadow (the
    // per-stream value is then not compared).
    void SetVertexBuffer(uint32_t slot, host::gpu::Buffer* buffer, uint32_t stride, uint32_t offset, uint8_t value);
    // Format R16Uint or R32Uint; a null buffer binds with R32Uint.
    void SetIndexBuffer(host::gpu::Buffer* buffer, uint32_t format);
    // Binds a buffer in place of the shader's own at (stage, slot); its
    // contents are the caller's, so the slot's shadow is no longer dirty.
    void SetConstantBuffer(uint32_t stage, uint32_t slot, host::gpu::Buffer* buffer, uint32_t size);
    // Issues the whole shadow to the device context again (after a command
    // list left the device in its default state).
    void RestoreBindings();
    // Unbinds shaders, index and vertex buffers, the pixel stage's first 16
    // resources and the vertex format; only while no target set is pushed
    // (false otherwise).
    bool UnbindAll();

    // --- fixed-function state -------------------------------------------------------
    void SetCullMode(uint32_t cull);
    void SetFillMode(uint32_t fill);
    void SetDepthBias(float slopeScale, float constantBias);
    void SetDepthBiasEnable(bool enable);
    // The engine format of the pushed depth target, kNoDepthTarget when none.
    void SetDepthTargetFormat(int32_t engineFormat);
    void SetBlendFunction(uint32_t function);
    void SetTargetBlendFunction(uint32_t target, uint32_t function);
    void SetAlphaFunction(uint32_t function, uint32_t reference);
    void SetAlphaTestEnable(bool enable);
    void SetClipPlane(uint32_t index, const float plane[4]);
    void SetClipPlaneMask(uint32_t mask);
    void SetGeometryScalarF(float value);
    void SetGeometryScalarI(int32_t value);

    // --- constants and drawing ------------------------------------------------------
    // Copies `count` 16-byte vectors into the shadow of the handle's slot at
    // its offset + 16 * vectorOffset and marks the slot dirty. Writes that
    // would pass the end of the shadow are dropped.
    void WriteConstants(uint32_t stage, uint32_t handle, uint32_t vectorOffset, uint32_t count, const void* source);
    void UploadConstants(uint32_t stage, const CShaderProgram* shader);
    // Copies `count` elements of `elementSize` bytes to the handle's slot at
    // its offset + first * stride, stride = elementSize when 16 or more, else
    // 16 (each element starts its own register), and marks the slot dirty.
    // The whole write is dropped when any of it would pass the shadow's end.
    void WriteConstantElements(uint32_t stage, uint32_t handle, uint32_t first, uint32_t count, uint32_t elementSize,
                               const void* source);
    // Turns dirty keys into bound state objects, uploads dirty constants and
    // sets the topology. False: nothing may be drawn.
    bool CommitDrawState(uint32_t topology);

    // Passes recorded between the begin and the display-list command that
    // ends the group belong together.
    void BeginPassGroup() { m_passGroup = true; }
    void EndPassGroup() { m_passGroup = false; }
    bool IsInPassGroup() const { return m_passGroup; }
    bool HasAnnotations() const { return m_annotations; }
    const S_CONTEXT_DESC& GetContextDesc() const { return m_contextDesc; }

    // Every binding shadow becomes empty, so the next use re-issues it.
    void InvalidateBindings();
    void SetDefaultRenderState();

    // --- shadows, for the recording layers and tests --------------------------------
    uint64_t GetRasterizerKey() const { return m_rasterizerKey; }
    uint64_t GetBlendKey() const { return m_blendKey; }
    const uint32_t* GetBlendExtension() const { return m_blendExtension; }
    uint64_t GetDepthStencilKey() const { return m_depthStencilKey; }
    uint32_t GetDirtyFlags() const { return m_dirty; }
    uint32_t GetTopology() const { return m_topology; }
    CVertexProgram* GetVertexShader() const { return m_vertexShader; }
    CPixelProgram* GetPixelShader() const { return m_pixelShader; }
    float GetAlphaThreshold() const { return m_alphaThreshold; }
    // Engine-level render state: target 0..7's blend function (0 out of
    // range), the cull mode, the alpha test switch, function and reference.
    uint32_t GetBlendFunction(uint32_t target) const { return target < kBlendTargets ? m_blendFunctions[target] : 0; }
    uint32_t GetCullMode() const { return m_cullMode; }
    bool IsAlphaTestEnabled() const { return m_alphaTestEnable; }
    uint32_t GetAlphaFunction() const { return m_alphaFunction; }
    uint32_t GetAlphaReference() const { return m_alphaReference; }
    float GetDepthBiasSlope() const { return m_depthBiasSlope; }
    float GetDepthBiasConstant() const { return m_depthBiasConstant; }
    bool IsDepthBiasEnabled() const { return m_depthBiasEnable; }
    // The geometry stage's point size (command 39).
    float GetGeometryScalarF() const { return m_geometryScalarF; }
    // Target 0..7's write mask: bits 0-2 red, green, blue, bit 3 alpha.
    uint32_t GetColorWriteMask(uint32_t target) const
    {
        return target < kBlendTargets ? static_cast<uint32_t>(m_blendKey >> (4 * target)) & 0xFu : 0;
    }
    // Depth and stencil state as the depth-stencil key holds it (the front
    // face's stencil fields; both faces are always set together).
    bool IsBlendEnabled(uint32_t target) const
    {
        return target < kBlendTargets && (m_blendKey >> (blend_key::kEnable + target) & 1) != 0;
    }
    bool IsDepthTestEnabled() const { return (m_depthStencilKey & depth_stencil_key::kDepthTest) != 0; }
    bool IsDepthWriteEnabled() const { return (m_depthStencilKey & depth_stencil_key::kDepthWrite) != 0; }
    uint32_t GetDepthFunction() const { return KeyField(m_depthStencilKey, depth_stencil_key::kDepthFunc, 3); }
    bool IsStencilEnabled() const { return (m_depthStencilKey & depth_stencil_key::kStencilTest) != 0; }
    uint32_t GetStencilFunction() const { return KeyField(m_depthStencilKey, depth_stencil_key::kFrontFunc, 3); }
    uint32_t GetStencilReference() const { return m_stencilReference; }
    uint32_t GetStencilReadMask() const { return KeyField(m_depthStencilKey, depth_stencil_key::kReadMask, 8); }
    uint32_t GetStencilWriteMask() const { return KeyField(m_depthStencilKey, depth_stencil_key::kWriteMask, 8); }
    // 0 on stencil fail, 1 on depth fail, 2 on pass.
    uint32_t GetStencilOperation(uint32_t which) const
    {
        constexpr uint32_t kShifts[3] = {depth_stencil_key::kFrontFail, depth_stencil_key::kFrontDepthFail,
                                         depth_stencil_key::kFrontPass};
        return which < 3 ? KeyField(m_depthStencilKey, kShifts[which], 3) : 0;
    }
    // The user clip plane (null past the last) and the clip-plane mode word.
    const float* GetClipPlane(uint32_t index) const { return index < kMaxClipPlanes ? m_clipPlanes[index] : nullptr; }
    uint32_t GetClipPlaneMask() const { return m_clipPlaneMask; }
    uint32_t GetConstantDirtyMask(uint32_t stage) const { return stage < kShaderStages ? m_constantDirty[stage] : 0; }
    const uint8_t* GetConstantShadow(uint32_t stage, uint32_t slot) const;
    uint32_t GetConstantShadowSize(uint32_t stage, uint32_t slot) const;
    const S_CONTEXT_STATE_DESC& GetStateDesc() const { return m_stateDesc; }

    // --- state switches used by the display-list handlers ----------------------------
    // Each compares with the shadow, and on a change edits its key field and
    // marks the key dirty. Targets and indices out of range change nothing.
    void SetDepthTest(bool enable);
    void SetDepthWrite(bool enable);
    void SetDepthFunction(uint32_t function);
    void SetStencilEnable(bool enable);
    void SetStencilFunction(uint32_t function, uint32_t reference, uint32_t readMask);
    void SetStencilOperations(uint32_t fail, uint32_t depthFail, uint32_t pass);
    void SetStencilWriteMask(uint32_t mask);
    void SetScissorEnable(bool enable);
    void SetMultisample(bool enable);
    void SetAntialiasedLine(bool enable);
    void SetBlendEnable(uint32_t target, bool enable);
    void SetColorWriteMask(uint32_t target, bool red, bool green, bool blue, bool alpha);
    // Red, green and blue switched together.
    void SetColorWriteMaskRGB(uint32_t target, bool rgb, bool alpha) { SetColorWriteMask(target, rgb, rgb, rgb, alpha); }
    void SetAlphaToCoverage(bool enable);

    // --- draws (each commits the draw state first; false from it draws nothing) ----------
    void Draw(uint32_t topology, uint32_t start, uint32_t count);
    void DrawIndexed(uint32_t topology, uint32_t start, uint32_t count);
    void DrawIndexedInstanced(uint32_t topology, uint32_t start, uint32_t count, uint32_t instances);
    // All indices of the bound index buffer.
    void DrawIndexedAllInstanced(uint32_t topology, uint32_t instances);
    void DrawInstanced(uint32_t topology, uint32_t vertices, uint32_t instances, uint32_t startVertex,
                       uint32_t startInstance);
    void DrawInstancedIndirect(uint32_t topology, host::gpu::Buffer* arguments, uint32_t byteOffset);
    void DrawIndexedInstancedIndirect(uint32_t topology, host::gpu::Buffer* arguments, uint32_t byteOffset);
    void DrawAuto(uint32_t topology);
    void Dispatch(uint32_t x, uint32_t y, uint32_t z);
    // Copies count x stride bytes into the 2D vertex buffer (counted in
    // 24-byte vertices) and draws them with the stride; nothing when they
    // do not fit in it (graphics_context_user_primitives.cpp).
    void DrawUserPrimitives(uint32_t topology, uint32_t count, const void* vertices, uint32_t stride);
    uint32_t GetDrawCallCount() const { return m_drawCalls; }
    uint32_t GetDispatchCount() const { return m_dispatches; }

    // --- scene (graphics_context_scene.cpp) -----------------------------------------------
    // Takes the context's lock until EndScene and pushes the device's game
    // image with its depth target as a cleared set. False, with the lock left
    // again, when there is no game image or the push is refused.
    bool BeginScene(uint32_t clearFlags, uint32_t clearColour, float clearDepth, uint32_t clearStencil);
    // Pops the scene set, unbinds slots 0-15 of every stage, closes the
    // frame's counters and leaves the lock.
    void EndScene(uint32_t popFlags);
    uint32_t GetLastFrameDrawCalls() const { return m_lastDrawCalls; }
    uint32_t GetLastFrame2DBatches() const { return m_last2DBatches; }
    uint32_t GetLastFrameDispatches() const { return m_lastDispatches; }

    // --- render-target stack, viewports and scissors --------------------------------------
    // Pushes, binds, sets viewport and scissor and returns true; false (nothing
    // changed) when the stack is full or the targets differ in size, slices
    // or samples. Clearing is left to the caller.
    bool PushTargetSet(CRenderTarget* const* colorTargets, CRenderTarget* depthTarget, uint32_t count,
                       bool resetViewport);
    // Colour targets only; a null array or entry takes the target of the same
    // index from the current top set.
    bool PushTargets(CRenderTarget* const* colorTargets, uint32_t count, bool resetViewport);
    // As PushTargets, with a depth target; null takes the current one.
    bool PushTargetsWithDepth(CRenderTarget* const* colorTargets, CRenderTarget* depthTarget, uint32_t count,
                              bool resetViewport);
    // A set of a depth target alone; null takes the current one.
    bool PushDepthTarget(CRenderTarget* depthTarget, bool resetViewport);
    // The stack alone: no binding, viewport or clear. Null when refused.
    S_TARGET_STACK_ENTRY* PushTargetStack(CRenderTarget* const* colorTargets, CRenderTarget* depthTarget,
                                          uint32_t count);
    void PopTargetStack();
    // Pops and binds the set below; flag kPopCopyDepth first copies the depth
    // target into its readable copy.
    void PopTargets(uint32_t flags);
    void BindTargets();
    // Copies `count` (at most 16) viewports into the top set, which then uses
    // that many viewports and scissors, and applies them.
    void SetViewports(uint32_t count, const S_VIEWPORT* viewports);
    void SetScissorRect(const S_RECT& rect);
    void SetScissorRects(uint32_t count, const S_RECT* rects);
    CRenderTarget* GetRenderTarget(uint32_t index) const;
    uint32_t GetRenderTargetCount() const;
    CRenderTarget* GetDepthTarget() const;
    // Zeros without a pushed set or for an index past 16.
    S_RECT GetScissorRect(uint32_t index) const;
    S_VIEWPORT GetViewport(uint32_t index) const;
    uint32_t GetViewportCount() const;
    int32_t GetTargetStackTop() const { return m_targetTop; }

    // --- 2D batcher and 2D mode (graphics_context_2d.cpp) -----------------------------------
    // Creates the dynamic 2D vertex and index buffers for vertexCapacity2D
    // vertices (0: no batcher; 1-3 are refused). False when a creation fails.
    bool CreateBatchBuffers(const S_CONTEXT_DESC& desc);
    void ReleaseBatchBuffers();
    bool MapBatchBuffers();
    // Switches to the device's 2D programs and a pixel-space transform over
    // viewport 0; End2D restores what Begin2D saved. Begin2D while in 2D mode
    // succeeds without saving again.
    bool Begin2D();
    void End2D();
    bool Is2D() const { return m_2dMode; }
    // Draws the pending batch, if any.
    void Flush2D() { FlushBatch(); }
    void Set2DScale(float sx, float sy);
    void Set2DColorScale(const float scale[4]);
    void Set2DVertexShader(CVertexProgram* shader);
    // Index 0-9; the override is used for index 5 (the caller's slot).
    void Set2DPixelShader(uint32_t index, CPixelProgram* override);
    void Set2DRenderState();
    uint32_t Get2DPixelShaderIndex() const { return m_2dPixelIndex; }
    // Primitives in pixels, colours as 32-bit RGBA (red in bits 0-7), z the
    // depth. Quad corners go top-left, top-right, bottom-right, bottom-left;
    // a rectangle is (left, top, right, bottom) with texture (u0, v0, u1, v1).
    void AddLine(float x0, float y0, float x1, float y1, uint32_t colour, float z);
    void AddRect(const float position[4], const float texture[4], uint32_t colour, float z);
    void AddQuad(const float xy[8], const float uv[8], uint32_t colour, float z);
    void AddQuadGouraud(const float xy[8], const float uv[8], const uint32_t colours[4], float z);
    void AddTriangle(const float xy[6], const float uv[6], uint32_t colour, float z);
    void AddTriangleGouraud(const float xy[6], const float uv[6], const uint32_t colours[3], float z);
    // The same with positions in whole pixels, converted to floats first.
    void AddRectI(const int32_t position[4], const float texture[4], uint32_t colour, float z);
    void AddQuadI(const int32_t xy[8], const float uv[8], uint32_t colour, float z);
    void AddQuadGouraudI(const int32_t xy[8], const float uv[8], const uint32_t colours[4], float z);
    void AddTriangleI(const int32_t xy[6], const float uv[6], uint32_t colour, float z);
    void AddTriangleGouraudI(const int32_t xy[6], const float uv[6], const uint32_t colours[3], float z);
    // Shorthands at depth 0 with texture (0, 0)-(1, 1).
    void DrawLineI(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
    void DrawRectI(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
    void DrawQuadI(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour);
    void DrawQuadF(float left, float top, float right, float bottom, float z, uint32_t colour, float u0, float v0,
                   float u1, float v1);
    uint32_t Get2DBatchCount() const { return m_2dBatches; }
    uint32_t GetBatchVertexPosition() const { return m_batchVertexPos; }
    uint32_t GetBatchTopology() const { return m_batchTopology; }
    host::gpu::Buffer* GetBatchVertexBuffer() const { return m_batchVertexBuffer; }

    // --- primitive buffers (graphics_context_primitive_draws.cpp) ------
    // Draws a stream of 24-byte vertices by its primitive type (the stream's
    // caller value): 6 quad list and 5 triangle fan through the context's
    // shared 16-bit index buffers (grown on demand), 7 quads drawn as a strip
    // of whole quads, 8 nothing, any other the engine topology of that
    // value. `start` applies to the non-indexed draws. Counts as a 2D batch,
    // not as a draw call.
    void DrawPrimitiveBuffer(CVertexStream* buffer, uint32_t start, uint32_t count);
    // The shared quad and fan index buffers (released with the batch buffers).
    CIndexBuffer* GetQuadIndexBuffer() const { return m_quadIndexBuffer; }
    CIndexBuffer* GetFanIndexBuffer() const { return m_fanIndexBuffer; }
    void ReleasePrimitiveIndexBuffers();

    // --- clears, copies and read-back (graphics_context_clears.cpp) -----------------------
    // Flags: bits 0-3 colour, bit 4 depth, bit 5 stencil. Colour red in bits 0-7.
    void Clear(uint32_t flags, uint32_t colour, float depth, uint32_t stencil);
    // Pushes as PushTargetSet with viewport reset and clears with Clear.
    bool PushTargetSetWithClear(CRenderTarget* const* colorTargets, CRenderTarget* depthTarget, uint32_t count,
                                uint32_t flags, uint32_t colour, float depth, uint32_t stencil);
    void CopyTargetResource(CRenderTarget* destination, CRenderTarget* source);
    // Whole-buffer copy (the GPU counters read back through staging buffers).
    void CopyBufferResource(CBufferObject* destination, CBufferObject* source);
    void CopyTextureResource(CTextureObject* destination, CTextureObject* source);
    // Rectangles as left, top, right, bottom; null: the whole surface.
    // Same-size, same-format copies are one region copy (depth: whole
    // surfaces only); the others draw a textured quad, linear-filtered when
    // the sizes differ. Rectangles outside either surface copy nothing.
    bool CopyTargetRect(uint32_t colorIndex, const int32_t* sourceRect, CRenderTarget* destination,
                        const int32_t* destinationRect);
    bool CopyDepthRect(const int32_t* sourceRect, CRenderTarget* destination, const int32_t* destinationRect);
    // Immediate context only: every row of colour target `colorIndex`, each
    // written as bytesPerRow bytes (cut to the row pitch, padded with zeros).
    // Returns bytesPerRow x height, or 0.
    uint64_t ReadTargetPixels(COutputStream* stream, uint32_t colorIndex, uint32_t bytesPerRow);

    // --- texture binding (graphics_context_textures.cpp) -----------------------------------
    // The texture's selected view with its own sampler key; null unbinds
    // (null view, default sampler). Stage and slot out of range change nothing.
    void BindTexture(uint32_t stage, uint32_t slot, const S_TEXTURE* texture);
    // The selected view only; the sampler slot is untouched.
    void BindTextureView(uint32_t stage, uint32_t slot, const S_TEXTURE* texture);
    // Binds the texture through a view in engine format `format` with its
    // own sampler key: its selected view when the format is its own, else
    // its alternate view, made again (and kept in the record) when it was
    // made for another format. A view that cannot be made binds nothing.
    void BindTextureInFormat(uint32_t stage, uint32_t slot, S_TEXTURE* texture, int32_t format);
    // Binds the material's texture with entry `view` of its view table in
    // place of the linear view; nothing when there is no such entry.
    void BindTextureWithView(uint32_t stage, uint32_t slot, const S_MATERIAL_TEXTURE* texture, uint32_t view);
    // Clears every slot 0-15 of every stage that shows the resource.
    void UnbindTexture(const host::gpu::Resource* resource);
    void SetViewport(const S_VIEWPORT& viewport);

    // --- GPU queries and event markers -----------------------------------------------------
    // The timestamp and pipeline-statistics pools, one set per frame in
    // flight. False (holding nothing) when a creation fails.
    bool CreateQueryPools(uint32_t framesInFlight);
    void ReleaseQueryPools();
    // Ends timestamp `index` of the current frame, once per frame.
    bool IssueTimestamp(uint32_t index);
    // The once-per-frame end of query column `column` of the current frame.
    bool EndQueryOnce(uint32_t column) { return IssueTimestamp(column); }
    bool BeginPipelineStatistics(uint32_t index);
    bool EndPipelineStatistics(uint32_t index);
    // Moves to the oldest frame and reads its issued queries into the results.
    void AdvanceQueryFrame();
    uint64_t GetTimestamp(uint32_t index) const;
    uint64_t GetTimestampFrequency() const { return m_timestampFrequency; }
    bool GetPipelineStatistics(uint32_t index, host::gpu::PipelineStatisticsData* out) const;
    uint32_t GetQueryFrame() const { return m_queryFrame; }
    void SetQueryFrame(uint32_t frame) { m_queryFrame = m_framesInFlight > 0 ? frame % m_framesInFlight : 0; }
    bool EnableMarkers(bool enable);
    bool AreMarkersEnabled() const { return m_markersEnabled; }
    // Colour: red in bits 0-7 ... alpha in bits 24-31. False while disabled.
    bool BeginEvent(uint32_t colour, const char* text);
    bool BeginEventF(uint32_t colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void EndEvent();

protected:
    // Draws a pending 2D batch before a change that would apply to it (a
    // mapped vertex pointer is the sign of a pending batch). The render-state
    // setters call it exactly when they change something (cull mode, which
    // draws no batch, counts its change itself), so the change count tells
    // the device's recording whether a setter changed anything.
    void FlushBatch()
    {
        ++m_stateChanges;
        if (m_batchVertices != nullptr)
            DrawBatch();
    }
    void DrawBatch();
    // Flushes when the topology changes or the buffers lack room (then both
    // write positions return to 0, so the next map discards) and maps. Null
    // when there is no batcher or a map fails.
    uint8_t* ReserveBatch(uint32_t topology, uint32_t vertices, uint32_t indices, uint16_t** indexOut,
                          uint16_t* firstVertex);
    void ApplyViewportConstants();
    // Clears a rectangle by drawing a quad; everything it changes returns.
    void ClearByQuad(uint32_t flags, const float colour[4], float depth, uint32_t stencil);
    // Stretching or format-changing rectangle copies, drawn as one textured
    // quad into the pushed destination (graphics_context_stretch_copy.cpp);
    // every state they change comes back. False when nothing was copied.
    bool StretchCopy(CRenderTarget* source, const int32_t from[4], CRenderTarget* destination, const int32_t to[4],
                     bool depth);
    // The source's cached copy view, made again when its sRGB choice changed;
    // null (reported) when it cannot be made. *array: a 2D-array view.
    host::gpu::ShaderResourceView* GetCopySourceView(CRenderTarget* source, bool depth, bool* array);
    void ConstantCheck(uint32_t stage, const CShaderProgram* shader);
    void WriteClipPlanes(uint32_t stage, uint32_t handle, uint32_t count);
    // Copies bytes to the shadow at the handle's place and marks the slot
    // dirty; nothing for handle 0 or a write past the shadow's end.
    void WriteBytes(uint32_t stage, uint32_t handle, const void* data, uint32_t bytes);
    void WriteScalar(uint32_t stage, uint32_t handle, const void* value) { WriteBytes(stage, handle, value, 4); }
    void RecomputeDepthBias();
    // Issues the top set's viewports (with their depth ranges) and scissors.
    void ApplyViewports();
    void ApplyScissors();
    void BindConstantBuffer(uint32_t stage, uint32_t slot, host::gpu::Buffer* buffer, uint32_t size);
    void ReleaseConstantShadows();
    // Sets one key field on every used sampler slot of a stage, in one batch.
    void OverrideSamplerField(uint32_t stage, uint32_t shift, uint32_t width, uint64_t value, bool floatField);

    struct ConstantSlot {
        host::gpu::Buffer* buffer;  // bound buffer (not referenced: the shader owns it)
        uint8_t* shadow;
        uint32_t shadowSize;
        uint32_t boundSize;
    };
    struct StageBindings {
        host::gpu::ShaderResourceView* views[kShaderResourceSlots];
        uint64_t samplerKeys[kSamplerSlots];
        int32_t samplerBatch;
        uint32_t samplerDirty;
        ConstantSlot constants[kConstantBufferSlots];
    };

    host::gpu::Context* m_hostContext = nullptr;  // one reference
    IMemoryAllocator* m_allocator = nullptr;
    IMemoryAllocator* m_shadowAllocator = nullptr;  // of the constant shadows
    CGraphicsContext* m_nextContext = nullptr;
    bool m_immediate = false;
    CCriticalSectionObject* m_lock = nullptr;  // one reference, or null
    S_CONTEXT_STATE_DESC m_stateDesc{0, 0, 0, 0, 0};
    S_CONTEXT_DESC m_contextDesc{};
    int32_t m_ownerThread = -1;
    S_TARGET_STACK_ENTRY* m_targetStack = nullptr;
    int32_t m_targetCapacity = 0;
    int32_t m_targetTop = -1;

    // Bound pipeline objects (not referenced: their owners outlive the binding).
    CVertexFormat* m_vertexFormat = nullptr;
    CVertexProgram* m_vertexShader = nullptr;
    CPixelProgram* m_pixelShader = nullptr;
    CHullProgram* m_hullShader = nullptr;
    CDomainProgram* m_domainShader = nullptr;
    CGeometryProgram* m_geometryShader = nullptr;
    CComputeProgram* m_computeShader = nullptr;

    // Engine-level render state.
    uint32_t m_cullMode = 2;
    uint32_t m_fillMode = 3;
    uint32_t m_blendFunctions[kBlendTargets] = {};
    bool m_alphaTestEnable = false;
    uint32_t m_alphaFunction = kCompareAlways;
    uint32_t m_alphaReference = 0;
    float m_alphaThreshold = 0.0f;
    float m_depthBiasSlope = 0.0f;
    float m_depthBiasConstant = 0.0f;
    bool m_depthBiasEnable = false;
    int32_t m_depthTargetFormat = kNoDepthTarget;
    float m_clipPlanes[kMaxClipPlanes][4] = {};
    float m_shaderClipPlanes[kMaxClipPlanes][4] = {};
    uint32_t m_clipPlaneMask = 0;
    float m_geometryScalarF = 1.0f;
    int32_t m_geometryScalarI = 0;
    float m_viewportSize[2] = {0.0f, 0.0f};  // of viewport 0, for the geometry stage

    StageBindings m_stages[kShaderStages];
    uint32_t m_constantDirty[kShaderStages] = {};
    host::gpu::UnorderedAccessView* m_computeUavs[kUavSlots] = {};
    host::gpu::UnorderedAccessView* m_pixelUavs[kUavSlots] = {};
    host::gpu::Buffer* m_streamOutputs[kStreamOutputSlots] = {};
    uint32_t m_streamOutputOffsets[kStreamOutputSlots] = {};
    uint8_t m_streamValues[kVertexBufferSlots];
    // What the device's recording last wrote per slot: 1 per vertex, 0 per
    // instance (the recorded commands' counterpart of m_streamValues).
    uint8_t m_recordedStreamValues[kVertexBufferSlots];
    struct VertexBufferSlot {
        host::gpu::Buffer* buffer;
        uint32_t stride;
        uint32_t offset;
    };
    VertexBufferSlot m_vertexBuffers[kVertexBufferSlots] = {};
    host::gpu::Buffer* m_indexBuffer = nullptr;
    uint32_t m_indexFormat = 0;
    // Bound at sampler slots whose key is unused; null until the device has one.
    host::gpu::SamplerState* m_defaultSampler = nullptr;

    uint64_t m_rasterizerKey = kDefaultRasterizerKey;
    uint64_t m_blendKey = 0;
    uint32_t m_blendExtension[kBlendExtensionWords] = {};
    uint64_t m_depthStencilKey = kDefaultDepthStencilKey;
    uint32_t m_stencilReference = 0;
    uint32_t m_dirty = 0;
    uint32_t m_topology = kTopologyNone;
    uint32_t m_controlPoints = 0;

    CStateCache m_samplerCache;
    CStateCache m_rasterizerCache;
    CStateCache m_blendCache;
    CStateCache m_depthStencilCache;

    // Statistics of the current frame.
    uint32_t m_drawCalls = 0;
    uint32_t m_dispatches = 0;
    uint32_t m_lastDrawCalls = 0;
    uint32_t m_last2DBatches = 0;
    uint32_t m_lastDispatches = 0;
    bool m_inScene = false;
    // Depth range of each viewport.
    float m_viewportMinDepth[16] = {};
    float m_viewportMaxDepth[16] = {1.0f};
    bool m_multisampleSwitch = false;
    bool m_targetsMultisampled = false;
    // Query pools: per frame and index, the query and its issue/state byte.
    struct QueryPool {
        // Bits of a query's state byte: begun, then ended.
        static constexpr uint8_t kBegun = 1;
        static constexpr uint8_t kEnded = 2;
        void* block;
        host::gpu::Query** queries;  // frames x count
        uint8_t* states;             // frames x count
        uint32_t count;
        uint32_t frames;
    };
    QueryPool m_timestamps{};
    QueryPool m_statistics{};
    IMemoryAllocator* m_queryAllocator = nullptr;
    uint64_t* m_timestampResults = nullptr;
    host::gpu::PipelineStatisticsData* m_statisticsResults = nullptr;
    uint32_t m_queryFrame = 0;
    uint64_t m_timestampFrequency = 1;
    bool m_markersEnabled = false;
    int32_t (*m_markerBegin)(uint32_t, const char16_t*) = nullptr;
    int32_t (*m_markerEnd)() = nullptr;
    uint32_t m_framesInFlight = 0;
    bool m_annotations = false;
    bool m_passGroup = false;

    // 2D batcher: 24-byte vertices and 16-bit indices in two dynamic buffers.
    host::gpu::Buffer* m_batchVertexBuffer = nullptr;
    host::gpu::Buffer* m_batchIndexBuffer = nullptr;
    uint8_t* m_batchVertices = nullptr;  // mapped while a batch is pending
    uint64_t m_stateChanges = 0;         // FlushBatch calls and cull-mode changes
    uint16_t* m_batchIndices = nullptr;
    uint32_t m_batchVertexCapacity = 0;
    uint32_t m_batchIndexCapacity = 0;
    uint32_t m_batchVertexPos = 0;
    uint32_t m_batchVertexStart = 0;
    uint32_t m_batchIndexPos = 0;
    uint32_t m_batchIndexStart = 0;
    uint32_t m_batchTopology = kTopologyTriangleList;  // before the first append: chosen by it
    uint32_t m_2dBatches = 0;
    // Shared index buffers of primitive-buffer draws: quads as two triangles,
    // fans as triangle lists; each holds the indices of that many primitives.
    CIndexBuffer* m_quadIndexBuffer = nullptr;
    uint32_t m_quadIndexQuads = 0;
    CIndexBuffer* m_fanIndexBuffer = nullptr;
    uint32_t m_fanIndexTriangles = 0;
    float m_2dScale[2] = {1.0f, 1.0f};
    float m_2dColorScale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    CVertexProgram* m_2dVertexOverride = nullptr;
    CPixelProgram* m_2dPixelOverride = nullptr;
    uint32_t m_2dPixelIndex = 0;
    bool m_2dMode = false;
    // The 3D state Begin2D replaced.
    struct Saved3D {
        bool depthTest;
        uint32_t cull;
        VertexBufferSlot vertexBuffer;
        uint32_t clipMask;
        CVertexFormat* format;
        host::gpu::Buffer* indexBuffer;
        uint32_t indexFormat;
        CVertexProgram* vertexShader;
        CPixelProgram* pixelShader;
    };
    Saved3D m_saved3D{};
    // The 3D state that 2D mode replaces, as it is now.
    Saved3D Capture3DState() const;
};

}  // namespace qmgl
