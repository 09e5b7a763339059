// qmgl::CTerrainDrawList: the patches one cull selected for one camera, with
// the view they were selected for. Distances are depths along the camera's
// horizontal viewing direction (the view direction plane), not eye
// distances. The list is a fixed array in one allocation and never grows:
// an entry pushed into a full list is dropped. Each selected patch is drawn
// with a morph plane and one of three LOD zones (GetMorphPlane).
//
// Thread rules: the render thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class IMemoryAllocator;
struct S_TERRAIN_NODE;
struct S_TERRAIN_PATCH;

// What the frame pipeline tells a cull about its camera.
struct S_TERRAIN_VIEW {
    Math::Vector4 eye;       // world position, w 1
    Math::Matrix44 view;     // world to view
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    float fov = 0.0f;        // vertical, radians
    float aspect = 1.0f;
};

struct S_TERRAIN_DRAW_ENTRY {
    S_TERRAIN_NODE* node;
    S_TERRAIN_PATCH* patch;  // null for an entry without a patch
    float nearDistance;
    float farDistance;
};

// The morph ratio a list starts with.
constexpr float kTerrainDefaultMorphRatio = 2.0f / 3.0f;

class CTerrainDrawList final : public CResource {
public:
    // A list of `capacity` entries with one reference, or null. A null
    // allocator means the engine context's.
    static CTerrainDrawList* Create(uint32_t capacity, IMemoryAllocator* allocator);
    void Destroy() override;

    // False for a null node or patch, or a full list (the entry is dropped).
    bool Push(S_TERRAIN_NODE* node, S_TERRAIN_PATCH* patch, float nearDistance, float farDistance);
    bool PushWithoutPatch(S_TERRAIN_NODE* node, float nearDistance, float farDistance);
    void Clear() { m_count = 0; }

    // Copies the view and world matrix and derives the view direction plane
    // (x, 0, z, w) from `forward`'s horizontal part; a camera looking
    // straight down gets the plane (0, 0, 0, 0). `rootDistance` is T.
    void SetupView(const S_TERRAIN_VIEW& view, const Math::Matrix44& world,
                   const Math::Vector4& forward, float rootDistance);

    // Takes `source`'s view, world matrix, direction plane and quadrant row
    // with `rootDistance` as T; the entries and the morph ratio stay.
    void CopyView(const CTerrainDrawList& source, float rootDistance);

    // One box matrix per entry (CTerrainData::BuildNodeBox with the entry
    // node's half extents and the list's world matrix), written to `out`
    // while `capacity` allows; answers how many were written.
    uint32_t BuildEntryBoxes(Math::Matrix44* out, uint32_t capacity) const;

    // Clamped to [0, 1].
    void SetMorphRatio(float ratio);
    float MorphRatio() const { return m_morphRatio; }

    // The plane that is 0 at the start of the morph band of a patch of
    // `level` and 1 at its end, and the patch's zone: 3 when the entry lies
    // wholly beyond its level's band, 1 when no vertex needs morphing, else 2.
    uint32_t GetMorphPlane(Math::Vector4* plane, uint32_t entry, uint32_t level) const;
    // The morph plane of a band [a, b]: 0 at a + (b - a) * ratio, 1 at b.
    void GetMorphPlaneForRange(Math::Vector4* plane, float a, float b) const;
    // The plane that is 0 at a and 1 at b.
    void GetRangePlane(Math::Vector4* plane, float a, float b) const;

    // Depth range of a box (centre w 1) along the view direction plane.
    void NodeDistances(const float centre[4], const float halfExtents[3], float* nearDistance,
                       float* farDistance) const;

    uint32_t Capacity() const { return m_capacity; }
    uint32_t Count() const { return m_count; }
    const S_TERRAIN_DRAW_ENTRY& Entry(uint32_t i) const { return m_entries[i]; }
    const S_TERRAIN_VIEW& View() const { return m_view; }
    const Math::Matrix44& World() const { return m_world; }
    bool WorldIsIdentity() const { return (m_flags & kWorldNotIdentity) == 0; }
    const Math::Vector4& DirectionPlane() const { return m_plane; }
    uint32_t QuadrantRow() const { return m_quadrantRow; }
    float RootDistance() const { return m_rootDistance; }

private:
    static constexpr uint32_t kWorldNotIdentity = 1u << 0;
    CTerrainDrawList() = default;
    ~CTerrainDrawList() override = default;

    IMemoryAllocator* m_allocator = nullptr;
    S_TERRAIN_VIEW m_view;
    Math::Matrix44 m_world;
    Math::Vector4 m_plane;
    Math::Vector4 m_absPlane;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
    uint32_t m_quadrantRow = 0;
    float m_rootDistance = 0.0f;
    float m_morphRatio = kTerrainDefaultMorphRatio;
    uint32_t m_flags = 0;
    S_TERRAIN_DRAW_ENTRY* m_entries = nullptr;
};

// LOD distances of a terrain whose tree has `levels` levels. The scale is
// the list's morph ratio x the LOD divisor / tan(fov / 2); a scale of 0 or
// below gives the largest float.
float TerrainLodScale(float morphRatio, float lodDivisor, float fov);
float TerrainRootLodDistance(uint32_t levels, float lodBaseSize, float scale, float fov);
float TerrainBaseLodDistance(float lodBaseSize, float scale, float fov);

}  // namespace qmgl
