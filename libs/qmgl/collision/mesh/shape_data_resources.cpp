#include "qmgl/collision/mesh/shape_data_resources.h"

#include <cstring>
#include <new>
#include <vector>

#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/mesh/shape_block_view.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {

using Math::Vector4;
using namespace collision;

namespace {

constexpr S_ALLOCATION_TAG kShapeDataTag{kTagCategoryCollisionData, 0};
constexpr uint64_t kPolyhedronHeaderSize = 64;  // up to the end of the vertex-octant lists
constexpr uint64_t kMeshHeaderSize = 44;        // up to the end of the plane array offset

IMemoryAllocator* ChooseShapeAllocator(IMemoryAllocator* allocator)
{
    if (allocator != nullptr)
        return allocator;
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetAllocator() : nullptr;
}

bool Inside(uint64_t offset, uint64_t count, uint64_t elementSize, uint64_t end)
{
    return offset <= end && count * elementSize <= end - offset;
}

// The loader writes into the header after the check (the polyhedron's
// version, the mesh's plane offset), so an array that overlapped it would be
// read as other values than the ones checked: arrays with entries start
// behind the header.
bool BehindHeader(uint64_t offset, uint64_t count, uint64_t headerSize)
{
    return count == 0 || offset >= headerSize;
}

// Every u16 entry of a list behind the header, inside the block and below `limit`.
bool ListValid(const uint8_t* block, uint64_t end, uint64_t offset, uint64_t count, uint32_t limit,
               uint64_t headerSize)
{
    if (!BehindHeader(offset, count, headerSize) || !Inside(offset, count, 2, end))
        return false;
    for (uint64_t i = 0; i < count; ++i) {
        if (LoadAt<uint16_t>(block + offset + 2 * i) >= limit)
            return false;
    }
    return true;
}

bool TrianglesValid(const uint8_t* block, uint64_t end, uint64_t offset, uint64_t count, uint64_t vertexCount,
                    uint64_t headerSize)
{
    if (!Inside(offset, count, S_MESH_DATA::kTriangleSize, end))
        return false;
    return ListValid(block, end, offset, count * 3, static_cast<uint32_t>(std::min<uint64_t>(vertexCount, 0x10000)),
                     headerSize);
}

}  // namespace

namespace collision {

bool IsValidPolyhedronBlock(const uint8_t* block, uint64_t size)
{
    if (block == nullptr || size < kPolyhedronHeaderSize || size > S_MESH_DATA::kMaxPolyhedronSection)
        return false;
    const uint32_t triangleCount = LoadAt<uint32_t>(block + S_MESH_DATA::kPolyhedronTriangleCount);
    const uint32_t triangleOffset = LoadAt<uint32_t>(block + S_MESH_DATA::kPolyhedronTriangleArrayOffset);
    const uint32_t vertexCount = LoadAt<uint32_t>(block + S_MESH_DATA::kPolyhedronVertexCount);
    const uint16_t vertexOffset = LoadAt<uint16_t>(block + S_MESH_DATA::kPolyhedronVertexArrayOffset);
    const uint16_t faceTable = LoadAt<uint16_t>(block + S_MESH_DATA::kPolyhedronFaceOctantOffset);
    if (vertexCount == 0 || vertexOffset < kPolyhedronHeaderSize ||
        !Inside(vertexOffset, vertexCount, S_MESH_DATA::kVertexSize, size) ||
        !TrianglesValid(block, size, triangleOffset, triangleCount, vertexCount, kPolyhedronHeaderSize))
        return false;
    S_POLYHEDRON_VIEW view;
    view.block = block;
    view.faceOctantOffset = faceTable;
    uint32_t offset = 0;
    uint32_t count = 0;
    view.VertexOctantList(0, &offset, &count);
    if (count != 0) {
        for (int octant = 0; octant < 8; ++octant) {
            view.VertexOctantList(octant, &offset, &count);
            if (!ListValid(block, size, offset, count, vertexCount, kPolyhedronHeaderSize))
                return false;
        }
    }
    if (faceTable != 0) {
        if (faceTable < kPolyhedronHeaderSize || !Inside(faceTable, 8, 4, size))
            return false;
        for (int octant = 0; octant < 8; ++octant) {
            view.FaceOctantList(octant, &offset, &count);
            if (!ListValid(block, size, offset, count, triangleCount, kPolyhedronHeaderSize))
                return false;
        }
    }
    return true;
}

bool IsValidMeshBlock(const uint8_t* block, uint64_t size, bool ignorePlanes)
{
    if (block == nullptr || size < kMeshHeaderSize)
        return false;
    const uint32_t sectionSize = LoadAt<uint32_t>(block + S_MESH_DATA::kSectionSizeOffset);
    const uint32_t nodeOffset = LoadAt<uint32_t>(block + S_MESH_DATA::kMeshNodeArrayOffset);
    const uint32_t triangleCount = LoadAt<uint32_t>(block + S_MESH_DATA::kMeshTriangleCount);
    const uint32_t triangleOffset = LoadAt<uint32_t>(block + S_MESH_DATA::kMeshTriangleArrayOffset);
    const uint32_t vertexOffset = LoadAt<uint32_t>(block + S_MESH_DATA::kMeshVertexArrayOffset);
    const uint32_t planeOffset = ignorePlanes ? 0 : LoadAt<uint32_t>(block + S_MESH_DATA::kMeshPlaneArrayOffset);
    if (sectionSize < kMeshHeaderSize || sectionSize > size || vertexOffset < kMeshHeaderSize ||
        vertexOffset > sectionSize || nodeOffset < kMeshHeaderSize ||
        !Inside(nodeOffset, 1, sizeof(S_BVH_NODE), sectionSize))
        return false;
    // The block stores no vertex count: the vertices run to the section's end.
    const uint64_t vertexCount = (sectionSize - vertexOffset) / S_MESH_DATA::kVertexSize;
    if (!TrianglesValid(block, sectionSize, triangleOffset, triangleCount, vertexCount, kMeshHeaderSize))
        return false;
    if (planeOffset != 0 && (!BehindHeader(planeOffset, triangleCount, kMeshHeaderSize) ||
                             !Inside(planeOffset, triangleCount, sizeof(CCollisionPlane), size)))
        return false;

    // Children follow their parent, so one pass in index order sees every
    // parent before its children; each node may have one parent only, which
    // keeps the traversal linear.
    const uint64_t nodeCount = (sectionSize - nodeOffset) / sizeof(S_BVH_NODE);
    std::vector<uint8_t> depth(nodeCount, 0);  // 0: not reached, else depth + 1
    depth[0] = 1;
    S_MESH_VIEW view;
    view.block = block;
    view.nodeOffset = nodeOffset;
    for (uint64_t i = 0; i < nodeCount; ++i) {
        if (depth[i] == 0)
            continue;
        const S_BVH_NODE node = view.Node(i);
        if (node.IsLeaf()) {
            if (uint64_t{node.firstTriangle} + node.triangleCount > triangleCount)
                return false;
            continue;
        }
        if (node.childCount > kMaxNodeChildren || node.firstChild == 0 ||
            i + node.firstChild + node.childCount > nodeCount || depth[i] >= kMaxTreeDepth)
            return false;
        for (uint64_t c = i + node.firstChild; c < i + node.firstChild + node.childCount; ++c) {
            if (depth[c] != 0)
                return false;
            depth[c] = static_cast<uint8_t>(depth[i] + 1);
        }
    }
    return true;
}

bool S_POLYHEDRON_VIEW::Open(const CCollisionShapeData* data)
{
    if (data == nullptr || data->GetChecked() != CCollisionShapeData::Checked::Polyhedron)
        return false;
    block = data->GetBlock();
    triangleCount = LoadAt<uint32_t>(block + S_MESH_DATA::kPolyhedronTriangleCount);
    triangleOffset = LoadAt<uint32_t>(block + S_MESH_DATA::kPolyhedronTriangleArrayOffset);
    vertexCount = LoadAt<uint32_t>(block + S_MESH_DATA::kPolyhedronVertexCount);
    vertexOffset = LoadAt<uint16_t>(block + S_MESH_DATA::kPolyhedronVertexArrayOffset);
    faceOctantOffset = LoadAt<uint16_t>(block + S_MESH_DATA::kPolyhedronFaceOctantOffset);
    hasVertexOctants = LoadAt<uint16_t>(block + S_MESH_DATA::kPolyhedronVertexOctants + 2) != 0;
    return true;
}

bool S_MESH_VIEW::Open(const CCollisionShapeData* data)
{
    if (data == nullptr || data->GetChecked() != CCollisionShapeData::Checked::Mesh)
        return false;
    block = data->GetBlock();
    nodeOffset = LoadAt<uint32_t>(block + S_MESH_DATA::kMeshNodeArrayOffset);
    triangleCount = LoadAt<uint32_t>(block + S_MESH_DATA::kMeshTriangleCount);
    triangleOffset = LoadAt<uint32_t>(block + S_MESH_DATA::kMeshTriangleArrayOffset);
    vertexOffset = LoadAt<uint32_t>(block + S_MESH_DATA::kMeshVertexArrayOffset);
    planeOffset = LoadAt<uint32_t>(block + S_MESH_DATA::kMeshPlaneArrayOffset);
    return true;
}

}  // namespace collision

CPolyhedronResource* CPolyhedronResource::Construct(void* memory, const void* block, uint64_t size,
                                                    IMemoryAllocator* allocator)
{
    auto* resource = ::new (memory) CPolyhedronResource();
    uint8_t* copy = static_cast<uint8_t*>(memory) + kHeadSize;
    std::memmove(copy, block, size);
    // Every copy records the version its readers understand.
    if (size >= S_MESH_DATA::kVersionOffset + sizeof(kVersion))
        std::memcpy(copy + S_MESH_DATA::kVersionOffset, &kVersion, sizeof(kVersion));
    resource->SetReferenceCount(1);
    resource->m_allocator = allocator;
    resource->SetBlock(copy, size);
    resource->SetChecked(Checked::Polyhedron);
    return resource;
}

CPolyhedronResource* CPolyhedronResource::Create(const void* block, uint64_t size, IMemoryAllocator* allocator)
{
    if (!IsValidPolyhedronBlock(static_cast<const uint8_t*>(block), size))
        return nullptr;
    allocator = ChooseShapeAllocator(allocator);
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->AllocateAlignedCleared(kHeadSize + size, 16, &kShapeDataTag);
    if (memory == nullptr)
        return nullptr;
    return Construct(memory, block, size, allocator);
}

void CPolyhedronResource::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CPolyhedronResource();
    allocator->Free(this);
}

CMeshResource* CMeshResource::Create(const void* section, uint64_t size, IMemoryAllocator* allocator,
                                     bool computePlanes)
{
    const auto* bytes = static_cast<const uint8_t*>(section);
    if (!IsValidMeshBlock(bytes, size, true))
        return nullptr;
    allocator = ChooseShapeAllocator(allocator);
    if (allocator == nullptr)
        return nullptr;
    const uint32_t triangleCount = LoadAt<uint32_t>(bytes + S_MESH_DATA::kMeshTriangleCount);
    // Planes follow the section directly (the readers copy them out, so
    // they need no alignment).
    const uint64_t planeOffset = size;
    if (computePlanes && planeOffset > UINT32_MAX)
        return nullptr;  // the offset field could not name the planes
    const uint64_t blockSize = computePlanes ? planeOffset + uint64_t{triangleCount} * sizeof(CCollisionPlane) : size;
    void* memory = allocator->AllocateAlignedCleared(kHeadSize + blockSize, 16, &kShapeDataTag);
    if (memory == nullptr)
        return nullptr;
    auto* resource = ::new (memory) CMeshResource();
    uint8_t* block = static_cast<uint8_t*>(memory) + kHeadSize;
    std::memcpy(block, section, size);
    const uint32_t storedOffset = computePlanes ? static_cast<uint32_t>(planeOffset) : 0;
    std::memcpy(block + S_MESH_DATA::kMeshPlaneArrayOffset, &storedOffset, sizeof(storedOffset));
    resource->SetReferenceCount(1);
    resource->m_allocator = allocator;
    resource->SetBlock(block, blockSize);
    resource->SetChecked(Checked::Mesh);
    if (computePlanes) {
        S_MESH_VIEW view;
        view.Open(resource);
        for (uint32_t i = 0; i < triangleCount; ++i) {
            uint16_t index[3];
            view.TriangleIndices(i, index);
            Vector4 plane;
            Math::PlaneFromPoints(&plane, view.Vertex(index[0]), view.Vertex(index[1]), view.Vertex(index[2]));
            std::memcpy(block + planeOffset + uint64_t{i} * sizeof(CCollisionPlane), &plane, sizeof(plane));
        }
    }
    return resource;
}

void CMeshResource::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CMeshResource();
    allocator->Free(this);
}

}  // namespace qmgl
