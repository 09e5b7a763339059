// The per-entry steps of the effect model reader: one mesh record (its
// formats and buffers) and one mesh part record, and their release.
#include <cstring>

#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/effect/effect_model.h"

namespace qmgl {
namespace {

// Semantic codes of the fixed elements.
constexpr uint8_t kModelSemanticBlendWeight = 1;
constexpr uint8_t kModelSemanticBlendIndices = 2;
constexpr uint8_t kModelSemanticTexCoord = 5;
constexpr uint8_t kModelSemanticBinormal = 7;
constexpr uint8_t kModelSemanticColor = 10;
// Element types of the fixed elements.
constexpr uint8_t kModelTypeFloat2 = 1;
constexpr uint8_t kModelTypeFloat4 = 3;
constexpr uint8_t kModelTypeShort4 = 7;
// The per-instance data lives in vertex stream 1, the mesh's in stream 0.
constexpr int16_t kModelInstanceStream = 1;

constexpr S_VERTEX_ELEMENT kModelInstanceElements[kEffectModelInstanceElements] = {
    {kModelInstanceStream, 0, kModelTypeFloat4, 0, kModelSemanticBlendWeight, 0},
    {kModelInstanceStream, 16, kModelTypeFloat4, 0, kModelSemanticBlendIndices, 0},
    {kModelInstanceStream, 32, kModelTypeFloat4, 0, kModelSemanticBinormal, 0},
    {kModelInstanceStream, 48, kModelTypeShort4, 0, kModelSemanticColor, 1},
    {kModelInstanceStream, 56, kModelTypeShort4, 0, kModelSemanticTexCoord, 3},
    {kModelInstanceStream, 64, kModelTypeFloat4, 0, kModelSemanticTexCoord, 4},
    {kModelInstanceStream, 80, kModelTypeShort4, 0, kModelSemanticTexCoord, 5},
    {kModelInstanceStream, 88, kModelTypeShort4, 0, kModelSemanticColor, 2},
    {kModelInstanceStream, 96, kModelTypeShort4, 0, kModelSemanticColor, 3},
    {kModelInstanceStream, 104, kModelTypeFloat2, 0, kModelSemanticTexCoord, 6},
};

// 16-byte part of version 0000: the last four values are 16-bit.
struct S_EFFECT_MODEL_PART_0000 {
    uint32_t mesh;
    uint32_t primitive;
    uint16_t values[4];
};
struct S_EFFECT_MODEL_PART_0001 {
    uint32_t mesh;
    uint32_t values[5];
};
static_assert(sizeof(S_EFFECT_MODEL_PART_0000) == 16 && sizeof(S_EFFECT_MODEL_PART_0001) == 24, "part records as stored");

template <typename T>
void ReleaseModelReference(T** pointer)
{
    if (*pointer != nullptr) {
        (*pointer)->ReleaseReference();
        *pointer = nullptr;
    }
}

}  // namespace

const S_VERTEX_ELEMENT* GetEffectModelInstanceElements()
{
    return kModelInstanceElements;
}

void ReleaseEffectModelMesh(EffectModelMesh* mesh)
{
    ReleaseModelReference(&mesh->shortFormat);
    ReleaseModelReference(&mesh->fullFormat);
    ReleaseModelReference(&mesh->vertexBuffer);
    ReleaseModelReference(&mesh->indexBuffer);
}

void ReleaseEffectModelBinding(EffectModelPart* part, const CEffectModel* model)
{
    (void)part;
    (void)model;
}

bool ReadEffectModelMesh(EffectModelMesh* mesh, CGraphicsDevice* device, CInputStream* stream,
                         IMemoryAllocator* allocator, IEffectModelBufferCreator* creator, uint32_t* indexCount)
{
    (void)allocator;
    std::memset(mesh, 0, sizeof(*mesh));
    uint32_t count = 0;
    if (stream->Read(&count, 0, 4) != 4 || count > kEffectModelMaxMeshElements)
        return false;
    S_VERTEX_ELEMENT elements[kEffectModelInstanceElements + kEffectModelMaxMeshElements];
    std::memcpy(elements, kModelInstanceElements, sizeof(kModelInstanceElements));
    S_VERTEX_ELEMENT* own = elements + kEffectModelInstanceElements;
    const uint64_t elementBytes = uint64_t{count} * sizeof(S_VERTEX_ELEMENT);
    if (stream->Read(own, 0, elementBytes) != elementBytes)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        own[i].stream = 0;
    S_EFFECT_MODEL_VERTEX_DESC vertexDesc{};
    S_EFFECT_MODEL_INDEX_DESC indexDesc{};
    if (stream->Read(&vertexDesc, 0, 8) != 8 || stream->Read(&indexDesc, 0, 8) != 8)
        return false;

    mesh->fullFormat = device->AcquireVertexFormat(elements, kEffectModelInstanceElements + count);
    if (mesh->fullFormat == nullptr)
        return false;
    // The short format is the first five fixed elements then the mesh's own.
    S_VERTEX_ELEMENT shortElements[kEffectModelShortInstanceElements + kEffectModelMaxMeshElements];
    std::memcpy(shortElements, kModelInstanceElements, kEffectModelShortInstanceElements * sizeof(S_VERTEX_ELEMENT));
    std::memcpy(shortElements + kEffectModelShortInstanceElements, own, elementBytes);
    mesh->shortFormat = device->AcquireVertexFormat(shortElements, kEffectModelShortInstanceElements + count);
    if (mesh->shortFormat == nullptr) {
        ReleaseEffectModelMesh(mesh);
        return false;
    }

    // Sizes beyond the limit are refused before a buffer is asked for.
    const uint64_t vertexBytes = EffectModelVertexBytes(vertexDesc);
    const uint64_t indexBytes = EffectModelIndexDataBytes(indexDesc);
    // So is data the stream cannot hold, or a few bytes could ask for two buffers of 64 MiB.
    if (vertexBytes > kEffectModelMaxBufferBytes || indexBytes > kEffectModelMaxBufferBytes ||
        vertexBytes + indexBytes > stream->GetRemaining()) {
        ReleaseEffectModelMesh(mesh);
        return false;
    }
    S_EFFECT_MODEL_VERTEX_BINDING vertex;
    uint64_t read = 0;
    const bool vertexOk = creator->CreateVertexBuffer(&vertex, &read, vertexDesc, stream, device);
    mesh->vertexBuffer = vertex.buffer;  // released with the mesh on failure
    if (!vertexOk) {
        ReleaseEffectModelMesh(mesh);
        return false;
    }
    S_EFFECT_MODEL_INDEX_BINDING index;
    const bool indexOk = creator->CreateIndexBuffer(&index, &read, indexDesc, stream, device);
    mesh->indexBuffer = index.buffer;
    if (!indexOk) {
        ReleaseEffectModelMesh(mesh);
        return false;
    }
    mesh->vertexStride = vertexDesc.stride;
    mesh->vertexOffset = vertex.offset;
    mesh->indexOffset = index.offset;
    mesh->boundFormat = 0;
    if (indexCount != nullptr)
        *indexCount = indexDesc.count;
    return true;
}

bool ReadEffectModelBinding(EffectModelPart* part, const CEffectModel* model, CInputStream* stream, uint32_t version,
                            const uint32_t* meshIndexCounts)
{
    uint32_t mesh = 0;
    uint32_t values[5] = {};
    if (version >= kEffectModelVersion0001) {
        S_EFFECT_MODEL_PART_0001 record;
        if (stream->Read(&record, 0, sizeof(record)) != sizeof(record))
            return false;
        mesh = record.mesh;
        std::memcpy(values, record.values, sizeof(values));
    } else {
        S_EFFECT_MODEL_PART_0000 record;
        if (stream->Read(&record, 0, sizeof(record)) != sizeof(record))
            return false;
        mesh = record.mesh;
        values[0] = record.primitive;
        for (uint32_t i = 0; i < 4; ++i)
            values[i + 1] = record.values[i];
    }
    if (mesh >= model->GetMeshCount())
        return false;
    // The draw reads indices [first, first + count) of the mesh: they must exist.
    if (meshIndexCounts != nullptr && uint64_t{values[3]} + values[4] > meshIndexCounts[mesh])
        return false;
    part->mesh = &model->GetMeshes()[mesh];
    std::memcpy(part->values, values, sizeof(values));
    part->reserved = 0;
    return true;
}

}  // namespace qmgl
