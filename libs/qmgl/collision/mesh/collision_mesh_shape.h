// The polyhedron (shape type 5) and triangle-mesh (shape type 6) records, the
// resource that holds their data block, and the node of a mesh's
// bounding-volume tree.
//
// The data block is the polyhedron ("_PLH") or mesh ("_BVH") section of a
// collision data file copied byte for byte, followed for meshes by an
// optional plane array. Offsets (kMesh*/kPolyhedron* below) are from the
// start of the block, and so is every array offset stored in it. Vertices are
// four floats in local space; a triangle is three packed u16 vertex numbers.
// The block comes from a file: its readers here check every index against the
// counts and the block's size before they read.
#pragma once
#include <cstdint>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

struct CCollisionBox;
struct CCollisionCapsule;
struct CCollisionRay;
struct CCollisionTriangle;
struct S_RAY_OPTIONS;
struct S_SUPPORT_FEATURE;

// A reference-counted holder of one shape data block. The collision system
// makes and owns them; the shape records only read the block.
class CCollisionShapeData : public CResource {
public:
    // What a block was checked to be. The queries that walk a block's
    // arrays without checking each index (containment, support, the ray
    // casts) work only on a block checked as their kind and answer as for an
    // empty shape otherwise.
    enum class Checked : uint8_t { None, Polyhedron, Mesh };

    const uint8_t* GetBlock() const { return m_block; }
    uint64_t GetBlockSize() const { return m_blockSize; }
    Checked GetChecked() const { return m_checked; }

protected:
    void SetBlock(const uint8_t* block, uint64_t size)
    {
        m_block = block;
        m_blockSize = size;
    }
    void SetChecked(Checked checked) { m_checked = checked; }

private:
    const uint8_t* m_block = nullptr;
    uint64_t m_blockSize = 0;
    Checked m_checked = Checked::None;
};

// Node of a mesh's bounding-volume tree (48 bytes). A node with childCount
// 0 is a leaf whatever firstChild holds.
struct S_BVH_NODE {
    CCollisionAabb bounds;   // of everything below, mesh-local space
    uint32_t childCount;     // 0 for a leaf; at most 8
    uint32_t firstChild;     // distance in nodes to the first child
    uint32_t triangleCount;  // leaf: its triangles
    uint32_t firstTriangle;  // leaf: its first triangle (consecutive)

    bool IsLeaf() const { return childCount == 0; }
};

static_assert(sizeof(S_BVH_NODE) == 48, "the tree's node size");

// The fields of the data block that the shape code reads.
struct S_MESH_DATA {
    static constexpr uint32_t kMagicOffset = 0;
    static constexpr uint32_t kVersionOffset = 4;
    static constexpr uint32_t kSectionSizeOffset = 12;
    // Mesh ("_BVH") fields, each a u32.
    static constexpr uint32_t kMeshNodeArrayOffset = 20;
    static constexpr uint32_t kMeshTriangleCount = 24;
    static constexpr uint32_t kMeshTriangleArrayOffset = 28;
    static constexpr uint32_t kMeshVertexArrayOffset = 36;
    static constexpr uint32_t kMeshPlaneArrayOffset = 40;  // 0: no planes
    // Polyhedron ("_PLH") fields.
    static constexpr uint32_t kPolyhedronTriangleCount = 16;        // u32
    static constexpr uint32_t kPolyhedronTriangleArrayOffset = 20;  // u32
    static constexpr uint32_t kPolyhedronVertexCount = 24;          // u32
    static constexpr uint32_t kPolyhedronVertexArrayOffset = 28;    // u16
    static constexpr uint32_t kPolyhedronFaceOctantOffset = 30;     // u16, 0: none
    static constexpr uint32_t kPolyhedronVertexOctants = 32;        // 8 x {u16 offset, u16 count}

    static constexpr uint32_t kVertexSize = 16;
    static constexpr uint32_t kTriangleSize = 6;
    // Polyhedron sections never exceed this size.
    static constexpr uint32_t kMaxPolyhedronSection = 65535;
};

// Placement and data shared by the polyhedron and the mesh.
struct CCollisionPlacedShape {
    Math::Matrix44 matrix;       // rows axis * scale (w 0), position (w 1)
    CCollisionAabb localBounds;  // of the vertices, local space
    float scale = 1.0f;
    uint8_t flip = 0;  // mesh only: triangles used with v1, v2 swapped
    CCollisionShapeData* data = nullptr;

    // Feature points of a face (kind 0), edge (1) or vertex code in world
    // space; 0 points when a code's index lies outside the data block.
    int GetFeaturePoints(Math::Vector4 points[4], uint16_t indices[4], Math::Vector4* normal, float* radius,
                         uint64_t code, bool polyhedron) const;

    // The operations both shapes share, on a local box (the polyhedron's
    // bounds, the mesh's root box): the box made non-empty and scaled about
    // its centre by `scale`; the box as an oriented box moved by the matrix;
    // and that box's world bounds.
    void ScaledLocalBounds(CCollisionAabb* out, const CCollisionAabb& box) const;
    void PlacedBox(CCollisionBox* out, const CCollisionAabb& box) const;
    void PlacedWorldBounds(CCollisionAabb* out, const CCollisionAabb& box) const;
    // scale *= s.x; rows 0-2 times s.x, s.y, s.z; the position kept.
    void ScaleRows(const Math::Vector4& factors);
    // Rows 0-2 from the quaternion (taken as it is) times `scale`;
    // translation w 1.
    void SetRotationRows(const Math::Quaternion& q);
};

// A convex polyhedron of outward-facing triangles. The queries below work
// on a block checked as a polyhedron (CPolyhedronResource) and a matrix that
// can be inverted; otherwise the shape counts as empty: it contains nothing,
// has no ray hit, and its support and closest points are its position.
struct CCollisionPolyhedron : CCollisionPlacedShape {
    int GetFeaturePoints(Math::Vector4 points[4], uint16_t indices[4], Math::Vector4* normal, float* radius,
                         uint64_t code) const
    {
        return CCollisionPlacedShape::GetFeaturePoints(points, indices, normal, radius, code, true);
    }

    // Inside or on the surface (only a positive plane distance is outside).
    bool ContainsPoint(const Math::Vector4& p) const;
    // The nearest surface point (w 0), also for a point inside; the face's
    // index when asked. With octant tables only the point's octant's faces
    // count; an octant without faces gives the nearest vertex.
    Math::Vector4 ClosestPoint(const Math::Vector4& p, uint64_t* faceIndex = nullptr) const;
    // The support vertex in the world (w 0), the first on ties.
    Math::Vector4 SupportPoint(const Math::Vector4& direction) const;
    // The same, with the vertex's number (when asked and the shape has one).
    Math::Vector4 SupportVertex(const Math::Vector4& direction, int32_t* vertexIndex) const;
    // 3 points (a face), 2 (an edge) or 1 (a vertex); 0 for an empty shape.
    int GetSupportFeature(S_SUPPORT_FEATURE* out, const Math::Vector4& direction) const;
    int GetSupportFeatureIndexed(S_SUPPORT_FEATURE* out, uint32_t indices[3], const Math::Vector4& direction) const;
    // The three vertices with the largest dot products in shape space, in
    // descending order (w 0); returns how many (at most 3).
    int GetTopSupportVertices(Math::Vector4 out[3], const Math::Vector4& direction) const;

    // Bounds of a checked block's vertices enlarged by 1.001 about their
    // centre; false (nothing written) for a block not checked as a polyhedron.
    static bool ComputeAabb(const CCollisionShapeData* data, CCollisionAabb* out);
    void GetLocalBounds(CCollisionAabb* out) const;
    void GetBoundingBox(CCollisionBox* out) const;
    void GetWorldBounds(CCollisionAabb* out) const;
    void GetHalfExtents(Math::Vector4* out) const;
    void Scale(const Math::Vector4& factors);
    void Rotate(const Math::Quaternion& q);
    Math::Quaternion GetOrientation() const;
    // The record copied with a private copy of its block (count 1), from the
    // source resource's allocator; without data when that fails.
    static void Copy(const CCollisionPolyhedron& source, CCollisionPolyhedron* out);

    // From inside the exit face, from outside the entry face.
    bool RayCast(Math::Vector4* point, Math::Vector4* normal, const CCollisionRay& ray,
                 const S_RAY_OPTIONS* options = nullptr) const;
    bool IntersectsRay(const CCollisionRay& ray) const;
};

// A triangle mesh with a bounding-volume tree. The ray casts work on a
// block checked as a mesh (CMeshResource) and a matrix that can be
// inverted, and report no hit otherwise.
struct CCollisionMesh : CCollisionPlacedShape {
    int GetFeaturePoints(Math::Vector4 points[4], uint16_t indices[4], Math::Vector4* normal, float* radius,
                         uint64_t code) const
    {
        return CCollisionPlacedShape::GetFeaturePoints(points, indices, normal, radius, code, false);
    }

    // The nearest hit (two-sided; with the options' cull byte, triangles
    // facing along the ray are skipped) and its triangle's normal.
    bool RayCast(Math::Vector4* point, Math::Vector4* normal, const CCollisionRay& ray,
                 const S_RAY_OPTIONS* options) const;
    // Any hit; `cullBackFaces` may be null.
    bool IntersectsRay(const CCollisionRay& ray, const uint8_t* cullBackFaces) const;
    // --- Whole-mesh queries (mesh_point_queries.cpp, mesh_support.cpp,
    // mesh_capsule_contacts.cpp, mesh_capsule_sweep.cpp). Each moves its
    // world input into the mesh's space, walks the tree and carries its
    // results back, so a placed mesh answers like the same mesh
    // pre-transformed. A mesh whose data is not a checked mesh block or
    // whose matrix cannot be inverted answers "no result": false or 0,
    // outputs untouched. ---

    // Behind or on every triangle plane of some leaf, after the root box's
    // widened pre-test. A mesh without triangles contains nothing.
    bool ContainsPoint(const Math::Vector4& p) const;
    // The mesh's point nearest p (w 1) through the tree.
    bool ClosestPoint(Math::Vector4* out, const Math::Vector4& p) const;
    // The same (w 0); p itself (w 0) when there is no result.
    Math::Vector4 ClosestPoint(const Math::Vector4& p) const;

    // Touched triangles reported per contact, at most this many.
    static constexpr int kMaxCapsuleContacts = 15;
    // The capsule's contacts in buffer order: x, y, z the unit push-out
    // normal (world, from the triangle towards the capsule's core), w the
    // depth as a negative number. Returns how many were written.
    int CollectCapsuleContacts(Math::Vector4 out[kMaxCapsuleContacts], const CCollisionCapsule& capsule) const;

    // The farthest point along the direction (world, w 0).
    bool SupportPoint(Math::Vector4* out, const Math::Vector4& direction) const;
    // The same, and the mesh-space triangle that holds the point.
    bool SupportPointWithTriangle(Math::Vector4* out, CCollisionTriangle* triangle,
                                  const Math::Vector4& direction) const;
    // The direction turned into the mesh's space (not normalised, w kept).
    bool DirectionToLocal(Math::Vector4* out, const Math::Vector4& direction) const;

    // The capsule moved by the displacement against the triangles: true
    // when a hit was accepted, with the fraction (at most 1) and the world
    // normal there (from the triangle towards the capsule). Without a hit
    // the fraction is 1; the normal is the caller's, carried and normalised.
    bool SweepCapsule(float* fraction, Math::Vector4* normal, const CCollisionCapsule& capsule,
                      const Math::Vector4& displacement) const;

    // --- The shape-type operations (mesh_shape_operations.cpp); the root
    // box is the tree's first node, or localBounds for a block not checked
    // as a mesh. ---
    // Half the size of the world bounds (w 0).
    void GetExtents(Math::Vector4* out) const;
    // The root box made non-empty and scaled about its centre by `scale`.
    void GetLocalBounds(CCollisionAabb* out) const;
    // The root box as an oriented box moved by the matrix.
    void GetBoundingBox(CCollisionBox* out) const;
    void GetWorldBounds(CCollisionAabb* out) const;
    // scale *= s.x; rows 0-2 times s.x, s.y, s.z; the position kept.
    void Scale(const Math::Vector4& factors);
    // Rows rebuilt from the normalised quaternion times `scale`; a
    // quaternion of zero or non-finite length leaves the record unchanged.
    void SetRotation(const Math::Quaternion& q);
    Math::Quaternion GetRotation() const;
    // The root box (w 0) of the tree, or localBounds.
    CCollisionAabb GetRootBox() const;
    // The record copied with a private copy of its mesh data (count 1, the
    // source resource's allocator, planes when the source has them);
    // without data when that fails.
    static void Copy(const CCollisionMesh& source, CCollisionMesh* out);
    // Clears the w of rows 0-2 and of both corners of localBounds.
    void ClearW();
    // The triangle of three vertex numbers of a checked block, with its
    // plane; with `flip` the second and third vertices are swapped.
    static void GetTriangle(const CCollisionShapeData* data, CCollisionTriangle* out, const uint16_t indices[3],
                            bool flip);
};

static_assert(sizeof(CCollisionPolyhedron) == 112, "matrix, bounds, scale, flip, data");
static_assert(sizeof(CCollisionMesh) == 112, "the polyhedron's layout");

namespace collision {

// Bounds-checked readers of a data block. False when the block is missing
// or the index lies outside the counts or the block.
bool ReadShapeVertex(Math::Vector4* out, const CCollisionShapeData* data, uint32_t index, bool polyhedron);
bool ReadShapeTriangle(uint16_t out[3], const CCollisionShapeData* data, uint32_t index, bool polyhedron);

}  // namespace collision
}  // namespace qmgl
