// The resources that hold a polyhedron ("_PLH") or triangle-mesh ("_BVH")
// data block behind their head. A block comes from a file: Create checks it
// once (every array inside the block, every index below its count, the
// mesh tree a true tree of at most 8 children per node and bounded depth)
// and refuses it otherwise, so that the queries can walk it without
// checking each index.
//
// Thread rules: the count is not thread-safe; the block is read-only after
// Create and may be queried from any number of threads.
#pragma once
#include <cstdint>

#include "qmgl/collision/mesh/collision_mesh_shape.h"

namespace qmgl {

class IMemoryAllocator;

class alignas(16) CPolyhedronResource final : public CCollisionShapeData {
public:
    static constexpr uint64_t kHeadSize = 64;
    // The block's version as the collision data stores it.
    static constexpr uint32_t kVersion = 51;

    // A copy of the checked block (count 1) from `allocator` (null: the
    // engine context's), or null when the block is refused or no memory.
    static CPolyhedronResource* Create(const void* block, uint64_t size, IMemoryAllocator* allocator);
    void Destroy() override;
    IMemoryAllocator* GetAllocator() const { return m_allocator; }

private:
    friend struct CCollisionPolyhedron;
    CPolyhedronResource() = default;
    ~CPolyhedronResource() override = default;
    // Builds the head in `memory` (kHeadSize + size bytes) around a copy of
    // an already checked block.
    static CPolyhedronResource* Construct(void* memory, const void* block, uint64_t size, IMemoryAllocator* allocator);

    IMemoryAllocator* m_allocator = nullptr;
};

class alignas(16) CMeshResource final : public CCollisionShapeData {
public:
    static constexpr uint64_t kHeadSize = 64;

    // A copy of the checked section (count 1); with `computePlanes` one
    // plane per triangle (of its vertices in stored order) is appended and
    // its offset stored in the block, else the offset is set to 0. Null
    // when the section is refused or no memory.
    static CMeshResource* Create(const void* section, uint64_t size, IMemoryAllocator* allocator, bool computePlanes);
    void Destroy() override;
    IMemoryAllocator* GetAllocator() const { return m_allocator; }

private:
    CMeshResource() = default;
    ~CMeshResource() override = default;

    IMemoryAllocator* m_allocator = nullptr;
};

static_assert(sizeof(CPolyhedronResource) <= CPolyhedronResource::kHeadSize, "the block follows the head");
static_assert(sizeof(CMeshResource) <= CMeshResource::kHeadSize, "the block follows the head");

namespace collision {

// Limits a block must keep. Deeper trees are refused: the traversal recurses.
constexpr uint32_t kMaxTreeDepth = 64;
constexpr uint32_t kMaxNodeChildren = 8;

// The checks of Create, on a block as it lies (a mesh block with its own
// plane offset field, which `ignorePlanes` treats as 0). No array with
// entries may start inside the header, which Create writes after the check.
bool IsValidPolyhedronBlock(const uint8_t* block, uint64_t size);
bool IsValidMeshBlock(const uint8_t* block, uint64_t size, bool ignorePlanes);

}  // namespace collision
}  // namespace qmgl
