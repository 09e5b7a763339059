// The triangle mesh's shape-type operations that do not walk the tree:
// bounds, extents, scale and rotation, all from the tree's root box.
#include <cmath>

#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/mesh/shape_block_view.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Vector4;

CCollisionAabb CCollisionMesh::GetRootBox() const
{
    collision::S_MESH_VIEW view;
    CCollisionAabb box = view.Open(data) ? view.Node(0).bounds : localBounds;
    box.max.w = 0.0f;
    box.min.w = 0.0f;
    return box;
}

void CCollisionPlacedShape::ScaledLocalBounds(CCollisionAabb* out, const CCollisionAabb& box) const
{
    CCollisionAabb bounds = box;
    bounds.EnsureNonEmpty();
    const Vector4 centre = (bounds.max + bounds.min) * 0.5f;
    const Vector4 half = (bounds.max - bounds.min) * (0.5f * scale);
    out->max = Math::WithW(centre + half, 0.0f);
    out->min = Math::WithW(centre - half, 0.0f);
}

void CCollisionPlacedShape::PlacedBox(CCollisionBox* out, const CCollisionAabb& box) const
{
    out->SetFromAabb(box);
    out->Transform(matrix);
}

void CCollisionPlacedShape::PlacedWorldBounds(CCollisionAabb* out, const CCollisionAabb& box) const
{
    CCollisionBox placed;
    PlacedBox(&placed, box);
    placed.GetAabb(out);
}

void CCollisionPlacedShape::ScaleRows(const Vector4& factors)
{
    scale *= factors.x;
    matrix.r[0] = matrix.r[0] * factors.x;
    matrix.r[1] = matrix.r[1] * factors.y;
    matrix.r[2] = matrix.r[2] * factors.z;
}

void CCollisionPlacedShape::SetRotationRows(const Math::Quaternion& q)
{
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    const float s = scale;
    matrix.r[0] = Vector4{s * (1 - 2 * y * y - 2 * z * z), s * (2 * x * y + 2 * z * w), s * (2 * x * z - 2 * y * w), 0};
    matrix.r[1] = Vector4{s * (2 * x * y - 2 * z * w), s * (1 - 2 * x * x - 2 * z * z), s * (2 * y * z + 2 * x * w), 0};
    matrix.r[2] = Vector4{s * (2 * x * z + 2 * y * w), s * (2 * y * z - 2 * x * w), s * (1 - 2 * x * x - 2 * y * y), 0};
    matrix.r[3].w = 1.0f;
}

void CCollisionMesh::GetExtents(Vector4* out) const
{
    CCollisionAabb bounds;
    GetWorldBounds(&bounds);
    *out = (bounds.max - bounds.min) * 0.5f;
}

void CCollisionMesh::GetLocalBounds(CCollisionAabb* out) const
{
    ScaledLocalBounds(out, GetRootBox());
}

void CCollisionMesh::GetBoundingBox(CCollisionBox* out) const
{
    PlacedBox(out, GetRootBox());
}

void CCollisionMesh::GetWorldBounds(CCollisionAabb* out) const
{
    PlacedWorldBounds(out, GetRootBox());
}

void CCollisionMesh::Scale(const Vector4& factors)
{
    ScaleRows(factors);
}

void CCollisionMesh::SetRotation(const Math::Quaternion& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A zero (or non-finite) quaternion has no rotation to normalise to; it
    // would fill the rows with NaN, so the record keeps its placement.
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    const float inverse = 1.0f / length;
    SetRotationRows(Math::Quaternion{q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse});
}

void CCollisionMesh::Copy(const CCollisionMesh& source, CCollisionMesh* out)
{
    *out = source;
    out->data = nullptr;
    collision::S_MESH_VIEW view;
    // Only a checked mesh resource knows its allocator.
    if (!view.Open(source.data))
        return;
    const auto* resource = static_cast<const CMeshResource*>(source.data);
    // The planes follow the section; the copy computes them again from the
    // same vertices, as the source's were.
    const bool planes = view.planeOffset != 0;
    const uint64_t sectionSize = planes ? view.planeOffset : resource->GetBlockSize();
    out->data = CMeshResource::Create(resource->GetBlock(), sectionSize, resource->GetAllocator(), planes);
}

void CCollisionMesh::ClearW()
{
    for (int i = 0; i < 3; ++i)
        matrix.r[i].w = 0.0f;
    localBounds.max.w = 0.0f;
    localBounds.min.w = 0.0f;
}

Math::Quaternion CCollisionMesh::GetRotation() const
{
    const float inverse = 1.0f / scale;
    return collision::OrientationFromRows(matrix.r[0] * inverse, matrix.r[1] * inverse, matrix.r[2] * inverse);
}

}  // namespace qmgl
