// The smoothed normals of height maps: planes give their own normal by every
// rule, edges blend two slopes or give the ridge's level normal, corners
// give the sample's normal.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/heightmap/height_map_query.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"

namespace {

using Math::Vector4;
using qmgl::CCollisionHeightMap;
using qmgl::CHeightMapResource;

class MapFromHeights {
public:
    MapFromHeights(uint16_t cellsX, uint16_t cellsZ, float cellSize, const std::vector<float>& heights,
                   const std::vector<uint8_t>& flags)
        : m_image(testsupport::HeightMapImage(testsupport::HeightMapFromHeights(cellsX, cellsZ, cellSize, heights, flags)))
    {
        m_map = CCollisionHeightMap::Load(m_image.data(), m_image.size(), &m_allocator);
        EXPECT_NE(m_map, nullptr);
    }
    ~MapFromHeights() { m_map->ReleaseReference(); }
    MapFromHeights(const MapFromHeights&) = delete;
    MapFromHeights& operator=(const MapFromHeights&) = delete;
    const CHeightMapResource& map() const { return *m_map; }

private:
    testsupport::RecordingAllocator m_allocator;
    std::vector<uint8_t> m_image;
    CHeightMapResource* m_map = nullptr;
};

// Heights h(column, row) over a grid of unit cells; flags from `flag`.
template <typename Height, typename Flag>
MapFromHeights Build(uint16_t cells, Height height, Flag flag)
{
    std::vector<float> heights;
    std::vector<uint8_t> flags;
    for (int r = 0; r <= cells; ++r) {
        for (int c = 0; c <= cells; ++c) {
            heights.push_back(height(c, r));
            flags.push_back(static_cast<uint8_t>(flag(c, r)));
        }
    }
    return MapFromHeights(cells, cells, 1.0f, heights, flags);
}

Vector4 Unit(float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    return Vector4{x / length, y / length, z / length, 0};
}

::testing::AssertionResult Near(const Vector4& a, const Vector4& b, float tolerance)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// Points that reach every rule: corners, the diagonal, each edge, inside.
const float kProbes[][2] = {{0.01f, 0.01f}, {0.02f, 0.98f}, {0.97f, 0.03f}, {0.99f, 0.99f}, {0.5f, 0.49f},
                            {0.52f, 0.49f}, {0.03f, 0.4f},  {0.96f, 0.3f},  {0.4f, 0.02f},  {0.3f, 0.97f},
                            {0.3f, 0.3f},   {0.6f, 0.2f}};

TEST(HeightMapNormals, PlanesGiveTheirNormalByEveryRule)
{
    struct Plane {
        float a;
        float b;
    } planes[] = {{0.0f, 0.0f}, {0.4f, 0.0f}, {0.0f, -0.7f}, {0.3f, 0.5f}};
    for (const Plane& p : planes) {
        for (int flagKind = 0; flagKind < 3; ++flagKind) {
            const MapFromHeights m = Build(
                6, [&](int c, int r) { return p.a * c + p.b * r; },
                [&](int c, int r) { return flagKind == 2 ? (c * 7 + r) % 3 : flagKind; });
            const Vector4 expected = Unit(-p.a, 1.0f, -p.b);
            // Cells away from the border, whose clamped samples bend the slopes.
            for (int cell = 1; cell <= 4; ++cell) {
                for (const auto& probe : kProbes) {
                    Vector4 normal;
                    const float x = cell + probe[0];
                    const float z = 5 - cell + probe[1];
                    m.map().GetNormal(&normal, x, z);
                    EXPECT_TRUE(Near(normal, expected, 2e-4f)) << p.a << ", " << p.b << " at " << x << ", " << z;
                }
            }
        }
    }
}

TEST(HeightMapNormals, EdgesBlendSlopesThatLeanAlikeAndLevelRidgesAndValleys)
{
    // A ridge along x = 3 rising from both sides.
    const MapFromHeights ridge = Build(
        6, [](int c, int) { return 2.0f - 0.5f * std::fabs(c - 3.0f); }, [](int, int) { return 0; });
    Vector4 normal;
    ridge.map().GetNormal(&normal, 3.02f, 2.5f);
    EXPECT_TRUE(Near(normal, Vector4{0, 1, 0, 0}, 1e-5f)) << "within 5 % of the ridge: its level normal";
    ridge.map().GetNormal(&normal, 2.98f, 2.5f);
    EXPECT_TRUE(Near(normal, Vector4{0, 1, 0, 0}, 1e-5f));
    ridge.map().GetNormal(&normal, 3.5f, 2.5f);
    EXPECT_TRUE(Near(normal, Unit(0.5f, 1, 0), 1e-4f)) << "farther away: the triangle's own slope";

    // Heights along z: slope -0.3 in row 0, 0.2 in row 1, 0.6 in row 2.
    const float slopes[] = {-0.3f, 0.2f, 0.6f, 0.6f, 0.6f, 0.6f};
    const MapFromHeights steps = Build(
        6,
        [&](int, int r) {
            float h = 0.0f;
            for (int k = 0; k < r; ++k)
                h += slopes[k];
            return h;
        },
        [](int, int) { return 0; });
    const Vector4 row1 = Unit(0, 1, -0.2f);
    const Vector4 row2 = Unit(0, 1, -0.6f);
    steps.map().GetNormal(&normal, 2.5f, 1.5f);
    EXPECT_TRUE(Near(normal, row1, 1e-4f));
    // The upper edge of a flag-0 cell (case 1, v' = 0.04): blended with the row above.
    const Vector4 sum{row1.x + row2.x, row1.y + row2.y, row1.z + row2.z, 0};
    steps.map().GetNormal(&normal, 2.5f, 1.96f);
    EXPECT_TRUE(Near(normal, Unit(sum.x, sum.y, sum.z), 1e-4f));
    // The lower edge leans the other way than row 0: a valley, level.
    steps.map().GetNormal(&normal, 2.5f, 1.03f);
    EXPECT_TRUE(Near(normal, Vector4{0, 1, 0, 0}, 1e-5f));
}

TEST(HeightMapNormals, CornersGiveTheSampleNormalAndEveryResultIsUnitAndUp)
{
    for (unsigned seed = 1; seed <= 3; ++seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> height(-0.8f, 0.8f);
        std::vector<float> heights(8 * 8);
        for (float& h : heights)
            h = height(random);
        for (uint8_t flag : {uint8_t{0}, uint8_t{1}}) {
            const MapFromHeights m(7, 7, 1.0f, heights, std::vector<uint8_t>(64, flag));
            qmgl::CHeightMapQuery query;
            query.resource = &m.map();
            query.Locate(3.01f, 4.01f);
            Vector4 corner;
            query.GetVertexNormal(&corner, 1, 1);
            Vector4 normal;
            query.GetSmoothNormal(&normal);
            const Vector4 expected = Unit(corner.x, corner.y, corner.z);
            EXPECT_TRUE(Near(normal, expected, 1e-6f)) << "flag " << int{flag};

            std::uniform_real_distribution<float> where(-2.0f, 9.0f);
            for (int i = 0; i < 400; ++i) {
                const float x = where(random);
                const float z = where(random);
                const float length = m.map().GetNormal(&normal, x, z);
                EXPECT_GT(length, 0.0f);
                EXPECT_GT(normal.y, 0.0f) << x << ", " << z;
                EXPECT_NEAR(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z, 1.0f, 1e-5f);
                EXPECT_EQ(normal.w, 0.0f);
            }
        }
    }
}

}  // namespace
