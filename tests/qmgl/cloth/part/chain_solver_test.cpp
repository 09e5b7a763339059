#include "qmgl/cloth/part/chain_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "qmgl/cloth/part/cloth_chain.h"

namespace {

using Math::Vector4;
using qmgl::ClothChain;
using qmgl::ClothChainElement;
using qmgl::ClothSolverRow;

// A hand-built chain record over nodes 0..n-1 in order.
struct ChainBuffer {
    std::vector<Vector4> storage;  // 16-byte units: header plus two per element
    ChainBuffer(uint32_t n, uint32_t flags, float rest) : storage(1 + 2 * static_cast<size_t>(n))
    {
        ClothChain& c = chain();
        c.nodeCount = n;
        c.flags = flags;
        for (uint32_t i = 0; i < n; ++i) {
            c.Elements()[i] = ClothChainElement{};
            c.Elements()[i].node = static_cast<int32_t>(i);
            c.Elements()[i].restLength = rest;
        }
    }
    ClothChain& chain() { return *reinterpret_cast<ClothChain*>(storage.data()); }
};

bool Finite(const Vector4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// Dense Gaussian elimination with partial pivoting in double precision.
std::vector<double> DenseSolve(const std::vector<ClothSolverRow>& rows)
{
    const size_t n = rows.size();
    std::vector<double> m(n * n, 0.0);
    std::vector<double> y(n);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0)
            m[i * n + i - 1] = rows[i].a;
        m[i * n + i] = rows[i].b;
        if (i + 1 < n)
            m[i * n + i + 1] = rows[i].c;
        y[i] = rows[i].y;
    }
    for (size_t k = 0; k < n; ++k) {
        size_t pivot = k;
        for (size_t i = k + 1; i < n; ++i)
            if (std::fabs(m[i * n + k]) > std::fabs(m[pivot * n + k]))
                pivot = i;
        if (pivot != k) {
            for (size_t j = 0; j < n; ++j)
                std::swap(m[k * n + j], m[pivot * n + j]);
            std::swap(y[k], y[pivot]);
        }
        for (size_t i = k + 1; i < n; ++i) {
            const double f = m[i * n + k] / m[k * n + k];
            if (f == 0.0)
                continue;
            for (size_t j = k; j < n; ++j)
                m[i * n + j] -= f * m[k * n + j];
            y[i] -= f * y[k];
        }
    }
    std::vector<double> x(n);
    for (size_t i = n; i-- > 0;) {
        double s = y[i];
        for (size_t j = i + 1; j < n; ++j)
            s -= m[i * n + j] * x[j];
        x[i] = s / m[i * n + i];
    }
    return x;
}

TEST(ChainSolver, TridiagonalAgreesWithDenseElimination)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coupling(-0.95f, 0.95f);
    std::uniform_real_distribution<float> right(-1.0f, 1.0f);
    for (uint32_t n : {1u, 10u, 100u, 1000u}) {
        std::vector<ClothSolverRow> rows(n);
        for (uint32_t i = 0; i < n; ++i)
            rows[i] = ClothSolverRow{i == 0 ? 0.0f : coupling(rng), (i == 0 || i + 1 == n) ? 1.0f : 2.0f,
                                     i + 1 == n ? 0.0f : coupling(rng), right(rng)};
        // Symmetric, as chain systems are.
        for (uint32_t i = 1; i < n; ++i)
            rows[i].a = rows[i - 1].c;
        const std::vector<double> expected = DenseSolve(rows);
        std::vector<ClothSolverRow> solved = rows;
        ASSERT_TRUE(qmgl::SolveTridiagonal(solved.data(), n)) << n;
        double scale = 1.0;
        for (double v : expected)
            scale = std::max(scale, std::fabs(v));
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_NEAR(solved[i].y, expected[i], 1e-5 * scale) << "n " << n << " row " << i;
    }
    ClothSolverRow one{0.0f, 4.0f, 0.0f, 3.0f};
    ASSERT_TRUE(qmgl::SolveTridiagonal(&one, 1));
    EXPECT_EQ(one.y, 0.75f);
}

TEST(ChainSolver, SingularSystemIsReportedNotDivided)
{
    // The system of a straight chain pinned at both ends: pivot 1 - 1 = 0.
    ClothSolverRow rows[2] = {{0.0f, 1.0f, -1.0f, 0.1f}, {-1.0f, 1.0f, 0.0f, 0.1f}};
    EXPECT_FALSE(qmgl::SolveTridiagonal(rows, 2));
}

TEST(ChainSolver, TwoNodesWithFirstPinnedMoveOnlyTheSecond)
{
    struct Case {
        const char* name;
        uint32_t flags;
        Vector4 node0;
        Vector4 node1;
    };
    // Nodes at x = 0 and 1.2, rest 1: violation 0.2 along +x.
    const Case cases[] = {
        {"first pinned", qmgl::kClothChainFirstPinned, {0.0f, 0, 0, 1}, {1.0f, 0, 0, 1}},
        {"both pinned, first wins", qmgl::kClothChainFirstPinned | qmgl::kClothChainLastPinned, {0.0f, 0, 0, 1},
         {1.0f, 0, 0, 1}},
        {"last pinned", qmgl::kClothChainLastPinned, {0.2f, 0, 0, 1}, {1.2f, 0, 0, 1}},
        {"free", 0, {0.1f, 0, 0, 1}, {1.1f, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        ChainBuffer buffer(2, c.flags, 1.0f);
        Vector4 p[2] = {{0, 0, 0, 1}, {1.2f, 0, 0, 1}};
        qmgl::FillClothChainGeometry(buffer.chain(), p);
        ClothSolverRow rows[2];
        qmgl::SolveChainPositions(buffer.chain(), p, rows, 0.3f);
        EXPECT_NEAR(p[0].x, c.node0.x, 1e-6f) << c.name;
        EXPECT_NEAR(p[1].x, c.node1.x, 1e-6f) << c.name;
    }
}

TEST(ChainSolver, UncoupledSegmentsSolveIndependently)
{
    // Perpendicular segments: couplings 0, diagonals 2, each multiplier C / 2.
    ChainBuffer buffer(3, 0, 1.0f);
    Vector4 p[3] = {{0, 0, 0, 1}, {1.1f, 0, 0, 1}, {1.1f, 1.2f, 0, 1}};
    qmgl::FillClothChainGeometry(buffer.chain(), p);
    EXPECT_EQ(buffer.chain().Elements()[1].coupling, 0.0f);
    ClothSolverRow rows[3];
    qmgl::SolveChainPositions(buffer.chain(), p, rows, 1.0f);
    EXPECT_NEAR(p[0].x, 0.05f, 1e-6f);
    EXPECT_NEAR(p[1].x, 1.05f, 1e-6f);
    EXPECT_NEAR(p[1].y, 0.1f, 1e-6f);
    EXPECT_NEAR(p[2].y, 1.1f, 1e-6f);
    EXPECT_NEAR(p[2].x, 1.1f, 1e-6f);
}

TEST(ChainSolver, ClosedSquareRelaxesEachSegmentInTurn)
{
    ChainBuffer buffer(4, qmgl::kClothChainClosed, 1.0f);
    Vector4 p[4] = {{0, 0, 0, 1}, {1.1f, 0, 0, 1}, {1.1f, 1.1f, 0, 1}, {0, 1.1f, 0, 1}};
    qmgl::FillClothChainGeometry(buffer.chain(), p);
    // Element 0 couples with the last: +x against -y.
    EXPECT_EQ(buffer.chain().Elements()[0].coupling, 0.0f);
    ClothSolverRow rows[4];
    const float stiffness = 0.8f;
    qmgl::SolveChainPositions(buffer.chain(), p, rows, stiffness);
    const float d = stiffness * 0.1f / 2.0f;
    const Vector4 expected[4] = {{d, d, 0, 1}, {1.1f - d, d, 0, 1}, {1.1f - d, 1.1f - d, 0, 1}, {d, 1.1f - d, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p[i].x, expected[i].x, 1e-6f) << i;
        EXPECT_NEAR(p[i].y, expected[i].y, 1e-6f) << i;
    }
    // Velocities of closed loops are left alone.
    Vector4 v[4] = {{1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0}, {0, -1, 0, 0}};
    qmgl::SolveChainVelocities(buffer.chain(), v, rows);
    EXPECT_EQ(v[0].x, 1.0f);
    EXPECT_EQ(v[3].y, -1.0f);
}

TEST(ChainSolver, StraightChainLosesSmallViolationsInOneSolve)
{
    struct Case {
        const char* name;
        uint32_t flags;
    };
    const Case cases[] = {{"free", 0},
                          {"first pinned", qmgl::kClothChainFirstPinned},
                          {"last pinned", qmgl::kClothChainLastPinned}};
    const uint32_t n = 12;
    const Vector4 axis{0.6f, 0.0f, 0.8f, 0.0f};
    for (const Case& c : cases) {
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> jitter(-0.004f, 0.004f);
        ChainBuffer buffer(n, c.flags, 1.0f);
        std::vector<Vector4> p(n);
        std::vector<Vector4> v(n);
        for (uint32_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) + jitter(rng);
            p[i] = Vector4{axis.x * t, axis.y * t, axis.z * t, 1.0f};
            const float speed = jitter(rng) * 100.0f;
            v[i] = Vector4{axis.x * speed, 0.0f, axis.z * speed, 0.0f};
        }
        if (c.flags & qmgl::kClothChainFirstPinned)
            v[0] = Vector4{};
        if (c.flags & qmgl::kClothChainLastPinned)
            v[n - 1] = Vector4{};
        const std::vector<Vector4> before = p;
        qmgl::FillClothChainGeometry(buffer.chain(), p.data());
        std::vector<ClothSolverRow> rows(n);
        qmgl::SolveChainPositions(buffer.chain(), p.data(), rows.data(), 1.0f);
        qmgl::FillClothChainGeometry(buffer.chain(), p.data());
        for (uint32_t j = 0; j + 1 < n; ++j)
            EXPECT_NEAR(buffer.chain().Elements()[j].violation, 0.0f, 2e-6f) << c.name << " segment " << j;
        if (c.flags & qmgl::kClothChainFirstPinned) {
            EXPECT_EQ(p[0].x, before[0].x) << c.name;
        }
        if (c.flags & qmgl::kClothChainLastPinned) {
            EXPECT_EQ(p[n - 1].z, before[n - 1].z) << c.name;
        }
        // Velocities along a straight chain: the relative speeds vanish.
        qmgl::SolveChainVelocities(buffer.chain(), v.data(), rows.data());
        for (uint32_t j = 0; j + 1 < n; ++j) {
            const float s = (v[j + 1].x - v[j].x) * axis.x + (v[j + 1].z - v[j].z) * axis.z;
            EXPECT_NEAR(s, 0.0f, 1e-5f) << c.name << " segment " << j;
        }
    }
}

TEST(ChainSolver, ChainPinnedAtBothEndsInLineGivesNoNaN)
{
    ChainBuffer buffer(3, qmgl::kClothChainFirstPinned | qmgl::kClothChainLastPinned, 1.0f);
    Vector4 p[3] = {{0, 0, 0, 1}, {1.05f, 0, 0, 1}, {2.1f, 0, 0, 1}};
    qmgl::FillClothChainGeometry(buffer.chain(), p);
    EXPECT_EQ(buffer.chain().Elements()[1].coupling, -1.0f);
    ClothSolverRow rows[3];
    qmgl::SolveChainPositions(buffer.chain(), p, rows, 1.0f);
    for (const Vector4& q : p)
        EXPECT_TRUE(Finite(q));
    EXPECT_EQ(p[0].x, 0.0f);
    EXPECT_EQ(p[2].x, 2.1f);
    Vector4 v[3] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}};
    qmgl::FillClothChainGeometry(buffer.chain(), p);
    qmgl::SolveChainVelocities(buffer.chain(), v, rows);
    for (const Vector4& q : v)
        EXPECT_TRUE(Finite(q));
    EXPECT_EQ(v[0].x, 0.0f);
    EXPECT_EQ(v[2].x, 0.0f);
}

// A 3 x 2 sheet: rows 0-1-2 and 3-4-5 in the first direction, columns
// 0-3, 1-4, 2-5 in the second; nodes 0..2 pinned. A fourth first-direction
// chain is a closed loop 6-7-6, and a malformed cycle 8-9-10-9 must end.
TEST(ChainSolver, BuildersWalkTheLinks)
{
    std::vector<qmgl::ClothChainLink> links(11, qmgl::ClothChainLink{0, -1, -1, -1, 0.0f, 0.0f});
    const auto link = [&](int from, int first, float restFirst, int second, float restSecond) {
        links[from].nextFirst = first;
        links[from].restLengthFirst = restFirst;
        links[from].nextSecond = second;
        links[from].restLengthSecond = restSecond;
    };
    link(0, 1, 1.0f, 3, 2.0f);
    link(1, 2, 1.5f, 4, 2.0f);
    link(2, -1, 0.0f, 5, 2.5f);
    link(3, 4, 1.0f, -1, 0.0f);
    link(4, 5, 1.0f, -1, 0.0f);
    link(6, 7, 0.5f, -1, 0.0f);
    link(7, 6, 0.5f, -1, 0.0f);
    link(8, 9, 1.0f, -1, 0.0f);
    link(9, 10, 1.0f, -1, 0.0f);
    link(10, 9, 1.0f, -1, 0.0f);
    const int32_t starts[] = {0, 3, 6, 8, 0, 1, 2};
    qmgl::ClothChainLayout layout;
    layout.links = links.data();
    layout.linkCount = static_cast<uint32_t>(links.size());
    layout.startNodes = starts;
    layout.chainCountFirst = 4;
    layout.chainCountSecond = 3;
    size_t rowBytes = 0;
    const size_t bytes = qmgl::ClothChainsScratchSize(layout, &rowBytes);
    // Nodes: 3 + 3 + 2 + 11 (the malformed walk stops after linkCount) + 2 + 2 + 2.
    EXPECT_EQ(bytes, 16u * (7 + 2 * (3 + 3 + 2 + 11 + 2 + 2 + 2)));
    EXPECT_EQ(rowBytes, 16u * 11);
    std::vector<Vector4> buffer(bytes / 16);
    auto* first = reinterpret_cast<ClothChain*>(buffer.data());
    ClothChain* second = qmgl::BuildClothChainsX(first, 4, 3, links.data(), layout.linkCount, starts);
    ClothChain* end = qmgl::BuildClothChainsY(second, 3, 3, links.data(), layout.linkCount, starts + 4);
    EXPECT_EQ(reinterpret_cast<char*>(end) - reinterpret_cast<char*>(first), static_cast<ptrdiff_t>(bytes));
    EXPECT_EQ(first->nodeCount, 3u);
    EXPECT_EQ(first->flags, qmgl::kClothChainFirstPinned);  // ends on a negative link
    EXPECT_EQ(first->Elements()[1].node, 1);
    EXPECT_EQ(first->Elements()[1].restLength, 1.5f);
    const ClothChain* loop = first->Next()->Next();
    EXPECT_EQ(loop->nodeCount, 2u);
    EXPECT_EQ(loop->flags, qmgl::kClothChainClosed);
    EXPECT_EQ(second->nodeCount, 2u);
    EXPECT_EQ(second->flags, qmgl::kClothChainFirstPinned);
    EXPECT_EQ(second->Elements()[0].restLength, 2.0f);
    EXPECT_EQ(second->Elements()[1].node, 3);
    // The stopping index counts only when the walk stops on a node: a chain
    // ending on a negative link never has its last node pinned, a loop
    // through a pinned start has.
    EXPECT_EQ(first->Next()->flags, 0u);
    const int32_t up[] = {0};
    links[3].nextSecond = 0;
    std::vector<Vector4> small(8);
    auto* c = reinterpret_cast<ClothChain*>(small.data());
    qmgl::BuildClothChainsY(c, 1, 3, links.data(), layout.linkCount, up);
    EXPECT_EQ(c->nodeCount, 2u);
    EXPECT_EQ(c->flags, qmgl::kClothChainFirstPinned | qmgl::kClothChainLastPinned | qmgl::kClothChainClosed);
}

}  // namespace
