// The caller-owned records of the height-map ground queries: the located
// point with its 4 x 4 sample neighbourhood (CHeightMapQuery), the probe
// that contact code keeps between steps, and the cell walker record.
//
// A located point lies in cell (column, row); u and v are its distances from
// the cell's lowest corner S00 along X and Z. The cell's first and second
// triangles, always in these vertex orders (normals up), and the case of the
// triangle under the point:
//   case 0: flag 0, u + v < cellSize     S00, S01, S10  (first)
//   case 1: flag 0, u + v >= cellSize    S11, S10, S01  (second)
//   case 2: flag != 0, v >= u            S01, S11, S00  (first)
//   case 3: flag != 0, v < u             S10, S00, S11  (second)
// Neighbourhood sample (i, j), i and j 0-3, is sample (column - 1 + i,
// row - 1 + j) clamped to the grid and stands at (i * cellSize, world
// height, j * cellSize); the located cell is neighbourhood cell (1, 1).
#pragma once
#include <cstdint>

#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CHeightMapResource;

// A height-map feature code: kind 3, the cell number (row x cellsX + column)
// in bits 8-32, the triangle case within the cell in bits 33-36.
constexpr int kTerrainCellShift = 8;
constexpr uint64_t kTerrainCellMask = 0x1FFFFFF;
constexpr int kTerrainTriangleShift = 33;
constexpr uint64_t kTerrainTriangleMask = 0xF;

struct CHeightMapQuery {
    uint32_t neighbourhood[16];  // row by row, row - 1 first
    Math::Vector4 triangle[3];   // under the point, world space, w 0
    float originX = 0.0f;        // world x of neighbourhood column 0
    float originZ = 0.0f;        // world z of neighbourhood row 0
    float rawU = 0.0f;           // local x and z less the located cell's corner
    float rawV = 0.0f;
    float uPrime = 0.0f;         // distances of the point from vertex A
    float vPrime = 0.0f;
    float cellSize = 0.0f;
    int32_t column = 0;
    int32_t row = 0;
    const CHeightMapResource* resource = nullptr;
    int32_t triangleCase = 0;
    int32_t flag = 0;

    // Fills every field for the world point (resource already set).
    void Locate(float x, float z);
    void GatherSamples(int32_t column, int32_t row);
    // World height of the located point.
    float GetHeight() const;
    // Both triangles of neighbourhood cell (i, j), neighbourhood coordinates,
    // world heights, no plane.
    void GetCellTrianglePair(CCollisionTriangle* first, CCollisionTriangle* second, int32_t i, int32_t j) const;
    void GetAllTriangles(CCollisionTriangle out[18]) const;
    // After Locate at the same point: the count written.
    int GetNearbyTriangles(CCollisionTriangle out[18], float x, float z) const;

    // --- Smoothed normals, from the gathered samples only. ---
    // The unit normal at the located point; returns the length before the
    // final normalisation.
    float GetSmoothNormal(Math::Vector4* out) const;
    // The normal at neighbourhood sample (i, j), i and j 1 or 2, not unit.
    void GetVertexNormal(Math::Vector4* out, int32_t i, int32_t j) const;
    // Unit vector from neighbourhood sample a to b; returns the distance.
    float GetEdgeDirection(Math::Vector4* out, int32_t ai, int32_t aj, int32_t bi, int32_t bj) const;
    void GetNeighbourTriangle(CCollisionTriangle* out, int32_t i, int32_t j, bool first) const;
    // The point of neighbourhood sample (i, j), w 0.
    Math::Vector4 NeighbourhoodPoint(int32_t i, int32_t j) const;
};

struct CHeightMapProbe {
    Math::Vector4 normal;  // w 0
    float x = 0.0f;        // inputs
    float z = 0.0f;
    float height = 0.0f;
    int64_t cellIndex = 0;  // cellsX * row + column
    int32_t triangleCase = 0;
    int32_t flag = 0;
};

struct S_HEIGHTMAP_CELL_WALKER {
    Math::Vector4 corners[4];  // world, w 1: S00, S01, S11, S10
    CCollisionPlane plane;
    uint64_t cellIndex = 0;
    int32_t selector = 0;  // 0-3, the case numbering
};

// N1 + N2 normalised when both lean the same way about R, else R x E (a
// ridge or a valley along the edge E).
void BlendEdgeNormals(Math::Vector4* out, const Math::Vector4& n1, const Math::Vector4& n2, const Math::Vector4& r,
                      const Math::Vector4& e);

}  // namespace qmgl
