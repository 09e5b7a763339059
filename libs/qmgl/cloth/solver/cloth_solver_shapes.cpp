// Part-space boxes of the solver's collision shapes and their cell masks.
#include "qmgl/cloth/solver/cloth_solver_shapes.h"

#include <algorithm>
#include <cmath>

#include "qmgl/cloth/cloth_vector_math.h"

namespace qmgl {
namespace {

using Math::Vector4;

// The region ranges of an axis come from this step in single precision:
// cells int(j x step) to int((j + 1) x step) - 1, so 3 x step rounds to 10.
constexpr float kRegionStep = 3.3333333f;
constexpr float kParallelCross = 1.1920929e-5f;  // segments this close to parallel do not cross

void CornerBox(const ClothSolverShapeRecord& r, float ex, float ey, float ez, Vector4* minimum, Vector4* maximum)
{
    *minimum = Vector4{INFINITY, INFINITY, INFINITY, 1.0f};
    *maximum = Vector4{-INFINITY, -INFINITY, -INFINITY, 1.0f};
    for (int corner = 0; corner < 8; ++corner) {
        const Vector4 local{(corner & 1) != 0 ? ex : -ex, (corner & 2) != 0 ? ey : -ey, (corner & 4) != 0 ? ez : -ez,
                            1.0f};
        const Vector4 p = clothmath::TransformPoint(local, r.partMatrix);
        *minimum = Vector4{std::min(minimum->x, p.x), std::min(minimum->y, p.y), std::min(minimum->z, p.z), 1.0f};
        *maximum = Vector4{std::max(maximum->x, p.x), std::max(maximum->y, p.y), std::max(maximum->z, p.z), 1.0f};
    }
}

// Bits lo..hi of one axis, lo and hi clamped to the axis's cells.
int32_t AxisBits(float shapeMin, float shapeMax, float boundsMin, float boundsMax, float scale)
{
    // No overlap (or no number to compare) sets nothing on this axis.
    if (!(shapeMax >= boundsMin && shapeMin <= boundsMax))
        return 0;
    auto cell = [boundsMin, scale](float v) {
        const float c = (v - boundsMin) * scale;
        // Clamped before the conversion, so that a huge or NaN value never
        // reaches an int.
        if (!(c >= 0.0f))
            return 0;
        return c >= static_cast<float>(kClothCellsPerAxis - 1) ? static_cast<int>(kClothCellsPerAxis - 1)
                                                                 : static_cast<int>(c);
    };
    const int lo = cell(shapeMin);
    const int hi = cell(shapeMax);
    int32_t bits = 0;
    for (int i = lo; i <= hi; ++i)
        bits |= 1 << i;
    return bits;
}

int32_t RegionBits(int j)
{
    const int first = static_cast<int>(static_cast<float>(j) * kRegionStep);
    const int last = static_cast<int>(static_cast<float>(j + 1) * kRegionStep) - 1;
    int32_t bits = 0;
    for (int i = first; i <= last; ++i)
        bits |= 1 << i;
    return bits;
}

}  // namespace

bool ClothShapePartBox(const ClothSolverShapeRecord& record, Vector4* minimum, Vector4* maximum)
{
    const float* s = record.sizes;
    const Vector4& t = record.partMatrix.r[3];
    switch (record.type) {
    case ClothSolverShapeType::kBox:
        CornerBox(record, s[0], s[1], s[2], minimum, maximum);
        return true;
    case ClothSolverShapeType::kCylinder:
        CornerBox(record, s[0], s[1], s[0], minimum, maximum);
        return true;
    case ClothSolverShapeType::kSphere:
        *minimum = Vector4{t.x - s[0], t.y - s[0], t.z - s[0], 1.0f};
        *maximum = Vector4{t.x + s[0], t.y + s[0], t.z + s[0], 1.0f};
        return true;
    case ClothSolverShapeType::kCapsule: {
        const Vector4 a = clothmath::TransformPoint(Vector4{0.0f, s[1], 0.0f, 1.0f}, record.partMatrix);
        const Vector4 b = clothmath::TransformPoint(Vector4{0.0f, -s[1], 0.0f, 1.0f}, record.partMatrix);
        *minimum = Vector4{std::min(a.x, b.x) - s[0], std::min(a.y, b.y) - s[0], std::min(a.z, b.z) - s[0], 1.0f};
        *maximum = Vector4{std::max(a.x, b.x) + s[0], std::max(a.y, b.y) + s[0], std::max(a.z, b.z) + s[0], 1.0f};
        return true;
    }
    default:
        return false;
    }
}

int32_t ClothShapeCellMask(const ClothSolverShapeRecord& record, const Vector4& boundsMin, const Vector4& boundsMax,
                           const Vector4& cellScale)
{
    if ((record.flags & kClothSolverShapeEnabled) == 0)
        return 0;
    Vector4 lo, hi;
    if (!ClothShapePartBox(record, &lo, &hi))
        return kClothAllCells;
    return AxisBits(lo.x, hi.x, boundsMin.x, boundsMax.x, cellScale.x) |
           AxisBits(lo.y, hi.y, boundsMin.y, boundsMax.y, cellScale.y) << kClothCellsPerAxis |
           AxisBits(lo.z, hi.z, boundsMin.z, boundsMax.z, cellScale.z) << (2 * kClothCellsPerAxis);
}

void ClothBuildCellMasks(ClothCellMaskEntry* entries)
{
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k) {
            for (int l = 0; l < 3; ++l) {
                entries[j * 9 + k * 3 + l].mask =
                    RegionBits(j) | RegionBits(k) << kClothCellsPerAxis | RegionBits(l) << (2 * kClothCellsPerAxis);
            }
        }
    }
}

float CrossXZ(const Vector4& a, const Vector4& b, const Vector4& c)
{
    return (a.z - c.z) * (b.x - c.x) - (b.z - c.z) * (a.x - c.x);
}

bool SegmentIntersectXZ(const Vector4& a, const Vector4& b, const Vector4& c, const Vector4& d, float point[2],
                        float* t)
{
    // a and b on either side of cd, c and d on either side of ab.
    const float ca = CrossXZ(a, d, c);
    const float cb = CrossXZ(b, d, c);
    if (ca * cb > 0.0f || CrossXZ(c, b, a) * CrossXZ(d, b, a) > 0.0f)
        return false;
    const float denominator = ca - cb;
    if (std::fabs(denominator) <= kParallelCross)
        return false;
    const float u = ca / denominator;
    *t = u;
    point[0] = a.x + (b.x - a.x) * u;
    point[1] = a.z + (b.z - a.z) * u;
    return true;
}

}  // namespace qmgl
