// Device contexts: the immediate context, which does the work at once, and
// deferred contexts, which record it into command lists for the immediate
// context to execute in order.
//
// Binding calls take references on what they bind. Draws and dispatches are
// checked against the bound state and counted, never rasterised; a draw that
// fails a check does nothing and is counted as refused under its cause (the
// first refusal of each cause is logged). Valid work is counted by pass, the
// event marker it runs under (pass_counter.h). Map,
// UpdateSubresource, the copies and the clears work on the resources' bytes.
//
// Thread rules: the immediate context serialises its calls with its own lock,
// so any thread may use it; a deferred context belongs to one thread at a
// time. Work recorded on a deferred context touches resources only when the
// immediate context executes the command list.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/gpu/context/bound_state.h"
#include "host/gpu/call_log.h"
#include "host/gpu/context/command_list.h"
#include "host/gpu/context/pass_counter.h"
#include "host/gpu/shader/cpu_program.h"
#include "host/gpu/device_child.h"
#include "host/gpu/context/query.h"
#include "host/gpu/resource/resource_desc.h"

namespace host::gpu {

enum class ContextType : uint8_t { Immediate = 0, Deferred = 1 };

enum ClearFlag : uint32_t {
    kClearDepth = 0x1,
    kClearStencil = 0x2,
};

// Why a draw or dispatch was refused.
enum class DrawRefusal : uint8_t {
    None,
    NoVertexShader,
    NoTopology,
    PatchListNeedsTessellation,   // patch list without hull and domain shaders
    TessellationNeedsPatchList,   // hull or domain shader with another topology
    ControlPointMismatch,         // patch size differs from the hull shader's
    NoInputLayout,
    InputLayoutMismatch,          // the layout does not feed the vertex shader
    MissingVertexBuffer,
    VertexBufferTooSmall,
    NoIndexBuffer,
    IndexBufferTooSmall,
    NoViewport,
    TargetSizeMismatch,           // bound targets of different sizes
    TargetSampleMismatch,
    BadIndirectArguments,
    NoComputeShader,
    TooManyThreadGroups,
    NoStreamOutputSource,         // DrawAuto without a stream-output buffer in slot 0
    NoPixelShader,                // colour targets bound without a pixel shader
    IndexPastVertexBuffer,        // an index read (plus the base vertex) past a vertex buffer
    Count
};

constexpr size_t kDrawRefusalCount = static_cast<size_t>(DrawRefusal::Count);

const char* DrawRefusalName(DrawRefusal refusal);

struct ContextStatistics {
    uint64_t draws = 0;                 // draws that passed validation
    uint64_t dispatches = 0;
    uint64_t refusedDraws = 0;
    uint64_t refusedDispatches = 0;
    DrawRefusal lastRefusal = DrawRefusal::None;
    uint64_t cpuProgramRuns = 0;
    // Resources that were bound as output and input at once; the input side
    // was unbound, as the pipeline requires.
    uint64_t hazards = 0;
    // Calls with arguments the context refused (bad slots, bad boxes, copies
    // between incompatible resources, Unmap of what is not mapped...).
    uint64_t invalidCalls = 0;
    uint64_t commandListsExecuted = 0;
    uint64_t commandsReplayed = 0;
    uint64_t verticesDrawn = 0;         // per-vertex invocations of valid draws
    uint64_t primitivesDrawn = 0;       // of valid draws, from their counts and topology
    // Refused draws and dispatches by cause (index: DrawRefusal); the None
    // entry stays 0.
    uint64_t refusals[kDrawRefusalCount] = {};
};

struct MarkerRecord {
    enum Kind : uint8_t { kBegin, kEnd, kSet } kind = kBegin;
    int32_t depth = 0;  // nesting depth after a begin, before an end
    std::u16string text;
};

class Context final : public DeviceChild {
public:
    static Context* CreateImmediate(DeviceCore& core);
    static Result CreateDeferred(DeviceCore& core, Context** out);
    ~Context() override;

    ContextType GetType() const { return m_deferred ? ContextType::Deferred : ContextType::Immediate; }

    // --- input assembler --------------------------------------------------
    void SetInputLayout(InputLayout* layout);
    void SetVertexBuffers(uint32_t startSlot, uint32_t count, Buffer* const* buffers,
                          const uint32_t* strides, const uint32_t* offsets);
    // format R16Uint or R32Uint (Unknown with a null buffer).
    void SetIndexBuffer(Buffer* buffer, Format format, uint32_t offset);
    void SetPrimitiveTopology(uint32_t topology);

    // --- shader stages ----------------------------------------------------
    void SetShader(ShaderStage stage, Shader* shader);
    void SetShaderResources(ShaderStage stage, uint32_t startSlot, uint32_t count,
                            ShaderResourceView* const* views);
    void SetSamplers(ShaderStage stage, uint32_t startSlot, uint32_t count, SamplerState* const* samplers);
    void SetConstantBuffers(ShaderStage stage, uint32_t startSlot, uint32_t count, Buffer* const* buffers);

    // --- rasterizer and output merger ---------------------------------------
    void SetRasterizerState(RasterizerState* state);
    void SetViewports(uint32_t count, const Viewport* viewports);
    void SetScissorRects(uint32_t count, const Rect* rects);
    // A null factor means (1, 1, 1, 1).
    void SetBlendState(BlendState* state, const float blendFactor[4], uint32_t sampleMask);
    void SetDepthStencilState(DepthStencilState* state, uint32_t stencilRef);
    void SetRenderTargets(uint32_t count, RenderTargetView* const* views, DepthStencilView* depth);
    void SetRenderTargetsAndUnorderedAccessViews(uint32_t count, RenderTargetView* const* views,
                                                 DepthStencilView* depth, uint32_t uavStartSlot,
                                                 uint32_t uavCount, UnorderedAccessView* const* uavs,
                                                 const uint32_t* initialCounts);
    void SetComputeUnorderedAccessViews(uint32_t startSlot, uint32_t count,
                                        UnorderedAccessView* const* uavs, const uint32_t* initialCounts);
    void SetStreamOutputTargets(uint32_t count, Buffer* const* buffers, const uint32_t* offsets);
    // Adds a reference to each non-null result; either array may be null.
    void GetRenderTargets(uint32_t count, RenderTargetView** views, DepthStencilView** depth);
    // Unbinds everything and restores the default state.
    void ClearState();

    // --- work --------------------------------------------------------------
    void Draw(uint32_t vertexCount, uint32_t startVertex);
    void DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex);
    void DrawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount, uint32_t startVertex,
                       uint32_t startInstance);
    void DrawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount,
                              uint32_t startIndex, int32_t baseVertex, uint32_t startInstance);
    // Arguments from a buffer made with kMiscDrawIndirectArgs: four words
    // (vertices, instances, start vertex, start instance), five for the
    // indexed form (indices, instances, start index, base vertex, start instance).
    void DrawInstancedIndirect(Buffer* arguments, uint32_t byteOffset);
    void DrawIndexedInstancedIndirect(Buffer* arguments, uint32_t byteOffset);
    void DrawAuto();
    void Dispatch(uint32_t groupsX, uint32_t groupsY, uint32_t groupsZ);

    // Immediate: read, write and read-write maps of staging resources,
    // write-discard and write-no-overwrite maps of dynamic ones; the pointer
    // is the resource's own bytes. Deferred: write-discard of dynamic
    // resources, then write-no-overwrite of buffers discarded in the same
    // command list; the bytes reach the resource when the list executes.
    Result Map(Resource* resource, uint32_t subresource, MapType type, uint32_t flags,
               MappedSubresource* mapped);
    void Unmap(Resource* resource, uint32_t subresource);
    // Default-usage resources only; `box` in texels (bytes for buffers), null
    // for the whole subresource. Pitches as for initial data.
    void UpdateSubresource(Resource* destination, uint32_t subresource, const Box* box,
                           const void* data, uint32_t rowPitch, uint32_t depthPitch);
    void CopyResource(Resource* destination, Resource* source);
    void CopySubresourceRegion(Resource* destination, uint32_t destinationSubresource, uint32_t x,
                               uint32_t y, uint32_t z, Resource* source, uint32_t sourceSubresource,
                               const Box* sourceBox);
    void ClearRenderTargetView(RenderTargetView* view, const float rgba[4]);
    void ClearDepthStencilView(DepthStencilView* view, uint32_t clearFlags, float depth, uint8_t stencil);
    void ClearUnorderedAccessViewUint(UnorderedAccessView* view, const uint32_t values[4]);
    void ClearUnorderedAccessViewFloat(UnorderedAccessView* view, const float values[4]);

    // --- queries -------------------------------------------------------------
    void Begin(Query* query);
    void End(Query* query);
    // Immediate context only. `size` must be the query's data size, or 0 with
    // null data to ask whether the result is there.
    Result GetData(Query* query, void* data, uint32_t size, uint32_t flags);
    void Flush();

    // --- command lists -------------------------------------------------------
    // Runs the list's calls in order, starting from the default state; after
    // it the context's earlier state comes back when `restoreContextState`,
    // else the default state.
    void ExecuteCommandList(CommandList* list, bool restoreContextState);
    // Deferred contexts only. Without `restoreDeferredContextState` the
    // context returns to the default state; with it the next list starts from
    // the current state.
    Result FinishCommandList(bool restoreDeferredContextState, CommandList** out);

    // --- annotations and protection --------------------------------------------
    // kOk when the device offers event markers, kErrorNoInterface when not.
    Result QueryAnnotations();
    // Returns the nesting depth (-1 when annotations are off).
    int32_t BeginEvent(std::u16string_view name);
    int32_t EndEvent();
    void SetMarker(std::u16string_view name);
    // Immediate only; returns the previous setting.
    bool SetMultithreadProtected(bool on);
    bool GetMultithreadProtected() const;

    // --- for tests and CPU programs (caller must own the context) --------------
    // A deferred context's state catches up with its recorded bindings here.
    const BoundState& State() const;
    CallLog& Log() { return m_log; }
    ContextStatistics GetStatistics() const;
    // The most recent markers executed here, up to kMarkerLogCapacity.
    std::vector<MarkerRecord> Markers() const;
    static constexpr size_t kMarkerLogCapacity = 4096;
    // The work this context executed by pass, the primitives drawn and the
    // refused draws and dispatches, all counted since it was made. Meant
    // to be read once a frame (see pass_counter.h).
    void ReadWorkCounters(WorkCounters* out) const;

private:
    // The two unordered-view clears: `values` are four words, encoded as
    // integers or as a colour in the view's format.
    void ClearUnorderedAccessView(Call call, UnorderedAccessView* view, const void* values, bool asColor);

    Context(DeviceCore& core, bool deferred);

    enum class Effect : uint8_t {
        State,    // also applied to a deferred context's own state (when read)
        Binding,  // State that also counts hazards of the bindings
        Work,     // only recorded on a deferred context
    };

    struct DeferredMapping;
    struct StatisticsAccumulator {
        Ref<Query> query;
        PipelineStatisticsData data;
    };

    // The immediate context's lock for one call; empty on deferred contexts.
    std::unique_lock<std::recursive_mutex> Lock() const
    {
        return m_deferred ? std::unique_lock<std::recursive_mutex>()
                          : std::unique_lock<std::recursive_mutex>(m_lock);
    }
    // Logs the call and runs it (immediate), or records it (deferred).
    template <class Fn>
    void Run(const CallRecord& record, Effect effect, Fn&& fn);
    CallRecord Record(Call call, uint64_t object = 0, uint32_t a0 = 0, uint32_t a1 = 0, uint32_t a2 = 0,
                      uint32_t a3 = 0, uint8_t stage = 0xFF) const;
    void CountInvalid();
    // The object a recorded call names by pointer: the list being recorded
    // holds one reference on it for all its calls (one more only when it has
    // dropped out of m_recentHolds), released when the list goes. Calls that
    // keep Refs in their capture instead hold their own. Immediate calls run
    // at once and need no hold.
    template <class T>
    T* HoldForList(T* object)
    {
        if (m_deferred && object != nullptr)
            HoldObject(*object);
        return object;
    }
    void HoldObject(Object& object);
    void DropRecentHolds();

    // The work itself, on the context that executes it.
    void DoSetShaderResources(ShaderStage stage, uint32_t startSlot, uint32_t count,
                              const Ref<ShaderResourceView>* views);
    void DoSetOutputs(uint32_t count, const Ref<RenderTargetView>* views, const Ref<DepthStencilView>& depth,
                      bool setUavs, uint32_t uavStart, uint32_t uavCount, const Ref<UnorderedAccessView>* uavs);
    void UnbindInputsOverlapping(const View& output);
    bool IsBoundAsOutput(const View& input) const;
    void ResetState();
    // Deferred: applies the recorded state changes not applied yet. A deferred
    // context's own state is read rarely (State, GetRenderTargets, a list that
    // keeps it), so recording a binding takes no references for it.
    void ApplyRecordedState();
    void DoDraw(const DrawArguments& arguments);
    void DoIndirect(const Ref<Buffer>& arguments, uint32_t byteOffset, bool indexed);
    DrawRefusal ValidateDraw(const DrawArguments& arguments) const;
    DrawRefusal ValidateVertexInput(const DrawArguments& arguments) const;
    DrawRefusal ValidateTargets() const;
    // The highest index an indexed draw reads plus its base vertex, negative
    // when an index plus the base vertex is below 0; see context_draw.cpp for
    // the answer when no index is read.
    int64_t HighestVertexRead(const DrawArguments& arguments) const;
    void Refuse(DrawRefusal refusal, bool dispatch);
    void RunCpuProgram(const Shader* shader, const DrawArguments& arguments);
    void AccountStatistics(const DrawArguments& arguments);
    void DoCopyResource(Resource& destination, Resource& source);
    void DoCopyRegion(Resource& destination, uint32_t destinationSubresource, uint32_t x, uint32_t y,
                      uint32_t z, Resource& source, uint32_t sourceSubresource, const Box& box);
    void DoUpdate(Resource& destination, uint32_t subresource, const Box& box, const uint8_t* data,
                  uint32_t rowPitch, uint32_t depthPitch);
    void DoBegin(Query& query);
    void DoEnd(Query& query);
    void DoExecute(const CommandList& list, bool restoreContextState);
    void DoMarker(MarkerRecord::Kind kind, const std::u16string& text);
    Result MapDeferred(Resource& resource, uint32_t subresource, MapType type, MappedSubresource* mapped);

    const bool m_deferred;
    // Serialises every call on the immediate context (also during command-
    // list execution); deferred contexts are single-threaded and never lock.
    mutable std::recursive_mutex m_lock;
    BoundState m_state;
    CallLog m_log;
    ContextStatistics m_statistics;
    bool m_replaying = false;
    bool m_multithreadProtected = false;
    int32_t m_markerDepth = 0;
    std::deque<MarkerRecord> m_markers;
    PassCounter m_passes;
    // Causes already logged: each is logged once in the context's life.
    uint64_t m_loggedRefusals = 0;
    std::vector<StatisticsAccumulator> m_activeStatistics;
    // Deferred recording. The holds are declared first, so that the calls
    // go before what they name by pointer (as in a command list).
    std::vector<Ref<Object>> m_recordingHolds;
    std::vector<RecordedCommand> m_recording;
    // Objects held lately, by address: most calls name one of them again.
    // An address stays valid while it is held, so a match is the same object.
    static constexpr size_t kRecentHolds = 16;
    Object* m_recentHolds[kRecentHolds] = {};
    size_t m_stateApplied = 0;          // commands of m_recording applied to m_state
    bool m_pendingHazardChecks = false;  // an unapplied Binding command is recorded
    std::unordered_map<uint64_t, std::unique_ptr<DeferredMapping>> m_deferredMaps;
};

}  // namespace host::gpu
