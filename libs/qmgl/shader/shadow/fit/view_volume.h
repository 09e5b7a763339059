// Convex view volumes for shadow fitting: a volume of eight corners and six
// inward planes that stands for a box, an oriented box, a frustum or a box
// seen through a projection; the intersection of two volumes as a point
// list; and the box, sphere and plane tests the shadow fits need.
//
// Single precision, row vectors (p * M, translation in row 3). Nothing here
// allocates or fails: degenerate input yields fewer points or unchanged
// outputs. Free functions over plain records; any thread, no shared state.
//
// Corner index bits: bit 0 far (+Z), bit 1 top (+Y), bit 2 right (+X).
// Planes: 0 left (corners 0-3), 1 right (4-7), 2 bottom (0, 1, 4, 5),
// 3 top (2, 3, 6, 7), 4 near (0, 2, 4, 6), 5 far (1, 3, 5, 7).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

// |v| at or below this counts as zero in all shadow geometry.
constexpr float kShadowTiny = 1.1920929e-5f;
// The "empty" coordinate every bounds accumulation starts from.
constexpr float kShadowEmpty = 3.3e33f;
// Masks of a fully closed volume.
constexpr uint32_t kAllVolumePlanes = 63;
constexpr uint32_t kAllVolumeEdges = 4095;
constexpr uint32_t kAllVolumeCorners = 255;
// Most points one intersection can produce.
constexpr uint32_t kVolumePointCapacity = 48;

inline bool IsShadowTiny(float v)
{
    return v <= kShadowTiny && v >= -kShadowTiny;
}

struct CConvexVolume {
    Math::Vector4 corners[8];
    Math::Vector4 planes[6];  // (nx, ny, nz, d), normals inward
    uint32_t planeMask = 0;
    uint32_t edgeMask = 0;
    uint32_t cornerMask = 0;

    // Stores the plane mask and derives the corner and edge masks from it: a
    // face whose plane is off loses its four corners, an edge exists only
    // when both its planes are on.
    void SetPlaneMask(uint32_t mask);
    void Close() { planeMask = kAllVolumePlanes, edgeMask = kAllVolumeEdges, cornerMask = kAllVolumeCorners; }
    // Inside every plane in the mask except `skipped`.
    bool ContainsPointExcept(const Math::Vector4& p, int skipped) const;
};

// The 12 edges: corner pair and the two planes that meet on it.
struct S_VOLUME_EDGE {
    uint8_t a, b;
    uint8_t planeA, planeB;
};
extern const S_VOLUME_EDGE kVolumeEdges[12];

struct CVolumePointList {
    Math::Vector4 points[kVolumePointCapacity];
    uint32_t count = 0;
    // False (and nothing stored) once the list is full.
    bool Append(const Math::Vector4& p);
    bool Full() const { return count >= kVolumePointCapacity; }
};

struct CBounds {
    Math::Vector4 min{kShadowEmpty, kShadowEmpty, kShadowEmpty, 1.0f};
    Math::Vector4 max{-kShadowEmpty, -kShadowEmpty, -kShadowEmpty, 1.0f};

    static CBounds Empty() { return CBounds{}; }
    void Reset() { *this = CBounds{}; }
    void AddPoint(const Math::Vector4& p);
    void AddPoints(const Math::Vector4* points, uint32_t count);
    // Each point * m (no divide).
    void AddTransformedPoints(const Math::Vector4* points, uint32_t count, const Math::Matrix44& m);
    // Each point * m, divided by its w unless w is tiny.
    void AddProjectedPoints(const Math::Vector4* points, uint32_t count, const Math::Matrix44& m);
    void Merge(const CBounds& other);
};

// {tanX, tanY, near, far} of a +Z frustum.
struct CFrustumParams {
    float tanX = 0.0f;
    float tanY = 0.0f;
    float nearZ = kShadowEmpty;
    float farZ = -kShadowEmpty;

    static CFrustumParams Empty() { return CFrustumParams{}; }
    // Tangents only from points whose z is not tiny; near/far from all.
    void AddPoints(const Math::Vector4* points, uint32_t count);
    void AddTransformedPoints(const Math::Vector4* points, uint32_t count, const Math::Matrix44& m);
};

// Builders: corners and planes only; the caller sets the masks.
void BuildBoxVolume(CConvexVolume* volume, const Math::Vector4& min, const Math::Vector4& max);
// Oriented box: rows 0-2 the half-axes X, Y, Z, row 3 the centre T.
void BuildFrustumPlanes(CConvexVolume* volume, const Math::Matrix44& box);
// Basis vectors are expected unit length and orthogonal.
void BuildPerspectiveVolume(CConvexVolume* volume, const Math::Vector4& eye, const Math::Vector4& forward,
                            const Math::Vector4& up, const Math::Vector4& right, float nearZ, float farZ,
                            float tanX, float tanY);
// A box carried by point matrix m (with divide) and plane matrix n (the
// inverse transpose of m, supplied by the caller).
void BuildProjectedBoxVolume(CConvexVolume* volume, const Math::Vector4& min, const Math::Vector4& max,
                             const Math::Matrix44& m, const Math::Matrix44& n);

// Corner generators (eight points).
void GetBoxCorners(Math::Vector4* out, const Math::Vector4& min, const Math::Vector4& max);
void TransformBoxCorners(Math::Vector4* out, const Math::Vector4& min, const Math::Vector4& max,
                         const Math::Matrix44& m);
void GetOrientedBoxCorners(Math::Vector4* out, const Math::Matrix44& box);
// Own order: bit 0 +x, bit 1 +y, bit 2 far.
void GetFrustumCorners(Math::Vector4* out, const CFrustumParams& frustum);

// Intersections append to `list` (the caller resets its count).
// Two possibly open volumes; the masks decide which corners, edges and
// planes take part.
bool IntersectVolumes(CVolumePointList* list, const CConvexVolume& a, const CConvexVolume& b);
// Two closed volumes; masks are ignored.
void IntersectClosedVolumes(CVolumePointList* list, const CConvexVolume& a, const CConvexVolume& b);
// The corners inside the plane, then the crossings of the box edges.
void ClipCornersByPlane(CVolumePointList* list, const Math::Vector4* corners, const Math::Vector4& plane);

// 2 straddles, 1 wholly outside, 0 wholly inside.
int ClassifyOrientedBox(const Math::Vector4& plane, const Math::Matrix44& box);
// Sphere {x, y, z, r} against a +Z cone from the origin.
bool SphereInCone(const Math::Vector4& sphere, float tanHalfAngle, float range);

// Axis-aligned bounds of an oriented box after m; r holds the columns of m's
// 3x3 part as rows (for a rigid view: the rows of its inverse).
void TransformBoxToAABB(CBounds* out, const Math::Matrix44& box, const Math::Matrix44& m,
                        const Math::Matrix44& r);
void GetOrientedBoxBounds(CBounds* out, const Math::Matrix44& box);

}  // namespace qmgl
