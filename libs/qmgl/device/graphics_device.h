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

#include "qmgl/device/device_hooks.h"
#include "qmgl/device/device_param.h"
#include "qmgl/device/display_list_context.h"

namespace host::gpu {
class Resource;
class View;
enum class Format : uint32_t;
}  // namespace host::gpu

namespace qmgl {

class CCriticalSectionObject;
class CInputSignature;
class CThreadObject;
struct S_DL_DISPATCHER;
enum class FenceState : uint8_t;
class CRenderTarget;
class CVertexFormat;
struct S_VERTEX_ELEMENT;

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

    // The device's shutdown, run by the last release.
    void Destroy() override;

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
    // The default render state of the 2D and overlay passes.
    void ResetRenderState();
    void Set2DPixelShader(uint32_t index, CPixelProgram* shader);
    uint32_t GetRecorded2DPixelShaderIndex() const { return m_recorded2DPixelShader; }
    void RecordCallback(void (*function)(const struct S_DL_CALLBACK_RECORD& record, uint64_t argument),
                        uint64_t argument);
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

    host::gpu::Device* GetHostDevice() const { return m_hostDevice; }
    IMemoryAllocator* GetDeviceAllocator() const { return m_deviceAllocator; }
    const S_GRAPHICS_DEVICE_PARAM& GetCreationParams() const { return m_params; }
    const S_DISPLAY_DESC& GetDisplayDesc() const { return m_displayDesc; }
    float GetGamma() const { return m_gamma; }
    // Reports a failing result code to the creation parameters' error sink.
    void ReportError(int32_t result) const;
    void AddVideoMemory(VideoMemoryCounter counter, int64_t bytes);
    int64_t GetVideoMemory(VideoMemoryCounter counter) const;
    // The texture hooks; replaced between frames only.
    S_DEVICE_HOOKS& Hooks() { return m_hooks; }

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
    // Runs the command on the recorded state and records it when that changed.
    bool RecordStateCommand(const uint32_t* words, uint32_t count);
    bool RecordCommand(const uint32_t* words, uint32_t count);
    // Waits with yields until `done`; false when the dispatcher is not running
    // or the wait limit passes first.
    bool WaitOnDispatcher(bool (*done)(void* argument), void* argument, int64_t* waitTicks);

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
};

}  // namespace qmgl
