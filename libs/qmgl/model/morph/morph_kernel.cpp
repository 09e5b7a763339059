#include "qmgl/model/morph/morph_kernel.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "host/gpu/context/bound_state.h"
#include "host/gpu/shader/cpu_program.h"
#include "qmgl/model/morph/morph_compute_shader.h"

namespace qmgl {
namespace {

// The bytes a view reaches: its resource's from the view's first byte on.
struct ByteSpan {
    uint8_t* data = nullptr;
    uint64_t size = 0;

    float Load(uint64_t offset) const
    {
        float value = 0.0f;
        if (data != nullptr && offset <= size && size - offset >= sizeof(value))
            std::memcpy(&value, data + offset, sizeof(value));
        return value;
    }
    void Store(uint64_t offset, const float* xyz) const
    {
        if (data != nullptr && offset <= size && size - offset >= 3 * sizeof(float))
            std::memcpy(data + offset, xyz, 3 * sizeof(float));
    }
};

ByteSpan SpanOf(const host::gpu::View* view, bool write)
{
    ByteSpan span;
    if (view == nullptr || view->ResourcePointer() == nullptr)
        return span;
    host::gpu::Resource* resource = view->ResourcePointer();
    const uint64_t first = view->Range().firstByte;
    if (first > resource->GetByteSize())
        return span;
    span.data = (write ? resource->GetData() : const_cast<uint8_t*>(std::as_const(*resource).GetData())) + first;
    span.size = resource->GetByteSize() - first;
    return span;
}

struct MorphVector3 {
    float x, y, z;
};

MorphVector3 LoadVector(const ByteSpan& span, uint64_t element)
{
    const uint64_t at = element * 16;
    return {span.Load(at), span.Load(at + 4), span.Load(at + 8)};
}

}  // namespace

void RunMorphKernel(const host::gpu::BoundState& state, const host::gpu::DrawArguments& arguments, void*)
{
    const host::gpu::StageBindings& stage = state.Stage(host::gpu::ShaderStage::Compute);
    const host::gpu::Buffer* constants = stage.constantBuffers[kMorphConstantSlot].Get();
    if (constants == nullptr || constants->GetByteSize() < kMorphConstantBytes)
        return;
    int32_t c[5];
    std::memcpy(c, constants->GetData(), sizeof(c));
    const int64_t vertexCount = c[0];
    const int64_t targetCount = c[1];
    const int64_t stride = c[2];
    const int32_t positionOffset = c[3];
    const int32_t normalOffset = c[4];
    if (vertexCount <= 0 || stride < 0)
        return;
    const ByteSpan basePositions = SpanOf(stage.resources[0].Get(), false);
    const ByteSpan baseNormals = SpanOf(stage.resources[1].Get(), false);
    const ByteSpan targetPositions = SpanOf(stage.resources[2].Get(), false);
    const ByteSpan targetNormals = SpanOf(stage.resources[3].Get(), false);
    const ByteSpan weights = SpanOf(stage.resources[4].Get(), false);
    const ByteSpan output = SpanOf(state.computeUavs[0].Get(), true);
    // Threads past the vertex count do nothing.
    const uint64_t threads = uint64_t{arguments.groupCount[0]} * arguments.groupCount[1] * arguments.groupCount[2] *
                             kMorphGroupThreads;
    const uint64_t count = threads < uint64_t(vertexCount) ? threads : uint64_t(vertexCount);
    for (uint64_t v = 0; v < count; ++v) {
        MorphVector3 p = LoadVector(basePositions, v);
        const MorphVector3 b = LoadVector(baseNormals, v);
        MorphVector3 n = b;
        for (int64_t t = 0; t < targetCount; ++t) {
            const float w = weights.Load(uint64_t(t) * 4);
            const uint64_t element = uint64_t(t) * uint64_t(vertexCount) + v;
            const MorphVector3 tp = LoadVector(targetPositions, element);
            const MorphVector3 tn = LoadVector(targetNormals, element);
            p = {p.x + w * tp.x, p.y + w * tp.y, p.z + w * tp.z};
            n = {n.x + w * (tn.x - b.x), n.y + w * (tn.y - b.y), n.z + w * (tn.z - b.z)};
        }
        const uint64_t vertex = v * uint64_t(stride);
        if (positionOffset >= 0) {
            const float xyz[3] = {p.x, p.y, p.z};
            output.Store(vertex + uint64_t(positionOffset), xyz);
        }
        if (normalOffset >= 0) {
            const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            const float k = length > 0.0f ? 1.0f / length : 0.0f;
            const float xyz[3] = {n.x * k, n.y * k, n.z * k};
            output.Store(vertex + uint64_t(normalOffset), xyz);
        }
    }
}

}  // namespace qmgl
