#include "qmgl/collision/mesh/mesh_support.h"

#include <cfloat>

#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/mesh/mesh_leaf_walkers.h"
#include "qmgl/collision/mesh/mesh_space.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Vector4;

namespace collision {

void SortSupportCandidates(S_SUPPORT_CANDIDATE* candidates, uint32_t count)
{
    for (uint32_t i = 1; i < count; ++i) {
        const S_SUPPORT_CANDIDATE held = candidates[i];
        uint32_t j = i;
        while (j > 0 && candidates[j - 1].key < held.key) {
            candidates[j] = candidates[j - 1];
            --j;
        }
        candidates[j] = held;
    }
}

void MeshLeafSupportOf(S_SUPPORT_CANDIDATE* result, const S_MESH_VIEW& mesh, uint8_t flip, const S_BVH_NODE& leaf,
                       const Vector4& direction)
{
    MeshLeafSupportContext context;
    context.bestPoint = result->point;
    context.bestValue = -FLT_MAX;
    context.direction = direction;
    context.bestTriangle = &result->triangle;
    MeshLeafSupport(mesh, &context, leaf, flip);
    result->key = context.bestValue;
    result->point = Math::WithW(context.bestPoint, 1.0f);
    result->resolved = 1;
}

void SearchMeshSupport(S_SUPPORT_CANDIDATE* result, const S_MESH_VIEW& mesh, uint8_t flip, uint64_t nodeIndex,
                       const S_BVH_NODE& node, const Vector4& direction)
{
    S_SUPPORT_CANDIDATE candidates[kMaxNodeChildren];
    uint32_t count = 0;
    const uint64_t first = nodeIndex + node.firstChild;
    for (uint64_t c = first; c < first + node.childCount && count < kMaxNodeChildren; ++c) {
        S_SUPPORT_CANDIDATE& candidate = candidates[count++];
        candidate.point = mesh.Node(c).bounds.SupportPoint(direction);
        candidate.key = Dot3(candidate.point, direction);
        candidate.node = c;
    }
    SortSupportCandidates(candidates, count);
    while (count > 0 && candidates[0].node != S_SUPPORT_CANDIDATE::kOpened) {
        S_SUPPORT_CANDIDATE& best = candidates[0];
        const S_BVH_NODE child = mesh.Node(best.node);
        if (child.IsLeaf())
            MeshLeafSupportOf(&best, mesh, flip, child, direction);
        else
            SearchMeshSupport(&best, mesh, flip, best.node, child, direction);
        best.node = S_SUPPORT_CANDIDATE::kOpened;
        // Candidates whose bound lies below the exact value cannot win.
        uint32_t keep = count;
        for (uint32_t i = 1; i < count; ++i) {
            if (candidates[i].key < best.key) {
                keep = i;
                break;
            }
        }
        if (keep >= 2)
            SortSupportCandidates(candidates, keep);
        count = keep;
    }
    if (count == 0)
        return;
    result->key = candidates[0].key;
    result->point = candidates[0].point;
    result->triangle = candidates[0].triangle;
    result->resolved = candidates[0].resolved;
}

}  // namespace collision

using namespace collision;

bool CCollisionMesh::DirectionToLocal(Vector4* out, const Vector4& direction) const
{
    Math::Matrix44 inverse;
    if (!Matrix34InverseAffine(&inverse, matrix))
        return false;
    *out = Math::WithW(Rotate3(direction, inverse), direction.w);
    return true;
}

bool CCollisionMesh::SupportPointWithTriangle(Vector4* out, CCollisionTriangle* triangle,
                                              const Vector4& direction) const
{
    S_MESH_SPACE space;
    if (!space.Open(*this))
        return false;
    // The direction a world point's dot product sees in mesh space is the
    // direction times the transposed rows; for a rotation with uniform scale
    // it points as the inverse's image does, and it stays right when the
    // rows carry different scales.
    const Vector4 local = Normalized3(Vector4{Dot3(matrix.r[0], direction), Dot3(matrix.r[1], direction),
                                             Dot3(matrix.r[2], direction), 0.0f});
    const S_BVH_NODE root = space.view.Node(0);
    S_SUPPORT_CANDIDATE result;
    result.key = -FLT_MAX;
    result.point = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    if (root.IsLeaf())
        MeshLeafSupportOf(&result, space.view, space.flip, root, local);
    else
        SearchMeshSupport(&result, space.view, space.flip, 0, root, local);
    // No leaf held a triangle: there is no point to report.
    if (!(result.key > -FLT_MAX))
        return false;
    *out = Math::WithW(Math::Vector4Transform(Math::WithW(result.point, 1.0f), matrix), 0.0f);
    if (triangle != nullptr)
        *triangle = result.triangle;
    return true;
}

bool CCollisionMesh::SupportPoint(Vector4* out, const Vector4& direction) const
{
    return SupportPointWithTriangle(out, nullptr, direction);
}

}  // namespace qmgl
