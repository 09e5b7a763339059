#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "qmgl/collision/shape/triangle_plane.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/sound/sound_layout_data.h"
#include "qmgl/sound/sound_shape_geometry.h"
#include "support/recording_allocator.h"
#include "support/sound/sound_layout_writer.h"

namespace {

namespace ss = qmgl::soundshape;
using Math::Vector4;
using testsupport::Float4;

// A layout of sources, one per shape, loaded and prepared.
class SoundShapeGeometryShapeRig {
public:
    explicit SoundShapeGeometryShapeRig(const std::vector<testsupport::SoundShapeSpec>& shapes)
    {
        testsupport::SoundLayoutSpec spec;
        for (const auto& shape : shapes) {
            testsupport::SoundSourceSpec source;
            source.shape = shape;
            spec.sources.push_back(source);
        }
        m_bytes = testsupport::WriteSoundLayout(spec);
        qmgl::CByteArrayInputStream stream;
        stream.Open(m_bytes.data(), 0, m_bytes.size());
        m_data = qmgl::CSoundLayoutData::Load(&stream, &m_allocator);
    }
    ~SoundShapeGeometryShapeRig()
    {
        if (m_data != nullptr)
            m_data->ReleaseReference();
    }
    ss::S_SOUND_SHAPE Shape(int32_t index, bool quaternion = false) const
    {
        ss::S_SOUND_SHAPE shape;
        const qmgl::S_SOUND_SOURCE_RECORD* record = m_data->GetSource(index);
        EXPECT_NE(record, nullptr);
        ss::Prepare(&shape, qmgl::SourceShape(record->shapeKind), record, quaternion);
        return shape;
    }
    bool Loaded() const { return m_data != nullptr; }

private:
    testsupport::RecordingAllocator m_allocator;
    std::vector<uint8_t> m_bytes;
    qmgl::CSoundLayoutData* m_data = nullptr;
};

Vector4 P(float x, float y, float z)
{
    return {x, y, z, 1.0f};
}

float SoundShapeGeometryLength(const Vector4& a, const Vector4& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

const std::vector<Float4> kSquare = {{-2, 0, -2, 1}, {2, 0, -2, 1}, {2, 0, 2, 1}, {-2, 0, 2, 1}};

TEST(SoundShapeGeometryTest, BoxInsideDistanceAndNearestOnAndOffItsFaces)
{
    const float quarterTurn = 0.70710678f;
    SoundShapeGeometryShapeRig rig({testsupport::BoxShape({1, 2, 3, 1}, {2, 4, 6}),
                  testsupport::BoxShape({0, 0, 0, 1}, {2, 2, 4}, {0, quarterTurn, 0, quarterTurn})});
    ASSERT_TRUE(rig.Loaded());
    const ss::S_SOUND_SHAPE box = rig.Shape(0);
    ASSERT_TRUE(box.valid);
    EXPECT_TRUE(box.identity);
    struct Case {
        const char* name;
        Vector4 p;
        bool inside;
        float distance;
        Vector4 nearest;
    };
    const Case cases[] = {
        {"centre", P(1, 2, 3), true, 0, P(1, 2, 3)},
        {"on the +x face", P(2, 2, 3), true, 0, P(2, 2, 3)},
        {"on a corner", P(0, 0, 0), true, 0, P(0, 0, 0)},
        {"off the +x face", P(4, 2, 3), false, 2, P(2, 2, 3)},
        {"off an edge", P(5, 8, 3), false, 5, P(2, 4, 3)},
        {"below", P(1, -1, 3), false, 1, P(1, 0, 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ss::IsInside(c.p, box), c.inside) << c.name;
        EXPECT_NEAR(ss::Distance(c.p, box), c.distance, 1e-5f) << c.name;
        Vector4 nearest{};
        ASSERT_TRUE(ss::NearestPoint(c.p, box, &nearest)) << c.name;
        EXPECT_NEAR(SoundShapeGeometryLength(nearest, c.nearest), 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(ss::DistanceAndNearest(c.p, box, &nearest), c.distance, 1e-5f) << c.name;
    }
    // A quarter turn about y swaps the local x and z extents.
    const ss::S_SOUND_SHAPE turned = rig.Shape(1, true);
    ASSERT_TRUE(turned.valid);
    EXPECT_FALSE(turned.identity);
    EXPECT_TRUE(ss::IsInside(P(1.9f, 0, 0), turned));
    EXPECT_FALSE(ss::IsInside(P(0, 0, 1.5f), turned));
    EXPECT_NEAR(ss::Distance(P(3, 0, 0), turned), 1.0f, 1e-5f);
    Vector4 nearest{};
    ASSERT_TRUE(ss::NearestPoint(P(3, 0, 0), turned, &nearest));
    EXPECT_NEAR(SoundShapeGeometryLength(nearest, P(2, 0, 0)), 0.0f, 1e-5f);
}

TEST(SoundShapeGeometryTest, RotationsCloseToNoneAreTreatedAsIdentity)
{
    SoundShapeGeometryShapeRig rig({testsupport::BoxShape({0, 0, 0, 1}, {1, 1, 1}, {0, 0, 0, 0.99999f}),
                  testsupport::BoxShape({0, 0, 0, 1}, {1, 1, 1}, {0, 0, 0, 0.9999f}),
                  testsupport::BoxShape({0, 0, 0, 1}, {1, 1, 1}, {1e-5f, -1e-5f, 0, 0}),
                  testsupport::BoxShape({0, 0, 0, 1}, {1, 1, 1}, {2e-5f, 0, 0, 0})});
    ASSERT_TRUE(rig.Loaded());
    EXPECT_TRUE(rig.Shape(0, true).identity);
    EXPECT_FALSE(rig.Shape(1, true).identity);
    EXPECT_TRUE(rig.Shape(2, false).identity);
    EXPECT_FALSE(rig.Shape(3, false).identity);
}

TEST(SoundShapeGeometryTest, SlabThicknessBoundaryAndOutsideDistances)
{
    SoundShapeGeometryShapeRig rig({testsupport::SlabShape(kSquare, 2)});
    ASSERT_TRUE(rig.Loaded());
    const ss::S_SOUND_SHAPE slab = rig.Shape(0);
    ASSERT_TRUE(slab.valid);
    EXPECT_NEAR(std::fabs(slab.plane.y), 1.0f, 1e-6f);
    struct Case {
        const char* name;
        Vector4 p;
        bool inside;
        float distance;
    };
    const Case cases[] = {
        {"0.5 above the centre", P(0, 0.5f, 0), true, 0},
        {"3 above the centre", P(0, 3, 0), false, 2},
        {"3 below the centre", P(0, -3, 0), false, 2},
        {"on a boundary edge", P(2, 0, 0.5f), true, 0},
        {"on the first vertex", P(-2, 0, -2), true, 0},
        {"on another vertex", P(2, 0, 2), true, 0},
        {"beside the polygon", P(5, 0, 0), false, 3},
        {"beside and above", P(5, 4, 0), false, std::sqrt(18.0f)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ss::IsInside(c.p, slab), c.inside) << c.name;
        Vector4 nearest{};
        const float d = ss::DistanceAndNearest(c.p, slab, &nearest);
        EXPECT_NEAR(d, c.distance, 2e-5f) << c.name;
        EXPECT_NEAR(SoundShapeGeometryLength(c.p, nearest), d, 1e-5f) << c.name;
    }
}

TEST(SoundShapeGeometryTest, PrismHeightsTriangleEdgesAndTheDegenerateGrid)
{
    // A right triangle footprint of a 4 x 2 x 4 prism, one cell.
    const auto triangle = testsupport::PrismShape({10, 0, 0, 1}, {4, 2, 4}, {{0, 0}, {4, 0}, {0, 4}},
                                                  {{0, 1, 2}}, 1, 1);
    auto noWidth = triangle;
    noWidth.size[0] = 0;
    auto noColumns = triangle;
    noColumns.columns = 0;
    SoundShapeGeometryShapeRig rig({triangle, noWidth, noColumns});
    ASSERT_TRUE(rig.Loaded());
    const ss::S_SOUND_SHAPE prism = rig.Shape(0);
    ASSERT_TRUE(prism.valid);
    EXPECT_TRUE(ss::IsInside(P(11, 1, 1), prism));
    EXPECT_TRUE(ss::IsInside(P(12, 1, 2), prism)) << "on the hypotenuse";
    EXPECT_TRUE(ss::IsInside(P(10, 0, 0), prism)) << "on the first corner";
    EXPECT_FALSE(ss::IsInside(P(13, 1, 3), prism));
    EXPECT_FALSE(ss::IsInside(P(11, 2.5f, 1), prism));

    Vector4 nearest{};
    EXPECT_NEAR(ss::DistanceAndNearest(P(11, 2.5f, 1), prism, &nearest), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(nearest.y, 2.0f);
    EXPECT_FLOAT_EQ(nearest.x, 11.0f);
    EXPECT_NEAR(ss::Distance(P(13, 1, 3), prism), std::sqrt(2.0f), 1e-5f);
    ASSERT_TRUE(ss::NearestPoint(P(13, 1, 3), prism, &nearest));
    EXPECT_NEAR(SoundShapeGeometryLength(nearest, P(12, 1, 2)), 0.0f, 1e-5f);
    // An empty extent or grid would divide by zero: such a prism is invalid.
    EXPECT_FALSE(rig.Shape(1).valid);
    EXPECT_FALSE(rig.Shape(2).valid);
    EXPECT_EQ(ss::Distance(P(0, 0, 0), rig.Shape(1)), -1.0f);
}

// Random footprints on a 4 x 3 grid: the grid's answer equals a search of
// every triangle.
TEST(SoundShapeGeometryTest, ThePrismGridAnswersLikeEveryTriangle)
{
    std::mt19937 random(105);
    std::uniform_real_distribution<float> coordinate(0.0f, 8.0f);
    for (int shapeIndex = 0; shapeIndex < 6; ++shapeIndex) {
        // A fan of triangles around a centre, vertices on a rough circle.
        const int32_t n = 5 + shapeIndex;
        std::vector<std::array<float, 2>> footprint;
        for (int32_t i = 0; i < n; ++i) {
            const float angle = 6.2831853f * float(i) / float(n);
            const float radius = 2.0f + coordinate(random) / 4.0f;
            footprint.push_back({4.0f + radius * std::cos(angle) * 0.95f, 4.0f + radius * std::sin(angle) * 0.95f});
        }
        std::vector<std::array<int32_t, 3>> triangles;
        for (int32_t i = 1; i + 1 < n; ++i)
            triangles.push_back({0, i, i + 1});
        SoundShapeGeometryShapeRig rig({testsupport::PrismShape({0, 0, 0, 1}, {8, 1, 8}, footprint, triangles, 4, 3),
                      testsupport::PrismShape({0, 0, 0, 1}, {8, 1, 8}, footprint, triangles, 1, 1)});
        ASSERT_TRUE(rig.Loaded());
        const ss::S_SOUND_SHAPE grid = rig.Shape(0);
        const ss::S_SOUND_SHAPE whole = rig.Shape(1);
        ASSERT_TRUE(grid.valid);
        for (int k = 0; k < 300; ++k) {
            const Vector4 p = P(coordinate(random), 0.5f, coordinate(random));
            const bool inside = ss::IsInside(p, whole);
            ASSERT_EQ(ss::IsInside(p, grid), inside) << shapeIndex << " at " << p.x << ", " << p.z;
            if (inside) {
                EXPECT_EQ(ss::Distance(P(p.x, 3, p.z), grid), 2.0f);
            }
        }
    }
}

TEST(SoundShapeGeometryTest, LineSetVirtualPositionsKeepTheSmallestDistance)
{
    // Segments at distance 3 (x = 3) and 4 (z = 4) from the origin.
    SoundShapeGeometryShapeRig rig({testsupport::LineSetShape({{3, 0, -10, 1}, {3, 0, 10, 1}, {-10, 0, 4, 1}, {10, 0, 4, 1}},
                                            {{0, 1}, {2, 3}}),
                  testsupport::LineSetShape({{-2, 0, -10, 1}, {-2, 0, 10, 1}, {2, 0, -10, 1}, {2, 0, 10, 1}},
                                            {{0, 1}, {2, 3}}),
                  testsupport::LineSetShape({{0, 0, 0, 1}}, {})});
    ASSERT_TRUE(rig.Loaded());
    const Vector4 origin = P(0, 0, 0);
    const Vector4 top{0, 1, 0, 0};
    const ss::S_SOUND_SHAPE two = rig.Shape(0);
    Vector4 nearest{};
    EXPECT_NEAR(ss::DistanceAndNearest(origin, two, &nearest), 3.0f, 1e-6f);
    EXPECT_NEAR(SoundShapeGeometryLength(nearest, P(3, 0, 0)), 0.0f, 1e-6f);
    Vector4 position{};
    ASSERT_TRUE(ss::VirtualPosition(origin, top, two, &position));
    EXPECT_NEAR(SoundShapeGeometryLength(position, origin), 3.0f, 1e-5f);
    EXPECT_GT(position.z, 0.1f) << "pulled towards the second segment";
    EXPECT_GT(position.x, position.z);
    EXPECT_FLOAT_EQ(position.w, 1.0f);

    // Midway between two opposite segments the directions cancel.
    ASSERT_TRUE(ss::VirtualPosition(origin, top, rig.Shape(1), &position));
    EXPECT_NEAR(position.x, 0.0f, 1e-6f);
    EXPECT_NEAR(position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(position.z, 0.0f, 1e-6f);

    EXPECT_FALSE(rig.Shape(2).valid) << "one point is no line";
}

TEST(SoundShapeGeometryTest, SlabVirtualPositionFromOutsideLiesAtItsDistance)
{
    SoundShapeGeometryShapeRig rig({testsupport::SlabShape(kSquare, 0)});
    ASSERT_TRUE(rig.Loaded());
    Vector4 position{};
    ASSERT_TRUE(ss::VirtualPosition(P(5, 0, 0), {0, 1, 0, 0}, rig.Shape(0), &position));
    EXPECT_NEAR(SoundShapeGeometryLength(position, P(5, 0, 0)), 3.0f, 1e-4f);
    ASSERT_TRUE(ss::VirtualPosition(P(0, 2, 0), {0, 1, 0, 0}, rig.Shape(0), &position));
    EXPECT_NEAR(SoundShapeGeometryLength(position, P(0, 0, 0)), 0.0f, 1e-4f);
}

TEST(SoundShapeGeometryTest, ARayThroughAVertexCountsOnlyARealCrossing)
{
    // q = (0, 0, 0); the ray aims at V[0], so the last edge always ends on
    // it and the walk past collinear vertices decides.
    struct Case {
        const char* name;
        std::vector<float> vertices;
        int32_t expected;
    };
    const Case cases[] = {
        // A diamond around q: the ray leaves through V[0] itself.
        {"diamond", {0, 0, 2, 1, 2, 0, 0, 1, 0, 0, -2, 1, -2, 0, 0, 1}, 1},
        // A square whose vertex V[2] lies on the ray's line behind q: the
        // boundary crosses the line there as well.
        {"square through a far vertex", {1, 0, 1, 1, 1, 0, -1, 1, -1, 0, -1, 1, -1, 0, 1, 1}, 1},
        // q outside; the ray only touches V[0], where the boundary turns back.
        {"touching vertex outside", {0, 0, 4, 1, 2, 0, 2, 1, 2, 0, 6, 1}, 0},
        // q outside; the ray enters at V[2] and leaves at V[0].
        {"diamond ahead", {0, 0, 4, 1, 1, 0, 3, 1, 0, 0, 2, 1, -1, 0, 3, 1}, 0},
        // q outside; the ray crosses the polygon through two vertices.
        {"crossing two vertices outside",
         {0, 0, 4, 1, 1, 0, 3, 1, 0, 0, 2, 1, -1, 0, 1, 1, -2, 0, 3, 1}, 0},
        // Collinear run of vertices on the ray ahead of q.
        {"collinear run", {0, 0, 3, 1, 2, 0, 0, 1, 0, 0, 1, 1, 0, 0, 2, 1, -2, 0, 0, 1}, 0},
        {"q on an edge", {-1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 1, -1, 0, 2, 1}, 1},
    };
    for (const Case& c : cases) {
        const int32_t n = int32_t(c.vertices.size() / 4);
        EXPECT_EQ(ss::PolygonTest(P(0, 0, 0), c.vertices.data(), n), c.expected) << c.name;
    }
}

TEST(SoundShapeGeometryTest, PlanesAreFoundOnlyForFlatSimplePolygons)
{
    struct Case {
        const char* name;
        std::vector<float> vertices;
        bool found;
    };
    const Case cases[] = {
        {"triangle", {0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1}, true},
        {"collinear triangle", {0, 0, 0, 1, 1, 0, 0, 1, 2, 0, 0, 1}, false},
        {"two vertices", {0, 0, 0, 1, 1, 0, 0, 1}, false},
        {"square", {0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 1}, true},
        {"pentagon", {0, 0, 0, 1, 2, 0, 0, 1, 3, 0, 1, 1, 1, 0, 2, 1, -1, 0, 1, 1}, true},
        {"bent quad", {0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1}, false},
        {"bow tie", {0, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1}, false},
    };
    for (const Case& c : cases) {
        Vector4 plane{};
        const int32_t n = int32_t(c.vertices.size() / 4);
        EXPECT_EQ(ss::FindPlane(c.vertices.data(), n, true, &plane), c.found) << c.name;
        if (c.found) {
            EXPECT_NEAR(std::fabs(plane.y), 1.0f, 1e-6f) << c.name;
        }
    }
    SoundShapeGeometryShapeRig rig({testsupport::SlabShape({{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}}, 1)});
    ASSERT_TRUE(rig.Loaded());
    EXPECT_FALSE(rig.Shape(0).valid);
    EXPECT_FALSE(ss::IsInside(P(1, 0, 0), rig.Shape(0)));
}

TEST(SoundShapeGeometryTest, TrianglePlaneHasAUnitNormalAndItsDistanceTerm)
{
    const Vector4 plane = Collision::TrianglePlane(P(0, 2, 0), P(0, 2, 1), P(1, 2, 0));
    EXPECT_FLOAT_EQ(plane.x, 0.0f);
    EXPECT_FLOAT_EQ(plane.y, 1.0f);
    EXPECT_FLOAT_EQ(plane.z, 0.0f);
    EXPECT_FLOAT_EQ(plane.w, -2.0f);
    const Vector4 none = Collision::TrianglePlane(P(0, 0, 0), P(1, 1, 1), P(2, 2, 2));
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
}

TEST(SoundShapeGeometryTest, DistanceGainAndFilterCutoff)
{
    struct GainCase {
        float d, nearDistance, farDistance, rolloff, expected;
    };
    const GainCase gains[] = {
        {5, 1, 10, 0, 1}, {0.5f, 1, 10, 1, 1}, {1, 1, 10, 1, 1}, {5, 1, 10, 1, 0.2f},
        {50, 1, 10, 1, 0.1f}, {3, 1, 10, 0.5f, 0.5f},
    };
    for (const GainCase& c : gains)
        EXPECT_FLOAT_EQ(ss::DistanceGain(c.d, c.nearDistance, c.farDistance, c.rolloff), c.expected)
            << c.d << " " << c.rolloff;
    struct CutoffCase {
        float a, b, c;
        int32_t expected;
    };
    const CutoffCase cutoffs[] = {
        {1, 0, 1, 0}, {1, -1, 1, 0}, {2, 1, 1, 8000}, {7, 1, 1, 4571}, {0, 3, 1, 23880}, {0, 1, 1, 11428},
    };
    for (const CutoffCase& c : cutoffs)
        EXPECT_EQ(ss::FilterCutoff(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

}  // namespace
