#include "qmgl/effect/effect_model.h"

#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/effect/effect_tags.h"

namespace qmgl {
namespace {

constexpr uint64_t kEffectModelPartAlignment = 16;

uint64_t AlignModelBlock(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Reads `size` bytes from the stream into the locked buffer; the bytes read.
uint64_t FillModelBuffer(uint8_t* target, uint64_t size, CInputStream* stream)
{
    return target != nullptr ? stream->Read(target, 0, size) : 0;
}

}  // namespace

uint32_t EffectModelIndexBytes(uint32_t format)
{
    switch (format) {
    case 1: return 2;
    case 2: return 4;
    default: return 1;
    }
}

uint64_t EffectModelVertexBytes(const S_EFFECT_MODEL_VERTEX_DESC& desc)
{
    return uint64_t{desc.count} * desc.stride;
}

uint64_t EffectModelIndexDataBytes(const S_EFFECT_MODEL_INDEX_DESC& desc)
{
    return uint64_t{desc.count} * EffectModelIndexBytes(desc.format);
}

bool DefaultEffectModelBufferCreator::CreateVertexBuffer(S_EFFECT_MODEL_VERTEX_BINDING* binding, uint64_t* bytesRead,
                                                         const S_EFFECT_MODEL_VERTEX_DESC& desc, CInputStream* stream,
                                                         CGraphicsDevice* device)
{
    const uint64_t size = EffectModelVertexBytes(desc);
    if (size > kEffectModelMaxBufferBytes)
        return false;
    CVertexBuffer* buffer = device->CreateVertexBuffer(nullptr, size, 0);
    if (buffer == nullptr)
        return false;
    const uint64_t read = FillModelBuffer(buffer->Lock(1), size, stream);
    if (buffer->GetLockState().size != 0)
        buffer->Unlock();
    binding->buffer = buffer;
    binding->offset = 0;
    *bytesRead = read;
    return read == size;
}

bool DefaultEffectModelBufferCreator::CreateIndexBuffer(S_EFFECT_MODEL_INDEX_BINDING* binding, uint64_t* bytesRead,
                                                        const S_EFFECT_MODEL_INDEX_DESC& desc, CInputStream* stream,
                                                        CGraphicsDevice* device)
{
    const uint64_t size = EffectModelIndexDataBytes(desc);
    if (size > kEffectModelMaxBufferBytes)
        return false;
    CIndexBuffer* buffer = device->CreateIndexBuffer(nullptr, size, static_cast<int32_t>(desc.format), 0);
    if (buffer == nullptr)
        return false;
    const uint64_t read = FillModelBuffer(buffer->Lock(1), size, stream);
    if (buffer->GetLockState().size != 0)
        buffer->Unlock();
    binding->buffer = buffer;
    binding->offset = 0;
    *bytesRead = read;
    return read == size;
}

CEffectModel::~CEffectModel()
{
    for (uint32_t i = 0; i < m_meshCount; ++i)
        ReleaseEffectModelMesh(&m_meshes[i]);
}

void CEffectModel::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CEffectModel();
    allocator->Free(this);
}

CEffectModel* LoadEffectModel(CGraphicsDevice* device, CInputStream* stream, IMemoryAllocator* allocator,
                              IEffectModelBufferCreator* creator)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    if (device == nullptr || stream == nullptr || allocator == nullptr)
        return nullptr;
    DefaultEffectModelBufferCreator defaultCreator;
    if (creator == nullptr)
        creator = &defaultCreator;

    S_EFFECT_MODEL_HEADER header{};
    if (stream->Read(&header, 0, sizeof(header)) != sizeof(header) || header.tag != kEffectModelTag ||
        header.version > kEffectModelVersion0001)
        return nullptr;

    const uint64_t meshBytes = uint64_t{header.meshCount} * sizeof(EffectModelMesh);
    const uint64_t partOffset = AlignModelBlock(sizeof(CEffectModel) + meshBytes, kEffectModelPartAlignment);
    const uint64_t total = partOffset + uint64_t{header.partCount} * sizeof(EffectModelPart);
    void* block = allocator->AllocateAlignedCleared(total, kEffectModelPartAlignment, &kEffectTag);
    if (block == nullptr)
        return nullptr;
    auto* model = new (block) CEffectModel();
    CSafeResource::AddRef(model);
    model->m_allocator = allocator;
    model->m_meshes = reinterpret_cast<EffectModelMesh*>(model + 1);
    model->m_parts = reinterpret_cast<EffectModelPart*>(static_cast<uint8_t*>(block) + partOffset);

    // Each mesh's index count, kept while loading for the parts' range checks
    // (the mesh record has no room for it).
    uint32_t* indexCounts = nullptr;
    if (header.meshCount != 0) {
        indexCounts = static_cast<uint32_t*>(allocator->Allocate(uint64_t{header.meshCount} * 4, &kEffectTag));
        if (indexCounts == nullptr) {
            CSafeResource::Release(model);
            return nullptr;
        }
    }
    bool ok = true;
    for (uint32_t i = 0; ok && i < header.meshCount; ++i) {
        ok = ReadEffectModelMesh(&model->m_meshes[i], device, stream, allocator, creator, &indexCounts[i]);
        if (ok)
            model->m_meshCount = i + 1;
    }
    for (uint32_t j = 0; ok && j < header.partCount; ++j) {
        ok = ReadEffectModelBinding(&model->m_parts[j], model, stream, header.version, indexCounts);
        if (ok)
            model->m_partCount = j + 1;
    }
    if (indexCounts != nullptr)
        allocator->Free(indexCounts);
    if (!ok) {
        CSafeResource::Release(model);
        return nullptr;
    }
    return model;
}

}  // namespace qmgl
