// The decal path: the spline against a dense solve, span lengths and piece
// counts, sides, the alternating width push, the piece records, and the
// refusals that must leave nothing allocated.
#include "qmgl/effect/decal_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmx/math/lcg.h"
#include "support/effect/dense_spline_solve.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;

S_DECAL_POINT Point(float x, float y, float z, float width = 10.0f, float height = 4.0f, float w = 0.0f)
{
    return {x, y, z, w, width, height, {0, 0}};
}

struct PathRig {
    testsupport::RecordingAllocator allocator;
    CDecalPath* path = CDecalPath::Create(&allocator);
    ~PathRig()
    {
        if (path != nullptr)
            path->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0) << "every array back";
    }
};

TEST(DecalPath, StraightSpanMeasuresFifteenChords)
{
    PathRig rig;
    ASSERT_NE(rig.path, nullptr);
    const S_DECAL_POINT points[] = {Point(0, 0, 0), Point(1000, 0, 0)};
    ASSERT_TRUE(rig.path->SetPoints(points, 2, 500.0f, 500.0f));
    EXPECT_FLOAT_EQ(rig.path->GetSpanLength(0), 937.5f);
    EXPECT_EQ(rig.path->GetPieceCount(), 1u);

    S_DECAL_PIECE piece;
    ASSERT_TRUE(rig.path->GetPiece(0, &piece));
    EXPECT_FALSE(rig.path->GetPiece(1, &piece));
    // Along +x the side is (0, 0, -1); widths 10 and 10 are pushed to 9.5 and 10.5.
    EXPECT_FLOAT_EQ(piece.row[0].x, -0.01f);
    EXPECT_FLOAT_EQ(piece.row[0].z, -4.75f);
    EXPECT_FLOAT_EQ(piece.row[1].z, 4.75f);
    EXPECT_FLOAT_EQ(piece.row[2].x, 1000.01f);
    EXPECT_FLOAT_EQ(piece.row[2].z, -5.25f);
    EXPECT_FLOAT_EQ(piece.row[0].y, -2.0f) << "bottom: lowest end less half the height";
    EXPECT_FLOAT_EQ(piece.row[4].x, 500.0f);
    EXPECT_FLOAT_EQ(piece.row[4].y, 0.0f);
    EXPECT_FLOAT_EQ(piece.row[5].x, 500.01f);
    EXPECT_FLOAT_EQ(piece.row[5].y, 2.0f);
    EXPECT_FLOAT_EQ(piece.row[5].z, 5.25f);
    EXPECT_EQ(piece.row[6].w, 1.0f);
    EXPECT_FLOAT_EQ(piece.row[7].x, 4.0f);
    EXPECT_FLOAT_EQ(piece.row[7].y, -1000.02f / 500.0f);
    EXPECT_EQ(piece.row[7].z, -0.0f);
    int32_t rises = -1;
    std::memcpy(&rises, &piece.row[7].w, sizeof(rises));
    EXPECT_EQ(rises, 0);
}

TEST(DecalPath, SweepMatchesTheDenseSolveOnRandomPaths)
{
    qmx::math::Lcg random;
    random.state = 7;
    for (int trial = 0; trial < 20; ++trial) {
        PathRig rig;
        const uint32_t count = 2 + random.Next() % 40;
        std::vector<S_DECAL_POINT> points;
        for (uint32_t i = 0; i < count; ++i)
            points.push_back(Point(i * 100.0f + random.NextSignedFloat() * 40.0f, random.NextSignedFloat() * 20.0f,
                                   random.NextSignedFloat() * 100.0f, 8.0f, 2.0f, random.NextFloat()));
        ASSERT_TRUE(rig.path->SetPoints(points.data(), count, 50.0f, 200.0f)) << "trial " << trial;
        for (int component = 0; component < 4; ++component) {
            std::vector<double> values;
            for (const S_DECAL_POINT& p : points)
                values.push_back((&p.x)[component]);
            const std::vector<double> m = testsupport::DenseNaturalSpline(values);
            for (uint32_t i = 0; i < count; ++i) {
                const float* quadratic = &rig.path->GetQuadratic()[i].x;
                EXPECT_NEAR(quadratic[component], m[i], 1e-5 * (1.0 + std::fabs(m[i])))
                    << "trial " << trial << " point " << i << " component " << component;
                if (i + 1 < count) {
                    const double a = (m[i + 1] - m[i]) / 3.0;
                    const double c = values[i + 1] - values[i] - m[i] - a;
                    EXPECT_NEAR((&rig.path->GetCubic()[i].x)[component], a, 1e-5 * (1.0 + std::fabs(a)));
                    EXPECT_NEAR((&rig.path->GetLinear()[i].x)[component], c, 1e-4 * (1.0 + std::fabs(c)));
                }
            }
        }
        // The spline passes through every point.
        for (uint32_t i = 0; i + 1 < count; ++i) {
            Math::Vector4 end;
            ASSERT_TRUE(rig.path->Evaluate(i, 1.0f, &end));
            EXPECT_NEAR(end.x, points[i + 1].x, 1e-2f);
            EXPECT_NEAR(end.z, points[i + 1].z, 1e-2f);
        }
    }
}

TEST(DecalPath, SidesTangentsAndCoordinates)
{
    PathRig rig;
    const S_DECAL_POINT vertical[] = {Point(0, 0, 0), Point(0, 1000, 0)};
    ASSERT_TRUE(rig.path->SetPoints(vertical, 2, 500.0f, 500.0f));
    Math::Vector4 side;
    ASSERT_TRUE(rig.path->Side(0, 0.5f, &side));
    EXPECT_EQ(side.x, 1.0f);
    EXPECT_EQ(side.y, 0.0f);
    EXPECT_EQ(side.z, 0.0f);
    EXPECT_EQ(side.w, 0.0f);

    const S_DECAL_POINT bend[] = {Point(0, 0, 0, 2), Point(100, 0, 0, 4), Point(100, 0, 100, 6)};
    ASSERT_TRUE(rig.path->SetPoints(bend, 3, 50.0f, 50.0f));
    struct Case {
        const char* name;
        float x;
        bool ok;
    };
    const Case cases[] = {{"start", 0.0f, true}, {"inside", 1.25f, true}, {"end", 2.0f, true},
                          {"before", -0.5f, false}, {"past", 2.5f, false}, {"NaN", NAN, false}};
    for (const Case& c : cases) {
        Math::Vector4 point, tangent;
        float width = 0.0f;
        EXPECT_EQ(rig.path->EvaluateAt(c.x, &point), c.ok) << c.name;
        EXPECT_EQ(rig.path->TangentAt(c.x, &tangent), c.ok) << c.name;
        EXPECT_EQ(rig.path->SideAt(c.x, &side), c.ok) << c.name;
        EXPECT_EQ(rig.path->WidthAt(c.x, &width), c.ok) << c.name;
        if (c.ok) {
            EXPECT_NEAR(tangent.x * tangent.x + tangent.y * tangent.y + tangent.z * tangent.z, 1.0f, 1e-5f) << c.name;
            EXPECT_NEAR(side.x * tangent.x + side.z * tangent.z, 0.0f, 1e-5f) << "side is across the path: " << c.name;
        }
    }
    float width = 0.0f;
    ASSERT_TRUE(rig.path->WidthAt(1.25f, &width));
    EXPECT_FLOAT_EQ(width, 4.5f);
    Math::Vector4 end;
    ASSERT_TRUE(rig.path->EvaluateAt(2.0f, &end));
    EXPECT_FLOAT_EQ(end.z, 100.0f) << "x = count - 1 is the last span at t = 1";
    Math::Vector4 last;
    ASSERT_TRUE(rig.path->Tangent(2, 0.0f, &last)) << "the last point uses the end of the last span";
}

TEST(DecalPath, EqualWidthsAlternateAndTheTextureRunsOn)
{
    PathRig rig;
    const S_DECAL_POINT points[] = {Point(0, 0, 0), Point(0, 0, 400), Point(0, 10, 800)};
    ASSERT_TRUE(rig.path->SetPoints(points, 3, 100.0f, 100.0f));
    ASSERT_GE(rig.path->GetPieceCount(), 6u);
    float v = 0.0f;
    for (uint32_t i = 0; i < rig.path->GetPieceCount(); ++i) {
        S_DECAL_PIECE piece;
        ASSERT_TRUE(rig.path->GetPiece(i, &piece));
        const float w0 = std::fabs(piece.row[0].x - piece.row[1].x);
        const float w1 = std::fabs(piece.row[2].x - piece.row[3].x);
        EXPECT_NEAR(w1 - w0, (i & 1) == 0 ? 1.0f : -1.0f, 1e-4f) << "piece " << i;
        EXPECT_FLOAT_EQ(piece.row[7].z, -v) << "piece " << i;
        v -= piece.row[7].y;
    }
    S_DECAL_PIECE last;
    ASSERT_TRUE(rig.path->GetPiece(rig.path->GetPieceCount() - 1, &last));
    int32_t rises = 0;
    std::memcpy(&rises, &last.row[7].w, sizeof(rises));
    EXPECT_EQ(rises, 1) << "the last span climbs";
}

TEST(DecalPath, RefusalsKeepNothing)
{
    PathRig rig;
    const S_DECAL_POINT two[] = {Point(0, 0, 0), Point(1000, 0, 0)};
    const int32_t baseline = rig.allocator.LiveCount();
    struct Case {
        const char* name;
        const S_DECAL_POINT* points;
        uint32_t count;
        float pieceLength;
        float textureLength;
    };
    const Case cases[] = {
        {"no points", nullptr, 2, 500, 500},
        {"one point", two, 1, 500, 500},
        {"piece length 0", two, 2, 0, 500},
        {"negative texture length", two, 2, 500, -1},
        {"NaN piece length", two, 2, NAN, 500},
        {"too many pieces", two, 2, 1e-3f, 500},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(rig.path->SetPoints(c.points, c.count, c.pieceLength, c.textureLength)) << c.name;
        EXPECT_EQ(rig.allocator.LiveCount(), baseline) << c.name;
        EXPECT_FALSE(rig.path->IsValid()) << c.name;
        S_DECAL_PIECE piece;
        EXPECT_FALSE(rig.path->GetPiece(0, &piece)) << c.name;
    }
    const S_DECAL_POINT repeated[] = {Point(5, 5, 5), Point(5, 5, 5)};
    EXPECT_FALSE(rig.path->SetPoints(repeated, 2, 500, 500)) << "a span without direction has no sides";
    EXPECT_EQ(rig.allocator.LiveCount(), baseline);

    // An allocation failure part way frees what was taken.
    rig.allocator.FailAfter(3, 1);
    EXPECT_FALSE(rig.path->SetPoints(two, 2, 500, 500));
    EXPECT_EQ(rig.allocator.LiveCount(), baseline);
    EXPECT_TRUE(rig.path->SetPoints(two, 2, 500, 500)) << "the path recovers";
}

}  // namespace
