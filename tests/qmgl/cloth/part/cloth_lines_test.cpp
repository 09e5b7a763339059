#include "qmgl/cloth/part/cloth_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/cloth/part/chain_solver.h"
#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace {

using qmgl::ClothLine;
using qmgl::ClothLineVertex;
using qmgl::NunvNodeLinks;
using Math::Vector4;

// A grid of w columns and h rows, 10 apart, right and down linked.
std::vector<NunvNodeLinks> LinkGrid(int w, int h)
{
    std::vector<NunvNodeLinks> links;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const int i = r * w + c;
            links.push_back(NunvNodeLinks{c > 0 ? i - 1 : -1, c + 1 < w ? i + 1 : -1, r > 0 ? i - w : -1,
                                          r + 1 < h ? i + w : -1, c + 1 < w ? 10.0f : 0.0f, r + 1 < h ? 10.0f : 0.0f});
        }
    }
    return links;
}

float ClothLinesLength(const Vector4& a, const Vector4& b)
{
    const Vector4 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

TEST(ClothLines, BuildersWalkTheLinksAndFillTheBlockTheySized)
{
    // Two columns, three rows; row 1 closes on itself.
    std::vector<NunvNodeLinks> links = LinkGrid(2, 3);
    links[3].right = 2;  // row 1 is a ring 2 -> 3 -> 2
    links[3].rightLength = 10.0f;
    const uint32_t starts[] = {0, 1, 0, 2, 4};
    uint64_t longest = 0;
    const uint64_t bytes = qmgl::ClothLineBlockSize(links.data(), 6, starts, 2, 3, &longest);
    EXPECT_EQ(bytes, 16u * (5 + 2 * (3 + 3 + 2 + 2 + 2)));
    EXPECT_EQ(longest, 16u * 3);
    std::vector<uint8_t> block(bytes + 16, 0xCD);
    auto* first = reinterpret_cast<ClothLine*>(block.data());
    ClothLine* rows = qmgl::ClothBuildColumnLines(first, 2, 2, links.data(), 6, starts);
    ClothLine* end = qmgl::ClothBuildRowLines(rows, 3, 2, links.data(), 6, starts + 2);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(end) - block.data(), static_cast<ptrdiff_t>(bytes));
    EXPECT_EQ(block[bytes], 0xCD);

    struct Expect {
        int32_t count, flags;
        std::vector<int32_t> nodes;
        std::vector<float> rests;
    };
    const std::vector<Expect> expect = {
        {3, 1, {0, 2, 4}, {10, 10, 0}},
        {3, 1, {1, 3, 5}, {10, 10, 0}},
        {2, 1, {0, 1}, {10, 0}},
        {2, 4, {2, 3}, {10, 10}},  // closed, start not fixed
        {2, 0, {4, 5}, {10, 0}},
    };
    const ClothLine* line = first;
    for (const Expect& e : expect) {
        ASSERT_EQ(line->vertexCount, e.count);
        EXPECT_EQ(line->flags, e.flags);
        for (int32_t j = 0; j < e.count; ++j) {
            EXPECT_EQ(line->Vertices()[j].node, e.nodes[j]);
            EXPECT_EQ(line->Vertices()[j].rest, e.rests[j]);
        }
        line = line->Next();
    }

    // A closed line from a fixed node sets bits 0, 1 and 2; a cycle that
    // never returns to its start stops after the node count.
    std::vector<NunvNodeLinks> ring = LinkGrid(3, 1);
    ring[2].right = 0;
    bool closed = false;
    EXPECT_EQ(qmgl::ClothLineLength(ring.data(), 3, 0, false, &closed), 3u);
    EXPECT_TRUE(closed);
    std::vector<uint8_t> ringBlock(16 * (1 + 6));
    const uint32_t ringStart[] = {0};
    qmgl::ClothBuildRowLines(reinterpret_cast<ClothLine*>(ringBlock.data()), 1, 1, ring.data(), 3, ringStart);
    EXPECT_EQ(reinterpret_cast<ClothLine*>(ringBlock.data())->flags, 7);
    ring[2].right = 1;  // 0 -> 1 -> 2 -> 1 -> ...
    EXPECT_EQ(qmgl::ClothLineLength(ring.data(), 3, 0, false, &closed), 3u);
    EXPECT_FALSE(closed);
}

struct LineFixture {
    std::vector<uint8_t> block;
    std::vector<qmgl::ClothSolverRow> rows;
    ClothLine* line = nullptr;

    LineFixture(const std::vector<NunvNodeLinks>& links, uint32_t start, uint32_t fixed, bool column)
    {
        const uint32_t n = static_cast<uint32_t>(links.size());
        block.resize(16 * (1 + 2 * uint64_t{n}));
        rows.resize(n);
        line = reinterpret_cast<ClothLine*>(block.data());
        const uint32_t starts[] = {start};
        if (column)
            qmgl::ClothBuildColumnLines(line, 1, fixed, links.data(), n, starts);
        else
            qmgl::ClothBuildRowLines(line, 1, fixed, links.data(), n, starts);
    }
};

TEST(ClothLines, OpenLinesSolveTheirLengthsWithTheFixedStartHeld)
{
    // A column of four nodes with a fixed top, stretched and bent.
    LineFixture f(LinkGrid(1, 4), 0, 1, true);
    std::vector<Vector4> p = {{0, 0, 0, 1}, {1, -14, 0, 1}, {-2, -27, 0, 1}, {3, -40, 1, 1}};
    for (int pass = 0; pass < 6; ++pass) {
        qmgl::ClothPrepareLine(f.line, p.data());
        qmgl::ClothLineSolveLengths(f.line, p.data(), f.rows.data(), 1.0f);
    }
    EXPECT_EQ(p[0].x, 0.0f);
    EXPECT_EQ(p[0].y, 0.0f);
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(ClothLinesLength(p[j], p[j + 1]), 10.0f, 1e-3f) << j;

    // On a straight line one solve is exact; factor 0.5 removes half.
    std::vector<Vector4> s = {{0, 0, 0, 1}, {0, -12, 0, 1}, {0, -24, 0, 1}, {0, -36, 0, 1}};
    std::vector<Vector4> half = s;
    qmgl::ClothPrepareLine(f.line, s.data());
    qmgl::ClothLineSolveLengths(f.line, s.data(), f.rows.data(), 1.0f);
    EXPECT_NEAR(s[3].y, -30.0f, 1e-4f);
    EXPECT_NEAR(s[1].y, -10.0f, 1e-4f);
    qmgl::ClothPrepareLine(f.line, half.data());
    qmgl::ClothLineSolveLengths(f.line, half.data(), f.rows.data(), 0.5f);
    EXPECT_NEAR(half[3].y, -33.0f, 1e-4f);

    // Without a fixed start both ends share the correction.
    LineFixture free(LinkGrid(1, 2), 0, 0, true);
    std::vector<Vector4> two = {{0, 0, 0, 1}, {0, -14, 0, 1}};
    qmgl::ClothPrepareLine(free.line, two.data());
    EXPECT_EQ(free.line->Vertices()[0].stretch, 4.0f);
    qmgl::ClothLineSolveLengths(free.line, two.data(), free.rows.data(), 1.0f);
    EXPECT_NEAR(two[0].y, -2.0f, 1e-5f);
    EXPECT_NEAR(two[1].y, -12.0f, 1e-5f);
}

TEST(ClothLines, ClosedLinesRelaxEdgeByEdgeAndKeepNoAxialSolve)
{
    // A ring of three nodes, rest 10 each, drawn as a larger triangle.
    std::vector<NunvNodeLinks> ring = LinkGrid(3, 1);
    ring[2].right = 0;
    ring[2].rightLength = 10.0f;
    LineFixture f(ring, 0, 0, false);
    std::vector<Vector4> p = {{0, 0, 0, 1}, {12, 0, 0, 1}, {6, 10.3923f, 0, 1}};
    qmgl::ClothPrepareLine(f.line, p.data());
    EXPECT_NEAR(f.line->Vertices()[0].bend, 0.5f, 1e-5f);  // -(d0 . d2) of a triangle
    for (int pass = 0; pass < 40; ++pass) {
        qmgl::ClothPrepareLine(f.line, p.data());
        qmgl::ClothLineSolveLengths(f.line, p.data(), f.rows.data(), 1.0f);
    }
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(ClothLinesLength(p[j], p[(j + 1) % 3]), 10.0f, 1e-2f) << j;
    std::vector<Vector4> v = {{1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 5, 0, 0}};
    const std::vector<Vector4> before = v;
    qmgl::ClothLineRemoveAxialVelocities(f.line, v.data(), f.rows.data(), 1.0f);
    EXPECT_EQ(std::memcmp(v.data(), before.data(), sizeof(Vector4) * 3), 0);
}

TEST(ClothLines, AxialVelocitiesVanishAlongAnOpenLine)
{
    LineFixture f(LinkGrid(4, 1), 0, 1, false);
    std::vector<Vector4> p = {{0, 0, 0, 1}, {10, 0, 0, 1}, {17, 7, 0, 1}, {17, 17, 0, 1}};
    std::vector<Vector4> v = {{0, 0, 0, 0}, {3, 1, 0, 0}, {-2, 4, 1, 0}, {1, -6, 2, 0}};
    qmgl::ClothPrepareLine(f.line, p.data());
    qmgl::ClothLineRemoveAxialVelocities(f.line, v.data(), f.rows.data(), 1.0f);
    const ClothLineVertex* vertex = f.line->Vertices();
    EXPECT_EQ(v[0].x, 0.0f);
    EXPECT_EQ(v[0].y, 0.0f);
    for (int j = 0; j < 3; ++j) {
        const Vector4 d = v[j + 1] - v[j];
        const Vector4& e = vertex[j].direction;
        EXPECT_NEAR(d.x * e.x + d.y * e.y + d.z * e.z, 0.0f, 1e-4f) << j;
    }
    // The velocity across the edges stays: node 3's z is untouched.
    EXPECT_EQ(v[3].z, 2.0f);
}

}  // namespace
