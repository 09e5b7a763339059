// Cell arithmetic shared by the height-map queries, normals and ray casts:
// the triangle case of a point in a cell and the height on that triangle.
// Internal to the collision module.
#pragma once
#include <cmath>
#include <cstdint>

namespace qmgl::collision {

struct S_CELL_CASE {
    int32_t triangleCase;
    float uPrime;  // distance of the point from vertex A along X
    float vPrime;  // and along Z
};

// The triangle under (u, v) of a cell split by `flag`; ties go to case 1
// (u + v = cellSize) and case 2 (u = v).
inline S_CELL_CASE ChooseCellCase(int32_t flag, float u, float v, float cellSize)
{
    if (flag == 0) {
        if (u + v < cellSize)
            return {0, u, v};
        return {1, cellSize - u, cellSize - v};
    }
    if (v >= u)
        return {2, u, cellSize - v};
    return {3, cellSize - u, v};
}

// A.y + (u' / cellSize)(X.y - A.y) + (v' / cellSize)(Z.y - A.y), X the vertex
// beside A along X and Z the one along Z.
inline float InterpolateCellHeight(float a, float x, float z, float uPrime, float vPrime, float cellSize)
{
    return a + (uPrime / cellSize) * (x - a) + (vPrime / cellSize) * (z - a);
}

// The heights (A, X, Z) of a case from the four corner heights.
inline void CaseHeights(int32_t triangleCase, float h00, float h10, float h01, float h11, float* a, float* x,
                        float* z)
{
    switch (triangleCase) {
    case 0: *a = h00; *x = h10; *z = h01; break;
    case 1: *a = h11; *x = h01; *z = h10; break;
    case 2: *a = h01; *x = h11; *z = h00; break;
    default: *a = h10; *x = h00; *z = h11; break;
    }
}

// truncate(value) for any float: NaN gives 0 and values beyond +-2^30 are
// held there, so that no conversion is undefined and sums stay in range.
inline int32_t SafeTruncate(float value)
{
    constexpr float kLimit = 1073741824.0f;
    if (!(value == value))
        return 0;
    if (value >= kLimit)
        return static_cast<int32_t>(kLimit);
    if (value <= -kLimit)
        return -static_cast<int32_t>(kLimit);
    return static_cast<int32_t>(value);
}

// The unclamped cell of a local coordinate: truncated, one less below 0.
inline int32_t UnclampedCell(float local, float cellSize)
{
    return SafeTruncate(local / cellSize) - (local < 0.0f ? 1 : 0);
}

}  // namespace qmgl::collision
