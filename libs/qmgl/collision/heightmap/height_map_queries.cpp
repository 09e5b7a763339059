// The ground queries of a height map: locating a point in its cell and
// triangle, heights, triangles around a point, probes and cell accessors.
#include <algorithm>
#include <cmath>

#include "qmgl/collision/heightmap/height_map_cells.h"
#include "qmgl/collision/heightmap/height_map_query.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {

using Math::Vector4;
using namespace collision;

namespace {

// The offset of a local coordinate from the lowest corner of its clamped
// cell. Inside the grid it is the remainder by the cell size (a full cell on
// the far edge of the last cell); outside it keeps growing, so that heights
// there extrapolate the border triangle's plane. A plain remainder would
// repeat the border cells' heights periodically beyond the far border and
// more than a cell before the near one, and place the located triangle a
// cell away from the point.
float CellOffset(float local, int32_t cell, float cellSize)
{
    return local - static_cast<float>(cell) * cellSize;
}

// The ground height at a map-local point with `bias` added to every sample
// height (-offsetY for world heights), computed as Locate and GetHeight do.
float GroundHeight(const CHeightMapResource& map, float localX, float localZ, float bias)
{
    int32_t column = 0;
    int32_t row = 0;
    map.GetCellIndices(localX, localZ, &column, &row);
    const float cellSize = map.CellSize();
    const float u = CellOffset(localX, column, cellSize);
    const float v = CellOffset(localZ, row, cellSize);
    const int32_t width = map.CellsX() + 1;
    const uint32_t* low = map.Samples() + column + int64_t{row} * width;
    const uint32_t* high = low + width;
    const S_CELL_CASE c = ChooseCellCase(static_cast<int32_t>(low[0] & 0xFFu), u, v, cellSize);
    float a = 0.0f;
    float x = 0.0f;
    float z = 0.0f;
    CaseHeights(c.triangleCase, map.SampleHeight(low[0]) + bias, map.SampleHeight(low[1]) + bias,
                map.SampleHeight(high[0]) + bias, map.SampleHeight(high[1]) + bias, &a, &x, &z);
    return InterpolateCellHeight(a, x, z, c.uPrime, c.vPrime, cellSize);
}

void SetTriangle(CCollisionTriangle* out, const Vector4& a, const Vector4& b, const Vector4& c)
{
    out->v[0] = a;
    out->v[1] = b;
    out->v[2] = c;
}

// The first and second triangles of a cell from its corners.
void CellTriangles(CCollisionTriangle* first, CCollisionTriangle* second, const Vector4& s00, const Vector4& s10,
                   const Vector4& s01, const Vector4& s11, uint32_t flag)
{
    if (flag == 0) {
        SetTriangle(first, s00, s01, s10);
        SetTriangle(second, s11, s10, s01);
    } else {
        SetTriangle(first, s01, s11, s00);
        SetTriangle(second, s10, s00, s11);
    }
}

void Shift(CCollisionTriangle* triangles, int count, float dx, float dz)
{
    for (int i = 0; i < count; ++i) {
        for (Vector4& v : triangles[i].v) {
            v.x += dx;
            v.z += dz;
        }
        triangles[i].UpdatePlane();
    }
}

// The range check of FindTriangle and ProbeGround: the point's cell lies in
// the grid (a point on the far border does not).
bool CellInGrid(const CHeightMapResource& map, float x, float z)
{
    const float inverse = 1.0f / map.CellSize();
    const float localX = x + map.offsetX;
    const float localZ = z + map.offsetZ;
    const int32_t c0 = SafeTruncate(localX * inverse) - (localX < 0.0f ? 1 : 0);
    const int32_t r0 = SafeTruncate(localZ * inverse) - (localZ < 0.0f ? 1 : 0);
    return c0 >= 0 && c0 < map.CellsX() && r0 >= 0 && r0 < map.CellsZ();
}

}  // namespace

// --- The query record -----------------------------------------------------

void CHeightMapQuery::GatherSamples(int32_t atColumn, int32_t atRow)
{
    const int32_t cellsX = resource->CellsX();
    const int32_t cellsZ = resource->CellsZ();
    for (int32_t j = 0; j < 4; ++j) {
        const int32_t r = std::clamp(atRow - 1 + j, 0, cellsZ);
        for (int32_t i = 0; i < 4; ++i)
            neighbourhood[i + 4 * j] = resource->Sample(std::clamp(atColumn - 1 + i, 0, cellsX), r);
    }
}

Vector4 CHeightMapQuery::NeighbourhoodPoint(int32_t i, int32_t j) const
{
    return Vector4{static_cast<float>(i) * cellSize,
                   resource->SampleHeight(neighbourhood[i + 4 * j]) - resource->offsetY,
                   static_cast<float>(j) * cellSize, 0.0f};
}

void CHeightMapQuery::Locate(float x, float z)
{
    const CHeightMapResource& map = *resource;
    const float localX = x + map.offsetX;
    const float localZ = z + map.offsetZ;
    map.GetCellIndices(localX, localZ, &column, &row);
    GatherSamples(column, row);
    cellSize = map.CellSize();
    flag = static_cast<int32_t>(neighbourhood[5] & 0xFFu);
    rawU = CellOffset(localX, column, cellSize);
    rawV = CellOffset(localZ, row, cellSize);
    originX = x - (cellSize + rawU);
    originZ = z - (cellSize + rawV);
    const S_CELL_CASE c = ChooseCellCase(flag, rawU, rawV, cellSize);
    triangleCase = c.triangleCase;
    uPrime = c.uPrime;
    vPrime = c.vPrime;
    const Vector4 s00 = NeighbourhoodPoint(1, 1);
    const Vector4 s10 = NeighbourhoodPoint(2, 1);
    const Vector4 s01 = NeighbourhoodPoint(1, 2);
    const Vector4 s11 = NeighbourhoodPoint(2, 2);
    CCollisionTriangle first;
    CCollisionTriangle second;
    CellTriangles(&first, &second, s00, s10, s01, s11, static_cast<uint32_t>(flag));
    const CCollisionTriangle& under = (triangleCase == 0 || triangleCase == 2) ? first : second;
    for (int k = 0; k < 3; ++k)
        triangle[k] = Vector4{under.v[k].x + originX, under.v[k].y, under.v[k].z + originZ, 0.0f};
}

float CHeightMapQuery::GetHeight() const
{
    // Flag 0 keeps the vertex beside A along X third; the other split second.
    const Vector4& a = triangle[0];
    const Vector4& alongX = flag == 0 ? triangle[2] : triangle[1];
    const Vector4& alongZ = flag == 0 ? triangle[1] : triangle[2];
    return InterpolateCellHeight(a.y, alongX.y, alongZ.y, uPrime, vPrime, cellSize);
}

void CHeightMapQuery::GetCellTrianglePair(CCollisionTriangle* first, CCollisionTriangle* second, int32_t i,
                                          int32_t j) const
{
    CellTriangles(first, second, NeighbourhoodPoint(i, j), NeighbourhoodPoint(i + 1, j),
                  NeighbourhoodPoint(i, j + 1), NeighbourhoodPoint(i + 1, j + 1), neighbourhood[i + 4 * j] & 0xFFu);
}

void CHeightMapQuery::GetAllTriangles(CCollisionTriangle out[18]) const
{
    int n = 0;
    for (int32_t j = 0; j < 3; ++j) {
        for (int32_t i = 0; i < 3; ++i, n += 2)
            GetCellTrianglePair(&out[n], &out[n + 1], i, j);
    }
    Shift(out, 18, originX, originZ);
}

int CHeightMapQuery::GetNearbyTriangles(CCollisionTriangle out[18], float x, float z) const
{
    const CHeightMapResource& map = *resource;
    struct Window {
        int32_t start;
        int32_t end;  // inclusive
        int32_t shift;
    };
    // The neighbourhood cells of one axis that exist, and how far the
    // neighbourhood lies from the border cell when the point is outside.
    const auto window = [](float local, float size, int32_t cells) {
        const int32_t c0 = UnclampedCell(local, size);
        Window w{c0 - 1 > 0 ? 0 : 1 - c0, c0 + 1 < cells ? 2 : cells - c0, local >= 0.0f ? 0 : -1};
        if (w.start >= w.end) {
            if (w.start >= 2)
                w.shift -= c0;
            if (w.end <= 0)
                w.shift += cells - c0 - 1;
            w.start = 1;
            w.end = 1;
        }
        return w;
    };
    const float localX = x + map.offsetX;
    const float localZ = z + map.offsetZ;
    const Window wx = window(localX, cellSize, map.CellsX());
    const Window wz = window(localZ, cellSize, map.CellsZ());
    // The windows' shifts count from the neighbourhood placed by the
    // remainders of the point's coordinates.
    const float baseX = x - (cellSize + std::fmod(localX, cellSize));
    const float baseZ = z - (cellSize + std::fmod(localZ, cellSize));
    int n = 0;
    for (int32_t j = wz.start; j <= wz.end; ++j) {
        for (int32_t i = wx.start; i <= wx.end; ++i, n += 2)
            GetCellTrianglePair(&out[n], &out[n + 1], i, j);
    }
    Shift(out, n, static_cast<float>(wx.shift) * cellSize + baseX, static_cast<float>(wz.shift) * cellSize + baseZ);
    return n;
}

// --- Resource queries ------------------------------------------------------

void CHeightMapResource::GetCellIndices(float localX, float localZ, int32_t* column, int32_t* row) const
{
    const auto clamp = [](float local, float size, int32_t cells) {
        if (!(local >= 0.0f))
            return 0;
        const float cell = std::floor(local / size);
        return cell >= static_cast<float>(cells - 1) ? cells - 1 : static_cast<int32_t>(cell);
    };
    *column = clamp(localX, CellSize(), CellsX());
    *row = clamp(localZ, CellSize(), CellsZ());
}

uint8_t CHeightMapResource::GetDiagonalFlag(int32_t column, int32_t row) const
{
    return static_cast<uint8_t>(Sample(column, row) & 0xFFu);
}

float CHeightMapResource::GetGroundHeight(float x, float z) const
{
    return GroundHeight(*this, x + offsetX, z + offsetZ, -offsetY);
}

float CHeightMapResource::GetLocalGroundHeight(float localX, float localZ) const
{
    return GroundHeight(*this, localX, localZ, 0.0f);
}

float CHeightMapResource::GetHeightAndNormal(Vector4* normal, float x, float z) const
{
    CHeightMapQuery query;
    query.resource = this;
    query.Locate(x, z);
    query.GetSmoothNormal(normal);
    return query.GetHeight();
}

float CHeightMapResource::GetNormal(Vector4* normal, float x, float z) const
{
    CHeightMapQuery query;
    query.resource = this;
    query.Locate(x, z);
    return query.GetSmoothNormal(normal);
}

bool CHeightMapResource::FindTriangle(float* height, CCollisionTriangle* triangle, float x, float z) const
{
    if (!CellInGrid(*this, x, z))
        return false;
    *height = GetTriangleAndHeight(triangle, x, z);
    return true;
}

float CHeightMapResource::GetTriangleAndHeight(CCollisionTriangle* triangle, float x, float z) const
{
    CHeightMapQuery query;
    query.resource = this;
    query.Locate(x, z);
    SetTriangle(triangle, query.triangle[0], query.triangle[1], query.triangle[2]);
    triangle->UpdatePlane();
    return query.GetHeight();
}

void CHeightMapResource::GetTriangleAt(CCollisionTriangle* triangle, float x, float z) const
{
    GetTriangleAndHeight(triangle, x, z);
}

int CHeightMapResource::GetTrianglesNear(CCollisionTriangle out[18], float x, float z) const
{
    CHeightMapQuery query;
    query.resource = this;
    query.Locate(x, z);
    return query.GetNearbyTriangles(out, x, z);
}

void CHeightMapResource::GetTrianglesAround(CCollisionTriangle out[18], float x, float z) const
{
    CHeightMapQuery query;
    query.resource = this;
    query.Locate(x, z);
    query.GetAllTriangles(out);
}

bool CHeightMapResource::ProbeGround(CHeightMapProbe* probe) const
{
    if (!CellInGrid(*this, probe->x, probe->z))
        return false;
    ProbeGroundUnchecked(probe);
    return true;
}

void CHeightMapResource::ProbeGroundUnchecked(CHeightMapProbe* probe) const
{
    CHeightMapQuery query;
    query.resource = this;
    query.Locate(probe->x, probe->z);
    query.GetSmoothNormal(&probe->normal);
    probe->height = query.GetHeight();
    probe->cellIndex = int64_t{CellsX()} * query.row + query.column;
    probe->triangleCase = query.triangleCase;
    probe->flag = query.flag;
}

void CHeightMapResource::GetVertex(Vector4* out, int32_t column, int32_t row) const
{
    *out = Vector4{static_cast<float>(column) * CellSize(), GetVertexHeight(column, row),
                   static_cast<float>(row) * CellSize(), 1.0f};
}

float CHeightMapResource::GetVertexHeight(int32_t column, int32_t row) const
{
    return SampleHeight(Sample(column, row));
}

void CHeightMapResource::GetCellTriangles(CCollisionTriangle out[2], int32_t column, int32_t row) const
{
    Vector4 s00;
    Vector4 s10;
    Vector4 s01;
    Vector4 s11;
    GetVertex(&s00, column, row);
    GetVertex(&s10, column + 1, row);
    GetVertex(&s01, column, row + 1);
    GetVertex(&s11, column + 1, row + 1);
    CellTriangles(&out[0], &out[1], Math::WithW(s00, 0.0f), Math::WithW(s10, 0.0f), Math::WithW(s01, 0.0f),
                  Math::WithW(s11, 0.0f), GetDiagonalFlag(column, row));
    out[0].UpdatePlane();
    out[1].UpdatePlane();
}

void CHeightMapResource::GetCellTriangle(CCollisionTriangle* out, int32_t column, int32_t row, bool first) const
{
    CCollisionTriangle both[2];
    GetCellTriangles(both, column, row);
    *out = both[first ? 0 : 1];
}

void CHeightMapResource::GetTriangleIndices(uint32_t out[3], int32_t column, int32_t row, bool first) const
{
    const uint32_t width = static_cast<uint32_t>(CellsX()) + 1;
    const uint32_t i = static_cast<uint32_t>(column) + static_cast<uint32_t>(row) * width;
    uint32_t order[2][3];
    if (GetDiagonalFlag(column, row) == 0) {
        order[0][0] = i, order[0][1] = i + width, order[0][2] = i + 1;
        order[1][0] = i + width + 1, order[1][1] = i + 1, order[1][2] = i + width;
    } else {
        order[0][0] = i + width, order[0][1] = i + width + 1, order[0][2] = i;
        order[1][0] = i + 1, order[1][1] = i, order[1][2] = i + width + 1;
    }
    const uint32_t* chosen = order[first ? 0 : 1];
    std::copy(chosen, chosen + 3, out);
}

void CHeightMapResource::GetTriangleByIndex(S_HEIGHTMAP_CELL_WALKER* walker) const
{
    const int32_t column = static_cast<int32_t>(walker->cellIndex % static_cast<uint64_t>(CellsX()));
    const int32_t row = static_cast<int32_t>(walker->cellIndex / static_cast<uint64_t>(CellsX()));
    const auto corner = [&](int32_t c, int32_t r) {
        return Vector4{static_cast<float>(c) * CellSize() - offsetX, GetVertexHeight(c, r) - offsetY,
                       static_cast<float>(r) * CellSize() - offsetZ, 1.0f};
    };
    walker->corners[0] = corner(column, row);
    walker->corners[1] = corner(column, row + 1);
    walker->corners[2] = corner(column + 1, row + 1);
    walker->corners[3] = corner(column + 1, row);
    // Corner numbers of the four cases (S00 0, S01 1, S11 2, S10 3).
    static constexpr int kPick[4][3] = {{0, 1, 3}, {3, 1, 2}, {0, 1, 2}, {0, 2, 3}};
    const int* pick = kPick[walker->selector & 3];
    CCollisionTriangle triangle;
    SetTriangle(&triangle, walker->corners[pick[0]], walker->corners[pick[1]], walker->corners[pick[2]]);
    collision::ClearW(&triangle);
    triangle.UpdatePlane();
    walker->plane = triangle.plane;
}

}  // namespace qmgl
