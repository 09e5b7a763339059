// The strand part's node frames, tip twist and rod solver: frames stay
// orthonormal and follow the strand, the rod holds a strand at rest and
// keeps its limits, and the shortest-arc rule the frames turn by.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "qmgl/cloth/strand/strand_grid.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "../strand_rig.h"

namespace {

using Math::Matrix44;
using Math::Quaternion;
using Math::Vector4;
using qmgl::StrandNode;
using strandtest::Identity;
using strandtest::Length3;
using strandtest::Rig;
namespace Flag = qmgl::StrandFlag;

float StrandSolverDot(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void StrandSolverExpectOrthonormal(const Matrix44& m, const char* what, uint32_t node)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(StrandSolverDot(m.r[i], m.r[i]), 1.0f, 1e-5f) << what << " node " << node << " row " << i;
        for (int j = i + 1; j < 3; ++j)
            EXPECT_NEAR(StrandSolverDot(m.r[i], m.r[j]), 0.0f, 1e-5f) << what << " node " << node << " rows " << i << j;
    }
}

Vector4 Rotated(const Quaternion& q, const Vector4& v)
{
    Vector4 out;
    Math::QuaternionRotateVector(&out, q, v);
    return out;
}

TEST(StrandFrames, ShortestArcThresholds)
{
    // Equal (or nearly equal) directions: the identity.
    Quaternion q;
    Math::QuaternionBetweenVectors(&q, Vector4{0, 1, 0, 0}, Vector4{0, 1, 0, 0});
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);
    Math::QuaternionBetweenVectors(&q, Vector4{1, 0, 0, 0}, Vector4{1, 5e-6f, 0, 0});
    EXPECT_EQ(q.w, 1.0f);
    // Opposite, and just past the opposite threshold: a half turn (w 0)
    // about an axis square to the first vector, which takes it onto the second.
    const Vector4 opposite[][2] = {
        {{1, 0, 0, 0}, {-1, 0, 0, 0}},
        {{0, 0, 1, 0}, {0, 0, -1, 0}},
        {{0.6f, 0.8f, 0, 0}, {-0.6f, -0.8f, 0, 0}},
        {{1, 0, 0, 0}, {-0.9995f, 0.0316188f, 0, 0}},
    };
    for (const auto& pair : opposite) {
        Math::QuaternionBetweenVectors(&q, pair[0], pair[1]);
        EXPECT_EQ(q.w, 0.0f);
        EXPECT_NEAR(StrandSolverDot(q, pair[0]), 0.0f, 1e-6f);
        EXPECT_NEAR(StrandSolverDot(q, q), 1.0f, 1e-6f);
    }
    // Otherwise the rotation takes a onto b.
    std::mt19937 random(125);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 0; i < 200; ++i) {
        Vector4 a{u(random), u(random), u(random), 0};
        Vector4 b{u(random), u(random), u(random), 0};
        a = a * (1.0f / Length3(a));
        b = b * (1.0f / Length3(b));
        Math::QuaternionBetweenVectors(&q, a, b);
        const Vector4 r = Rotated(q, a);
        EXPECT_NEAR(r.x, b.x, 1e-4f);
        EXPECT_NEAR(r.y, b.y, 1e-4f);
        EXPECT_NEAR(r.z, b.z, 1e-4f);
    }
}

TEST(StrandFrames, AStraightStrandKeepsTheRootFrameAndBentOnesStayOrthonormal)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({5}, 1.0f, 0, Vector4{1, 0, 0, 0}));
    rig.part->GetNodeMatrices()[0] = Identity();
    rig.part->UpdateFrames();
    for (uint32_t i = 0; i < 5; ++i) {
        const Matrix44& m = rig.part->GetNodeMatrices()[i];
        EXPECT_NEAR(m.r[0].x, 1.0f, 1e-6f) << i;
        EXPECT_NEAR(m.r[1].y, 1.0f, 1e-6f) << i;
        EXPECT_NEAR(m.r[2].z, 1.0f, 1e-6f) << i;
    }

    // Random bent strands, with and without pins and the root turn.
    Rig bent;
    ASSERT_TRUE(bent.Strands({7, 4, 9}, 0.5f));
    std::mt19937 random(76);
    std::uniform_real_distribution<float> jitter(-0.4f, 0.4f);
    StrandNode* nodes = bent.part->GetNodes();
    for (uint32_t i = 0; i < bent.part->GetNodeCount(); ++i)
        nodes[i].position = nodes[i].position + Vector4{jitter(random), jitter(random), jitter(random), 0};
    // A root frame turned about z: without the root turn it stays exactly.
    Matrix44 root = Identity();
    root.r[0] = Vector4{0.6f, 0.8f, 0, 0};
    root.r[1] = Vector4{-0.8f, 0.6f, 0, 0};
    for (uint32_t s = 0; s < 3; ++s)
        bent.part->GetNodeMatrices()[bent.part->GetStrandStart()[s]] = root;
    bent.part->PinNode(12, nodes[12].position);
    // The two-sided transport of a pinned strand starts its back half from
    // the tip's last frame: a first pass (not yet started) makes them.
    bent.part->UpdateFrames();
    bent.part->SetFlags(Flag::kStarted, true);
    for (const bool rotateRoot : {false, true}) {
        bent.part->SetFlags(Flag::kRotateRoot, rotateRoot);
        bent.part->UpdateFrames();
        const Matrix44& first = bent.part->GetNodeMatrices()[0];
        if (!rotateRoot) {
            EXPECT_EQ(first.r[0].x, 0.6f);
            EXPECT_EQ(first.r[1].x, -0.8f);
        }
        for (uint32_t i = 0; i < bent.part->GetNodeCount(); ++i)
            StrandSolverExpectOrthonormal(bent.part->GetNodeMatrices()[i], rotateRoot ? "turned root" : "held root", i);
    }
    // Each inner frame's x axis runs along its segment.
    for (uint32_t i = 1; i + 1 < 7; ++i) {
        const Vector4 d = nodes[i + 1].position - nodes[i].position;
        EXPECT_NEAR(StrandSolverDot(bent.part->GetNodeMatrices()[i].r[0], d) / Length3(d), 1.0f, 1e-5f) << i;
    }
}

TEST(StrandFrames, OneNodeFrameMatchesThePassAndATipOnTheAxisDoesNotTwist)
{
    Rig rig;
    rig.part->SetFlags(Flag::kTipGhosts, true);
    rig.part->Parameters().UseTorsion = 1;
    ASSERT_TRUE(rig.Strands({6}, 1.0f));
    StrandNode* nodes = rig.part->GetNodes();
    // Data nodes 0-3 bent in the x-y plane; tip ghosts A (4) on +x from
    // the last data node (3), B (5) beside it.
    nodes[1].position = Vector4{0.3f, -0.9f, 0, 1};
    nodes[2].position = Vector4{1.0f, -1.5f, 0, 1};
    nodes[3].position = Vector4{1.5f, -2.4f, 0, 1};
    nodes[4].position = Vector4{2.5f, -2.4f, 0, 1};
    nodes[5].position = Vector4{1.5f, -2.4f, 1, 1};
    Quaternion q;
    rig.part->TipTwistQuaternion(0, &q);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(rig.part->TipTwistAngle(0), 0.0f);

    rig.part->SetFlags(Flag::kRotateRoot, true);
    rig.part->SetPartMatrix(Identity());
    rig.part->GetNodeMatrices()[0] = Identity();
    rig.part->UpdateFrames();
    for (uint32_t n = 0; n < 3; ++n) {
        Matrix44 f;
        rig.part->GetNodeFrame(n, &f);
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(f.r[r].x, rig.part->GetNodeMatrices()[n].r[r].x, 1e-5f) << n;
            EXPECT_NEAR(f.r[r].y, rig.part->GetNodeMatrices()[n].r[r].y, 1e-5f) << n;
        }
        EXPECT_EQ(f.r[3].y, nodes[n].position.y);
    }

    // A tip turned off the axis twists the frames by its angle, spread
    // along the strand by strandParam.
    nodes[4].position = Vector4{1.5f, -2.4f, -1, 1};  // a quarter turn about y
    EXPECT_NEAR(rig.part->TipTwistAngle(0), 1.5707964f, 1e-4f);
    rig.part->UpdateFrames();
    for (uint32_t i = 0; i < 4; ++i)
        StrandSolverExpectOrthonormal(rig.part->GetNodeMatrices()[i], "twisted", i);
}

TEST(StrandFrames, TipTwistKeepsTheGhostsFiniteNearTheirRest)
{
    Rig rig;
    rig.part->SetFlags(Flag::kTipGhosts, true);
    rig.part->Parameters().UseTorsion = 1;
    ASSERT_TRUE(rig.Strands({6}, 1.0f));
    StrandNode* nodes = rig.part->GetNodes();
    nodes[4].position = Vector4{0.5f, -3, 0, 1};
    nodes[5].position = Vector4{0, -3, 0.5f, 1};
    // The tip constraints as the set-up makes them: (P, A), (P, B),
    // (L, A), (L, B) pulling the ghost, (A, B) shared.
    const uint32_t p = 2, l = 3, a = 4, b = 5;
    const uint32_t pairs[5][2] = {{p, a}, {p, b}, {l, a}, {l, b}, {a, b}};
    for (uint32_t i = 0; i < 5; ++i) {
        qmgl::StrandTipConstraint& c = rig.part->GetTipConstraints()[i];
        c.nodeA = pairs[i][0];
        c.nodeB = pairs[i][1];
        c.weightA = i == 4 ? -0.5f : 0.0f;
        c.weightB = i == 4 ? 0.5f : 1.0f;
        c.moveMask = i == 4 ? 3u : 2u;
        c.restLength = Length3(nodes[c.nodeA].position - nodes[c.nodeB].position);
    }
    const Vector4 before = nodes[a].position;
    rig.part->SolveTipTwist();
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_TRUE(std::isfinite(nodes[i].position.x) && std::isfinite(nodes[i].position.w)) << i;
    EXPECT_EQ(nodes[l].position.y, -3.0f);  // the data nodes stay
    EXPECT_NEAR(Length3(nodes[a].position - before), 0.0f, 0.1f);
}

// ---------------------------------------------------------------------------
// Rod

struct StrandSolverRodRig : Rig {
    bool Make(const std::vector<uint32_t>& lengths, float rest, Vector4 direction = Vector4{1, 0, 0, 0})
    {
        part->SetFlags(Flag::kRod | Flag::kLongRange, true);
        if (!Strands(lengths, rest, 0, direction))
            return false;
        part->SetupLongRange();
        return part->SetupRod();
    }
};

TEST(StrandRod, SetUpSegmentsRecordsAndLimits)
{
    StrandSolverRodRig two;
    ASSERT_TRUE(two.Make({2}, 1.0f));
    EXPECT_EQ(two.part->GetSegmentCount(), 1u);
    EXPECT_EQ(two.part->GetBendTwistCount(), 0u);
    EXPECT_EQ(two.part->GetSegments()[0].segmentFlags, 3u);

    StrandSolverRodRig rig;
    ASSERT_TRUE(rig.Make({7, 3}, 1.0f));
    EXPECT_EQ(rig.part->GetSegmentCount(), 8u);
    EXPECT_EQ(rig.part->GetBendTwistCount(), 6u);
    EXPECT_EQ(rig.part->GetSegmentStart()[1], 6u);
    EXPECT_EQ(rig.part->GetBendTwistStart()[1], 5u);
    // A straight strand: every segment as its rest frame, every rest
    // Darboux the identity.
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_NEAR(rig.part->GetSegments()[k].orientation.w, 1.0f, 1e-6f) << k;
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_NEAR(rig.part->GetBendTwist()[k].restDarboux.w, 1.0f, 1e-6f) << k;
    // The odd records of a strand run backwards: 0 (0,1), 4 (4,5)... of
    // strand 0's five records, positions 1 and 3 swap.
    const qmgl::StrandBendTwist* bt = rig.part->GetBendTwist();
    EXPECT_EQ(bt[0].segmentA, 0u);
    EXPECT_EQ(bt[1].segmentA, 3u);
    EXPECT_EQ(bt[2].segmentA, 2u);
    EXPECT_EQ(bt[3].segmentA, 1u);
    EXPECT_EQ(bt[4].segmentA, 4u);
    // Long-range reach is the path length with the default blend.
    EXPECT_NEAR(rig.part->GetLongRange()[5].maxDistanceSquared, 36.0f, 1e-4f);
}

TEST(StrandRod, AStrandAtRestDoesNotDriftAndLimitsHold)
{
    StrandSolverRodRig rig;
    ASSERT_TRUE(rig.Make({8}, 0.5f));
    std::vector<Vector4> rest;
    for (uint32_t i = 0; i < 8; ++i)
        rest.push_back(rig.part->GetNodes()[i].position);
    for (int step = 0; step < 1000; ++step)
        rig.part->SolveRod();
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(rig.part->GetNodes()[i].position.x, rest[i].x, 1e-4f) << i;
        EXPECT_NEAR(rig.part->GetNodes()[i].position.y, rest[i].y, 1e-4f) << i;
    }
    // The first segment keeps its orientation.
    const Quaternion first = rig.part->GetSegments()[0].orientation;
    // Pulled far apart and bent: the limits are never exceeded after a pass.
    std::mt19937 random(124);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    StrandNode* nodes = rig.part->GetNodes();
    for (int round = 0; round < 50; ++round) {
        for (uint32_t i = 1; i < 8; ++i)
            nodes[i].position = nodes[i].position + Vector4{u(random), u(random), u(random), 0};
        rig.part->SolveRod();
        for (uint32_t k = 0; k < rig.part->GetLongRangeCount(); ++k) {
            const qmgl::StrandLongRange& l = rig.part->GetLongRange()[k];
            const Vector4 d = nodes[l.node].position - nodes[l.root].position;
            ASSERT_LE(StrandSolverDot(d, d), l.maxDistanceSquared * (1.0f + 1e-5f)) << "round " << round;
        }
        for (uint32_t i = 0; i < 8; ++i)
            ASSERT_TRUE(std::isfinite(nodes[i].position.x)) << i;
    }
    EXPECT_EQ(rig.part->GetSegments()[0].orientation.x, first.x);
    EXPECT_EQ(rig.part->GetSegments()[0].orientation.w, first.w);
}

TEST(StrandRod, IterationCountsAndHeldOrEmptySegments)
{
    // rodIterations 0 and 1 both run one iteration.
    std::vector<Vector4> results[2];
    for (uint32_t n = 0; n < 2; ++n) {
        StrandSolverRodRig rig;
        ASSERT_TRUE(rig.Make({5}, 1.0f));
        rig.part->Parameters().rodIterations = n;
        rig.part->GetNodes()[3].position.y = 0.7f;
        rig.part->SolveRod();
        for (uint32_t i = 0; i < 5; ++i)
            results[n].push_back(rig.part->GetNodes()[i].position);
    }
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(results[0][i].y, results[1][i].y) << i;

    // A node within its limit is not moved by it.
    StrandSolverRodRig rig;
    ASSERT_TRUE(rig.Make({3}, 1.0f));
    rig.part->GetNodes()[2].position = Vector4{1.5f, 0, 0, 1};
    rig.part->SolveLongRange();
    EXPECT_EQ(rig.part->GetNodes()[2].position.x, 1.5f);
    // A segment of no rest length and a record between two held segments
    // change nothing and write no NaN.
    rig.part->GetSegments()[1].restLength = 0.0f;
    rig.part->GetSegments()[1].segmentFlags |= 1u;
    rig.part->GetNodes()[2].position = Vector4{2, 1, 0, 1};
    rig.part->SolveStretchShear();
    rig.part->SolveBendTwist();
    EXPECT_EQ(rig.part->GetNodes()[2].position.y, 1.0f);
    for (uint32_t k = 0; k < 2; ++k)
        EXPECT_TRUE(std::isfinite(rig.part->GetSegments()[k].orientation.w)) << k;
}

// ---------------------------------------------------------------------------
// Volume grid

struct VolumeGridRig {
    testsupport::RecordingAllocator allocator;
    qmgl::CStrandVolumeGrid* grid = nullptr;
    VolumeGridRig(uint32_t nx, uint32_t ny, uint32_t nz, float cell = 1.0f)
    {
        grid = qmgl::CStrandVolumeGrid::Create(&allocator);
        if (grid != nullptr && !grid->Initialize(Vector4{0, 0, 0, 0}, cell, nx, ny, nz)) {
            grid->ReleaseReference();
            grid = nullptr;
        }
    }
    ~VolumeGridRig()
    {
        if (grid != nullptr)
            grid->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
};

TEST(StrandGrid, EmptyGridsClearsAndCellsBelowTheOrigin)
{
    VolumeGridRig rig(3, 3, 3);
    ASSERT_NE(rig.grid, nullptr);
    EXPECT_EQ(rig.grid->GetNodeCount(), 64u);
    rig.grid->Normalize();
    EXPECT_EQ(rig.grid->GetMaxWeight(), 1.0f);
    for (uint32_t i = 0; i < 64; ++i)
        EXPECT_EQ(rig.grid->GetGradients()[i].x, 0.0f);
    rig.grid->SetTransform(strandtest::At(2, 0, 0));
    rig.grid->Clear(0.0f);
    EXPECT_EQ(rig.grid->GetGridVelocity().x, 0.0f);
    rig.grid->SetTransform(strandtest::At(3, 0, 0));
    rig.grid->Clear(0.5f);
    EXPECT_FLOAT_EQ(rig.grid->GetGridVelocity().x, 2.0f);
    rig.grid->SetTransform(Identity());

    // A quarter cell below the origin on x still splats into cell 0, with
    // weights 1.25 and -0.25 along x.
    rig.grid->Clear(0.0f);
    rig.grid->Splat(Vector4{-0.25f, 0, 0, 1}, Vector4{1, 0, 0, 0});
    EXPECT_FLOAT_EQ(rig.grid->GetWeights()[rig.grid->NodeIndex(0, 0, 0)], 1.25f);
    EXPECT_FLOAT_EQ(rig.grid->GetWeights()[rig.grid->NodeIndex(1, 0, 0)], -0.25f);
    // Outside, or not a number: nothing.
    rig.grid->Clear(0.0f);
    const float nan = std::nanf("");
    for (const Vector4& p : {Vector4{-1.5f, 0, 0, 1}, Vector4{3.0f, 1, 1, 1}, Vector4{nan, 1, 1, 1},
                             Vector4{1e30f, 1, 1, 1}}) {
        rig.grid->Splat(p, Vector4{1, 1, 1, 0});
        Vector4 v{7, 7, 7, 7};
        Vector4 g{7, 7, 7, 7};
        EXPECT_FALSE(rig.grid->Sample(p, &v, &g));
        EXPECT_EQ(v.x, 7.0f);
    }
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(rig.grid->GetWeights()[i], 0.0f) << i;
}

TEST(StrandGrid, AveragesEqualABruteForceWeightedMean)
{
    VolumeGridRig rig(4, 3, 5, 0.5f);
    ASSERT_NE(rig.grid, nullptr);
    std::mt19937 random(127);
    std::uniform_real_distribution<float> x(0.0f, 1.99f), y(0.0f, 1.49f), z(0.0f, 2.49f), v(-3.0f, 3.0f);
    std::vector<Vector4> points, values;
    for (int i = 0; i < 400; ++i) {
        points.push_back(Vector4{x(random), y(random), z(random), 1});
        values.push_back(Vector4{v(random), v(random), v(random), v(random)});
    }
    rig.grid->Clear(0.0f);
    for (size_t i = 0; i < points.size(); ++i)
        rig.grid->Splat(points[i], values[i]);
    rig.grid->Normalize();
    float largest = 0.0f;
    for (uint32_t iz = 0; iz <= 5; ++iz) {
        for (uint32_t iy = 0; iy <= 3; ++iy) {
            for (uint32_t ix = 0; ix <= 4; ++ix) {
                double weight = 0.0;
                double sum[4] = {};
                for (size_t i = 0; i < points.size(); ++i) {
                    const double fx = 1.0 - std::fabs(points[i].x / 0.5 - ix);
                    const double fy = 1.0 - std::fabs(points[i].y / 0.5 - iy);
                    const double fz = 1.0 - std::fabs(points[i].z / 0.5 - iz);
                    if (fx <= 0.0 || fy <= 0.0 || fz <= 0.0)
                        continue;
                    const double w = fx * fy * fz;
                    weight += w;
                    sum[0] += w * values[i].x;
                    sum[3] += w * values[i].w;
                }
                const uint32_t n = rig.grid->NodeIndex(ix, iy, iz);
                ASSERT_NEAR(rig.grid->GetWeights()[n], weight, 1e-4) << n;
                if (weight > 1.1920929e-5) {
                    ASSERT_NEAR(rig.grid->GetVelocities()[n].x, sum[0] / weight, 1e-5 * std::max(1.0, weight)) << n;
                    ASSERT_NEAR(rig.grid->GetVelocities()[n].w, sum[3] / weight, 1e-5 * std::max(1.0, weight)) << n;
                    largest = std::max(largest, static_cast<float>(weight));
                }
            }
        }
    }
    EXPECT_NEAR(rig.grid->GetMaxWeight(), largest, 1e-4f);
    // The gradient of an interior node is the central difference.
    const uint32_t n = rig.grid->NodeIndex(2, 1, 2);
    const float* w = rig.grid->GetWeights();
    EXPECT_FLOAT_EQ(rig.grid->GetGradients()[n].x,
                    (w[rig.grid->NodeIndex(3, 1, 2)] - w[rig.grid->NodeIndex(1, 1, 2)]) * 0.5f / 0.5f);
}

TEST(StrandGrid, PartGridsFitTheStrandsAndRefuseWhatCannotBeBuilt)
{
    struct Case {
        const char* name;
        uint32_t resolution;
        bool built;
    };
    const Case cases[] = {
        {"ordinary", 8, true},
        {"resolution 0 counts as 1", 0, true},
        {"above 64 stays valid", 100, true},
        {"too large to hold", 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        ASSERT_TRUE(rig.Strands({5, 5}, 1.0f)) << c.name;
        for (uint32_t i = 5; i < 10; ++i) {  // the second strand beside the first
            rig.part->GetNodes()[i].position.x = 0.3f;
            rig.part->GetNodes()[i].restPosition.x = 0.3f;
        }
        rig.part->SetFlags(Flag::kGrid, true);
        rig.part->Parameters().gridResolution = c.resolution;
        rig.part->Parameters().UseFriction = 1;
        rig.part->Parameters().frictionCoef = 0.5f;
        EXPECT_EQ(rig.part->BuildGrid(), c.built) << c.name;
        EXPECT_EQ((rig.part->GetFlags() & Flag::kGrid) != 0, c.built) << c.name;
        if (!c.built)
            continue;
        const qmgl::CStrandVolumeGrid* grid = rig.part->GetGrid();
        // x (8.3 with the margin's share) is the longest axis.
        EXPECT_EQ(grid->GetCells(0), std::max<uint32_t>(1, c.resolution)) << c.name;
        EXPECT_LE(grid->GetCells(1), grid->GetCells(0)) << c.name;
        // Two strands, one moving: friction draws the still one along.
        StrandNode* nodes = rig.part->GetNodes();
        for (uint32_t i = 0; i < 5; ++i)
            nodes[i].velocity = Vector4{2, 0, 0, 0};
        rig.part->UpdateGrid(1.0f / 60.0f);
        for (uint32_t i = 0; i < 10; ++i)
            ASSERT_TRUE(std::isfinite(nodes[i].velocity.x)) << c.name;
        if (c.resolution <= 8) {  // cells wide enough to hold both strands
            EXPECT_LT(nodes[2].velocity.x, 2.0f) << c.name;
        }
    }
    // No memory for the grid: it runs without one.
    Rig rig;
    ASSERT_TRUE(rig.Strands({3}, 1.0f));
    rig.part->SetFlags(Flag::kGrid, true);
    rig.allocator.FailNext(1);
    EXPECT_FALSE(rig.part->BuildGrid());
    EXPECT_EQ(rig.part->GetFlags() & Flag::kGrid, 0u);
    EXPECT_EQ(rig.allocator.LiveCount(), 2);
}

// ---------------------------------------------------------------------------
// Root drive and output

// A skeleton of joint matrices in a table.
struct TableSkeleton : qmgl::IStrandSkeleton {
    std::vector<Matrix44> joints;
    bool GetJointMatrix(uint32_t joint, Matrix44* out) override
    {
        if (joint >= joints.size())
            return false;
        *out = joints[joint];
        return true;
    }
    Matrix44* GetWritableJoint(uint32_t joint) override { return joint < joints.size() ? &joints[joint] : nullptr; }
};

Matrix44 StrandSolverTurnedAboutZ(float angle, const Vector4& at)
{
    Matrix44 m = Identity();
    m.r[0] = Vector4{std::cos(angle), std::sin(angle), 0, 0};
    m.r[1] = Vector4{-std::sin(angle), std::cos(angle), 0, 0};
    m.r[3] = at;
    return m;
}

TEST(StrandRootDrive, RootsTargetsAttachmentsAndDrag)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({4}, 1.0f));
    rig.part->SetFlags(Flag::kRootWeights, true);
    StrandNode* nodes = rig.part->GetNodes();
    const Matrix44 m = StrandSolverTurnedAboutZ(1.5707964f, Vector4{5, 0, 0, 1});
    rig.part->DriveRoots(m, 1.0f / 60.0f);
    EXPECT_NEAR(nodes[0].position.x, 5.0f, 1e-5f);
    EXPECT_NEAR(nodes[3].targetPosition.x, 8.0f, 1e-5f);  // (0, -3) turned a right angle: (3, 0)
    EXPECT_NEAR(nodes[3].targetPosition.y, 0.0f, 1e-5f);
    EXPECT_NEAR(rig.part->GetNodeMatrices()[0].r[0].y, 1.0f, 1e-6f);
    EXPECT_EQ(nodes[3].position.y, -3.0f);  // free nodes stay without drag

    // Drag: nothing at the threshold, the excess times dt above it; the
    // first node (flag 0x1) is never dragged.
    rig.part->Parameters().dragSpeedThreshold = 10.0f;
    rig.part->SetRootVelocity(Vector4{1, 0, 0, 10.0f});
    rig.part->DriveRoots(m, 0.5f);
    EXPECT_EQ(nodes[3].position.x, 0.0f);
    rig.part->SetRootVelocity(Vector4{1, 0, 0, 14.0f});
    rig.part->DriveRoots(m, 0.5f);
    EXPECT_FLOAT_EQ(nodes[3].position.x, 2.0f);
    EXPECT_NEAR(nodes[0].position.x, 5.0f, 1e-5f);

    // Attachments: a bound one follows its binding; one whose bit 0 was
    // dropped (bound to the parent joint) is not driven.
    Rig attached;
    ASSERT_TRUE(attached.part->AllocateArrays(1, 3, 0, 0, 2, 0));
    attached.part->GetStrandStart()[1] = 3;
    attached.part->GetStrandMatrices()[0] = Identity();
    for (uint32_t i = 0; i < 3; ++i)
        attached.part->GetNodes()[i].position = Vector4{0, 0, 0, 1};
    qmgl::StrandAttachment* at = attached.part->GetAttachments();
    at[0].node = 1;
    at[0].attachFlags = 1;
    at[0].localOffset[0] = 2.0f;
    const float binding[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};
    std::copy(binding, binding + 12, at[0].binding);
    at[1] = at[0];
    at[1].node = 2;
    at[1].attachFlags = 2;
    attached.part->DriveRoots(Identity(), 0.1f);
    EXPECT_FLOAT_EQ(attached.part->GetNodes()[1].position.x, 10.0f);
    EXPECT_FLOAT_EQ(attached.part->GetNodes()[1].position.y, 22.0f);
    EXPECT_EQ(attached.part->GetNodes()[2].position.x, 0.0f);
}

TEST(StrandRootDrive, JointsOutAndBackInWithTheirCounts)
{
    Rig rig;
    ASSERT_TRUE(rig.part->AllocateArrays(1, 4, 0, 3, 0, 0));
    rig.part->GetStrandStart()[1] = 4;
    rig.part->GetStrandMatrices()[0] = Identity();
    qmgl::StrandJointBinding* bindings = rig.part->GetJointBindings();
    bindings[0] = {1, 2};
    bindings[1] = {2, 0};
    bindings[2] = {3, 9};  // past every array below
    StrandNode* nodes = rig.part->GetNodes();
    Matrix44* frames = rig.part->GetNodeMatrices();
    for (uint32_t i = 0; i < 4; ++i) {
        frames[i] = StrandSolverTurnedAboutZ(0.3f * static_cast<float>(i), Vector4{});
        frames[i].r[0] = frames[i].r[0] * 1.0000001f;  // a row a hair off unit length
        nodes[i].position = Vector4{static_cast<float>(i), 1, 2, 1};
    }
    // Scale 1: exact copies of the rows; a joint past the array is skipped.
    std::vector<Matrix44> out(3, Identity());
    rig.part->WriteJointsToMatrices(out.data(), 3);
    EXPECT_EQ(std::memcmp(&out[2].r[0], &frames[1].r[0], 48), 0);
    EXPECT_EQ(out[2].r[3].x, 1.0f);
    EXPECT_EQ(out[1].r[0].x, 1.0f);  // untouched
    rig.part->SetOutputScale(2.0f);
    rig.part->WriteJointsToMatrices(out.data(), 3);
    EXPECT_FLOAT_EQ(out[0].r[1].y, 2.0f * frames[2].r[1].y);
    rig.part->SetOutputScale(1.0f);

    // Poses: out, then back in; they need a skeleton, and joints past the
    // count are skipped both ways.
    TableSkeleton skeleton;
    skeleton.joints.assign(10, Identity());
    std::vector<qmgl::S_JOINT_RECORD> poses(3);
    rig.part->WriteJointsToPoses(poses.data(), 3);
    EXPECT_EQ(poses[2].position.x, 0.0f);  // no skeleton: nothing written
    rig.part->SetSkeleton(&skeleton, 0);
    rig.part->WriteJointsToPoses(poses.data(), 3);
    EXPECT_NEAR(poses[2].scale.x, 1.0f, 1e-5f);
    const std::vector<Matrix44> before(frames, frames + 4);
    const std::vector<Vector4> positions = {nodes[0].position, nodes[1].position, nodes[2].position, nodes[3].position};
    for (uint32_t i = 0; i < 4; ++i) {
        frames[i] = Matrix44{};
        nodes[i].position = Vector4{};
    }
    rig.part->SetFlags(Flag::kJointDriven, true);
    rig.part->ReadJointsFromPoses(1.0f / 60.0f, poses.data(), 3);
    for (uint32_t n : {1u, 2u}) {
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(frames[n].r[r].x, before[n].r[r].x, 1e-5f) << n;
            EXPECT_NEAR(frames[n].r[r].y, before[n].r[r].y, 1e-5f) << n;
        }
        EXPECT_NEAR(nodes[n].position.x, positions[n].x, 1e-5f) << n;
    }
    EXPECT_EQ(nodes[3].position.x, 0.0f);  // joint 9: skipped
    // From matrices, with their count.
    rig.part->ReadJointsFromMatrices(1.0f / 60.0f, out.data(), 3);
    EXPECT_EQ(nodes[3].position.x, 0.0f);
    EXPECT_FLOAT_EQ(nodes[2].position.x, 2.0f);
    // The skeleton's own joints both ways.
    nodes[3].position = Vector4{3, 0, 0, 1};
    rig.part->WriteJointsToSkeleton();
    EXPECT_FLOAT_EQ(skeleton.joints[9].r[3].x, 3.0f);
    skeleton.joints[9].r[3].x = 7.0f;
    rig.part->ReadJointsFromSkeleton(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(nodes[3].position.x, 7.0f);
}

}  // namespace
