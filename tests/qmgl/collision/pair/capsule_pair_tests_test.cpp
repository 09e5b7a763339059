// Capsule pairs over their cores: crossing and collinear cores, the strict
// distance test, segments through a core, parallel and end-to-end cores,
// and random pairs (including capsules of half length 0) against a sampled
// segment distance.
#include "qmgl/collision/pair/capsule_pair_tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "support/collision/shape_oracles.h"

namespace {

using Math::Vector4;
using qmgl::CCollisionCapsule;
using qmgl::CCollisionSegment;
using namespace qmgl::collision;

CCollisionCapsule CapsulePairTestsCapsule(const Vector4& c, const Vector4& axis, float halfLength, float radius)
{
    CCollisionCapsule k;
    k.centre = c;
    k.axis = axis;
    k.halfLength = halfLength;
    k.radius = radius;
    return k;
}

float CapsulePairTestsDistance(const Vector4& a, const Vector4& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

bool CapsulePairTestsFinite(const Vector4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The distance of two segments: dense samples along A against the exact
// point distance to B, then a ternary search around the best sample (the
// distance is convex along A).
float SampledSegmentDistance(const CCollisionSegment& a, const CCollisionSegment& b)
{
    const auto at = [&](float t) {
        const Vector4 p{a.p0.x + t * (a.p1.x - a.p0.x), a.p0.y + t * (a.p1.y - a.p0.y),
                        a.p0.z + t * (a.p1.z - a.p0.z), 0};
        return shapeoracle::Distance(b, p);
    };
    constexpr int kSamples = 400;
    int best = 0;
    for (int i = 1; i <= kSamples; ++i) {
        if (at(float(i) / kSamples) < at(float(best) / kSamples))
            best = i;
    }
    float lo = std::max(0.0f, float(best - 1) / kSamples);
    float hi = std::min(1.0f, float(best + 1) / kSamples);
    for (int i = 0; i < 60; ++i) {
        const float m1 = lo + (hi - lo) / 3;
        const float m2 = hi - (hi - lo) / 3;
        if (at(m1) < at(m2))
            hi = m2;
        else
            lo = m1;
    }
    return std::min({at(lo), at(0), at(1)});
}

TEST(CapsulePairTests, CoreCases)
{
    Vector4 a;
    Vector4 b;
    Vector4 n{9, 9, 9, 9};
    // Crossing cores: out along the cross product of the axes.
    const CCollisionCapsule x = CapsulePairTestsCapsule({0, 0, 0, 0}, {1, 0, 0, 0}, 1, 0.3f);
    const CCollisionCapsule y = CapsulePairTestsCapsule({0, 0, 0, 0}, {0, 1, 0, 0}, 1, 0.2f);
    EXPECT_FALSE((CCapsulePairTest{&x, &y}.ClosestPoints(&a, &b, &n)));
    EXPECT_NEAR(a.z, -0.3f, 1e-6f);
    EXPECT_NEAR(b.z, 0.2f, 1e-6f);
    EXPECT_NEAR(n.z, -1.0f, 1e-6f);
    EXPECT_EQ(n.w, 0.0f);
    EXPECT_EQ(a.w, 1.0f);

    // Cores on one line, overlapping: perpendicular to A's axis.
    const CCollisionCapsule along = CapsulePairTestsCapsule({1, 0, 0, 0}, {1, 0, 0, 0}, 1, 0.2f);
    EXPECT_FALSE((CCapsulePairTest{&x, &along}.ClosestPoints(&a, &b, &n)));
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 1e-6f);

    // Cores exactly rA + rB apart: not apart (strictly greater).
    const CCollisionCapsule touching = CapsulePairTestsCapsule({0, 0.5f, 0, 0}, {1, 0, 0, 0}, 1, 0.2f);
    EXPECT_FALSE((CCapsulePairTest{&x, &touching}.ClosestPoints(&a, &b, &n)));
    const CCollisionCapsule clear = CapsulePairTestsCapsule({0, 0.6f, 0, 0}, {1, 0, 0, 0}, 1, 0.2f);
    ASSERT_TRUE((CCapsulePairTest{&x, &clear}.ClosestPoints(&a, &b, &n)));
    EXPECT_NEAR(b.y - a.y, 0.1f, 1e-6f);

    // A segment through the core: never apart, whatever the radius.
    const CCollisionSegment through{{0.2f, 0, -2, 0}, {0.2f, 0, 2, 0}};
    for (const float r : {0.0f, 0.01f, 1.0f}) {
        const CCollisionCapsule c = CapsulePairTestsCapsule({0, 0, 0, 0}, {1, 0, 0, 0}, 1, r);
        EXPECT_FALSE((CCapsuleSegmentPairTest{&c, &through}.ClosestPoints(&a, &b, &n))) << r;
        EXPECT_NEAR(n.y, 1.0f, 1e-6f) << "the negated cross product of (1,0,0) and (0,0,1)";
    }
    const CCollisionCapsule thin = CapsulePairTestsCapsule({0, 0, 0, 0}, {1, 0, 0, 0}, 1, 0.3f);
    const CCollisionSegment beside{{0.2f, 0.5f, -2, 0}, {0.2f, 0.5f, 2, 0}};
    ASSERT_TRUE((CCapsuleSegmentPairTest{&thin, &beside}.ClosestPoints(&a, &b, &n)));
    EXPECT_NEAR(a.y, 0.3f, 1e-6f);
    EXPECT_NEAR(b.y, 0.5f, 1e-6f);
}

TEST(CapsulePairTests, DistancesAgreeWithSampledCoresIncludingPointCores)
{
    std::mt19937 random(4752);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const auto direction = [&] {
        Vector4 d{unit(random), unit(random), unit(random), 0};
        const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        return l < 1e-3f ? Vector4{0, 1, 0, 0} : Vector4{d.x / l, d.y / l, d.z / l, 0};
    };
    int apart = 0;
    for (int i = 0; i < 2000; ++i) {
        const float ha = i % 10 == 0 ? 0.0f : std::fabs(unit(random));
        const float hb = i % 7 == 0 ? 0.0f : std::fabs(unit(random));
        const CCollisionCapsule a = CapsulePairTestsCapsule({0, 0, 0, 0}, direction(), ha, 0.05f + 0.3f * std::fabs(unit(random)));
        const CCollisionCapsule b = CapsulePairTestsCapsule({unit(random), unit(random), unit(random), 0}, direction(),
                                            hb, 0.05f + 0.3f * std::fabs(unit(random)));
        const float core = SampledSegmentDistance(a.GetSegment(), b.GetSegment());
        Vector4 pa;
        Vector4 pb;
        Vector4 n;
        const bool isApart = CCapsulePairTest{&a, &b}.ClosestPoints(&pa, &pb, &n);
        ASSERT_TRUE(CapsulePairTestsFinite(pa) && CapsulePairTestsFinite(pb)) << i;
        if (std::fabs(core - (a.radius + b.radius)) > 1e-4f) {
            ASSERT_EQ(isApart, core > a.radius + b.radius) << i;
        }
        if (isApart) {
            ++apart;
            ASSERT_NEAR(CapsulePairTestsDistance(pa, pb), core - a.radius - b.radius, 1e-4f) << i;
        } else {
            ASSERT_TRUE(CapsulePairTestsFinite(n)) << i;
            ASSERT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 1e-4f) << i;
        }
        // The capsule against B's core alone.
        const CCollisionSegment sb = b.GetSegment();
        const bool segmentApart = CCapsuleSegmentPairTest{&a, &sb}.ClosestPoints(&pa, &pb, &n);
        ASSERT_TRUE(CapsulePairTestsFinite(pa) && CapsulePairTestsFinite(pb)) << i;
        if (std::fabs(core - a.radius) > 1e-4f) {
            ASSERT_EQ(segmentApart, core > a.radius) << i;
        }
        if (segmentApart) {
            ASSERT_NEAR(CapsulePairTestsDistance(pa, pb), core - a.radius, 1e-4f) << i;
        }
    }
    EXPECT_GT(apart, 500);
    EXPECT_LT(apart, 1900);
}

// Cores the random pairs never give: parallel ones (either way, overlapping
// or end to end) and a core whose nearest point is the other's end. A runs
// along x over [-1, 1]; its nearest core point must lie in [low, high] on x
// (a range where parallel overlaps leave it open), the cores `distance`
// apart along `normal` (A towards B), and the swapped pair must agree.
TEST(CapsulePairTests, ParallelAndEndCoresGiveTheNearestPoints)
{
    const CCollisionCapsule a = CapsulePairTestsCapsule({0, 0, 0, 0}, {1, 0, 0, 0}, 1, 0.1f);
    const float k = 1.0f / std::sqrt(0.1f);
    const float e = 1.0f / std::sqrt(0.0125f);
    struct Case {
        const char* name;
        CCollisionCapsule b;
        Vector4 normal;
        float distance;
        float low;
        float high;
    } cases[] = {
        {"parallel, B starting behind A", CapsulePairTestsCapsule({-1.5f, 0.15f, 0, 0}, {1, 0, 0, 0}, 1, 0.1f),
         {0, 1, 0, 0}, 0.15f, -1.0f, -0.5f},
        {"parallel the other way, overlapping", CapsulePairTestsCapsule({1.5f, 0, 0.15f, 0}, {-1, 0, 0, 0}, 1, 0.1f),
         {0, 0, 1, 0}, 0.15f, 0.5f, 1.0f},
        {"parallel, end to end, apart", CapsulePairTestsCapsule({2.3f, 0.1f, 0, 0}, {1, 0, 0, 0}, 1, 0.2f),
         {0.3f * k, 0.1f * k, 0, 0}, 0.1f * k, 1.0f, 1.0f},
        {"parallel the other way, end to end", CapsulePairTestsCapsule({2.3f, 0.1f, 0, 0}, {-1, 0, 0, 0}, 1, 0.25f),
         {0.3f * k, 0.1f * k, 0, 0}, 0.1f * k, 1.0f, 1.0f},
        {"across, past A's end", CapsulePairTestsCapsule({1.1f, 1.05f, 0, 0}, {0, 1, 0, 0}, 1, 0.1f),
         {0.1f * e, 0.05f * e, 0, 0}, 0.0125f * e, 1.0f, 1.0f},
        {"skew, B's end over A's side", CapsulePairTestsCapsule({0.3f, 0.72f, 0.8f, 0}, {0, 0.6f, 0.8f, 0}, 1, 0.1f),
         {0, 1, 0, 0}, 0.12f, 0.3f, 0.3f},
    };
    for (const Case& c : cases) {
        Vector4 onA;
        Vector4 onB;
        Vector4 n{9, 9, 9, 9};
        const bool apart = CCapsulePairTest{&a, &c.b}.ClosestPoints(&onA, &onB, &n);
        ASSERT_EQ(apart, c.distance > a.radius + c.b.radius) << c.name;
        if (apart) {
            const float gap = CapsulePairTestsDistance(onA, onB);
            n = Vector4{(onB.x - onA.x) / gap, (onB.y - onA.y) / gap, (onB.z - onA.z) / gap, 0};
        }
        EXPECT_NEAR(n.x, c.normal.x, 1e-5f) << c.name;
        EXPECT_NEAR(n.y, c.normal.y, 1e-5f) << c.name;
        EXPECT_NEAR(n.z, c.normal.z, 1e-5f) << c.name;
        // Back onto the cores from the surface points.
        const Vector4 coreA{onA.x - n.x * a.radius, onA.y - n.y * a.radius, onA.z - n.z * a.radius, 0};
        const Vector4 coreB{onB.x + n.x * c.b.radius, onB.y + n.y * c.b.radius, onB.z + n.z * c.b.radius, 0};
        EXPECT_NEAR(CapsulePairTestsDistance(coreA, coreB), c.distance, 1e-5f) << c.name;
        EXPECT_GE(coreA.x, c.low - 1e-5f) << c.name;
        EXPECT_LE(coreA.x, c.high + 1e-5f) << c.name;
        EXPECT_NEAR(coreA.y, 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(coreA.z, 0.0f, 1e-5f) << c.name;

        Vector4 swappedA;
        Vector4 swappedB;
        Vector4 m{9, 9, 9, 9};
        ASSERT_EQ((CCapsulePairTest{&c.b, &a}.ClosestPoints(&swappedB, &swappedA, &m)), apart) << c.name;
        if (!apart) {
            EXPECT_NEAR(m.x, -c.normal.x, 1e-5f) << c.name;
            EXPECT_NEAR(m.y, -c.normal.y, 1e-5f) << c.name;
            EXPECT_NEAR(m.z, -c.normal.z, 1e-5f) << c.name;
        }
        EXPECT_NEAR(CapsulePairTestsDistance(swappedA, swappedB), CapsulePairTestsDistance(onA, onB), 1e-5f)
            << c.name;
    }
}

// A capsule of half length 0 is a sphere: against a point core it gives the
// sphere's answer, without NaN.
TEST(CapsulePairTests, PointCoresGiveTheSphereAnswer)
{
    const CCollisionCapsule a = CapsulePairTestsCapsule({0, 0, 0, 0}, {0, 1, 0, 0}, 0, 0.5f);
    const CCollisionCapsule b = CapsulePairTestsCapsule({2, 0, 0, 0}, {0, 0, 1, 0}, 0, 0.25f);
    Vector4 pa;
    Vector4 pb;
    ASSERT_TRUE((CCapsulePairTest{&a, &b}.ClosestPoints(&pa, &pb, nullptr)));
    EXPECT_NEAR(pa.x, 0.5f, 1e-6f);
    EXPECT_NEAR(pb.x, 1.75f, 1e-6f);
    const CCollisionCapsule same = CapsulePairTestsCapsule({0, 0, 0, 0}, {0, 1, 0, 0}, 0, 0.25f);
    Vector4 n;
    EXPECT_FALSE((CCapsulePairTest{&a, &same}.ClosestPoints(&pa, &pb, &n)));
    EXPECT_TRUE(CapsulePairTestsFinite(pa) && CapsulePairTestsFinite(pb) && CapsulePairTestsFinite(n));
}

}  // namespace
