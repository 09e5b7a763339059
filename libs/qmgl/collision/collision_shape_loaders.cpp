// The collision system's shape-section loaders and its creators of objects
// from shape resources.
#include "qmgl/collision/collision_shape_loaders.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/mesh/shape_block_view.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {

using collision::LoadAt;

namespace {

constexpr S_ALLOCATION_TAG kShapeSectionTag{kTagCategoryCollisionData, 0};
// Samples along a height-map axis: the header stores samples - 1 in 16 bits.
constexpr int64_t kMaxHeightMapSamples = 65536;

std::atomic<HeightMapRandomFunction> g_heightMapRandomFunction{&std::rand};

// Magic, version and the section's own size against what is there.
bool SectionHeaderFits(const uint8_t* section, uint64_t available, uint32_t magic, uint32_t minVersion,
                       uint64_t headerSize, uint64_t maxSize, uint32_t* size)
{
    if (section == nullptr || available < headerSize)
        return false;
    *size = LoadAt<uint32_t>(section + S_MESH_DATA::kSectionSizeOffset);
    return LoadAt<uint32_t>(section + S_MESH_DATA::kMagicOffset) == magic &&
           LoadAt<uint32_t>(section + S_MESH_DATA::kVersionOffset) >= minVersion && *size >= headerSize &&
           *size <= maxSize && *size <= available;
}

// The whole section from a stream at its header, in a block of the
// secondary allocator (null on a bad header or a short read).
uint8_t* ReadShapeSection(CCollisionSystem* system, CInputStream* stream, uint32_t magic, uint32_t minVersion,
                     uint64_t headerSize, uint64_t maxSize, uint32_t* size)
{
    uint8_t header[kPolyhedronSectionHeaderSize];
    if (stream == nullptr || stream->Read(header, 0, headerSize) != headerSize ||
        !SectionHeaderFits(header, UINT64_MAX, magic, minVersion, headerSize, maxSize, size))
        return nullptr;
    IMemoryAllocator* allocator = system->GetSecondaryAllocator();
    auto* section = static_cast<uint8_t*>(allocator->AllocateAligned(*size, 16, &kShapeSectionTag));
    if (section == nullptr)
        return nullptr;
    std::memcpy(section, header, headerSize);
    if (stream->Read(section, headerSize, *size - headerSize) != *size - headerSize) {
        allocator->Free(section);
        return nullptr;
    }
    return section;
}

CCollisionObject* CreateObjectWithReference(CCollisionSystem* system, CCollisionShapeData* data, const void* record,
                                      bool mesh)
{
    if (data == nullptr)
        return nullptr;
    data->AddReference();
    CCollisionObject* object = mesh ? system->CreateMesh(*static_cast<const CCollisionMesh*>(record))
                                    : system->CreatePolyhedron(*static_cast<const CCollisionPolyhedron*>(record));
    // Without an object nobody holds the reference taken for it.
    if (object == nullptr)
        data->ReleaseReference();
    return object;
}

}  // namespace

void SetHeightMapRandomFunction(HeightMapRandomFunction function)
{
    g_heightMapRandomFunction.store(function != nullptr ? function : &std::rand);
}

CMeshResource* CCollisionSystem::LoadMesh(const void* section, uint64_t available)
{
    uint32_t size = 0;
    if (!SectionHeaderFits(static_cast<const uint8_t*>(section), available, kMeshSectionMagic, kMinMeshSectionVersion,
                           kMeshSectionHeaderSize, UINT32_MAX, &size))
        return nullptr;
    return CMeshResource::Create(section, size, m_allocator, ComputesMeshPlanes());
}

CMeshResource* CCollisionSystem::ReadMesh(CInputStream* stream)
{
    uint32_t size = 0;
    uint8_t* section = ReadShapeSection(this, stream, kMeshSectionMagic, kMinMeshSectionVersion, kMeshSectionHeaderSize,
                                   UINT32_MAX, &size);
    if (section == nullptr)
        return nullptr;
    CMeshResource* resource = CMeshResource::Create(section, size, m_allocator, false);
    m_secondaryAllocator->Free(section);
    return resource;
}

CPolyhedronResource* CCollisionSystem::LoadPolyhedron(const void* section, uint64_t available)
{
    uint32_t size = 0;
    if (!SectionHeaderFits(static_cast<const uint8_t*>(section), available, kPolyhedronSectionMagic,
                           kMinPolyhedronSectionVersion, kPolyhedronSectionHeaderSize,
                           S_MESH_DATA::kMaxPolyhedronSection, &size))
        return nullptr;
    return CPolyhedronResource::Create(section, size, m_allocator);
}

CPolyhedronResource* CCollisionSystem::ReadPolyhedron(CInputStream* stream)
{
    uint32_t size = 0;
    uint8_t* section = ReadShapeSection(this, stream, kPolyhedronSectionMagic, kMinPolyhedronSectionVersion,
                                   kPolyhedronSectionHeaderSize, S_MESH_DATA::kMaxPolyhedronSection, &size);
    if (section == nullptr)
        return nullptr;
    CPolyhedronResource* resource = CPolyhedronResource::Create(section, size, m_allocator);
    m_secondaryAllocator->Free(section);
    return resource;
}

CHeightMapResource* CCollisionSystem::LoadHeightMap(const void* image, uint64_t available)
{
    return CCollisionHeightMap::Load(image, available, m_allocator);
}

CHeightMapResource* CCollisionSystem::ReadHeightMap(CInputStream* stream)
{
    return CCollisionHeightMap::LoadFromStream(stream, m_allocator);
}

CHeightMapResource* CCollisionSystem::BuildHeightMap(const S_HEIGHT_GRID_DESC& desc)
{
    if (desc.samplesX <= 0 || desc.samplesZ <= 0 || desc.samplesX > kMaxHeightMapSamples ||
        desc.samplesZ > kMaxHeightMapSamples || desc.heights == nullptr || !(desc.cellSize > 0.0f) ||
        !std::isfinite(desc.cellSize))
        return nullptr;
    const uint64_t count = uint64_t(desc.samplesX) * uint64_t(desc.samplesZ);
    float lowest = FLT_MAX;
    float highest = -FLT_MAX;
    for (uint64_t i = 0; i < count; ++i) {
        const float h = desc.heights[i];
        if (!std::isfinite(h))
            return nullptr;  // no finite range to quantise into
        lowest = std::fmin(lowest, h);
        highest = std::fmax(highest, h);
    }
    const uint64_t imageSize = sizeof(S_QHM_HEADER) + 4 * count;
    if (imageSize > UINT32_MAX)
        return nullptr;
    void* block = m_allocator->AllocateAligned(CHeightMapResource::kHeadSize + imageSize, 16, &kShapeSectionTag);
    if (block == nullptr)
        return nullptr;
    uint8_t* image = static_cast<uint8_t*>(block) + CHeightMapResource::kHeadSize;
    S_QHM_HEADER header{};
    header.magic = kHeightMapMagic;
    header.version = kHeightMapVersion;
    header.fileSize = static_cast<uint32_t>(imageSize);
    header.cellsX = static_cast<uint16_t>(desc.samplesX - 1);
    header.cellsZ = static_cast<uint16_t>(desc.samplesZ - 1);
    header.cellSize = desc.cellSize;
    header.minHeight = lowest;
    header.maxHeight = highest;
    std::memcpy(image, &header, sizeof(header));
    const float range = highest - lowest;
    const HeightMapRandomFunction random = g_heightMapRandomFunction.load();
    for (uint64_t i = 0; i < count; ++i) {
        // A flat grid has no range to divide by: every sample sits at the
        // lowest height, bits 0.
        uint32_t bits = 0;
        if (range > 0.0f)
            bits = static_cast<uint32_t>((desc.heights[i] - lowest) / range * float(kMaxQuantisedHeight));
        if (bits > kMaxQuantisedHeight)
            bits = kMaxQuantisedHeight;
        const uint32_t attribute = desc.randomAttributes != 0 ? static_cast<uint32_t>(random()) & 1u : 0u;
        const uint32_t word = bits << 8 | attribute;
        std::memcpy(image + sizeof(S_QHM_HEADER) + 4 * i, &word, sizeof(word));
    }
    return CHeightMapResource::Construct(block, m_allocator);
}

CCollisionObject* CCollisionSystem::CreateMeshFromResource(CMeshResource* resource)
{
    collision::S_MESH_VIEW view;
    if (!view.Open(resource))
        return nullptr;
    CCollisionMesh record;
    record.matrix = Math::IdentityMatrix();
    record.localBounds = view.Node(0).bounds;
    record.data = resource;
    return CreateObjectWithReference(this, resource, &record, true);
}

CCollisionObject* CCollisionSystem::CreatePolyhedronFromResource(CPolyhedronResource* resource)
{
    CCollisionPolyhedron record;
    record.matrix = Math::IdentityMatrix();
    if (!CCollisionPolyhedron::ComputeAabb(resource, &record.localBounds))
        return nullptr;
    record.data = resource;
    return CreateObjectWithReference(this, resource, &record, false);
}

CCollisionObject* CCollisionSystem::CreateMeshShared(const CCollisionMesh& record)
{
    return CreateObjectWithReference(this, record.data, &record, true);
}

CCollisionObject* CCollisionSystem::CreatePolyhedronShared(const CCollisionPolyhedron& record)
{
    return CreateObjectWithReference(this, record.data, &record, false);
}

CCollisionObject* CCollisionSystem::CreateHeightMapFromResource(const CCollisionHeightMap& record)
{
    if (record.resource == nullptr)
        return nullptr;
    record.resource->AddReference();
    CCollisionObject* object = CreateHeightMap(record);
    if (object == nullptr)
        record.resource->ReleaseReference();
    return object;
}

CCollisionObject* CCollisionSystem::MakeHeightMap(CHeightMapResource* resource)
{
    if (resource == nullptr)
        return nullptr;
    CCollisionHeightMap record;
    record.resource = resource;
    record.RefreshCache();
    return CreateHeightMapFromResource(record);
}

}  // namespace qmgl
