// Ground queries of height maps against a brute-force search of the
// containing triangle, on plane maps, and at the grid's borders.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/heightmap/height_map_query.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"
#include "support/collision/shape_oracles.h"

namespace {

using Math::Vector4;
using qmgl::CCollisionHeightMap;
using qmgl::CCollisionTriangle;
using qmgl::CHeightMapResource;

// Owns one loaded map and a shape on it.
class LoadedMap {
public:
    explicit LoadedMap(const testsupport::HeightMapSpec& spec) : m_image(testsupport::HeightMapImage(spec))
    {
        m_map = CCollisionHeightMap::Load(m_image.data(), m_image.size(), &m_allocator);
        EXPECT_NE(m_map, nullptr);
        shape.resource = m_map;
        shape.RefreshCache();
    }
    ~LoadedMap() { m_map->ReleaseReference(); }
    LoadedMap(const LoadedMap&) = delete;
    LoadedMap& operator=(const LoadedMap&) = delete;

    CHeightMapResource& map() { return *m_map; }
    shapeoracle::HeightGrid Grid() const { return shapeoracle::HeightGrid::FromImage(m_image); }

    CCollisionHeightMap shape;

private:
    testsupport::RecordingAllocator m_allocator;
    std::vector<uint8_t> m_image;
    CHeightMapResource* m_map = nullptr;
};

testsupport::HeightMapSpec RandomSpec(unsigned seed, uint16_t cellsX, uint16_t cellsZ, float cellSize)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> height(-2.0f, 3.0f);
    std::uniform_int_distribution<int> flag(0, 2);
    std::vector<float> heights;
    std::vector<uint8_t> flags;
    for (int i = 0; i < (cellsX + 1) * (cellsZ + 1); ++i) {
        heights.push_back(height(random));
        flags.push_back(static_cast<uint8_t>(flag(random)));
    }
    return testsupport::HeightMapFromHeights(cellsX, cellsZ, cellSize, heights, flags);
}

// h = a x + b z + c over the grid, flags alternating.
testsupport::HeightMapSpec PlaneSpec(uint16_t cellsX, uint16_t cellsZ, float cellSize, float a, float b, float c)
{
    std::vector<float> heights;
    std::vector<uint8_t> flags;
    for (int r = 0; r <= cellsZ; ++r) {
        for (int col = 0; col <= cellsX; ++col) {
            heights.push_back(a * col * cellSize + b * r * cellSize + c);
            flags.push_back(static_cast<uint8_t>((col + r) % 2));
        }
    }
    return testsupport::HeightMapFromHeights(cellsX, cellsZ, cellSize, heights, flags);
}

float PlaneHeightAt(const CCollisionTriangle& t, float x, float z)
{
    const Vector4& n = t.plane.plane;
    return -(n.x * x + n.z * z + n.w) / n.y;
}

TEST(HeightMapQueries, RandomMapsAgreeWithTheContainingTriangle)
{
    for (unsigned seed = 1; seed <= 3; ++seed) {
        LoadedMap loaded(RandomSpec(seed, 7, 5, 1.25f));
        CHeightMapResource& map = loaded.map();
        loaded.shape.SetPosition(Vector4{3.0f * seed, -1.0f, -2.0f, 1.0f});
        const shapeoracle::HeightGrid grid = loaded.Grid();
        std::mt19937 random(seed + 10);
        std::uniform_real_distribution<float> ux(0.0f, map.extentX);
        std::uniform_real_distribution<float> uz(0.0f, map.extentZ);
        for (int i = 0; i < 300; ++i) {
            const float lx = ux(random);
            const float lz = uz(random);
            const float x = lx - map.offsetX;
            const float z = lz - map.offsetZ;
            const float expected = grid.GroundHeight(lx, lz) - map.offsetY;
            const float h = map.GetGroundHeight(x, z);
            ASSERT_NEAR(h, expected, 1e-4f) << seed << ": " << lx << ", " << lz;
            EXPECT_NEAR(map.GetLocalGroundHeight(lx, lz), h + map.offsetY, 1e-4f);

            CCollisionTriangle triangle;
            float found = 0.0f;
            ASSERT_TRUE(map.FindTriangle(&found, &triangle, x, z));
            EXPECT_EQ(found, h) << "FindTriangle and GetGroundHeight compute the same value";
            EXPECT_GT(triangle.plane.plane.y, 0.0f);
            EXPECT_NEAR(PlaneHeightAt(triangle, x, z), h, 1e-4f) << "the located triangle lies under the point";

            qmgl::CHeightMapProbe probe;
            probe.x = x;
            probe.z = z;
            ASSERT_TRUE(map.ProbeGround(&probe));
            EXPECT_EQ(probe.height, h);
            qmgl::S_HEIGHTMAP_CELL_WALKER walker;
            walker.cellIndex = static_cast<uint64_t>(probe.cellIndex);
            walker.selector = probe.triangleCase;
            map.GetTriangleByIndex(&walker);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(Math::Lane(walker.plane.plane, k),
                            Math::Lane(triangle.plane.plane, k), 2e-5f)
                    << "the walker rebuilds the probed triangle";

            EXPECT_TRUE(loaded.shape.ContainsPoint(Vector4{x, h - 1e-3f, z, 1}));
            EXPECT_FALSE(loaded.shape.ContainsPoint(Vector4{x, h + 1e-3f, z, 1}));
        }
    }
}

TEST(HeightMapQueries, PlaneMapsMatchTheirPlaneInsideAndOutside)
{
    const float a = 0.3f;
    const float b = -0.2f;
    LoadedMap loaded(PlaneSpec(4, 3, 2.0f, a, b, 1.0f));
    CHeightMapResource& map = loaded.map();
    loaded.shape.SetPosition(Vector4{-5.0f, 2.0f, 1.0f, 1.0f});
    std::mt19937 random(4);
    std::uniform_real_distribution<float> ux(-6.0f, map.extentX + 6.0f);
    std::uniform_real_distribution<float> uz(-6.0f, map.extentZ + 6.0f);
    const float tolerance = 2 * map.heightStep + 1e-5f;
    for (int i = 0; i < 400; ++i) {
        const float lx = ux(random);
        const float lz = uz(random);
        const float expected = a * lx + b * lz + 1.0f - map.offsetY;
        ASSERT_NEAR(map.GetGroundHeight(lx - map.offsetX, lz - map.offsetZ), expected, tolerance) << lx << ", " << lz;
        CCollisionTriangle triangle;
        map.GetTriangleAt(&triangle, lx - map.offsetX, lz - map.offsetZ);
        EXPECT_NEAR(PlaneHeightAt(triangle, lx - map.offsetX, lz - map.offsetZ), expected, 1e-4f)
            << "outside the grid too the triangle is placed under the point";
    }
}

TEST(HeightMapQueries, BordersAndTriangleCounts)
{
    // A flat map: every query gives the one height and planes (0, 1, 0, -h).
    {
        LoadedMap loaded(PlaneSpec(5, 4, 1.0f, 0.0f, 0.0f, 2.0f));
        CHeightMapResource& map = loaded.map();
        map.offsetY = 0.5f;
        EXPECT_EQ(map.GetGroundHeight(2.3f, 1.7f), 1.5f);
        CCollisionTriangle near[18];
        ASSERT_EQ(map.GetTrianglesNear(near, 2.3f, 1.7f), 18);
        map.GetTrianglesAround(near, 0.1f, 0.1f);
        for (const CCollisionTriangle& t : near) {
            EXPECT_NEAR(t.plane.plane.y, 1.0f, 1e-6f);
            EXPECT_NEAR(t.plane.plane.w, -1.5f, 1e-6f);
        }
    }
    // The far X border, inside the Z range: the last sample column's height,
    // refused by the range-checked queries.
    {
        LoadedMap loaded(PlaneSpec(4, 3, 2.0f, 0.25f, 0.5f, 0.0f));
        CHeightMapResource& map = loaded.map();
        EXPECT_NEAR(map.GetGroundHeight(8.0f, 3.0f), 0.25f * 8 + 0.5f * 3, 2 * map.heightStep + 1e-6f);
        CCollisionTriangle triangle;
        float h = 0.0f;
        EXPECT_FALSE(map.FindTriangle(&h, &triangle, 8.0f, 3.0f));
        qmgl::CHeightMapProbe probe;
        probe.x = 8.0f;
        probe.z = 3.0f;
        EXPECT_FALSE(map.ProbeGround(&probe));
        // Half a cell left of the grid: refused, extrapolated, and the first
        // column's cells of the rows around the point at their true place.
        probe.x = -1.0f;
        EXPECT_FALSE(map.ProbeGround(&probe));
        EXPECT_NEAR(map.GetGroundHeight(-1.0f, 3.0f), -0.25f + 1.5f, 2 * map.heightStep + 1e-6f);
        CCollisionTriangle near[18];
        ASSERT_EQ(map.GetTrianglesNear(near, -1.0f, 3.0f), 6);
        for (int i = 0; i < 6; ++i) {
            for (const Vector4& v : near[i].v) {
                EXPECT_TRUE(v.x == 0.0f || v.x == 2.0f) << v.x;
                EXPECT_NEAR(v.y, 0.25f * v.x + 0.5f * v.z, 2 * map.heightStep + 1e-6f);
            }
        }
        // Beyond the far corner: the corner cell alone, at its place.
        ASSERT_EQ(map.GetTrianglesNear(near, 9.0f, 6.5f), 2);
        for (const Vector4& v : near[0].v) {
            EXPECT_TRUE(v.x == 6.0f || v.x == 8.0f) << v.x;
            EXPECT_TRUE(v.z == 4.0f || v.z == 6.0f) << v.z;
        }
    }
    // A one-cell map: 2 nearby triangles; all 18 around, 16 from repeated samples.
    {
        LoadedMap loaded(PlaneSpec(1, 1, 3.0f, 0.1f, 0.2f, 0.0f));
        CHeightMapResource& map = loaded.map();
        CCollisionTriangle near[18];
        EXPECT_EQ(map.GetTrianglesNear(near, 1.0f, 2.0f), 2);
        map.GetTrianglesAround(near, 1.0f, 2.0f);
        int insideCell = 0;
        for (const CCollisionTriangle& t : near) {
            bool inside = true;
            for (const Vector4& v : t.v)
                inside = inside && v.x >= 0.0f && v.x <= 3.0f && v.z >= 0.0f && v.z <= 3.0f;
            insideCell += inside ? 1 : 0;
        }
        EXPECT_EQ(insideCell, 2);
    }
}

TEST(HeightMapQueries, DiagonalTiesPickTheirCaseAndBothTrianglesAgree)
{
    struct Case {
        uint8_t flag;
        float u;
        float v;
        int expected;
    } cases[] = {
        {0, 0.3f, 0.7f, 1},  // on the flag-0 diagonal
        {0, 0.2f, 0.3f, 0},
        {1, 0.4f, 0.4f, 2},  // on the other diagonal
        {1, 0.6f, 0.2f, 3},
    };
    for (const Case& c : cases) {
        std::mt19937 random(c.flag + 1);
        std::uniform_real_distribution<float> height(0.0f, 1.0f);
        std::vector<float> heights(4);
        for (float& h : heights)
            h = height(random);
        LoadedMap loaded(testsupport::HeightMapFromHeights(1, 1, 1.0f, heights, {c.flag, 0, 0, 0}));
        CHeightMapResource& map = loaded.map();
        qmgl::CHeightMapQuery query;
        query.resource = &map;
        query.Locate(c.u, c.v);
        EXPECT_EQ(query.triangleCase, c.expected) << c.u << ", " << c.v;
        CCollisionTriangle both[2];
        map.GetCellTriangles(both, 0, 0);
        const bool onDiagonal = c.expected == 1 || c.expected == 2;
        for (int k = 0; k < 2; ++k) {
            const bool under = (k == 0) == (c.expected == 0 || c.expected == 2);
            if (under || onDiagonal) {
                EXPECT_NEAR(PlaneHeightAt(both[k], c.u, c.v), query.GetHeight(), 1e-5f) << k;
            }
        }
        // Sample numbers name the vertices of the cell's triangles.
        for (int first = 0; first < 2; ++first) {
            uint32_t index[3];
            map.GetTriangleIndices(index, 0, 0, first == 1);
            for (int k = 0; k < 3; ++k) {
                Vector4 vertex;
                map.GetVertex(&vertex, static_cast<int32_t>(index[k] % 2), static_cast<int32_t>(index[k] / 2));
                EXPECT_EQ(vertex.x, both[first == 1 ? 0 : 1].v[k].x);
                EXPECT_EQ(vertex.z, both[first == 1 ? 0 : 1].v[k].z);
                EXPECT_EQ(vertex.w, 1.0f);
            }
        }
    }
}

}  // namespace
