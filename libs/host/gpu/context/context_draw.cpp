// Draws and dispatches: checked against the bound state and counted; the
// CPU implementation of a built-in program runs when one is registered.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <limits>

#include "host/gpu/context/context_internal.h"
#include "host/gpu/device_core.h"
#include "host/os/debug_output.h"

namespace host::gpu {
namespace {

// Thread groups per axis a dispatch may ask for.
constexpr uint32_t kMaxThreadGroupsPerAxis = 65535;
// Words of the indirect argument records.
constexpr uint32_t kDrawIndirectWords = 4;
constexpr uint32_t kDrawIndexedIndirectWords = 5;
// HighestVertexRead's answers besides a vertex: not asked yet, no index read.
constexpr int64_t kNotRead = INT64_MIN;
constexpr int64_t kNoIndex = INT64_MIN + 1;

bool IsPatchList(uint32_t topology)
{
    return topology >= kTopologyPatchList1 && topology <= kTopologyPatchList32;
}

bool IsKnownTopology(uint32_t topology)
{
    return (topology >= kTopologyPointList && topology <= kTopologyTriangleStrip) ||
           (topology >= kTopologyLineListAdjacency && topology <= kTopologyTriangleStripAdjacency) ||
           IsPatchList(topology);
}

uint64_t PrimitiveCount(uint32_t topology, uint64_t vertices)
{
    switch (topology) {
    case kTopologyPointList: return vertices;
    case kTopologyLineList: return vertices / 2;
    case kTopologyLineStrip: return vertices > 1 ? vertices - 1 : 0;
    case kTopologyTriangleList: return vertices / 3;
    case kTopologyTriangleStrip: return vertices > 2 ? vertices - 2 : 0;
    case kTopologyLineListAdjacency: return vertices / 4;
    case kTopologyLineStripAdjacency: return vertices > 3 ? vertices - 3 : 0;
    case kTopologyTriangleListAdjacency: return vertices / 6;
    case kTopologyTriangleStripAdjacency: return vertices > 4 ? (vertices - 4) / 2 : 0;
    default:
        return IsPatchList(topology) ? vertices / (topology - kTopologyPatchList1 + 1) : 0;
    }
}

bool IsStrip(uint32_t topology)
{
    return topology == kTopologyLineStrip || topology == kTopologyTriangleStrip ||
           topology == kTopologyLineStripAdjacency || topology == kTopologyTriangleStripAdjacency;
}

bool IsIndexed(WorkKind kind)
{
    return kind == WorkKind::DrawIndexed || kind == WorkKind::DrawIndexedInstanced;
}

// A draw's arguments in the few words its recorded call keeps: a draw uses
// vertices or indices, never both, and a dispatch only its group counts.
struct PackedDraw {
    WorkKind kind;
    uint32_t count;
    uint32_t instanceCount;
    uint32_t start;
    int32_t baseVertex;
    uint32_t startInstance;
};

PackedDraw Pack(const DrawArguments& arguments)
{
    if (arguments.kind == WorkKind::Dispatch)
        return {arguments.kind, arguments.groupCount[0], arguments.instanceCount, arguments.groupCount[1],
                static_cast<int32_t>(arguments.groupCount[2]), 0};
    const bool indexed = IsIndexed(arguments.kind);
    return {arguments.kind, indexed ? arguments.indexCount : arguments.vertexCount, arguments.instanceCount,
            indexed ? arguments.startIndex : arguments.startVertex, arguments.baseVertex, arguments.startInstance};
}

DrawArguments Unpack(const PackedDraw& packed)
{
    DrawArguments arguments;
    arguments.kind = packed.kind;
    arguments.instanceCount = packed.instanceCount;
    if (packed.kind == WorkKind::Dispatch) {
        arguments.groupCount[0] = packed.count;
        arguments.groupCount[1] = packed.start;
        arguments.groupCount[2] = static_cast<uint32_t>(packed.baseVertex);
        return arguments;
    }
    if (IsIndexed(packed.kind)) {
        arguments.indexCount = packed.count;
        arguments.startIndex = packed.start;
    } else {
        arguments.vertexCount = packed.count;
        arguments.startVertex = packed.start;
    }
    arguments.baseVertex = packed.baseVertex;
    arguments.startInstance = packed.startInstance;
    return arguments;
}

// Width, height and samples of a bound target at its mip.
struct TargetExtent {
    uint32_t width;
    uint32_t height;
    uint32_t samples;
};

TargetExtent ExtentOf(const View& view)
{
    const ResourceShape& shape = view.ResourcePointer()->Shape();
    const uint32_t mip = view.Range().firstMip;
    return {std::max(shape.width >> mip, 1u), std::max(shape.height >> mip, 1u), shape.sampleCount};
}

uint32_t ReadWord(const uint8_t* bytes)
{
    uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The lowest and highest of `count` indices of type T, false when no index
// names a vertex. Strips take the all-ones index as a cut, which reads no
// vertex. Branch-free loops, which the compiler vectorises: a frame's draws
// read every index they draw.
template <class T>
bool IndexRange(const uint8_t* bytes, uint32_t count, bool strip, uint32_t* lowest, uint32_t* highest)
{
    constexpr T kCut = std::numeric_limits<T>::max();
    T low = kCut;
    T high = 0;
    if (!strip) {
        for (uint32_t i = 0; i < count; ++i) {
            T index;
            std::memcpy(&index, bytes + size_t{i} * sizeof(T), sizeof index);
            low = index < low ? index : low;
            high = index > high ? index : high;
        }
        *lowest = low;
        *highest = high;
        return count != 0;
    }
    // The cut is the highest value: it is the lowest only where every index
    // is a cut, and then no index names a vertex.
    for (uint32_t i = 0; i < count; ++i) {
        T index;
        std::memcpy(&index, bytes + size_t{i} * sizeof(T), sizeof index);
        low = index < low ? index : low;
        const T counted = index == kCut ? T{0} : index;
        high = counted > high ? counted : high;
    }
    if (count == 0 || low == kCut)
        return false;
    *lowest = low;
    *highest = high;
    return true;
}

}  // namespace

void Context::Draw(uint32_t vertexCount, uint32_t startVertex)
{
    auto hold = Lock();
    DrawArguments arguments;
    arguments.kind = WorkKind::Draw;
    arguments.vertexCount = vertexCount;
    arguments.startVertex = startVertex;
    Run(Record(Call::Draw, 0, vertexCount, startVertex), Effect::Work,
        [packed = Pack(arguments)](Context& context) { context.DoDraw(Unpack(packed)); });
}

void Context::DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex)
{
    auto hold = Lock();
    DrawArguments arguments;
    arguments.kind = WorkKind::DrawIndexed;
    arguments.indexCount = indexCount;
    arguments.startIndex = startIndex;
    arguments.baseVertex = baseVertex;
    Run(Record(Call::DrawIndexed, 0, indexCount, startIndex, static_cast<uint32_t>(baseVertex)),
        Effect::Work, [packed = Pack(arguments)](Context& context) { context.DoDraw(Unpack(packed)); });
}

void Context::DrawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount,
                            uint32_t startVertex, uint32_t startInstance)
{
    auto hold = Lock();
    DrawArguments arguments;
    arguments.kind = WorkKind::DrawInstanced;
    arguments.vertexCount = vertexCountPerInstance;
    arguments.instanceCount = instanceCount;
    arguments.startVertex = startVertex;
    arguments.startInstance = startInstance;
    Run(Record(Call::DrawInstanced, 0, vertexCountPerInstance, instanceCount, startVertex, startInstance),
        Effect::Work, [packed = Pack(arguments)](Context& context) { context.DoDraw(Unpack(packed)); });
}

void Context::DrawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount,
                                   uint32_t startIndex, int32_t baseVertex, uint32_t startInstance)
{
    auto hold = Lock();
    DrawArguments arguments;
    arguments.kind = WorkKind::DrawIndexedInstanced;
    arguments.indexCount = indexCountPerInstance;
    arguments.instanceCount = instanceCount;
    arguments.startIndex = startIndex;
    arguments.baseVertex = baseVertex;
    arguments.startInstance = startInstance;
    Run(Record(Call::DrawIndexedInstanced, 0, indexCountPerInstance, instanceCount, startIndex,
               static_cast<uint32_t>(baseVertex)),
        Effect::Work, [packed = Pack(arguments)](Context& context) { context.DoDraw(Unpack(packed)); });
}

void Context::DrawInstancedIndirect(Buffer* arguments, uint32_t byteOffset)
{
    auto hold = Lock();
    Ref<Buffer> held(arguments);
    Run(Record(Call::DrawInstancedIndirect, arguments != nullptr ? arguments->GetObjectId() : 0, byteOffset),
        Effect::Work, [held = std::move(held), byteOffset](Context& context) { context.DoIndirect(held, byteOffset, false); });
}

void Context::DrawIndexedInstancedIndirect(Buffer* arguments, uint32_t byteOffset)
{
    auto hold = Lock();
    Ref<Buffer> held(arguments);
    Run(Record(Call::DrawIndexedInstancedIndirect, arguments != nullptr ? arguments->GetObjectId() : 0,
               byteOffset),
        Effect::Work, [held = std::move(held), byteOffset](Context& context) { context.DoIndirect(held, byteOffset, true); });
}

void Context::DrawAuto()
{
    auto hold = Lock();
    DrawArguments arguments;
    arguments.kind = WorkKind::DrawAuto;
    Run(Record(Call::DrawAuto), Effect::Work, [packed = Pack(arguments)](Context& context) { context.DoDraw(Unpack(packed)); });
}

void Context::Dispatch(uint32_t groupsX, uint32_t groupsY, uint32_t groupsZ)
{
    auto hold = Lock();
    DrawArguments arguments;
    arguments.kind = WorkKind::Dispatch;
    arguments.groupCount[0] = groupsX;
    arguments.groupCount[1] = groupsY;
    arguments.groupCount[2] = groupsZ;
    arguments.instanceCount = 0;
    Run(Record(Call::Dispatch, 0, groupsX, groupsY, groupsZ), Effect::Work,
        [packed = Pack(arguments)](Context& context) { context.DoDraw(Unpack(packed)); });
}

void Context::DoIndirect(const Ref<Buffer>& buffer, uint32_t byteOffset, bool indexed)
{
    const uint32_t words = indexed ? kDrawIndexedIndirectWords : kDrawIndirectWords;
    if (!buffer || (buffer->GetDesc().miscFlags & kMiscDrawIndirectArgs) == 0 || byteOffset % 4 != 0 ||
        uint64_t{byteOffset} + words * 4 > buffer->GetByteSize()) {
        Refuse(DrawRefusal::BadIndirectArguments, false);
        return;
    }
    const uint8_t* record = buffer->GetData() + byteOffset;
    DrawArguments arguments;
    if (indexed) {
        arguments.kind = WorkKind::DrawIndexedInstanced;
        arguments.indexCount = ReadWord(record);
        arguments.instanceCount = ReadWord(record + 4);
        arguments.startIndex = ReadWord(record + 8);
        arguments.baseVertex = static_cast<int32_t>(ReadWord(record + 12));
        arguments.startInstance = ReadWord(record + 16);
    } else {
        arguments.kind = WorkKind::DrawInstanced;
        arguments.vertexCount = ReadWord(record);
        arguments.instanceCount = ReadWord(record + 4);
        arguments.startVertex = ReadWord(record + 8);
        arguments.startInstance = ReadWord(record + 12);
    }
    DoDraw(arguments);
}

void Context::DoDraw(const DrawArguments& arguments)
{
    const bool dispatch = arguments.kind == WorkKind::Dispatch;
    const DrawRefusal refusal = ValidateDraw(arguments);
    if (refusal != DrawRefusal::None) {
        Refuse(refusal, dispatch);
        return;
    }
    if (dispatch) {
        ++m_statistics.dispatches;
        m_passes.CountDispatch();
    } else {
        ++m_statistics.draws;
        m_passes.CountDraw();
        const uint64_t perInstance = IsIndexed(arguments.kind) ? arguments.indexCount : arguments.vertexCount;
        const uint64_t instances = std::max(arguments.instanceCount, 1u);
        m_statistics.verticesDrawn += perInstance * instances;
        m_statistics.primitivesDrawn += PrimitiveCount(m_state.topology, perInstance) * instances;
    }
    AccountStatistics(arguments);
    RunCpuProgram(m_state.Stage(dispatch ? ShaderStage::Compute : ShaderStage::Pixel).shader.Get(), arguments);
}

void Context::Refuse(DrawRefusal refusal, bool dispatch)
{
    ++(dispatch ? m_statistics.refusedDispatches : m_statistics.refusedDraws);
    ++m_statistics.refusals[static_cast<size_t>(refusal)];
    m_statistics.lastRefusal = refusal;
    // One line per cause: a frame repeats its faults every frame, and the
    // counts say how often.
    const uint64_t bit = uint64_t{1} << static_cast<uint32_t>(refusal);
    if ((m_loggedRefusals & bit) != 0)
        return;
    m_loggedRefusals |= bit;
    char line[96];
    std::snprintf(line, sizeof line, "gpu: draw refused: %s\n", DrawRefusalName(refusal));
    host::os::OutputDebugText(line);
}

DrawRefusal Context::ValidateDraw(const DrawArguments& arguments) const
{
    if (arguments.kind == WorkKind::Dispatch) {
        if (!m_state.Stage(ShaderStage::Compute).shader)
            return DrawRefusal::NoComputeShader;
        for (uint32_t groups : arguments.groupCount)
            if (groups > kMaxThreadGroupsPerAxis)
                return DrawRefusal::TooManyThreadGroups;
        return DrawRefusal::None;
    }
    if (!m_state.Stage(ShaderStage::Vertex).shader)
        return DrawRefusal::NoVertexShader;
    const uint32_t topology = m_state.topology;
    if (!IsKnownTopology(topology))
        return DrawRefusal::NoTopology;
    const Shader* hull = m_state.Stage(ShaderStage::Hull).shader.Get();
    const bool tessellation = hull != nullptr || m_state.Stage(ShaderStage::Domain).shader;
    if (IsPatchList(topology) && (hull == nullptr || !m_state.Stage(ShaderStage::Domain).shader))
        return DrawRefusal::PatchListNeedsTessellation;
    if (tessellation && !IsPatchList(topology))
        return DrawRefusal::TessellationNeedsPatchList;
    if (hull != nullptr) {
        const uint32_t points = hull->Reflection().GetDesc().inputControlPoints;
        if (points != 0 && points != topology - kTopologyPatchList1 + 1)
            return DrawRefusal::ControlPointMismatch;
    }
    const DrawRefusal input = ValidateVertexInput(arguments);
    if (input != DrawRefusal::None)
        return input;
    return ValidateTargets();
}

DrawRefusal Context::ValidateVertexInput(const DrawArguments& arguments) const
{
    if (arguments.kind == WorkKind::DrawAuto) {
        const VertexBufferBinding& source = m_state.vertexBuffers[0];
        if (!source.buffer || (source.buffer->GetDesc().bindFlags & kBindStreamOutput) == 0)
            return DrawRefusal::NoStreamOutputSource;
    }
    if (IsIndexed(arguments.kind)) {
        if (!m_state.indexBuffer)
            return DrawRefusal::NoIndexBuffer;
        const uint64_t indexBytes = m_state.indexFormat == Format::R16Uint ? 2 : 4;
        const uint64_t end =
            m_state.indexOffset + (uint64_t{arguments.startIndex} + arguments.indexCount) * indexBytes;
        if (end > m_state.indexBuffer->GetByteSize())
            return DrawRefusal::IndexBufferTooSmall;
    }
    const Shader& vertexShader = *m_state.Stage(ShaderStage::Vertex).shader;
    const auto& inputs = vertexShader.Reflection().Inputs();
    const bool needsInput = std::any_of(inputs.begin(), inputs.end(), [](const SignatureParameterDesc& input) {
        return input.systemValue == kSystemValueUndefined;
    });
    const InputLayout* layout = m_state.inputLayout.Get();
    if (!needsInput)
        return DrawRefusal::None;
    if (layout == nullptr)
        return DrawRefusal::NoInputLayout;
    if (!layout->Feeds(inputs))
        return DrawRefusal::InputLayoutMismatch;
    int64_t highest = kNotRead;  // the highest vertex an indexed draw reads, found once
    for (const InputLayout::Element& element : layout->Elements()) {
        // Only elements the shader reads need their buffer.
        const bool read = std::any_of(inputs.begin(), inputs.end(), [&](const SignatureParameterDesc& input) {
            return input.systemValue == kSystemValueUndefined && input.semanticIndex == element.semanticIndex &&
                   SameSemantic(input.semanticName, element.semanticName.c_str());
        });
        if (!read)
            continue;
        const VertexBufferBinding& binding = m_state.vertexBuffers[element.inputSlot];
        if (!binding.buffer)
            return DrawRefusal::MissingVertexBuffer;
        uint64_t lastElement = 0;
        if (element.inputSlotClass == InputClassification::PerInstance) {
            if (arguments.instanceCount == 0)
                continue;
            const uint64_t lastInstance = uint64_t{arguments.startInstance} + arguments.instanceCount - 1;
            lastElement = element.instanceDataStepRate == 0 ? 0 : lastInstance / element.instanceDataStepRate;
        } else if (IsIndexed(arguments.kind)) {
            // Indexed draws read where their indices point: the highest one
            // the draw reads, moved by the base vertex.
            if (highest == kNotRead)
                highest = HighestVertexRead(arguments);
            if (highest == kNoIndex)
                continue;
            if (highest < 0)
                return DrawRefusal::IndexPastVertexBuffer;
            const uint64_t end = binding.offset + static_cast<uint64_t>(highest) * binding.stride +
                                 element.byteOffset + element.byteSize;
            if (end > binding.buffer->GetByteSize())
                return DrawRefusal::IndexPastVertexBuffer;
            continue;
        } else {
            if (arguments.kind == WorkKind::DrawAuto || arguments.vertexCount == 0)
                continue;
            lastElement = uint64_t{arguments.startVertex} + arguments.vertexCount - 1;
        }
        const uint64_t end =
            binding.offset + lastElement * binding.stride + element.byteOffset + element.byteSize;
        if (end > binding.buffer->GetByteSize())
            return DrawRefusal::VertexBufferTooSmall;
    }
    return DrawRefusal::None;
}

int64_t Context::HighestVertexRead(const DrawArguments& arguments) const
{
    // The index range was checked against the buffer before this is asked.
    const bool wide = m_state.indexFormat != Format::R16Uint;
    const uint8_t* indices = m_state.indexBuffer->GetData() + m_state.indexOffset +
                             uint64_t{arguments.startIndex} * (wide ? 4 : 2);
    const bool strip = IsStrip(m_state.topology);
    uint32_t lowest = 0;
    uint32_t highest = 0;
    const bool any = wide ? IndexRange<uint32_t>(indices, arguments.indexCount, strip, &lowest, &highest)
                          : IndexRange<uint16_t>(indices, arguments.indexCount, strip, &lowest, &highest);
    if (!any)
        return kNoIndex;
    // A vertex before the buffer's first is as far out as one past its end.
    if (int64_t{lowest} + arguments.baseVertex < 0)
        return -1;
    return int64_t{highest} + arguments.baseVertex;
}

DrawRefusal Context::ValidateTargets() const
{
    // A depth-only draw (no colour target) needs no pixel shader.
    if (!m_state.Stage(ShaderStage::Pixel).shader)
        for (const auto& target : m_state.renderTargets)
            if (target)
                return DrawRefusal::NoPixelShader;
    bool any = false;
    TargetExtent first{};
    auto check = [&](const View& view) {
        const TargetExtent extent = ExtentOf(view);
        if (!any) {
            first = extent;
            any = true;
            return DrawRefusal::None;
        }
        if (extent.width != first.width || extent.height != first.height)
            return DrawRefusal::TargetSizeMismatch;
        if (extent.samples != first.samples)
            return DrawRefusal::TargetSampleMismatch;
        return DrawRefusal::None;
    };
    for (const auto& target : m_state.renderTargets) {
        if (!target)
            continue;
        const DrawRefusal refusal = check(*target);
        if (refusal != DrawRefusal::None)
            return refusal;
    }
    if (m_state.depthStencilView) {
        const DrawRefusal refusal = check(*m_state.depthStencilView);
        if (refusal != DrawRefusal::None)
            return refusal;
    }
    if (any && m_state.viewportCount == 0)
        return DrawRefusal::NoViewport;
    return DrawRefusal::None;
}

void Context::AccountStatistics(const DrawArguments& arguments)
{
    if (m_activeStatistics.empty())
        return;
    PipelineStatisticsData delta;
    if (arguments.kind == WorkKind::Dispatch) {
        const uint32_t* group =
            m_state.Stage(ShaderStage::Compute).shader->Reflection().GetDesc().threadGroup;
        const uint64_t threads = uint64_t{std::max(group[0], 1u)} * std::max(group[1], 1u) * std::max(group[2], 1u);
        delta.computeShaderInvocations = threads * arguments.groupCount[0] * arguments.groupCount[1] *
                                         arguments.groupCount[2];
    } else {
        const uint64_t perInstance = IsIndexed(arguments.kind) ? arguments.indexCount : arguments.vertexCount;
        const uint64_t instances = std::max(arguments.instanceCount, 1u);
        const uint64_t vertices = perInstance * instances;
        const uint64_t primitives = PrimitiveCount(m_state.topology, perInstance) * instances;
        delta.inputAssemblerVertices = vertices;
        delta.inputAssemblerPrimitives = primitives;
        delta.vertexShaderInvocations = vertices;
        if (m_state.Stage(ShaderStage::Hull).shader) {
            delta.hullShaderInvocations = primitives;
            delta.domainShaderInvocations = primitives;
        }
        if (m_state.Stage(ShaderStage::Geometry).shader) {
            delta.geometryShaderInvocations = primitives;
            delta.geometryShaderPrimitives = primitives;
        }
        delta.clipperInvocations = primitives;
        delta.clipperPrimitives = primitives;
        // Nothing is rasterised, so no pixel is shaded.
    }
    for (StatisticsAccumulator& active : m_activeStatistics) {
        PipelineStatisticsData& data = active.data;
        data.inputAssemblerVertices += delta.inputAssemblerVertices;
        data.inputAssemblerPrimitives += delta.inputAssemblerPrimitives;
        data.vertexShaderInvocations += delta.vertexShaderInvocations;
        data.geometryShaderInvocations += delta.geometryShaderInvocations;
        data.geometryShaderPrimitives += delta.geometryShaderPrimitives;
        data.clipperInvocations += delta.clipperInvocations;
        data.clipperPrimitives += delta.clipperPrimitives;
        data.hullShaderInvocations += delta.hullShaderInvocations;
        data.domainShaderInvocations += delta.domainShaderInvocations;
        data.computeShaderInvocations += delta.computeShaderInvocations;
    }
}

void Context::RunCpuProgram(const Shader* shader, const DrawArguments& arguments)
{
    if (shader == nullptr)
        return;
    CpuProgram program = nullptr;
    void* user = nullptr;
    if (!Core().FindCpuProgram(shader->GetBytecodeHash(), &program, &user))
        return;
    ++m_statistics.cpuProgramRuns;
    program(m_state, arguments, user);
}

}  // namespace host::gpu
