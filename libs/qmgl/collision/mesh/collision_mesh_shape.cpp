#include "qmgl/collision/mesh/collision_mesh_shape.h"

#include <cstring>

#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Vector4;
using namespace collision;

namespace {

template <typename T>
bool ReadField(T* out, const CCollisionShapeData* data, uint64_t offset)
{
    if (data == nullptr || data->GetBlock() == nullptr || offset + sizeof(T) > data->GetBlockSize())
        return false;
    std::memcpy(out, data->GetBlock() + offset, sizeof(T));
    return true;
}

// A vertex moved to world space (w 1).
Vector4 ToWorld(const Math::Matrix44& m, const Vector4& v)
{
    return Math::WithW(Math::Vector4Transform(Math::WithW(v, 1.0f), m), 1.0f);
}

}  // namespace

namespace collision {

bool ReadShapeVertex(Vector4* out, const CCollisionShapeData* data, uint32_t index, bool polyhedron)
{
    uint64_t arrayOffset = 0;
    if (polyhedron) {
        uint32_t count = 0;
        uint16_t offset = 0;
        if (!ReadField(&count, data, S_MESH_DATA::kPolyhedronVertexCount) ||
            !ReadField(&offset, data, S_MESH_DATA::kPolyhedronVertexArrayOffset) || index >= count)
            return false;
        arrayOffset = offset;
    } else {
        // The mesh block stores no vertex count: the block's end bounds it.
        uint32_t offset = 0;
        if (!ReadField(&offset, data, S_MESH_DATA::kMeshVertexArrayOffset))
            return false;
        arrayOffset = offset;
    }
    float xyzw[4];
    if (!ReadField(&xyzw, data, arrayOffset + uint64_t{index} * S_MESH_DATA::kVertexSize))
        return false;
    *out = Vector4{xyzw[0], xyzw[1], xyzw[2], xyzw[3]};
    return true;
}

bool ReadShapeTriangle(uint16_t out[3], const CCollisionShapeData* data, uint32_t index, bool polyhedron)
{
    uint32_t count = 0;
    uint32_t offset = 0;
    const uint32_t countField =
        polyhedron ? S_MESH_DATA::kPolyhedronTriangleCount : S_MESH_DATA::kMeshTriangleCount;
    const uint32_t offsetField =
        polyhedron ? S_MESH_DATA::kPolyhedronTriangleArrayOffset : S_MESH_DATA::kMeshTriangleArrayOffset;
    if (!ReadField(&count, data, countField) || !ReadField(&offset, data, offsetField) || index >= count)
        return false;
    uint16_t numbers[3];
    if (!ReadField(&numbers, data, uint64_t{offset} + uint64_t{index} * S_MESH_DATA::kTriangleSize))
        return false;
    std::memcpy(out, numbers, sizeof(numbers));
    return true;
}

}  // namespace collision

int CCollisionPlacedShape::GetFeaturePoints(Vector4 points[4], uint16_t indices[4], Vector4* normal, float* radius,
                                            uint64_t code, bool polyhedron) const
{
    *radius = 0.0f;
    const uint32_t kind = FeatureKindOf(code);
    uint16_t numbers[3] = {};
    int count = 1;
    bool triangle = false;
    if (kind == kFeatureFace) {
        const uint32_t number = static_cast<uint32_t>((code >> kFirstIndexShift) & kTriangleNumberMask);
        if (!ReadShapeTriangle(numbers, data, number, polyhedron))
            return 0;
        count = 3;
        triangle = true;
    } else if (kind == kFeatureIndexedTriangle && polyhedron) {
        for (int i = 0; i < 3; ++i)
            numbers[i] = static_cast<uint16_t>(code >> (kFirstIndexShift + 16 * i));
        count = 3;
        triangle = true;
    } else {
        numbers[0] = static_cast<uint16_t>(FirstIndexOf(code));
        numbers[1] = static_cast<uint16_t>(SecondIndexOf(code));
        count = kind == kFeatureEdge ? 2 : 1;
    }
    // Codes come from the same shape, but the block comes from a file: an
    // index outside it yields no points instead of a read past its end.
    Vector4 local[3];
    for (int i = 0; i < count; ++i) {
        if (!ReadShapeVertex(&local[i], data, numbers[i], polyhedron))
            return 0;
    }
    if (triangle) {
        Vector4 plane;
        Math::PlaneFromPoints(&plane, local[0], local[1], local[2]);
        *normal = Math::WithW(Normalized3(Rotate3(plane, matrix)), plane.w);
    }
    for (int i = 0; i < count; ++i) {
        points[i] = ToWorld(matrix, local[i]);
        indices[i] = numbers[i];
    }
    return count;
}

}  // namespace qmgl
