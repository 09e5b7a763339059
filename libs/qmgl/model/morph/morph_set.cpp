#include "qmgl/model/morph/morph_set.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>

#include "host/gpu/resource/resource_desc.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/model/g1m/g1m_load_callbacks.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"

namespace qmgl {
namespace {

constexpr uint8_t kElementThreeFloats = 2;  // element type of x, y, z floats
constexpr uint8_t kUsagePosition = 0;
constexpr uint8_t kUsageNormal = 3;
// Lock mode that keeps what the buffer holds: only two elements are rewritten.
constexpr int32_t kLockReadWrite = 2;

struct StreamPlace {
    const S_VERTEX_ELEMENT* element = nullptr;
    uint32_t bufferIndex = 0;
};

const S_G1M_LAYOUT* LayoutOf(const CG1MModel* model, uint32_t index)
{
    const S_G1M_LAYOUT_TABLE* layouts = model != nullptr ? model->GetVertexLayouts() : nullptr;
    if (layouts == nullptr || index >= layouts->count)
        return nullptr;
    return (*layouts)[index];
}

// The element of a usage with three floats, and the table index of its buffer.
bool FindStream(const CG1MModel* model, const S_G1M_LAYOUT* layout, uint8_t usage, StreamPlace* place)
{
    if (layout == nullptr || layout->format == nullptr || model->GetVertexBuffers() == nullptr)
        return false;
    const S_VERTEX_ELEMENT* elements = layout->format->GetElements();
    for (uint32_t i = 0; i < layout->format->GetElementCount(); ++i) {
        const S_VERTEX_ELEMENT& e = elements[i];
        if (e.semantic != usage || e.type != kElementThreeFloats || e.stream < 0 ||
            static_cast<uint32_t>(e.stream) >= layout->streamCount)
            continue;
        const uint32_t buffer = layout->BufferIndices()[e.stream];
        if (buffer >= model->GetVertexBuffers()->count || (*model->GetVertexBuffers())[buffer].buffer == nullptr)
            continue;
        place->element = &e;
        place->bufferIndex = buffer;
        return true;
    }
    return false;
}

uint8_t* LockVertices(CVertexBuffer* buffer, int32_t mode, IG1MLoadCallbacks* callbacks)
{
    uint8_t* data = nullptr;
    if (callbacks != nullptr)
        return callbacks->LockBuffer(&data, mode, buffer) ? data : nullptr;
    return buffer->Lock(mode);
}

void UnlockVertices(CVertexBuffer* buffer, IG1MLoadCallbacks* callbacks)
{
    if (callbacks != nullptr)
        callbacks->UnlockBuffer(buffer);
    else
        buffer->Unlock();
}

// Copies x, y, z of the element of every vertex into a new array.
bool ReadStream(const CG1MModel* model, const StreamPlace& place, IMemoryAllocator* allocator,
                IG1MLoadCallbacks* callbacks, Math::Vector4** out, uint64_t* count)
{
    const S_G1M_BUFFER& entry = (*model->GetVertexBuffers())[place.bufferIndex];
    const uint64_t size = entry.buffer->GetSize();
    const uint32_t stride = entry.stride;
    const uint64_t offset = static_cast<uint16_t>(place.element->offset);
    if (stride == 0 || offset + 12 > stride)
        return false;
    const uint64_t n = size / stride;
    const S_ALLOCATION_TAG tag{kMorphAllocationCategory, 0};
    auto* values = static_cast<Math::Vector4*>(allocator->AllocateAligned(n * sizeof(Math::Vector4) + 16, 128, &tag));
    if (values == nullptr)
        return false;
    const uint8_t* data = LockVertices(entry.buffer, kLockRead, callbacks);
    if (data == nullptr) {
        allocator->Free(values);
        return false;
    }
    for (uint64_t v = 0; v < n; ++v) {
        float xyz[3];
        std::memcpy(xyz, data + v * stride + offset, sizeof(xyz));
        values[v] = Math::Vector4{xyz[0], xyz[1], xyz[2], 0.0f};
    }
    UnlockVertices(entry.buffer, callbacks);
    *out = values;
    *count = n;
    return true;
}

bool Negligible(float weight) { return weight >= -kMorphWeightEpsilon && weight <= kMorphWeightEpsilon; }

}  // namespace

CMorphSet::~CMorphSet()
{
    ReleaseGpuBuffers();
    if (m_base != nullptr) {
        FreeStreams(m_base);
        m_allocator->Free(m_base);
    }
    if (m_targets != nullptr) {
        for (int32_t i = 0; i < m_targetCount; ++i)
            FreeStreams(&m_targets[i]);
        m_allocator->Free(m_targets);
    }
}

void CMorphSet::FreeStreams(S_MORPH_STREAMS* record)
{
    if (record->positions != nullptr)
        m_allocator->Free(record->positions);
    if (record->normals != nullptr)
        m_allocator->Free(record->normals);
    *record = S_MORPH_STREAMS{};
}

void CMorphSet::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CMorphSet();
    allocator->Free(this);
}

bool CMorphSet::ExtractStreams(S_MORPH_STREAMS* record, CG1MModel* model, uint32_t layoutIndex,
                               IG1MLoadCallbacks* callbacks)
{
    const S_G1M_LAYOUT* layout = LayoutOf(model, layoutIndex);
    if (layout == nullptr)
        return false;
    StreamPlace place;
    if (FindStream(model, layout, kUsagePosition, &place)) {
        if (!ReadStream(model, place, m_allocator, callbacks, &record->positions, &record->positionCount))
            return false;
        record->flags |= kMorphHasPositions;
    }
    if (FindStream(model, layout, kUsageNormal, &place)) {
        if (!ReadStream(model, place, m_allocator, callbacks, &record->normals, &record->normalCount))
            return false;
        record->flags |= kMorphHasNormals;
    }
    return true;
}

bool CMorphSet::Bind(CG1MModel* base, IG1MLoadCallbacks* callbacks)
{
    if (m_base != nullptr || base == nullptr)
        return false;
    const S_ALLOCATION_TAG tag{kMorphAllocationCategory, 0};
    auto* record = static_cast<S_MORPH_STREAMS*>(m_allocator->Allocate(sizeof(S_MORPH_STREAMS), &tag));
    if (record == nullptr)
        return false;
    *record = S_MORPH_STREAMS{};
    const S_G1M_LAYOUT* layout = LayoutOf(base, m_layoutIndex);
    bool targetPositions = false;
    bool targetNormals = false;
    for (int32_t t = 0; t < m_targetCount; ++t) {
        targetPositions |= (m_targets[t].flags & kMorphHasPositions) != 0;
        targetNormals |= (m_targets[t].flags & kMorphHasNormals) != 0;
    }
    bool ok = layout != nullptr && ExtractStreams(record, base, m_layoutIndex, callbacks);
    // A target of another vertex count would be read past its end.
    for (int32_t t = 0; ok && t < m_targetCount; ++t) {
        const S_MORPH_STREAMS& target = m_targets[t];
        if ((target.flags & kMorphHasPositions) != 0 && target.positionCount != record->positionCount)
            ok = false;
        if ((target.flags & kMorphHasNormals) != 0 && target.normalCount != record->normalCount)
            ok = false;
    }
    if (!ok) {
        FreeStreams(record);
        m_allocator->Free(record);
        return false;
    }
    m_base = record;
    StreamPlace place;
    if (targetPositions && (record->flags & kMorphHasPositions) != 0 && FindStream(base, layout, kUsagePosition, &place)) {
        m_positionBuffer = static_cast<int32_t>(place.bufferIndex);
        m_positionOffset = place.element->offset;
        m_vertexStride = (*base->GetVertexBuffers())[place.bufferIndex].stride;
    }
    if (targetNormals && (record->flags & kMorphHasNormals) != 0 && FindStream(base, layout, kUsageNormal, &place)) {
        m_normalBuffer = static_cast<int32_t>(place.bufferIndex);
        m_normalOffset = place.element->offset;
        m_vertexStride = (*base->GetVertexBuffers())[place.bufferIndex].stride;
    }
    if (!IsNoCopy()) {
        m_vertexStride = 0;
        return true;
    }
    const bool gpuPositions = m_positionOffset >= 0;
    const bool gpuNormals = m_normalOffset >= 0;
    if (m_device != nullptr && (gpuPositions || gpuNormals) && !CreateGpuBuffers(gpuPositions, gpuNormals)) {
        m_base = nullptr;
        m_positionBuffer = m_normalBuffer = m_positionOffset = m_normalOffset = -1;
        m_vertexStride = 0;
        FreeStreams(record);
        m_allocator->Free(record);
        return false;
    }
    return true;
}

uint32_t CMorphSet::GetGpuVertexCount() const
{
    if (m_base == nullptr)
        return 0;
    const uint64_t count = (m_base->flags & kMorphHasPositions) != 0 ? m_base->positionCount : m_base->normalCount;
    return count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(count);
}

bool CMorphSet::CreateGpuBuffers(bool targetPositions, bool targetNormals)
{
    const uint64_t vertices = GetGpuVertexCount();
    const uint64_t baseBytes = vertices * sizeof(Math::Vector4);
    const uint64_t targetBytes = baseBytes * static_cast<uint64_t>(m_targetCount);
    if (vertices == 0 || m_targetCount == 0 || targetBytes > kMorphMaxGpuBufferBytes)
        return false;
    const S_ALLOCATION_TAG tag{kMorphAllocationCategory, 0};
    auto* staging = static_cast<Math::Vector4*>(m_allocator->AllocateAligned(targetBytes, 16, &tag));
    if (staging == nullptr)
        return false;
    bool ok = true;
    const Math::Vector4 zero{0, 0, 0, 0};
    if (targetPositions) {
        for (int32_t t = 0; t < m_targetCount; ++t) {
            const S_MORPH_STREAMS& target = m_targets[t];
            const bool has = (target.flags & kMorphHasPositions) != 0 && target.positions != nullptr;
            for (uint64_t v = 0; v < vertices; ++v)
                staging[uint64_t(t) * vertices + v] = has ? target.positions[v] : zero;
        }
        m_gpuBasePositions = m_device->CreateTypedBuffer(m_base->positions, baseBytes, kMorphGpuElementType,
                                                         kMorphGpuAccess, host::gpu::kBindShaderResource, false);
        m_gpuTargetPositions = m_device->CreateTypedBuffer(staging, targetBytes, kMorphGpuElementType,
                                                           kMorphGpuAccess, host::gpu::kBindShaderResource, false);
        ok = m_gpuBasePositions != nullptr && m_gpuTargetPositions != nullptr;
    }
    if (ok && targetNormals) {
        for (int32_t t = 0; t < m_targetCount; ++t) {
            const S_MORPH_STREAMS& target = m_targets[t];
            const bool has = (target.flags & kMorphHasNormals) != 0 && target.normals != nullptr;
            for (uint64_t v = 0; v < vertices; ++v)
                staging[uint64_t(t) * vertices + v] = has ? target.normals[v] : m_base->normals[v];
        }
        m_gpuBaseNormals = m_device->CreateTypedBuffer(m_base->normals, baseBytes, kMorphGpuElementType,
                                                       kMorphGpuAccess, host::gpu::kBindShaderResource, false);
        m_gpuTargetNormals = m_device->CreateTypedBuffer(staging, targetBytes, kMorphGpuElementType,
                                                         kMorphGpuAccess, host::gpu::kBindShaderResource, false);
        ok = m_gpuBaseNormals != nullptr && m_gpuTargetNormals != nullptr;
    }
    m_allocator->Free(staging);
    if (!ok)
        ReleaseGpuBuffers();
    return ok;
}

void CMorphSet::ReleaseGpuBuffers()
{
    for (CGpuBuffer** buffer : {&m_gpuBasePositions, &m_gpuBaseNormals, &m_gpuTargetPositions, &m_gpuTargetNormals}) {
        if (*buffer != nullptr)
            (*buffer)->ReleaseReference();
        *buffer = nullptr;
    }
}

void CMorphSet::Deform(uint8_t* vertices, uint64_t vertexCount, uint32_t stride, const float* weights,
                       int32_t weightCount) const
{
    if (m_base == nullptr || vertices == nullptr || weightCount < m_targetCount)
        return;
    // The targets that take part, found once: those with the stream and a
    // weight outside the negligible band.
    constexpr int32_t kMaxActive = kMorphMaxTargets;
    const Math::Vector4* positions[kMaxActive];
    const Math::Vector4* normals[kMaxActive];
    float positionWeights[kMaxActive];
    float normalWeights[kMaxActive];
    int32_t positionCount = 0;
    int32_t normalCount = 0;
    for (int32_t t = 0; t < m_targetCount && t < kMaxActive; ++t) {
        const S_MORPH_STREAMS& target = m_targets[t];
        if (Negligible(weights[t]))
            continue;
        if ((target.flags & kMorphHasPositions) != 0 && target.positionCount != 0) {
            positions[positionCount] = target.positions;
            positionWeights[positionCount++] = weights[t];
        }
        if ((target.flags & kMorphHasNormals) != 0 && target.normalCount != 0) {
            normals[normalCount] = target.normals;
            normalWeights[normalCount++] = weights[t];
        }
    }
    if (m_positionOffset >= 0 && (m_base->flags & kMorphHasPositions) != 0) {
        const uint64_t n = vertexCount < m_base->positionCount ? vertexCount : m_base->positionCount;
        for (uint64_t v = 0; v < n; ++v) {
            Math::Vector4 p = m_base->positions[v];
            for (int32_t k = 0; k < positionCount; ++k) {
                const Math::Vector4& d = positions[k][v];
                p.x += positionWeights[k] * d.x;
                p.y += positionWeights[k] * d.y;
                p.z += positionWeights[k] * d.z;
            }
            const float xyz[3] = {p.x, p.y, p.z};
            std::memcpy(vertices + v * stride + static_cast<uint32_t>(m_positionOffset), xyz, sizeof(xyz));
        }
    }
    if (m_normalOffset >= 0 && (m_base->flags & kMorphHasNormals) != 0) {
        const uint64_t n = vertexCount < m_base->normalCount ? vertexCount : m_base->normalCount;
        for (uint64_t v = 0; v < n; ++v) {
            const Math::Vector4& b = m_base->normals[v];
            Math::Vector4 nrm = b;
            for (int32_t k = 0; k < normalCount; ++k) {
                const Math::Vector4& d = normals[k][v];
                nrm.x += normalWeights[k] * (d.x - b.x);
                nrm.y += normalWeights[k] * (d.y - b.y);
                nrm.z += normalWeights[k] * (d.z - b.z);
            }
            const float length = std::sqrt(nrm.x * nrm.x + nrm.y * nrm.y + nrm.z * nrm.z);
            const float k = length > 0.0f ? 1.0f / length : 0.0f;
            const float xyz[3] = {nrm.x * k, nrm.y * k, nrm.z * k};
            std::memcpy(vertices + v * stride + static_cast<uint32_t>(m_normalOffset), xyz, sizeof(xyz));
        }
    }
}

void CMorphSet::DeformBuffer(S_G1M_BUFFER_TABLE* table, const float* weights, int32_t weightCount) const
{
    const int32_t index = GetTargetBuffer();
    if (table == nullptr || index < 0 || static_cast<uint32_t>(index) >= table->count)
        return;
    const S_G1M_BUFFER& entry = (*table)[static_cast<uint32_t>(index)];
    if (entry.buffer == nullptr || entry.stride == 0)
        return;
    // Both streams sit in the deformed buffer; anything else would be
    // written at the wrong place.
    const uint64_t reach = uint64_t(m_positionOffset > m_normalOffset ? m_positionOffset : m_normalOffset) + 12;
    if (reach > entry.stride)
        return;
    uint8_t* data = entry.buffer->Lock(kLockReadWrite);
    if (data == nullptr)
        return;
    Deform(data, entry.buffer->GetSize() / entry.stride, entry.stride, weights, weightCount);
    entry.buffer->Unlock();
}

CMorphSet* CMorphSet::Create(IMemoryAllocator* allocator, int32_t targetCount)
{
    if (allocator == nullptr || targetCount < 0 || targetCount > kMorphMaxTargets)
        return nullptr;
    const S_ALLOCATION_TAG tag{kMorphAllocationCategory, 0};
    void* memory = allocator->AllocateAligned(sizeof(CMorphSet), alignof(CMorphSet), &tag);
    if (memory == nullptr)
        return nullptr;
    auto* set = new (memory) CMorphSet();
    set->m_allocator = allocator;
    set->m_targetCount = 0;
    if (targetCount > 0) {
        set->m_targets = static_cast<S_MORPH_STREAMS*>(
            allocator->Allocate(sizeof(S_MORPH_STREAMS) * static_cast<uint32_t>(targetCount), &tag));
        if (set->m_targets == nullptr) {
            set->Destroy();
            return nullptr;
        }
        for (int32_t i = 0; i < targetCount; ++i)
            set->m_targets[i] = S_MORPH_STREAMS{};
        set->m_targetCount = targetCount;
    }
    set->SetReferenceCount(1);
    return set;
}

CMorphSet* LoadMorphSet(CInputStream* stream, const S_G1HP_HEADER& header, CG1MModel* base, CGraphicsDevice* device,
                        IMemoryAllocator* allocator, IG1MLoadCallbacks* callbacks, uint32_t* bufferCounter,
                        bool noCopy)
{
    if (stream == nullptr || allocator == nullptr)
        return nullptr;
    const uint32_t n = header.targetWord & 0xFFFF;
    if (n > static_cast<uint32_t>(kMorphMaxTargets))
        return nullptr;
    if (stream->Skip(4 * uint64_t{n}) != 4 * uint64_t{n})
        return nullptr;
    const S_ALLOCATION_TAG tag{kMorphAllocationCategory, 0};
    void* memory = allocator->AllocateAligned(sizeof(CMorphSet), alignof(CMorphSet), &tag);
    if (memory == nullptr)
        return nullptr;
    auto* set = new (memory) CMorphSet();
    set->m_allocator = allocator;
    set->SetReferenceCount(1);
    set->m_layoutIndex = header.layoutIndex;
    set->m_flags = noCopy ? 1 : 0;
    set->m_device = device;
    if (n > 0) {
        set->m_targets = static_cast<S_MORPH_STREAMS*>(allocator->Allocate(sizeof(S_MORPH_STREAMS) * n, &tag));
        if (set->m_targets == nullptr) {
            set->ReleaseReference();
            return nullptr;
        }
        for (uint32_t i = 0; i < n; ++i)
            set->m_targets[i] = S_MORPH_STREAMS{};
        set->m_targetCount = static_cast<int32_t>(n);
    }
    // The targets are read one after the other: each model lives only while
    // its streams are copied.
    for (uint32_t i = 0; i < n; ++i) {
        CG1MModel* target = LoadG1MModel(stream, device, allocator, callbacks);
        // Every target morphs layout 0 of its own model.
        const bool ok = target != nullptr && LayoutOf(target, 0) != nullptr &&
                        set->ExtractStreams(&set->m_targets[i], target, 0, callbacks);
        if (target != nullptr && bufferCounter != nullptr && target->GetVertexBuffers() != nullptr)
            *bufferCounter += target->GetVertexBuffers()->count;
        if (target != nullptr)
            target->ReleaseReference();
        if (!ok) {
            set->ReleaseReference();
            return nullptr;
        }
    }
    if (base != nullptr && !set->Bind(base, callbacks)) {
        set->ReleaseReference();
        return nullptr;
    }
    return set;
}

}  // namespace qmgl
