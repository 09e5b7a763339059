// The one process-wide graphics device. The same object is the immediate
// graphics context, the display-list recording context and the owner of the
// device interface, the state-object creators, the shared vertex formats and
// input signatures, the table of constant-buffer sizes per stage and the
// video-memory counters. Every engine module reaches it through
// GetProcessDevice, which only GetOrCreate fills.
//
// Thread rules: GetOrCreate runs inside the engine's reference-count lock, so
// concurrent first calls build one device, and the device is published only
// once it is fully initialised. The device lock guards the vertex-format and
// input-signature lists. The video-memory counters change by atomic adds from
// any thread. Everything else belongs to the render thread.
#pragma once
#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qmgl/device/device_hooks.h"
#include "qmgl/device/device_param.h"
#include "qmgl/device/display_list/display_list_context.h"
#include "qmgl/device/pending_release_queue.h"

namespace host::gpu {
class Buffer;
class Output;
class Query;
class Resource;
class SamplerState;
class ShaderResourceView;
class Texture2D;
class UnorderedAccessView;
class View;
enum class Format : uint32_t;
struct BufferDesc;
struct ShaderResourceViewDesc;
struct SubresourceData;
struct Texture2DDesc;
struct UnorderedAccessViewDesc;
struct WorkCounters;
}  // namespace host::gpu

namespace qmgl {

class CSoundDeviceResource;
class CByteArrayInputStream;
class CConstantBuffer;
class CCriticalSectionObject;
class CCubeTexture;
class CGpuBuffer;
class CIndexBuffer;
class CTexture;
class CTextureTable;
class CTextureRecordBlock;
class CTextureObject;
class CTextureSet;
class CVertexBuffer;
class CVertexStream;
class CVolumeTexture;
struct S_G1T_HEADER;
struct S_G1T_TEXTURE_DESC;
struct S_G1T_TEXTURE_HEADER;
struct S_TEXTURE;
struct S_MATERIAL_TEXTURE;
class CInputSignature;
class CThreadObject;
struct S_DL_DISPATCHER;
enum class FenceState : uint8_t;
class CRenderTarget;
class CVertexFormat;
struct S_VERTEX_ELEMENT;
class CHudRegistry;
class CTextConsole;
struct S_STATISTICS_VALUES;
struct S_RECT;
struct S_VIEWPORT;

// One stream-output element of a geometry shader (8 bytes, as stored).
struct S_STREAM_OUTPUT_ELEMENT {
    uint8_t stream;
    uint8_t semantic;        // semantic code 0-13; 0 is the position
    uint8_t semanticIndex;
    uint8_t startComponent;
    uint8_t componentCount;
    uint8_t outputSlot;
    uint8_t unused[2];
};
static_assert(sizeof(S_STREAM_OUTPUT_ELEMENT) == 8);

// The five video-memory counters.
enum VideoMemoryCounter : uint32_t {
    kVideoMemoryStaticTextures = 0,
    kVideoMemoryDynamicTextures = 1,
    kVideoMemoryStaticBuffers = 2,
    kVideoMemoryDynamicBuffers = 3,
    kVideoMemoryShaders = 4,
    kVideoMemoryCounterCount = 5,
};

// Engine texture formats, 0-124.
constexpr int32_t kEngineFormatCount = 125;
// Render-target stack depths GetOrCreate accepts.
constexpr int32_t kMaxTargetStackDepth = 1024;

// Engine format and sRGB choice of a view a host bound: colour views by the
// sRGB and BGRA families (anything else: format 0, linear), depth views by
// their depth format (anything else: format 78).
struct S_ADOPTED_FORMAT {
    int32_t engineFormat;
    bool srgb;
};
S_ADOPTED_FORMAT AdoptedColorFormat(host::gpu::Format viewFormat);
S_ADOPTED_FORMAT AdoptedDepthFormat(host::gpu::Format viewFormat);

class CGraphicsDevice final : public CDisplayListContext {
public:
    // The process-wide device with one more reference, or null: parameters
    // naming a device make it the process-wide one; else an existing device
    // is shared; else a new one is built from `allocator` (the engine
    // context's when null), which must be thread-safe.
    static CGraphicsDevice* GetOrCreate(const S_GRAPHICS_DEVICE_PARAM* params, IMemoryAllocator* allocator);
    // The process-wide device (no reference taken), or null.
    static CGraphicsDevice* GetProcessDevice();

    // The device's shutdown, run by the last release (Shutdown).
    void Destroy() override;

    // --- creation, frame resources and present (graphics_device_create.cpp,
    //     graphics_device_swap_chain.cpp, graphics_device_present.cpp) ------------
    // Makes (first call) or re-modes the device interface and swap chain, then
    // builds everything that depends on the back buffer. Null settings apply
    // the last applied ones again. Render thread only.
    bool Create(S_DISPLAY_DESC desc, const S_DISPLAY_SETTINGS* settings);
    // Releases what Create builds after the device and swap chain.
    void ReleaseFrameResources();
    // Ends the frame: presents with the sync interval and measures the CPU
    // frame time; returns the tick count at its end.
    uint64_t Present(const S_PRESENT_PARAM* param);
    // Updates the sound engine of `sound` (all of it) first, when given
    // (qmgl/sound/present_with_sound.cpp).
    uint64_t PresentWithSound(CSoundDeviceResource* sound, const S_PRESENT_PARAM* param);
    // Negative intervals become 0.
    bool SetSyncInterval(int32_t interval);
    // Issues a timestamp query and waits for its answer, so that everything
    // submitted before has finished (graphics_device_idle.cpp). False
    // without a device or when the query fails.
    bool WaitForGpu();
    // Blocks until the dispatcher has replayed every display-list job
    // submitted so far (or has stopped), so that what those lists name can
    // be freed: the GPU wait does not cover jobs still being replayed into
    // command lists (graphics_device_dispatcher.cpp).
    void WaitForDisplayLists();
    // Called by every wait on the dispatcher just before it sleeps (null:
    // nobody); lets a test release a dispatcher it holds once a wait is due.
    void SetDispatcherSleepObserver(void (*observer)(void* argument), void* argument);
    // Unbinds every render target from the immediate context, so that no
    // binding holds the back buffer while the swap chain is resized or the
    // device shut down; the next push binds again.
    void UnbindOutputTargets();
    // Begins the current slot's disjoint query and issues its begin timestamp.
    void BeginGpuFrameTiming();
    // Closes the current slot's timing and reads the oldest slot's GPU time.
    void ReadGpuTimings();
    // The window procedure installed by Create (creation flags bit 0);
    // Destroy takes it out before anything else, and no call of it runs on a
    // device being destroyed (graphics_device_window_hook.cpp).
    static intptr_t WindowProcHook(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

    // The target the game renders into, or null while there is none (before
    // Create, or after a Create that failed): nothing may begin a scene then.
    CRenderTarget* GetGameImage() const { return m_colorTarget; }
    CRenderTarget* GetBackBufferTarget() const { return m_backBufferTarget; }
    CRenderTarget* GetDepthTarget() const { return m_depthTarget; }
    host::gpu::SwapChain* GetSwapChain() const { return m_swapChain; }
    host::gpu::Output* GetTargetOutput() const { return m_targetOutput; }
    // The first output of the adapter the device runs on, with one reference
    // for the caller; null without a device or output.
    host::gpu::Output* FindFirstOutput();
    const S_DISPLAY_SETTINGS& GetCurrentSettings() const { return m_displaySettings; }
    float GetRefreshRate() const { return m_refreshRate; }
    CVertexProgram* Get2DVertexShader() const { return m_2dVertexShader; }
    CPixelProgram* Get2DPixelShader(uint32_t slot) const { return slot < 10 ? m_2dPixelShaders[slot] : nullptr; }
    CVertexFormat* Get2DVertexFormat() const { return m_2dVertexFormat; }
    host::gpu::SamplerState* Get2DSampler() const { return m_2dSampler; }
    uint32_t Get2DViewportHandle() const { return m_2dViewportHandle; }
    uint32_t Get2DColorScaleHandle() const { return m_2dColorScaleHandle; }
    // Frame timing: milliseconds, and engine ticks inside the last Present.
    float GetCpuFrameTime() const { return m_cpuFrameTime; }
    float GetGpuFrameTime() const { return m_gpuFrameTime; }
    uint64_t GetPresentTicks() const { return m_presentTicks; }
    uint64_t GetLastPresentEnd() const { return m_lastPresentEnd; }
    // The work the device has executed since it was made: draws and
    // dispatches by event marker, primitives drawn, refused draws. Counts
    // only grow; a frame's are the difference of reads on either side of its
    // Present, which executes the frame's command lists. False without a
    // device context.
    bool ReadWorkCounters(host::gpu::WorkCounters* out) const;
    uint32_t GetGpuQueryIndex() const { return m_gpuQueryIndex; }
    // Read from any thread: presents so far, whether the current settings ask
    // for exclusive full screen, and whether the last test present found the
    // output occluded.
    uint64_t GetFrameCount() const { return m_frameCount.load(std::memory_order_relaxed); }
    bool IsFullscreen() const { return m_fullscreen.load(std::memory_order_acquire); }
    bool IsOccluded() const { return m_occluded.load(std::memory_order_relaxed); }
    // The engine tick source Present measures with (null: the engine timer).
    using TickSource = uint64_t (*)(void* user);
    void SetTickSource(TickSource source, void* user, uint64_t tickRate);

    // Takes the host device and immediate context of the creation parameters
    // (the first step of creation when a host supplies its device). False
    // when none is given or the context is not an immediate one.
    bool UseHostDevice();

    // True when there are render targets to draw into: without a host device
    // or with a swap chain at once; with a host device, the colour and depth
    // views bound at slot 0 of the immediate context are adopted as targets.
    bool AdoptBoundTargets();
    CRenderTarget* GetAdoptedColorTarget() const { return m_colorTarget; }
    CRenderTarget* GetAdoptedDepthTarget() const { return m_depthTarget; }
    // A render-target object over an existing resource and view, or null.
    CRenderTarget* WrapRenderTarget(int32_t width, int32_t height, int32_t engineFormat, int32_t sampleIndex,
                                    bool srgb, host::gpu::Resource* resource, host::gpu::View* view);

    // For sample counts 1, 2 and 4: the highest quality level every engine
    // format's linear target format supports (the format hook names them),
    // starting from the largest value; a format with no levels lowers nothing.
    void ComputeMultisampleQuality();
    uint32_t GetMultisampleQuality(uint32_t sampleIndex) const
    {
        return sampleIndex < 3 ? m_multisampleQuality[sampleIndex] : 0;
    }

    // --- state objects from packed keys (used by the contexts' caches) -------------
    host::gpu::SamplerState* CreateSamplerStateFromKey(uint64_t key);
    host::gpu::RasterizerState* CreateRasterizerStateFromKey(uint64_t key);
    host::gpu::BlendState* CreateBlendStateFromKey(uint64_t key, const uint32_t* extension);
    host::gpu::DepthStencilState* CreateDepthStencilStateFromKey(uint64_t key);

    // --- shaders -------------------------------------------------------------------
    // Each returns the new program with one reference, or null.
    CVertexProgram* CreateVertexShader(const void* bytecode, size_t length);
    CHullProgram* CreateHullShader(const void* bytecode, size_t length);
    CDomainProgram* CreateDomainShader(const void* bytecode, size_t length);
    CGeometryProgram* CreateGeometryShader(const void* bytecode, size_t length);
    // Stream output described by `elements`; the rasterized stream is that of
    // the last position element (none without one). Null for more than 64
    // elements, an unknown semantic code or more than 4 strides.
    CGeometryProgram* CreateGeometryShaderWithStreamOutput(const void* bytecode, size_t length,
                                                           const S_STREAM_OUTPUT_ELEMENT* elements, uint32_t count,
                                                           const uint32_t* strides, uint32_t strideCount);
    CPixelProgram* CreatePixelShader(const void* bytecode, size_t length);
    CComputeProgram* CreateComputeShader(const void* bytecode, size_t length);
    // The destroy operation of every stage program.
    static void DestroyShaderProgram(CShaderProgram* program);
    // Grows the size of (stage, slot) and every listed context's shadow.
    bool GrowConstantBufferSlot(uint32_t stage, uint32_t slot, uint32_t capacity);
    uint32_t GetConstantBufferSize(uint32_t stage, uint32_t slot) const;

    // --- vertex formats and input signatures -------------------------------------------
    // A shared format with one more reference; null for more than 32 or
    // invalid descriptors, or when memory is short.
    CVertexFormat* AcquireVertexFormat(const S_VERTEX_ELEMENT* elements, uint32_t count);
    // The format's descriptors followed by `extra`; null past 32 in all.
    CVertexFormat* AcquireVertexFormatExtended(const CVertexFormat* format, const S_VERTEX_ELEMENT* extra,
                                               uint32_t extraCount);
    void UnlinkVertexFormat(CVertexFormat* format);
    void UnlinkInputSignature(CInputSignature* signature);
    CCriticalSectionObject* GetDeviceLock() const { return m_deviceLock; }

    // --- contexts ----------------------------------------------------------------------
    // A context on a new deferred device context, linked at the end of the
    // device's list unless `unlisted`, with `desc` (null: the display
    // settings' description); null on failure.
    CGraphicsContext* CreateContext(bool unlisted, const S_CONTEXT_DESC* desc = nullptr);
    void DestroyContext(CGraphicsContext* context);

    // --- dispatcher, command lists and fences (graphics_device_dispatcher.cpp,
    // graphics_device_fences.cpp; token layout in display_list_dispatcher.h) ------------
    // Display-list storage, fence queries, the recording context and the
    // dispatcher thread. False on any failure; what was made stays for
    // ReleaseDisplayLists.
    bool CreateDisplayLists(const S_CONTEXT_DESC& desc, uint32_t framesInFlight);
    // Ends and joins the dispatcher, then frees everything CreateDisplayLists made.
    void ReleaseDisplayLists();
    static uint32_t DispatcherThreadProc(CThreadObject* thread, void* device);
    // Replays one job and fills its command-list slot.
    void RunDisplayListJob(const S_DL_JOB& job);
    // Executes fence-list entries [executed, upTo) on the immediate context;
    // `final` ends the frame's fences. Ticks spent waiting go to `waitTicks`.
    void ExecuteFrameCommandLists(uint32_t upTo, bool final, int64_t* waitTicks);
    // 0 when the frame's fences are used up.
    uint64_t IssueFence();
    bool IsFenceDone(uint64_t token);
    // True once the fence is done; false when it cannot be learnt (a query
    // error, or a dispatcher that does not answer).
    bool WaitFence(uint64_t token);
    // A fence issued and waited for, so that every command recorded before
    // has run; then ReadTargetPixels with the same arguments, its result.
    uint64_t ReadBackAfterFence(COutputStream* stream, uint32_t colorIndex, uint32_t bytesPerRow);
    bool KickFence(uint64_t token) { return KickFenceEx(token, true); }
    bool KickFenceEx(uint64_t token, bool flush);
    bool KickListMarker(uint32_t token);
    bool WaitListMarker(uint32_t token);
    const S_DL_DISPATCHER* GetDispatcher() const { return m_dispatcher; }

    // --- recording (graphics_device_recording.cpp): each compares with the
    // recorded state and writes a command only on a change ------------------------------
    // Floats differ when unequal or unordered.
    void SetDepthBias(float slopeScale, float constantBias);
    void SetAlphaToCoverage(bool enable);
    void SetAntialiasedLine(bool enable);
    // The alpha-test comparison and its reference (0-255).
    void SetReferencePair(uint32_t function, uint32_t reference);
    // The default render state of the 2D and overlay passes.
    void ResetRenderState();
    // Runs one render-state command on the recorded state and records it
    // when that changed; true when it was recorded.
    bool RecordStateCommand(const uint32_t* words, uint32_t count);
    // Runs one render-state command on the recorded state and records it
    // without comparing: for states the caller compares itself (clip planes,
    // whose floats compare unequal when unordered).
    bool RecordStateCommandUnchecked(const uint32_t* words, uint32_t count);
    // Records a drawing command and counts it toward the draw countdown.
    bool RecordDrawCommand(const uint32_t* words, uint32_t count)
    {
        if (!RecordCommand(words, count))
            return false;
        CountDrawCommand();
        return true;
    }
    void Set2DPixelShader(uint32_t index, CPixelProgram* shader);
    uint32_t GetRecorded2DPixelShaderIndex() const { return m_recorded2DPixelShader; }
    // The caller's own 2D pixel program recorded with the index (null: none).
    CPixelProgram* GetRecorded2DPixelOverride() const { return m_recorded2DPixelOverride; }
    void RecordCallback(void (*function)(const struct S_DL_CALLBACK_RECORD& record, uint64_t argument),
                        uint64_t argument);
    // Copies a whole texture, opaque, over colour target 0 of the recorded top
    // set: 2D begin, 2D pixel program 1, blending of target 0 off, the texture
    // in pixel slot 0 (null: none), one quad, 2D end. The program, the blend
    // switch and the binding stay as set. Records nothing without a colour
    // target 0 or a display list (graphics_device_texture_copy.cpp).
    void DrawTextureToTarget(CTextureObject* texture);
    // Markers: the context's own switch on the device, then the command for
    // the recording context. False (nothing recorded) when markers cannot be had.
    bool EnableMarkers(bool enable);
    // False while markers are off. Texts are cut to 1,023 bytes.
    bool BeginEvent(uint32_t colour, const char* text);
    bool BeginEventV(uint32_t colour, const char* format, va_list arguments);
    bool BeginEventColorF(uint32_t colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
    bool BeginEventF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void EndEvent();
    // Once per column and frame: in the fence list (or the list itself in
    // immediate mode) for the immediate context to end.
    bool IssueGpuTimestamp(uint32_t column);

    // --- overlay recorders (graphics_device_overlay_recorders.cpp): what the
    // statistics text and the console draw with beyond the general recorders.
    // A line; counts as a draw.
    void RecordOverlayLine(float x0, float y0, float x1, float y1, uint32_t colour, float depth);
    // Pixel slot 0: recorded only when view or sampler key differ from what
    // is recorded there.
    void RecordOverlayPixelTexture(host::gpu::ShaderResourceView* view, uint64_t samplerKey,
                                   const host::gpu::Resource* resource);
    // Texture `row` of `set`, or none when the row is outside it.
    void RecordOverlayTextureFromList(CTextureSet* set, int32_t row);
    host::gpu::ShaderResourceView* GetRecordedPixelView0() const;
    // Forgets what is recorded in pixel slot 0, so the next binding records.
    void ForgetRecordedOverlayTexture();
    // The depth the overlay quads are recorded at.
    float GetRecorded2DDepth() const { return 0.0f; }

    // --- final blit, back-buffer resize and gamma (graphics_device_blit.cpp) ------------
    // Records the off-screen game image onto the back buffer, aspect kept,
    // between black bars (when drawing bars is on), through the gamma
    // program. Nothing when the game image is the back buffer.
    void BlitToBackBuffer();
    // Rebuilds the back buffer (and the off-screen image) in place with a
    // linear (0) or sRGB (1) format. On failure the device has no game image.
    bool ResizeBackBuffer(int32_t srgb);
    // Sets the output's ramp to pow(i / (n - 1), gamma); the gamma is kept
    // as the device gamma even when a step fails.
    bool SetGammaRamp(float gamma);
    void SetDrawBars(bool draw) { m_drawBars = draw; }
    bool GetDrawBars() const { return m_drawBars; }
    // The view the blit reads the off-screen image through (made on first use).
    host::gpu::ShaderResourceView* GetBlitSourceView() const { return m_blitSourceView; }

    // --- statistics text, HUD and profiler markers (graphics_device_statistics.cpp) -------
    // The console is not referenced; null stops the text.
    void SetStatisticsOutput(CTextConsole* console, int32_t level);
    void SetShowListInformation(bool show) { m_showListInformation = show; }
    // Records the statistics text and the HUD line, with the text render
    // state switched in and restored around them.
    void BuildStatisticsText();
    // What the text shows at this moment (also advances the statistics tick).
    S_STATISTICS_VALUES GatherStatistics();
    // Takes a reference on `hud` and releases the old one; null clears.
    void SetHud(CHudRegistry* hud);
    CHudRegistry* GetHud() const { return m_hud; }
    // The keys the HUD line reads, as the platform input layer reports them.
    void SetHudKeys(bool active, uint32_t modifiers, bool toggle, bool next, bool previous);
    // The fallback profiler-event pair; false (tried again next call) while
    // it cannot be had.
    bool GetPerfMarkerFunctions(int32_t (**begin)(uint32_t, const char16_t*), int32_t (**end)());
    // Dispatcher wait ticks of the frame, shown as the wait-finish time.
    void AddDispatcherWaitTicks(int64_t ticks) { m_dispatcherWaitTicks += ticks; }
    // --- recording: scene, targets, viewports (graphics_device_record_targets.cpp) ---------
    // These hide the context's immediate operations of the same names: call
    // CGraphicsContext::X on the device for the immediate behaviour.
    // False without a game image, when the adoption of bound targets fails
    // or the recording stack is full; nothing is recorded then.
    bool BeginScene(uint32_t clearFlags, uint32_t clearColour, float clearDepth, uint32_t clearStencil);
    // Pops the scene set, closes the frame's counters, records the end,
    // forgets the recorded bindings and submits with a fence.
    void EndScene(uint32_t popFlags);
    // False (nothing recorded) when the stack is full or the targets differ in shape.
    bool PushRenderTargetSet(CRenderTarget* const* colorTargets, CRenderTarget* depthTarget, uint32_t count,
                             bool resetViewport, uint32_t clearFlags, uint32_t clearColour, float clearDepth,
                             uint32_t clearStencil);
    // A null array or entry takes the colour target of the same index from the top set.
    bool PushRenderTargets(CRenderTarget* const* colorTargets, uint32_t count, bool resetViewport, uint32_t clearFlags,
                           uint32_t clearColour);
    // A null depth target takes the current one.
    bool PushRenderTargetsWithDepth(CRenderTarget* const* colorTargets, CRenderTarget* depthTarget, uint32_t count,
                                    bool resetViewport, uint32_t clearFlags, uint32_t clearColour, float clearDepth,
                                    uint32_t clearStencil);
    bool PushDepthStencilTarget(CRenderTarget* depthTarget, bool resetViewport, uint32_t clearFlags, float clearDepth,
                                uint32_t clearStencil);
    void PopRenderTargets(uint32_t popFlags);
    // Pushes a set made of the device's placeholder target alone (one 1x1
    // colour target, made on first use), so that the targets bound before it
    // can be read as shader inputs; the caller pops it with PopRenderTargets.
    // False (nothing pushed) when the target cannot be made or the stack is
    // full. (graphics_device_placeholder_target.cpp)
    bool PushPlaceholderTarget();
    CTexture* GetPlaceholderTarget() const { return m_placeholderTarget; }
    void SetScissorRect(const S_RECT& rect);
    void SetScissorRects(uint32_t count, const S_RECT* rects);
    void SetViewportAndScissor(const S_VIEWPORT& viewport);
    void SetViewports(uint32_t count, const S_VIEWPORT* viewports);
    // After a recorded clear: a clear of less than the whole first target
    // draws a quad with the 2D programs, so the recorded shaders are forgotten.
    void InvalidateShadersAfterClear(uint32_t clearFlags);
    // The thread that began the last scene.
    int32_t GetOwnerThread() const { return m_ownerThread; }

    // --- recording: 2D mode, primitives, copies (graphics_device_record_2d.cpp) ---------------
    // Always true: 2D mode is recorded even without the device's 2D programs.
    bool Begin2D();
    void End2D();
    void Set2DVertexShader(CVertexProgram* shader);
    void DrawQuad(const float position[4], const float texture[4], uint32_t colour, float depth);
    void DrawQuadI(const int32_t position[4], const float texture[4], uint32_t colour, float depth);
    // Corners top-left, top-right, bottom-left, bottom-right.
    void DrawQuadEx(const float corners[8], const float uv[8], uint32_t colour, float depth);
    void DrawQuadExI(const int32_t corners[8], const float uv[8], uint32_t colour, float depth);
    void DrawQuadGouraud(const float corners[8], const float uv[8], const uint32_t colours[4], float depth);
    void DrawQuadGouraudI(const int32_t corners[8], const float uv[8], const uint32_t colours[4], float depth);
    void DrawTriangle(const float positions[6], const float uv[6], uint32_t colour, float depth);
    void DrawTriangleI(const int32_t positions[6], const float uv[6], uint32_t colour, float depth);
    void DrawTriangleGouraud(const float positions[6], const float uv[6], const uint32_t colours[3], float depth);
    void DrawTriangleGouraudI(const int32_t positions[6], const float uv[6], const uint32_t colours[3], float depth);
    // Rectangles left, top, right, bottom; null: the whole target.
    void BlitToRenderTarget(uint32_t sourceIndex, const int32_t* sourceRect, CRenderTarget* destination,
                            const int32_t* destinationRect);
    void CopyDepth(const int32_t* sourceRect, CRenderTarget* destination, const int32_t* destinationRect);
    // The vertices travel inside the list; no draw countdown. False when
    // they can never fit in the list.
    bool DrawUserPrimitives(uint32_t topology, uint32_t count, const void* vertices, uint32_t stride);

    // --- recording: bindings and queries (graphics_device_record_bindings.cpp) ---------------
    void SetStageTexture(uint32_t stage, uint32_t slot, const S_TEXTURE* texture);
    void SetPixelTexture(uint32_t slot, const S_TEXTURE* texture);
    // The record's view at any resource slot of a stage (0-127; null:
    // unbind), recorded every time (command 101) with no sampler; the record
    // must outlive the list. The texture shadows of slots 0-15 then forget
    // what they held, so a later texture there is recorded again.
    void SetStageTextureView(uint32_t stage, uint32_t slot, const S_TEXTURE* texture);
    // A buffer's shader view (null buffer: unbind) at a stage's resource
    // slot (0-127), recorded every time (command 33); a slot's texture shadow
    // (slots 0-15) then holds the view, so a later texture at that slot is
    // recorded again.
    void SetStageBufferView(uint32_t stage, uint32_t slot, const CGpuBuffer* buffer);
    // A view of the record in another engine format (made once and kept as
    // the record's alternate view); nothing when it cannot be made.
    void SetStageTextureAsFormat(uint32_t stage, uint32_t slot, S_TEXTURE* texture, int32_t engineFormat);
    // Entry `view` of the material's view table in place of the record's
    // linear view; nothing without a table or such an entry.
    void SetStageTextureWithView(uint32_t stage, uint32_t slot, const S_MATERIAL_TEXTURE* texture, uint32_t view);
    // Records an unbind for every stage and slot 0-15 that shows the resource.
    void UnbindFromShaderInputs(const host::gpu::Resource* resource);
    void BindVertexBuffer(uint32_t slot, CVertexBuffer* buffer, uint32_t stride, uint32_t offset);
    // The same for a buffer read once per instance (bit 21 of the command).
    void BindInstanceBuffer(uint32_t slot, CVertexBuffer* buffer, uint32_t stride, uint32_t offset);
    void BindIndexBuffer(CIndexBuffer* buffer);
    void BindVertexFormat(CVertexFormat* format);
    // What a pass that borrows a stream keeps and puts back afterwards:
    // the recorded buffer, stride and offset of a stream (all 0 outside
    // 0-31) and the recorded vertex format. Nothing gains a reference: the
    // owners keep them bound for the frame.
    struct S_VERTEX_STREAM_BINDING {
        host::gpu::Buffer* buffer = nullptr;
        uint32_t stride = 0;
        uint32_t offset = 0;
    };
    S_VERTEX_STREAM_BINDING GetRecordedVertexStream(uint32_t slot) const;
    void RestoreVertexStream(uint32_t slot, const S_VERTEX_STREAM_BINDING& binding);
    CVertexFormat* GetRecordedVertexFormat() const { return m_vertexFormat; }
    // Always records; the contents travel along when they changed since the last upload.
    void SetConstantBuffer(uint32_t stage, uint32_t slot, CConstantBuffer* buffer);
    // Only with an empty recording stack: unbinds what is recorded as bound.
    bool RecordUnbindAll();
    bool BeginPipelineStatistics(uint32_t column);
    bool EndPipelineStatistics(uint32_t column);
    uint32_t GetLastFrameRecordedDrawCalls() const { return m_lastRecordedDrawCalls; }
    uint32_t GetLastFrameRecorded2DBatches() const { return m_lastRecorded2DBatches; }
    uint32_t GetLastFrameRecordedDispatches() const { return m_lastRecordedDispatches; }
    // Command-list waits of the last present, in engine ticks.
    int64_t GetWaitFinishTicks() const { return m_waitFinishTicks; }
    uint32_t GetLastFrameCommandLists() const { return m_lastCommandLists; }
    uint64_t GetDisplayListUsage() const { return m_displayListUsage; }
    uint64_t GetDisplayListUsagePeak() const { return m_displayListUsagePeak; }

    host::gpu::Device* GetHostDevice() const { return m_hostDevice; }
    IMemoryAllocator* GetDeviceAllocator() const { return m_deviceAllocator; }
    // Texture binding tables from the device allocator, one reference each
    // (texture_table.h); null on failure.
    CTextureTable* CreateTextureTable(uint32_t slotCount);
    CTextureTable* CloneTextureTable(const CTextureTable* table);
    const S_GRAPHICS_DEVICE_PARAM& GetCreationParams() const { return m_params; }
    const S_DISPLAY_DESC& GetDisplayDesc() const { return m_displayDesc; }
    // The output size frames are drawn at: the applied display description's.
    int32_t GetOutputWidth() const { return m_displayDesc.width; }
    int32_t GetOutputHeight() const { return m_displayDesc.height; }
    float GetGamma() const { return m_gamma; }
    // Reports a failing result code to the creation parameters' error sink.
    void ReportError(int32_t result) const;
    // Around maps, unmaps and copies of CPU locks: hold the immediate
    // context's lock when the settings ask for it (lockForCpuAccess).
    void EnterCpuAccess();
    void LeaveCpuAccess();
    void AddVideoMemory(VideoMemoryCounter counter, int64_t bytes);
    int64_t GetVideoMemory(VideoMemoryCounter counter) const;
    // The texture hooks; replaced between frames only.
    S_DEVICE_HOOKS& Hooks() { return m_hooks; }

    // --- buffers (graphics_device_buffers.cpp) -------------------------------------------
    // Every creator returns the object with one reference, or null. Access 0
    // static, 1 dynamic; GPU buffers take the access index 0-3 (only 1 counts
    // as static). Each adds its size to a buffer counter; Destroy takes it off.
    CVertexBuffer* CreateVertexBuffer(const void* data, uint64_t size, int32_t access);
    CVertexBuffer* CreateStreamOutputBuffer(const void* data, uint64_t size, int32_t access);
    CVertexBuffer* CreateVertexBufferEx(const void* data, uint64_t size, int32_t access, bool streamOutput);
    CVertexBuffer* WrapVertexBuffer(host::gpu::Buffer* buffer, uint64_t size, bool dynamic, bool uncounted);
    // Index formats 1 (16-bit) and 2 (32-bit).
    CIndexBuffer* CreateIndexBuffer(const void* data, uint64_t size, int32_t indexFormat, int32_t access);
    CGpuBuffer* CreateTypedBuffer(const void* data, uint64_t size, int32_t elementType, int32_t accessIndex,
                                  uint32_t bindFlags, bool indirectArgs);
    CGpuBuffer* CreateRawBuffer(const void* data, uint64_t size, int32_t accessIndex, uint32_t bindFlags,
                                bool indirectArgs);
    CGpuBuffer* CreateStructuredBuffer(const void* data, uint64_t size, uint32_t stride, int32_t accessIndex,
                                       uint32_t bindFlags);
    CGpuBuffer* CreateGpuBuffer(const host::gpu::BufferDesc& desc, const host::gpu::ShaderResourceViewDesc* shaderView,
                                const host::gpu::UnorderedAccessViewDesc* unorderedView, const void* data,
                                int32_t accessIndex);
    CGpuBuffer* WrapGpuBuffer(host::gpu::Buffer* buffer, uint64_t size, int32_t accessIndex,
                              const host::gpu::ShaderResourceViewDesc* shaderView,
                              const host::gpu::UnorderedAccessViewDesc* unorderedView, bool uncounted);
    CGpuBuffer* WrapTypedBuffer(CGpuBuffer* source, int32_t elementType, uint32_t bindFlags);
    CConstantBuffer* CreateConstantBuffer(const void* data, uint64_t size);
    CVertexStream* CreateVertexStream(uint32_t callerValue, uint32_t vertexCount, int32_t access);

    // --- textures (graphics_device_textures.cpp, graphics_device_render_targets.cpp) -------
    // Sizes in texels; formats are engine formats (0-124). Access 1 is
    // dynamic. Each returns the object with one reference, or null.
    CTexture* CreateTexture2D(int32_t width, int32_t height, int32_t mips, int32_t format, int32_t access);
    CTexture* CreateTexture2DArray(int32_t width, int32_t height, int32_t slices, int32_t mips, int32_t format,
                                   int32_t access);
    CTexture* CreateTexture2DUnordered(int32_t width, int32_t height, int32_t mips, int32_t format, int32_t access);
    CTexture* CreateTexture2DArrayUnordered(int32_t width, int32_t height, int32_t slices, int32_t mips,
                                            int32_t format, int32_t access);
    CTexture* CreateTexture2DEx(int32_t width, int32_t height, int32_t mips, int32_t format, int32_t access,
                                bool unordered, int32_t slices);
    CVolumeTexture* CreateVolumeTexture(int32_t width, int32_t height, int32_t depth, int32_t mips, int32_t format,
                                        int32_t access);
    CVolumeTexture* CreateVolumeTextureUnordered(int32_t width, int32_t height, int32_t depth, int32_t mips,
                                                 int32_t format, int32_t access);
    CVolumeTexture* CreateVolumeTextureEx(int32_t width, int32_t height, int32_t depth, int32_t mips,
                                          int32_t format, int32_t access, bool unordered);
    CCubeTexture* CreateCubeTexture(int32_t size, int32_t mips, int32_t format, int32_t access);
    CCubeTexture* CreateCubeTextureArray(int32_t size, int32_t cubes, int32_t mips, int32_t format, int32_t access);
    // Cubes of 0 or less: one plain cube.
    CCubeTexture* CreateCubeTextureEx(int32_t size, int32_t cubes, int32_t mips, int32_t format, int32_t access);
    CTexture* CreateRenderTarget(int32_t width, int32_t height, int32_t mips, int32_t format, int32_t sampleIndex,
                                 bool srgb);
    CTexture* CreateRenderTargetArray(int32_t width, int32_t height, int32_t slices, int32_t mips, int32_t format,
                                      int32_t sampleIndex, bool srgb, bool perSlice);
    CTexture* CreateRenderTargetUnordered(int32_t width, int32_t height, int32_t mips, int32_t format,
                                          int32_t sampleIndex, bool srgb);
    CTexture* CreateRenderTargetArrayUnordered(int32_t width, int32_t height, int32_t slices, int32_t mips,
                                               int32_t format, int32_t sampleIndex, bool srgb, bool perSlice);
    CTexture* CreateRenderTargetEx(int32_t width, int32_t height, int32_t mips, int32_t format, int32_t sampleIndex,
                                   bool srgb, bool unordered, int32_t slices, bool perSlice, TargetPolicyHook policy,
                                   void* policyUser);
    CCubeTexture* CreateCubeRenderTarget(int32_t size, int32_t mips, int32_t format, int32_t sampleIndex, bool srgb);
    CCubeTexture* CreateCubeRenderTargetArray(int32_t size, int32_t cubes, int32_t mips, int32_t format,
                                              int32_t sampleIndex, bool srgb);
    // Targets per cube, face and mip, then per cube and mip over all six faces.
    CCubeTexture* CreateCubeRenderTargetEx(int32_t size, int32_t cubes, int32_t mips, int32_t format,
                                           int32_t sampleIndex, bool srgb);
    CRenderTarget* CreateTargetOnly(int32_t width, int32_t height, int32_t format, int32_t sampleIndex, bool srgb);
    CRenderTarget* WrapTextureAsTarget(int32_t width, int32_t height, int32_t format, int32_t sampleIndex, bool srgb,
                                       host::gpu::Resource* resource);
    CTextureSet* CreateTextureSet(uint32_t count);
    CTextureRecordBlock* CreateTextureRecordBlock(uint32_t count, uint64_t attributeBytes);
    CTextureSet* CreateTextureSetWithRecords(uint32_t setCount, uint32_t recordCount, uint64_t attributeBytes);
    CTextureSet* ShareTextureSet(CTextureSet* set);
    // A second object over the same resource, views, unordered views and copy
    // texture, with a render-target object of its own per target of the
    // source; marked shared and counted on no video-memory counter.
    CTexture* CloneTexture(CTexture* source);
    CCubeTexture* CloneCubeTexture(CCubeTexture* source);
    // A 2D texture through the texture-creation hook; null on failure (reported).
    host::gpu::Texture2D* CreateTexture2DResource(const host::gpu::Texture2DDesc& desc,
                                                  const host::gpu::SubresourceData* initialData);

    // --- views (graphics_device_views.cpp); null on failure (reported) ----------------------
    host::gpu::ShaderResourceView* CreateShaderView(host::gpu::Resource* resource, host::gpu::Format format,
                                                    uint32_t firstMip, uint32_t mipCount, bool array);
    host::gpu::ShaderResourceView* CreateShaderViewFmt(host::gpu::Resource* resource, int32_t engineFormat,
                                                       bool srgb, uint32_t mipCount, bool array);
    host::gpu::ShaderResourceView* CreateCubeShaderView(host::gpu::Resource* resource, int32_t engineFormat,
                                                        bool srgb, uint32_t mipCount, bool array);
    host::gpu::ShaderResourceView* CreateVolumeShaderView(host::gpu::Resource* resource, int32_t engineFormat,
                                                          bool srgb, uint32_t mipCount);
    host::gpu::ShaderResourceView* CreateShaderViewOfRange(host::gpu::ShaderResourceView* view, uint32_t firstMip,
                                                           uint32_t lastMip);
    // A view of the same resource, dimension and mips as `view` in the
    // engine format's linear or sRGB view format.
    host::gpu::ShaderResourceView* CreateShaderViewLike(host::gpu::ShaderResourceView* view, int32_t engineFormat,
                                                        bool srgb);
    // Depth-stencil view for depth formats, render-target view otherwise.
    host::gpu::View* CreateTargetView(host::gpu::Resource* resource, host::gpu::Format viewFormat,
                                      int32_t engineFormat, uint32_t mip, uint32_t firstSlice, uint32_t sliceCount);
    host::gpu::UnorderedAccessView* CreateUnorderedView(host::gpu::Resource* resource, host::gpu::Format format,
                                                        uint32_t mip, uint32_t slices);
    host::gpu::UnorderedAccessView* CreateVolumeUnorderedView(host::gpu::Resource* resource, int32_t engineFormat,
                                                              uint32_t mip, uint32_t depth);

    // --- texture files (g1t_reader.cpp) ---------------------------------------------------
    bool ReadG1THeader(CByteArrayInputStream* stream, S_G1T_HEADER* header);
    CTextureSet* CreateTextureFromG1T(CByteArrayInputStream* stream);
    // Drops `dropLevels` top levels and clamps the largest side to 2^largestLog2.
    CTextureSet* CreateTextureFromG1TLimited(CByteArrayInputStream* stream, uint32_t dropLevels,
                                             uint32_t largestLog2);
    void ReadG1TDescriptions(CTextureSet** out, CByteArrayInputStream* stream);
    void ReadG1TDescriptionsLimited(CTextureSet** out, CByteArrayInputStream* stream, uint32_t dropLevels,
                                    uint32_t largestLog2);
    CTextureSet* UploadG1T(CTextureSet* set, CByteArrayInputStream* stream);
    // Reads the images of `header`'s remaining levels for its slices (word
    // bits 4-15 of `desc`) into entries level + (slice + *runningSlice) x
    // levels, each in its own block of the texture-data allocator, after
    // skipping the dropped levels. False on a short read or allocation
    // failure (what this call allocated is freed again); *runningSlice
    // advances by the slice count either way. The caller frees the images.
    bool ReadTextureSurfaces(CByteArrayInputStream* stream, const S_TEXTURE& header, host::gpu::SubresourceData* entries,
                             int32_t formatCode, const S_G1T_TEXTURE_DESC& desc, uint32_t* runningSlice);
    // One 2D array from files of one array texture each, slices in file order.
    CTextureSet* CreateTextureArrayFromG1T(CByteArrayInputStream* const* streams, uint32_t streamCount);
    // Per-kind readers of one texture whose header (and extended header) has
    // been read, the stream at its pixel data. Parse fills `record` from the
    // headers after level reduction; upload reads the pixel data of the levels
    // `record` keeps and creates its resource and shader views (the record
    // must describe this texture); load runs either or both by mode bits as
    // LoadG1TTextures does. False when the texture is not of the reader's
    // kind, describes what the device cannot hold, or its data is short.
    // Cube covers single cubes and cube arrays.
    bool ParseG1T2D(const S_G1T_TEXTURE_HEADER& header, const S_G1T_TEXTURE_DESC& desc, uint32_t dropLevels,
                    uint32_t largestLog2, S_TEXTURE* record);
    bool UploadG1T2D(CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header,
                     const S_G1T_TEXTURE_DESC& desc, S_TEXTURE* record);
    bool LoadG1T2D(CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header, const S_G1T_TEXTURE_DESC& desc,
                   uint32_t dropLevels, uint32_t largestLog2, uint32_t mode, S_TEXTURE* record);
    bool ParseG1TCube(const S_G1T_TEXTURE_HEADER& header, const S_G1T_TEXTURE_DESC& desc, uint32_t dropLevels,
                      uint32_t largestLog2, S_TEXTURE* record);
    bool UploadG1TCube(CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header,
                       const S_G1T_TEXTURE_DESC& desc, S_TEXTURE* record);
    bool LoadG1TCube(CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header, const S_G1T_TEXTURE_DESC& desc,
                     uint32_t dropLevels, uint32_t largestLog2, uint32_t mode, S_TEXTURE* record);
    bool ParseG1TVolume(const S_G1T_TEXTURE_HEADER& header, const S_G1T_TEXTURE_DESC& desc, uint32_t dropLevels,
                        uint32_t largestLog2, S_TEXTURE* record);
    bool UploadG1TVolume(CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header,
                         const S_G1T_TEXTURE_DESC& desc, S_TEXTURE* record);
    bool LoadG1TVolume(CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header,
                       const S_G1T_TEXTURE_DESC& desc, uint32_t dropLevels, uint32_t largestLog2, uint32_t mode,
                       S_TEXTURE* record);
    bool ParseG1TArray(const S_G1T_TEXTURE_HEADER& header, const S_G1T_TEXTURE_DESC& desc, uint32_t dropLevels,
                       uint32_t largestLog2, S_TEXTURE* record);
    bool UploadG1TArray(CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header,
                        const S_G1T_TEXTURE_DESC& desc, S_TEXTURE* record);
    bool LoadG1TArray(CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header,
                      const S_G1T_TEXTURE_DESC& desc, uint32_t dropLevels, uint32_t largestLog2, uint32_t mode,
                      S_TEXTURE* record);
    // Mode bit 0 parses the texture headers, bit 1 reads the pixel data.
    bool LoadG1TTextures(CTextureSet* set, const uint32_t* offsets, CByteArrayInputStream* stream,
                         uint32_t dropLevels, uint32_t largestLog2, const S_G1T_HEADER& header, uint32_t mode,
                         uint32_t* processed);

    // --- deferred release (render thread) ------------------------------------------------
    // Queues an object whose count reached 0 for destruction at the next
    // drain (ReleaseKind numbers); the present and shutdown drain.
    void QueueRelease(int32_t kind, CResource* object);
    void DrainPendingReleases();
    uint32_t GetPendingReleaseCount() const { return m_pendingReleases.GetCount(); }

    // --- format queries and hooks (graphics_device_formats.cpp) -------------------------------
    bool IsFormatSupported(int32_t kind, int32_t engineFormat, int32_t sampleIndex, bool srgb);
    bool IsFormatUsable(int32_t kind, int32_t engineFormat);
    bool IsMultisampleSupported(int32_t engineFormat, int32_t sampleIndex, bool srgb);
    bool IsIndexFormatSupported(int32_t indexFormat) const;
    bool IsVertexElementTypeSupported(int32_t elementType) const;
    // True when the hooks make a 32x32 texture of `engineFormat` that a
    // shader view of `viewFormat`'s linear view format can read.
    bool ProbeTextureHooks(int32_t engineFormat, int32_t viewFormat);
    void ResetHooks();
    void SetFormatHook(FormatHook hook, void* user);
    void SetTargetPolicyHook(TargetPolicyHook hook, void* user);
    void SetTextureCreateHook(TextureCreationHook hook, void* user);
    void GetTargetPolicyHook(TargetPolicyHook* hook, void** user) const;

private:
    CGraphicsDevice();
    ~CGraphicsDevice() override;

    template <class Program>
    Program* CreateShaderProgram(uint32_t stage, host::gpu::Shader* shader, const void* bytecode, size_t length,
                                 uint64_t callerArea, uint8_t** callerAreaOut);
    void ResolveGeometryNames(CGeometryProgram* program);
    template <class Program>
    Program* CreateStageShader(uint32_t stage, const void* bytecode, size_t length, uint64_t callerArea,
                               uint8_t** callerAreaOut);
    CInputSignature* AcquireInputSignature(const host::gpu::ShaderReflection& reflection);
    FenceState QueryFence(uint64_t token);
    void OnSubmissionStalled() override;
    // Inline: most callers name a constant count, whose copy then takes no call.
    bool RecordCommand(const uint32_t* words, uint32_t count)
    {
        uint32_t* out = ReserveCommand(count);
        if (out == nullptr)
            return false;
        std::memcpy(out, words, sizeof(uint32_t) * count);
        return true;
    }
    // RecordStateCommand for the commands whose setters do not count their
    // changes: compares the recorded state before and after the command.
    bool RecordComparedStateCommand(const uint32_t* words, uint32_t count);
    void RecordVertexBuffer(uint32_t slot, CVertexBuffer* buffer, uint32_t stride, uint32_t offset, bool perInstance);
    // The recording of a binding that differs, apart from the comparison, so
    // the unchanged binding returns without saving registers.
    [[gnu::noinline]] void RecordVertexBufferChange(uint32_t slot, host::gpu::Buffer* device, uint32_t stride,
                                                    uint32_t offset, bool perInstance);
    // A query end or begin in list order: in the list itself in immediate
    // mode, else in the fence list behind a fenced submission.
    bool RecordQueryPoint(int32_t fenceKind, uint32_t command, host::gpu::Query* query);
    // A blit or depth copy: rectangles left, top, right, bottom (null: the whole target).
    void RecordTargetCopy(uint32_t command, const CRenderTarget* source, const int32_t* sourceRect,
                          CRenderTarget* destination, const int32_t* destinationRect);
    // Out of line, so an unchanged texture returns without saving registers.
    [[gnu::noinline]] void RecordTexture(uint32_t stage, uint32_t slot, host::gpu::ShaderResourceView* view,
                                         uint64_t key, const host::gpu::Resource* resource);
    // Forgets every recorded binding and the per-stage texture record, so
    // the next bindings are recorded again.
    void ForgetRecordedBindings();
    bool PushRecordedSet(CRenderTarget* const* colorTargets, CRenderTarget* depthTarget, uint32_t count,
                         bool resetViewport, uint32_t clearFlags, uint32_t clearColour, float clearDepth,
                         uint32_t clearStencil);
    // Waits with yields until `done`; false when the dispatcher is not running
    // or the wait limit passes first.
    bool WaitOnDispatcher(bool (*done)(void* argument), void* argument, int64_t* waitTicks);
    bool CreateDeviceInterface();
    bool CreateSwapChain(const S_DISPLAY_DESC& desc);
    bool ReModeSwapChain(const S_DISPLAY_DESC& desc, const S_DISPLAY_SETTINGS& previous, int32_t width,
                         int32_t height);
    bool CreateFrameResources(const S_DISPLAY_DESC& desc, int32_t width, int32_t height);
    bool CreateFrameTargets(const S_DISPLAY_DESC& desc, int32_t width, int32_t height);
    bool CreateGpuTimingQueries();
    bool Create2DObjects();
    void ReleaseGpuTimingQueries();
    void Shutdown();
    // Takes over the caller's reference; releases the old output.
    void SetTargetOutput(host::gpu::Output* output);
    // The window hook's state lives apart from the device, under a lock of
    // its own (graphics_device_window_hook.cpp); both run on the render thread.
    void InstallWindowHook();
    void RemoveWindowHook();
    uint64_t Ticks() const;

    IMemoryAllocator* m_deviceAllocator = nullptr;
    S_GRAPHICS_DEVICE_PARAM m_params;
    S_DISPLAY_SETTINGS m_displaySettings;
    S_DISPLAY_DESC m_displayDesc;
    host::gpu::Device* m_hostDevice = nullptr;        // one reference
    host::gpu::SwapChain* m_swapChain = nullptr;      // one reference
    float m_refreshRate = 0.0f;
    float m_gamma = 1.0f;
    uint32_t m_multisampleQuality[3] = {};
    CGraphicsContext* m_contexts = nullptr;           // the device first
    CRenderTarget* m_colorTarget = nullptr;           // adopted from a host
    CRenderTarget* m_depthTarget = nullptr;
    CVertexFormat* m_vertexFormats = nullptr;         // under m_deviceLock
    CInputSignature* m_inputSignatures = nullptr;     // under m_deviceLock
    CCriticalSectionObject* m_deviceLock = nullptr;   // one reference
    uint32_t m_constantBufferSizes[kShaderStages][kConstantBufferSlots] = {};
    std::atomic<int64_t> m_videoMemory[kVideoMemoryCounterCount] = {};
    S_DEVICE_HOOKS m_hooks;
    S_DL_DISPATCHER* m_dispatcher = nullptr;          // from CreateDisplayLists
    uint32_t m_recorded2DPixelShader = 0;
    CPixelProgram* m_recorded2DPixelOverride = nullptr;
    // Overlay recording: pixel slot 0 as last recorded, and the 2D flag.

    // Final blit: bars on or off, and the off-screen image's shader view
    // (one reference) with the target it was made for.
    bool m_drawBars = false;
    host::gpu::ShaderResourceView* m_blitSourceView = nullptr;
    const CRenderTarget* m_blitSourceTarget = nullptr;
    void ReleaseBlitSource();
    bool WaitForIdleBeforeResize(bool srgbChanges);

    // Statistics text and HUD (render thread; the HUD reference changes
    // under the engine's reference-count lock).
    CTextConsole* m_statisticsConsole = nullptr;
    int32_t m_statisticsLevel = 0;
    bool m_showListInformation = true;
    uint64_t m_lastStatisticsTick = 0;
    uint64_t m_listUsagePeak = 0;
    int64_t m_dispatcherWaitTicks = 0;
    CHudRegistry* m_hud = nullptr;
    bool m_hudKeys[3] = {};
    bool m_hudActive = false;
    uint32_t m_hudModifiers = 0;
    int32_t (*m_perfBegin)(uint32_t, const char16_t*) = nullptr;
    int32_t (*m_perfEnd)() = nullptr;
    bool m_perfLoaded = false;
    // Per stage and slot 0-15: the resource last recorded there.
    const host::gpu::Resource* m_recordedTextures[kShaderStages][kSamplerSlots] = {};
    uint32_t m_lastRecordedDrawCalls = 0;
    uint32_t m_lastRecorded2DBatches = 0;
    uint32_t m_lastRecordedDispatches = 0;
    int64_t m_waitFinishTicks = 0;
    uint32_t m_lastCommandLists = 0;
    uint64_t m_displayListUsage = 0;
    uint64_t m_displayListUsagePeak = 0;

    // Frame resources of Create (released by ReleaseFrameResources). The game
    // image is m_colorTarget: the back-buffer target or the off-screen one.
    host::gpu::Output* m_targetOutput = nullptr;      // one reference; changed under m_deviceLock
    CRenderTarget* m_backBufferTarget = nullptr;
    CRenderTarget* m_offscreenTarget = nullptr;
    CRenderTarget* m_depthTargetObject = nullptr;     // depth as a render target
    CTexture* m_placeholderTarget = nullptr;          // PushPlaceholderTarget's, one reference
    void ReleasePlaceholderTarget();
    CVertexProgram* m_2dVertexShader = nullptr;
    uint32_t m_2dViewportHandle = 0;
    uint32_t m_2dColorScaleHandle = 0;
    CPixelProgram* m_2dPixelShaders[10] = {};
    CVertexFormat* m_2dVertexFormat = nullptr;
    host::gpu::SamplerState* m_2dSampler = nullptr;
    host::gpu::Query** m_gpuQueries = nullptr;        // begin, end, disjoint per frame in flight
    uint32_t m_gpuQueryFrames = 0;
    uint32_t m_gpuQueryIndex = 0;

    // Timing (render thread).
    TickSource m_tickSource = nullptr;
    void* m_tickUser = nullptr;
    uint64_t m_tickRate = 0;
    uint64_t m_presentTicks = 0;
    uint64_t m_lastPresentEnd = 0;
    float m_cpuFrameTime = 0.0f;
    float m_gpuFrameTime = 0.0f;
    // Written by the render thread, read by the window hook on the main thread
    // and by statistics readers.
    std::atomic<bool> m_fullscreen{false};
    std::atomic<bool> m_occluded{false};
    std::atomic<uint64_t> m_frameCount{0};

    CPendingReleaseQueue m_pendingReleases;
};

}  // namespace qmgl
