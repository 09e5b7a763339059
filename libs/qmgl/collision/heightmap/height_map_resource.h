// qmgl::CHeightMapResource: one loaded QHM_ height map, a regular grid of
// quantised heights in the X-Z plane of its own space (Y up). One block from
// one allocator holds this head and, behind it, the file image unchanged
// (the 32-byte header and the samples); the header fields are read from and
// written to that image. World = local - offset; the offset belongs to the
// resource, so every shape on it moves with it.
//
// Sample (c, r) stands at local (c * cellSize, height, r * cellSize); cell
// (c, r), 0 <= c < cellsX, 0 <= r < cellsZ, lies between samples (c, r) and
// (c + 1, r + 1). A sample word holds the height q in bits 8-31 (height =
// q * heightStep + minHeight) and, in bits 0-7, the diagonal flag of the cell
// whose lowest corner it is: 0 splits it from (c + 1, r) to (c, r + 1), any
// other value from (c, r) to (c + 1, r + 1) (2 also marks a hole, which only
// the world's walkers skip).
//
// Thread rules: queries only read and may run on any number of threads;
// placement, scaling and sample edits must not overlap them. The reference
// count is not thread-safe.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class IMemoryAllocator;
struct CCollisionCapsule;
struct CCollisionTriangle;
struct CHeightMapProbe;
struct S_HEIGHTMAP_CELL_WALKER;

// The 32-byte QHM_ header, little-endian, as it lies in the file.
struct S_QHM_HEADER {
    uint32_t magic;     // the bytes "_MHQ"
    uint32_t version;   // the bytes "0100"
    uint32_t reserved;  // ignored; writers store 0
    uint32_t fileSize;  // (cellsX + 1) * (cellsZ + 1) * 4 + 32
    uint16_t cellsX;
    uint16_t cellsZ;
    float cellSize;
    float minHeight;
    float maxHeight;
};
static_assert(sizeof(S_QHM_HEADER) == 32, "the file's header");

// The magic and version words as the little-endian reader sees them.
constexpr uint32_t kHeightMapMagic = 0x51484D5Fu;    // bytes "_MHQ"
constexpr uint32_t kHeightMapVersion = 0x30303130u;  // bytes "0100"
// The single-precision value nearest to 1 / 16,777,215: one quantisation step.
constexpr float kHeightQuantumScale = 5.960465e-8f;
// Largest quantised height.
constexpr uint32_t kMaxQuantisedHeight = 16777215u;
// Allocation category of height maps and polyhedron copies.
constexpr int32_t kTagCategoryCollisionData = 28;

class alignas(16) CHeightMapResource final : public CResource {
public:
    // Builds the head in `block`, whose image part (behind the head) is
    // filled, for `allocator`: count 1, derived values from the header,
    // offset 0.
    static CHeightMapResource* Construct(void* block, IMemoryAllocator* allocator);
    // The bytes in front of the image.
    static constexpr uint64_t kHeadSize = 64;

    // Runs the destructor and gives the block back to its allocator.
    void Destroy() override;

    // heightRange, heightStep, extentX and extentZ from the header.
    void UpdateDerived();
    // cellSize *= s.x, both height limits *= s.y, offsetX *= s.x,
    // offsetZ *= s.z; the samples stay, so heights scale about local 0.
    void Scale(const Math::Vector4& s);

    S_QHM_HEADER& Header() { return *reinterpret_cast<S_QHM_HEADER*>(Image()); }
    const S_QHM_HEADER& Header() const { return *reinterpret_cast<const S_QHM_HEADER*>(Image()); }
    uint8_t* Image() { return reinterpret_cast<uint8_t*>(this) + kHeadSize; }
    const uint8_t* Image() const { return reinterpret_cast<const uint8_t*>(this) + kHeadSize; }
    uint32_t* Samples() { return reinterpret_cast<uint32_t*>(Image() + sizeof(S_QHM_HEADER)); }
    const uint32_t* Samples() const { return reinterpret_cast<const uint32_t*>(Image() + sizeof(S_QHM_HEADER)); }

    int32_t CellsX() const { return Header().cellsX; }
    int32_t CellsZ() const { return Header().cellsZ; }
    float CellSize() const { return Header().cellSize; }
    float MinHeight() const { return Header().minHeight; }
    float MaxHeight() const { return Header().maxHeight; }
    // The word of sample (c, r); no range check.
    uint32_t Sample(int32_t c, int32_t r) const { return Samples()[c + int64_t{r} * (CellsX() + 1)]; }
    // The local height of a sample word.
    float SampleHeight(uint32_t word) const
    {
        return static_cast<float>(word >> 8) * heightStep + MinHeight();
    }

    // --- Ground queries. Points are world x, z unless said otherwise. ---

    // The clamped cell of a map-local point.
    void GetCellIndices(float localX, float localZ, int32_t* column, int32_t* row) const;
    uint8_t GetDiagonalFlag(int32_t column, int32_t row) const;
    float GetGroundHeight(float x, float z) const;
    // The ground height of a map-local point in local space.
    float GetLocalGroundHeight(float localX, float localZ) const;
    float GetHeightAndNormal(Math::Vector4* normal, float x, float z) const;
    // The smoothed normal; returns its length before normalisation.
    float GetNormal(Math::Vector4* normal, float x, float z) const;
    // False (nothing written) when the point's cell lies outside the grid.
    bool FindTriangle(float* height, CCollisionTriangle* triangle, float x, float z) const;
    float GetTriangleAndHeight(CCollisionTriangle* triangle, float x, float z) const;
    void GetTriangleAt(CCollisionTriangle* triangle, float x, float z) const;
    // The triangles of the up to 3 x 3 existing cells around the point.
    int GetTrianglesNear(CCollisionTriangle out[18], float x, float z) const;
    // The 18 triangles of the 3 x 3 neighbourhood, border samples repeated.
    void GetTrianglesAround(CCollisionTriangle out[18], float x, float z) const;
    // The first fraction (from 1 down) of the motion at which the capsule
    // touches the ground, and the contact normal (away from the ground);
    // false, fraction 1 and normal 0 when nothing is touched or the motion
    // is 0. Only the 3 x 3 cells around the start are tested: a motion
    // longer than one cell can pass through ground beyond them, so callers
    // move in steps of at most one cell.
    bool SweepCapsule(float* fraction, Math::Vector4* normal, const CCollisionCapsule& capsule,
                      const Math::Vector4& motion) const;
    bool ProbeGround(CHeightMapProbe* probe) const;
    void ProbeGroundUnchecked(CHeightMapProbe* probe) const;

    // --- Cell and sample accessors, map-local, no index checks. ---
    void GetCellTriangle(CCollisionTriangle* out, int32_t column, int32_t row, bool first) const;
    void GetCellTriangles(CCollisionTriangle out[2], int32_t column, int32_t row) const;
    void GetTriangleIndices(uint32_t out[3], int32_t column, int32_t row, bool first) const;
    void GetVertex(Math::Vector4* out, int32_t column, int32_t row) const;
    float GetVertexHeight(int32_t column, int32_t row) const;
    void GetTriangleByIndex(S_HEIGHTMAP_CELL_WALKER* walker) const;

    IMemoryAllocator* GetAllocator() const { return m_allocator; }

    float heightRange = 0.0f;  // maxHeight - minHeight
    float heightStep = 0.0f;   // one quantisation step
    float extentX = 0.0f;      // cellsX * cellSize
    float extentZ = 0.0f;      // cellsZ * cellSize
    float offsetX = 0.0f;
    float offsetZ = 0.0f;
    float offsetY = 0.0f;

private:
    CHeightMapResource() = default;
    ~CHeightMapResource() override = default;

    IMemoryAllocator* m_allocator = nullptr;
};

static_assert(sizeof(CHeightMapResource) <= CHeightMapResource::kHeadSize, "the image follows the head");

}  // namespace qmgl
