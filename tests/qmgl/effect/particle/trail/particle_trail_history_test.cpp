#include "qmgl/effect/particle/trail/particle_trail_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/effect/dense_spline_solve.h"
#include "support/effect/trail_particle_rig.h"

namespace {

using testsupport::TrailRig;

// A ring of `count` points from the head (at index `head`, age 0.05) going
// older by T each, positions along x, the tail flagged as a key point.
void WriteRing(TrailRig& rig, uint32_t head, uint32_t count, float interval)
{
    const uint32_t n = rig.record.TypeField<uint16_t>(qmgl::kTrailPointCountAt);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = (head + i) % n;
        const float age = 0.05f + interval * static_cast<float>(i);
        rig.SetPointAge(at, age);
        rig.SetPointAlpha(at, 1.0f);
        rig.SetPoint(at, 0, -age, 0.0f, 0.0f, 0.5f);
        if (rig.TwoEdge())
            rig.SetPoint(at, qmgl::kEdgePointBAt, -age, 1.0f, 0.0f, 1.0f);
        rig.SetPointKey(at, 0);
    }
    rig.SetRing(static_cast<uint8_t>(head), static_cast<uint8_t>((head + count - 1) % n));
    rig.SetPointKey((head + count - 1) % n, 1);
}

TEST(TrailHistoryTest, EdgeCases)
{
    struct Case {
        const char* name;
        uint16_t points;
        float interval, fadeRate;
        float headAge, dt;
        uint32_t expectedCount;  // points from head to tail afterwards
        uint32_t expectedHead, expectedTail;
    };
    const Case cases[] = {
        // trunc(0.45 / 0.1) = 4 points in one update.
        {"four points at once", 8, 0.1f, 0.0f, 0.2f, 0.25f, 5, 4, 0},
        // The fourth insertion into a ring of 4 meets the tail: both move.
        {"full ring drops the oldest", 4, 0.1f, 0.0f, 0.2f, 0.25f, 4, 0, 3},
        {"nothing before the interval", 8, 0.1f, 0.0f, 0.02f, 0.05f, 1, 0, 0},
    };
    for (const Case& c : cases) {
        TrailRig rig(4, c.points, c.interval, c.fadeRate);
        rig.SetPointAge(0, c.headAge);
        rig.SetPointAlpha(0, 1.0f);
        rig.Update(c.dt);
        EXPECT_EQ(rig.Head(), c.expectedHead) << c.name;
        EXPECT_EQ(rig.Tail(), c.expectedTail) << c.name;
        EXPECT_EQ(qmgl::TrailPointCount(rig.Head(), rig.Tail(), c.points), c.expectedCount) << c.name;
    }
}

TEST(TrailHistoryTest, NewPointsFadeByTheirAge)
{
    // T = 1: the head point 1 s old plus dt 1 gives points of age 1 and 0.
    TrailRig rig(4, 8, 1.0f, 1.0f);
    rig.SetInitialAlpha(0.8f);
    rig.SetPointAge(0, 1.0f);
    rig.Update(1.0f);
    ASSERT_EQ(rig.Head(), 6u);
    EXPECT_FLOAT_EQ(rig.PointAlpha(6), 0.8f);        // age 0: the initial alpha
    EXPECT_FLOAT_EQ(rig.PointAlpha(7), 0.4f);        // age 1, R = 1: half of it
    EXPECT_EQ(rig.PointAlphaByte(6), 204);           // trunc(0.8 x 255 + 0.5)

    // Fade flag with a fade level of 0: alpha bytes 0, float alphas still decay.
    TrailRig faded(4, 8, 1.0f, 1.0f, 0.0f, qmgl::kTrailFade);
    faded.SetFade(0.0f);
    faded.SetInitialAlpha(1.0f);
    faded.SetPointAge(0, 1.0f);
    faded.SetPointAlpha(0, 1.0f);
    faded.Update(1.0f);
    for (uint32_t i : {0u, 6u, 7u})
        EXPECT_EQ(faded.PointAlphaByte(i), 0) << i;
    EXPECT_FLOAT_EQ(faded.PointAlpha(0), 0.5f);

    // An alpha product of exactly 1 gives 255.
    TrailRig full(4, 8, 1.0f, 0.0f);
    full.SetInitialAlpha(1.0f);
    full.Update(0.5f);
    EXPECT_EQ(full.PointAlphaByte(0), 255);
}

TEST(TrailHistoryTest, FirstUpdateMakesPointZero)
{
    TrailRig rig(4, 8, 0.1f, 2.0f);
    rig.SetPosition(1.0f, 2.0f, 3.0f);
    rig.Set<float>(qmgl::kTrailPointWAt, 0.25f);
    rig.Set<uint32_t>(qmgl::kTrailExtraAt, 0x11223344u);
    rig.SetInitialAlpha(0.6f);
    rig.Update(0.05f);
    float p[4];
    rig.GetPoint(0, 0, p);
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[1], 2.0f);
    EXPECT_EQ(p[2], 3.0f);
    EXPECT_EQ(p[3], 0.25f);  // the point w value, not the position's w
    EXPECT_FLOAT_EQ(rig.PointAge(0), 0.05f);
    EXPECT_FLOAT_EQ(rig.PointAlpha(0), 0.6f / (0.05f * 2.0f + 1.0f));
    uint32_t extra = 0;
    std::memcpy(&extra, rig.Point(0) + qmgl::kTrailPointExtraAt, sizeof(extra));
    EXPECT_EQ(extra & 0x00FFFFFFu, 0x223344u);  // the alpha byte is the point's
    EXPECT_EQ(rig.Head(), 0u);
    EXPECT_EQ(rig.Tail(), 0u);
}

TEST(TrailHistoryTest, FirstInsertionIsLinearWithZeroAcceleration)
{
    for (int32_t type : {4, 6}) {
        TrailRig rig(type, 8, 0.1f);
        rig.SetPosition(0.0f, 0.0f, 0.0f);
        rig.Update(0.05f);
        // Moving along x at 10 per second; the curve state starts dirty.
        const uint32_t accelerationAt = type == 6 ? qmgl::kEdgeTrailAccelerationAAt : qmgl::kTrailAccelerationAt;
        rig.SetVector(accelerationAt, 7.0f, 7.0f, 7.0f, 7.0f);
        rig.SetPosition(2.0f, 0.0f, 0.0f);
        // Head age 0.21: two points, aged 0.11 and 0.01 (type 6 ages its
        // only entry twice).
        rig.Update(type == 6 ? 0.08f : 0.16f);
        ASSERT_EQ(rig.Head(), 6u) << type;
        ASSERT_EQ(rig.Tail(), 0u) << type;
        float a[4];
        rig.GetVector(accelerationAt, a);
        for (float c : a)
            EXPECT_EQ(c, 0.0f) << type;
        // On the line from point 0 (x = 0) to x = 2, reached in 0.21 s.
        float p[4];
        rig.GetPoint(6, 0, p);
        EXPECT_NEAR(p[0], 2.0f - 0.01f * 2.0f / 0.21f, 1e-5f) << type;
        rig.GetPoint(7, 0, p);
        EXPECT_NEAR(p[0], 2.0f - 0.11f * 2.0f / 0.21f, 1e-5f) << type;
        EXPECT_EQ(rig.PointKey(rig.Head()), 0) << type;
        EXPECT_EQ(rig.PointKey(rig.Tail()), 1) << type;
    }
}

TEST(TrailHistoryTest, TailIsPulledBackToTheLengthLimit)
{
    // N = 11, T = 0.2: at most 2.0 s. The tail, 2.5 s old after the update,
    // lies between its newer neighbour (1.5 s at x = -1.5) and itself (x = -2.5).
    TrailRig rig(4, 11, 0.2f);
    rig.SetRing(8, 10);
    rig.SetPointAge(8, 0.05f);  // young: nothing is inserted
    rig.SetPointAge(9, 1.4f);
    rig.SetPoint(9, 0, -1.5f, 0.0f, 0.0f, 1.0f);
    rig.SetPointAge(10, 2.4f);
    rig.SetPoint(10, 0, -2.5f, 0.0f, 0.0f, 1.0f);
    rig.SetPointAge(0, -1.0f);
    rig.Update(0.1f);
    EXPECT_FLOAT_EQ(rig.PointAge(10), 2.0f);
    float p[4];
    rig.GetPoint(10, 0, p);
    EXPECT_NEAR(p[0], -2.0f, 1e-5f);
}

TEST(TrailHistoryTest, RandomStepsNeverAgePastTheLimit)
{
    for (int32_t type : {4, 6}) {
        TrailRig rig(type, 8, 0.1f, 1.0f, 0.5f);
        std::mt19937 random(12345u + static_cast<uint32_t>(type));
        std::uniform_real_distribution<float> step(0.001f, 0.35f);
        std::uniform_real_distribution<float> move(-1.0f, 1.0f);
        for (int i = 0; i < 1000; ++i) {
            rig.SetPosition(move(random), move(random), move(random));
            rig.Update(step(random));
            const uint32_t count = qmgl::TrailPointCount(rig.Head(), rig.Tail(), 8);
            for (uint32_t k = 0, at = rig.Head(); k < count; ++k, at = (at + 1) % 8)
                ASSERT_LE(rig.PointAge(at), 0.7f + 1e-6f) << "type " << type << " step " << i << " point " << at;
        }
    }
}

TEST(TrailHistoryTest, TwoEdgeSpacingInsertsThreePoints)
{
    TrailRig rig(6, 8, 0.05f);
    rig.SetPosition(0.0f, 0.0f, 0.0f);
    rig.Update(0.01f);
    // Point 0 is visited twice while it is the only one: 0.01 + 0.15 x 2.
    rig.Update(0.075f);
    EXPECT_NEAR(rig.PointAge(0), 0.16f, 1e-6f);
    ASSERT_EQ(rig.Head(), 5u);
    EXPECT_NEAR(rig.PointAge(7), 0.11f, 1e-6f);
    EXPECT_NEAR(rig.PointAge(6), 0.06f, 1e-6f);
    EXPECT_NEAR(rig.PointAge(5), 0.01f, 1e-6f);
}

TEST(TrailHistoryTest, SingleEdgeAgesPointZeroOnce)
{
    TrailRig rig(4, 8, 0.05f);
    rig.Update(0.01f);
    rig.Update(0.02f);
    EXPECT_FLOAT_EQ(rig.PointAge(0), 0.03f);
}

// A count of insertions far beyond the ring writes only the newest N points
// (the older ones would be dropped at once): a billion due points take no
// longer than four.
TEST(TrailHistoryTest, HugeInsertionCountsWriteOnlyTheNewestPoints)
{
    TrailRig rig(4, 4, 1e-6f);
    rig.SetPointAge(0, 1000.0f);
    rig.SetPointAlpha(0, 1.0f);
    rig.Update(0.5f);
    EXPECT_EQ(qmgl::TrailPointCount(rig.Head(), rig.Tail(), 4), 4u);
    const uint32_t head = rig.Head();
    EXPECT_LT(rig.PointAge(head), 1e-5f);
    // Ordered newest to oldest, every point T apart, except the tail pulled to 3T.
    for (uint32_t k = 0; k + 1 < 3; ++k)
        EXPECT_LT(rig.PointAge((head + k) % 4), rig.PointAge((head + k + 1) % 4));
}

// The natural spline with control point i at parameter i, evaluated at x.
float DenseSplineAt(const std::vector<double>& values, double x)
{
    const std::vector<double> m = testsupport::DenseNaturalSpline(values);
    const size_t segment = std::min(values.size() - 2, static_cast<size_t>(x));
    const double t = x - static_cast<double>(segment);
    const double p0 = values[segment], p1 = values[segment + 1];
    const double b = p1 - p0 - (2.0 * m[segment] + m[segment + 1]) / 3.0;
    const double d = (m[segment + 1] - m[segment]) / 3.0;
    return static_cast<float>(p0 + b * t + m[segment] * t * t + d * t * t * t);
}

TEST(TrailHistoryTest, SmoothingMovesOnlyTheInBetweenPoints)
{
    // Seven points from the head at 2; keys at entries 0 (the head), 3 and 6.
    TrailRig rig(4, 8, 0.1f);
    WriteRing(rig, 2, 7, 0.1f);
    const float ys[7] = {0.0f, 0.3f, -0.2f, 0.5f, 0.1f, 0.9f, -0.4f};
    for (uint32_t i = 0; i < 7; ++i) {
        float p[4];
        rig.GetPoint((2 + i) % 8, 0, p);
        rig.SetPoint((2 + i) % 8, 0, p[0], ys[i], 0.0f, 0.5f);
    }
    rig.SetPointKey(2, 1);
    rig.SetPointKey(5, 1);
    rig.SetPosition(0.2f, 0.7f, 0.0f);
    rig.Set<float>(qmgl::kTrailPointWAt, 0.5f);
    const std::vector<uint8_t> before = rig.particle;
    qmgl::SmoothOneEdgeTrail(&rig.record, rig.particle.data());
    // Controls: the current point, then entries 3 and 6 (ages 0.35, 0.65).
    const std::vector<double> y = {0.7, 0.5, -0.4};
    const double keyAge[3] = {0.0, 0.05 + 0.3, 0.05 + 0.6};
    for (uint32_t i = 0; i < 7; ++i) {
        const uint32_t at = (2 + i) % 8;
        float p[4];
        rig.GetPoint(at, 0, p);
        if (i == 3 || i == 6) {
            EXPECT_EQ(p[1], ys[i]) << "key entry " << i << " keeps its point";
            continue;
        }
        const double age = rig.PointAge(at);
        const size_t segment = i < 3 ? 0 : 1;
        const double x = segment + (age - keyAge[segment]) / (keyAge[segment + 1] - keyAge[segment]);
        EXPECT_NEAR(p[1], DenseSplineAt(y, x), 1e-4) << "entry " << i;
    }

    // Fewer than two keys, or every entry a key: nothing moves.
    for (uint8_t every : {0, 1}) {
        TrailRig other(4, 8, 0.1f);
        WriteRing(other, 2, 5, 0.1f);
        for (uint32_t i = 0; i < 5; ++i)
            other.SetPointKey((2 + i) % 8, every != 0 || i == 4 ? 1 : 0);
        other.SetPosition(5.0f, 5.0f, 5.0f);
        const std::vector<uint8_t> untouched = other.particle;
        qmgl::SmoothOneEdgeTrail(&other.record, other.particle.data());
        EXPECT_EQ(other.particle, untouched) << (every != 0 ? "all keys" : "one key");
    }
}

}  // namespace
