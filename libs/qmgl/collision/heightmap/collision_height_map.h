// qmgl::CCollisionHeightMap (shape type 7): a pointer to a shared
// CHeightMapResource and a cache of its placement and size, written by
// SetPosition and RefreshCache. A height map never rotates.
//
// Thread rules: queries and ray casts only read; SetPosition, scaling and the
// sample edits change the shared resource and must not overlap queries on it.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CHeightMapResource;
class CInputStream;
class IMemoryAllocator;
struct CCollisionAabb;
struct CCollisionBox;
struct CCollisionCapsule;
struct CCollisionRay;
struct CCollisionTriangle;
struct S_RAY_OPTIONS;

// A reader refuses grids larger than this along an axis: the u16 counts
// allow no more, and the file size is checked in 64 bits against it.
constexpr uint32_t kMaxHeightMapCells = 65535;
// The cell kind of a hole: the world's walkers and sweeps skip it.
constexpr uint8_t kHeightMapHole = 2;

struct CCollisionHeightMap {
    CHeightMapResource* resource = nullptr;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float offsetZ = 0.0f;
    float extentX = 0.0f;
    float extentZ = 0.0f;
    float maxHeight = 0.0f;
    float minHeight = 0.0f;

    // A new resource (count 1) holding a copy of the image, or null when the
    // header is refused: wrong magic or version, a file size field other
    // than (cellsX + 1) * (cellsZ + 1) * 4 + 32 or beyond `length`, no cells
    // on an axis, a cell size that is not a finite positive number, or
    // height limits or extents that are not finite. A null allocator means
    // the engine context's.
    static CHeightMapResource* Load(const void* image, uint64_t length, IMemoryAllocator* allocator);
    // The same from a stream at the header; null also when it runs short
    // (the block is then given back).
    static CHeightMapResource* LoadFromStream(CInputStream* stream, IMemoryAllocator* allocator);
    // The checks of the loaders on a header.
    static bool IsHeaderAccepted(const void* header32, uint64_t available);

    // Copies the resource's placement and size into the cache.
    void RefreshCache();
    // (extentX / 2 - offsetX, (max + min) / 2 - offsetY, extentZ / 2 - offsetZ), w 1.
    Math::Vector4 GetCentre() const;
    // (extentX / 2, (max - min) / 2, extentZ / 2), w 0.
    Math::Vector4 GetHalfSizes() const;
    // Places the resource so that GetCentre returns p; refreshes the cache.
    void SetPosition(const Math::Vector4& p);
    void GetWorldAabb(CCollisionAabb* out) const;
    void GetLocalAabb(CCollisionAabb* out) const;
    void GetBoundingBox(CCollisionBox* out) const;
    // The resource scaled, then the cache refreshed.
    void Scale(const Math::Vector4& factors);

    // False (nothing changed) outside the sample grid or the height range.
    bool SetSampleHeight(int32_t column, int32_t row, float height);
    // Re-quantises every sample for the new limits, keeping the heights.
    void SetHeightRange(float newMax, float newMin);

    // Ground at or above p.y under p.
    bool ContainsPoint(const Math::Vector4& p) const;
    // The two attribute words of the cell under the world point: its column
    // and its row, which index the per-cell tables that owners keep beside
    // the map (row by row, cellsX wide); kNoHeightMapCell for both outside
    // the grid.
    static constexpr uint32_t kNoHeightMapCell = 0xFFFFFFFFu;
    void GetCellAttributes(uint32_t* wordA, uint32_t* wordB, float x, float z) const;

    // The ray clipped to the map's bounds and marched cell by cell: the
    // nearest hit (two-sided) with its triangle's normal.
    bool RayCast(Math::Vector4* point, Math::Vector4* normal, const CCollisionRay& ray,
                 const S_RAY_OPTIONS* options) const;
    bool IntersectsRay(const CCollisionRay& ray, const S_RAY_OPTIONS* options) const;
    // The inclusive range of cells along x (axis 0) or z (axis 2) that covers
    // the world interval [low, high], clamped to the grid.
    void CellRange(int axis, int32_t* first, int32_t* last, float low, float high) const;
    // The cell's diagonal flag: 0 or 1 name the split, kHeightMapHole a hole.
    uint8_t CellKind(int32_t column, int32_t row) const;
    // The world triangle under world (x, z), the cell clamped into the grid.
    void TriangleAt(CCollisionTriangle* out, float x, float z) const;

    // The feature-geometry operation: the world corners of the cell that a
    // height-map feature code (height_map_query.h) names, w 1, in the order
    // S00, S01, S11, S10, and the upward normal of its triangle case; 4.
    // A cell number outside the grid writes nothing and answers 0.
    int GetFeaturePoints(Math::Vector4 points[4], uint16_t indices[4], Math::Vector4* normal, float* radius,
                         uint64_t code) const;

    // CHeightMapResource::SweepCapsule on the resource.
    bool SweepCapsule(float* fraction, Math::Vector4* normal, const CCollisionCapsule& capsule,
                      const Math::Vector4& motion) const;
};

static_assert(sizeof(CCollisionHeightMap) == 40, "pointer and seven cached floats");

}  // namespace qmgl
