#include "qmgl/cloth/gpu/cloth_gpu_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "qmgl/cloth/gpu/cloth_gpu_packing.h"

namespace {

using qmgl::ClothGpuVectors;

std::vector<Math::Vector4> RandomVectors(std::mt19937& rng, size_t n)
{
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    std::vector<Math::Vector4> out(n);
    for (auto& v : out)
        v = Math::Vector4{u(rng), u(rng), u(rng), u(rng)};
    return out;
}

void ExpectNear4(const Math::Vector4& a, double x, double y, double z, double w)
{
    EXPECT_NEAR(a.x, x, 1e-6);
    EXPECT_NEAR(a.y, y, 1e-6);
    EXPECT_NEAR(a.z, z, 1e-6);
    EXPECT_NEAR(a.w, w, 1e-6);
}

TEST(ClothGpuKernels, DistanceMatchesItsFormulaOnRandomInputs)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<uint32_t> node(0, 9);
    std::uniform_real_distribution<float> u(0.1f, 1.5f);
    auto p = RandomVectors(rng, 10);
    std::vector<qmgl::ClothGpuDistance> c(20);
    for (uint32_t i = 0; i < c.size(); ++i)
        c[i] = {node(rng), node(rng), -u(rng), u(rng), u(rng), 2 * i, 2 * i + 1};
    std::vector<Math::Vector4> results(40);
    qmgl::ClothGpuDistanceKernel(20, 0.7f, {p.data(), p.size()}, c.data(), c.size(), {results.data(), 40});
    for (const auto& k : c) {
        const Math::Vector4 &a = p[k.id1], &b = p[k.id2];
        const double d[4] = {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
        const double l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3];
        if (l2 <= 0.00001) {
            ExpectNear4(results[k.outId1], 0, 0, 0, 0);
            continue;
        }
        const double l = std::sqrt(l2), s = (l - k.length) * 0.7;
        ExpectNear4(results[k.outId1], d[0] / l * s * k.weight1, d[1] / l * s * k.weight1, d[2] / l * s * k.weight1,
                    d[3] / l * s * k.weight1);
        ExpectNear4(results[k.outId2], d[0] / l * s * k.weight2, d[1] / l * s * k.weight2, d[2] / l * s * k.weight2,
                    d[3] / l * s * k.weight2);
    }
}

TEST(ClothGpuKernels, BendMatchesItsFormulaOnRandomInputs)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<uint32_t> node(0, 7);
    std::uniform_real_distribution<float> u(0.1f, 1.0f);
    auto p = RandomVectors(rng, 8);
    std::vector<qmgl::ClothGpuBend> c(12);
    for (uint32_t i = 0; i < c.size(); ++i)
        c[i] = {node(rng), node(rng), node(rng), u(rng), u(rng), u(rng), u(rng), 3 * i, 3 * i + 1, 3 * i + 2};
    std::vector<Math::Vector4> results(36);
    qmgl::ClothGpuBendKernel(12, 0.5f, {p.data(), p.size()}, c.data(), c.size(), {results.data(), 36});
    for (const auto& k : c) {
        const Math::Vector4 &a = p[k.id1], &b = p[k.id2], &m = p[k.id3];
        const double d[4] = {m.x - (a.x + b.x + m.x) / 3.0, m.y - (a.y + b.y + m.y) / 3.0,
                             m.z - (a.z + b.z + m.z) / 3.0, m.w - (a.w + b.w + m.w) / 3.0};
        const double l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3];
        const double s = l2 > 0.00001 ? (1.0 - k.carvature / l2) * 0.5 : 0.0;
        const double w[3] = {k.weight1, k.weight2, k.weight3};
        const uint32_t out[3] = {k.outId1, k.outId2, k.outId3};
        for (int j = 0; j < 3; ++j) {
            const Math::Vector4& r = results[out[j]];
            const double tol = 1e-6 * std::max(1.0, std::fabs(s));
            EXPECT_NEAR(r.x, d[0] * s * w[j], tol);
            EXPECT_NEAR(r.y, d[1] * s * w[j], tol);
            EXPECT_NEAR(r.z, d[2] * s * w[j], tol);
        }
    }
}

TEST(ClothGpuKernels, CloseEndsGiveZeroCorrections)
{
    std::vector<Math::Vector4> p = {{1, 1, 1, 1}, {1.001f, 1, 1, 1}};
    qmgl::ClothGpuDistance c{0, 1, -0.5f, 0.5f, 1.0f, 0, 1};
    std::vector<Math::Vector4> results(2, Math::Vector4{9, 9, 9, 9});
    qmgl::ClothGpuDistanceKernel(1, 1.0f, {p.data(), 2}, &c, 1, {results.data(), 2});
    ExpectNear4(results[0], 0, 0, 0, 0);
    ExpectNear4(results[1], 0, 0, 0, 0);
}

TEST(ClothGpuKernels, CountZeroAndOutOfRangeIndicesTouchNothing)
{
    std::vector<Math::Vector4> p = {{0, 0, 0, 1}, {3, 0, 0, 1}};
    std::vector<Math::Vector4> results(2, Math::Vector4{9, 9, 9, 9});
    qmgl::ClothGpuDistance c{0, 1, -0.5f, 0.5f, 1.0f, 0, 1};
    qmgl::ClothGpuDistanceKernel(0, 1.0f, {p.data(), 2}, &c, 1, {results.data(), 2});
    EXPECT_EQ(results[0].x, 9.0f);
    qmgl::ClothGpuDistance far{0, 5, -0.5f, 0.5f, 1.0f, 0, 1};
    qmgl::ClothGpuDistanceKernel(1, 1.0f, {p.data(), 2}, &far, 1, {results.data(), 2});
    EXPECT_EQ(results[0].x, 9.0f);
    qmgl::ClothGpuDistance farSlot{0, 1, -0.5f, 0.5f, 1.0f, 0, 2};
    qmgl::ClothGpuDistanceKernel(1, 1.0f, {p.data(), 2}, &farSlot, 1, {results.data(), 2});
    EXPECT_EQ(results[0].x, 9.0f);
    // A constant count beyond the buffer runs only the elements there are.
    qmgl::ClothGpuDistanceKernel(100, 1.0f, {p.data(), 2}, &c, 1, {results.data(), 2});
    EXPECT_NEAR(results[0].x, 1.0f, 1e-6);  // (-1, 0, 0) x (3 - 1) x -0.5
}

TEST(ClothGpuKernels, ApplySumsAtMostItsSlotsAndLeavesFixedNodes)
{
    struct Case {
        uint32_t slots;
        uint32_t maxSlots;
        float expectedX;  // each slot holds x = 1
    };
    const Case cases[] = {{7, 7, 7.0f / 7.0f}, {8, 7, 7.0f / 8.0f}, {10, 10, 1.0f}, {11, 10, 10.0f / 11.0f},
                          {0, 7, 0.0f}};
    for (const Case& c : cases) {
        std::vector<Math::Vector4> results(16, Math::Vector4{1, 0, 0, 0});
        std::vector<Math::Vector4> p = {{0, 0, 0, 0}, {5, 5, 5, 3}};
        const qmgl::ClothGpuSlotRange ranges[2] = {
            {0, c.slots, c.slots != 0 ? 1.0f / static_cast<float>(c.slots) : 0.0f}, {0, 4, 0.25f}};
        qmgl::ClothGpuControlPoint points[2] = {};
        points[1].isFix = 1;
        qmgl::ClothGpuApplyKernel(2, c.maxSlots, {p.data(), 2}, ranges, 2, {results.data(), 16}, points, 2);
        EXPECT_NEAR(p[0].x, c.expectedX, 1e-6) << c.slots;
        EXPECT_EQ(p[0].w, 1.0f);
        EXPECT_TRUE(std::isfinite(p[0].x));
        EXPECT_EQ(p[1].x, 5.0f);
        EXPECT_EQ(p[1].w, 3.0f);
    }
}

TEST(ClothGpuKernels, TetherPullsInOnlyPastItsLimit)
{
    std::vector<Math::Vector4> p = {{0, 0, 0, 1}, {3, 0, 0, 1}, {0, 5, 0, 1}};
    const qmgl::ClothGpuTether t[2] = {{1, 0, 9.0f}, {2, 0, 4.0f}};
    qmgl::ClothGpuTetherKernel(2, {p.data(), 3}, t, 2);
    ExpectNear4(p[1], 3, 0, 0, 1);  // exactly at the limit: unchanged
    ExpectNear4(p[2], 0, 2, 0, 1);
}

TEST(ClothGpuKernels, VelocityAndNormalFollowTheirFormulas)
{
    // Node 0 with neighbours along x (1, 2) and z (3, 4); node 1 names only
    // itself.
    std::vector<Math::Vector4> p = {{1, 2, 3, 1}, {2, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 2, 1}, {0, 0, 0, 1}};
    std::vector<Math::Vector4> prev(5, Math::Vector4{0.5f, 0.5f, 0.5f, 1.0f});
    std::vector<Math::Vector4> v(5), n(5, Math::Vector4{9, 9, 9, 9});
    const qmgl::ClothGpuNeighbour nb[5] = {{2, 1, 4, 3, 1.0f}, {-1, -1, -1, -1, 1.0f}, {-1, -1, -1, -1, 1.0f},
                                           {-1, -1, -1, -1, 1.0f}, {-1, -1, -1, -1, 1.0f}};
    qmgl::ClothGpuVelocityNormalKernel(5, 0.5f, {p.data(), 5}, {prev.data(), 5}, {v.data(), 5}, {n.data(), 5}, nb,
                                       5);
    ExpectNear4(v[0], 1.0, 3.0, 5.0, 0.0);
    ExpectNear4(prev[0], 1, 2, 3, 1);
    // a = (2, 0, 0), b = (0, 0, 2): b x a = (0, 4, 0).
    ExpectNear4(n[0], 0, 1, 0, 0);
    ExpectNear4(n[1], 0, 0, 0, 0);
}

TEST(ClothGpuKernels, SurfaceKeepsNodesNearAndInFrontOfTheSkin)
{
    // Skinned surface in the xz plane through the origin, normal +y.
    std::vector<Math::Vector4> f = {{0, 0, 0, 1}, {2, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 2, 1}, {0, 0, 0, 1}};
    const qmgl::ClothGpuNeighbour nb[5] = {{2, 1, 4, 3, 1.0f}, {-1, -1, -1, -1, 1.0f}, {-1, -1, -1, -1, 1.0f},
                                           {-1, -1, -1, -1, 1.0f}, {-1, -1, -1, -1, 1.0f}};
    struct Case {
        Math::Vector4 p;
        Math::Vector4 expected;
    };
    const float limit = std::sqrt(150.0f);
    const Case cases[] = {
        {{1, 2, 1, 1}, {1, 2, 1, 1}},         // near and in front: unchanged
        {{1, -2, 1, 1}, {1, 0, 1, 1}},        // behind: back onto the plane
        {{0, 20, 0, 1}, {0, limit, 0, 1}},    // too far: pulled to the limit
    };
    for (const Case& c : cases) {
        std::vector<Math::Vector4> p = f;
        p[0] = c.p;
        qmgl::ClothGpuSurfaceKernel(1, {p.data(), 5}, {f.data(), 5}, nb, 5);
        EXPECT_NEAR(p[0].x, c.expected.x, 1e-5);
        EXPECT_NEAR(p[0].y, c.expected.y, 1e-5);
        EXPECT_NEAR(p[0].z, c.expected.z, 1e-5);
    }
    // A neighbour outside the buffer leaves the node alone.
    const qmgl::ClothGpuNeighbour bad = {9, 1, 4, 3, 1.0f};
    std::vector<Math::Vector4> p = f;
    p[0] = Math::Vector4{1, -2, 1, 1};
    qmgl::ClothGpuSurfaceKernel(1, {p.data(), 5}, {f.data(), 5}, &bad, 1);
    EXPECT_EQ(p[0].y, -2.0f);
}

struct IntegrateRig {
    std::vector<Math::Vector4> p, v, p0, fix, n, n0;
    std::vector<Math::Matrix44> matrices;
    std::vector<qmgl::ClothGpuControlPoint> points;
    qmgl::ClothGpuIntegrateConstants k{};
    explicit IntegrateRig(std::mt19937& rng, size_t count)
        : p(RandomVectors(rng, count)),
          v(RandomVectors(rng, count)),
          p0(RandomVectors(rng, count)),
          fix(count),
          n(RandomVectors(rng, count)),
          n0(RandomVectors(rng, count)),
          points(count)
    {
        for (int m = 0; m < 3; ++m) {
            const auto rows = RandomVectors(rng, 4);
            Math::Matrix44 mat{};
            for (int r = 0; r < 4; ++r)
                mat.r[r] = rows[r];
            matrices.push_back(mat);
        }
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (size_t i = 0; i < count; ++i) {
            auto& c = points[i];
            for (int e = 0; e < 4; ++e) {
                c.weight[e] = u(rng);
                c.matIndex[e] = static_cast<uint32_t>((i + e) % 3);
            }
            c.weightNum = static_cast<uint32_t>(i % 5);
            c.isFix = i % 3 == 0 ? 1u : 0u;
        }
        const auto ks = RandomVectors(rng, 7);
        k.gravity = ks[0];
        k.exforce = ks[1];
        k.angularVel = ks[2];
        for (int r = 0; r < 4; ++r)
            k.l2lMatrix.r[r] = ks[3 + r];
        k.dt = 1.0f / 60.0f;
        k.drag = 0.98f;
        k.vertexNum = static_cast<uint32_t>(count);
    }
    qmgl::ClothGpuIntegrateBuffers Buffers()
    {
        const uint64_t c = p.size();
        return {{p.data(), c},     {v.data(), c}, {p0.data(), c}, {fix.data(), c},
                {n.data(), c},     {n0.data(), c}, matrices.data(), matrices.size(),
                points.data(),     points.size()};
    }
};

TEST(ClothGpuKernels, IntegrateMatchesItsFormulaOnRandomInputs)
{
    std::mt19937 rng(5);
    IntegrateRig rig(rng, 12);
    const IntegrateRig before = rig;
    qmgl::ClothGpuIntegrateKernel(rig.k, rig.Buffers());
    const auto& k = before.k;
    auto el = [](const Math::Matrix44& m, int r, int c) -> double {
        const Math::Vector4& row = m.r[r];
        return c == 0 ? row.x : c == 1 ? row.y : c == 2 ? row.z : row.w;
    };
    auto comp = [](const Math::Vector4& v, int c) -> double { return c == 0 ? v.x : c == 1 ? v.y : c == 2 ? v.z : v.w; };
    for (size_t i = 0; i < 12; ++i) {
        const auto& c = before.points[i];
        double m[4][4] = {};
        for (uint32_t e = 0; e < 4; ++e) {
            if (e > 0 && c.weightNum <= e)
                break;
            for (int r = 0; r < 4; ++r)
                for (int col = 0; col < 4; ++col)
                    m[r][col] += c.weight[e] * el(before.matrices[c.matIndex[e]], r, col);
        }
        double f[4], g[4];
        for (int col = 0; col < 4; ++col) {
            f[col] = 0;
            g[col] = 0;
            for (int r = 0; r < 3; ++r) {
                f[col] += comp(before.p0[i], r) * m[r][col];
                g[col] += comp(before.n0[i], r) * m[r][col];
            }
            f[col] += col == 3 ? comp(before.p0[i], 3) : comp(before.p0[i], 3) * m[3][col];
        }
        double pp[3], vv[3];
        for (int col = 0; col < 3; ++col) {
            pp[col] = 0;
            vv[col] = 0;
            for (int r = 0; r < 4; ++r)
                pp[col] += comp(before.p[i], r) * el(k.l2lMatrix, r, col);
            for (int r = 0; r < 3; ++r)
                vv[col] += comp(before.v[i], r) * el(k.l2lMatrix, r, col);
        }
        const double dotw = pp[0] * k.angularVel.x + pp[1] * k.angularVel.y + pp[2] * k.angularVel.z;
        const double d = before.n[i].x * k.exforce.x + before.n[i].y * k.exforce.y + before.n[i].z * k.exforce.z;
        double q[3];
        for (int col = 0; col < 3; ++col) {
            const double a = comp(k.gravity, col) - 0.25 * (k.angularVel.w * pp[col] + dotw * comp(k.angularVel, col));
            q[col] = pp[col] + (vv[col] + a * k.dt) * k.drag * k.dt;
            const double nc = comp(before.n[i], col);
            q[col] += (comp(k.exforce, col) - d * nc) * (0.005 * k.dt) + d * nc * (0.05 * k.dt);
        }
        const double tol = 1e-5;  // sums of a dozen products of values up to 2
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(comp(rig.fix[i], col), f[col], tol) << i;
        if (c.isFix == 1) {
            EXPECT_EQ(std::memcmp(&rig.p[i], &rig.fix[i], sizeof(Math::Vector4)), 0) << i;
            for (int col = 0; col < 4; ++col)
                EXPECT_NEAR(comp(rig.n[i], col), g[col], tol) << i;
        } else {
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(comp(rig.p[i], col), q[col], tol) << i;
            EXPECT_EQ(rig.p[i].w, 1.0f);
            EXPECT_EQ(std::memcmp(&rig.n[i], &before.n[i], sizeof(Math::Vector4)), 0) << i;
        }
        EXPECT_EQ(std::memcmp(&rig.v[i], &before.v[i], sizeof(Math::Vector4)), 0) << i;
    }
}

TEST(ClothGpuKernels, IntegrateLeavesANodeWithAMatrixOutsideTheSet)
{
    std::mt19937 rng(3);
    IntegrateRig rig(rng, 2);
    rig.points[0].matIndex[0] = 3;
    rig.points[0].weightNum = 0;
    const Math::Vector4 p0 = rig.p[0];
    qmgl::ClothGpuIntegrateKernel(rig.k, rig.Buffers());
    EXPECT_EQ(std::memcmp(&rig.p[0], &p0, sizeof(p0)), 0);
    rig.k.vertexNum = 0;
    const Math::Vector4 p1 = rig.p[1];
    qmgl::ClothGpuIntegrateKernel(rig.k, rig.Buffers());
    EXPECT_EQ(std::memcmp(&rig.p[1], &p1, sizeof(p1)), 0);
}

// Row vector times matrix in double, w as given.
void TransformD(const double v[4], const Math::Matrix44& m, double out[4])
{
    for (int c = 0; c < 4; ++c) {
        auto el = [&](int r) -> double {
            const Math::Vector4& row = m.r[r];
            return c == 0 ? row.x : c == 1 ? row.y : c == 2 ? row.z : row.w;
        };
        out[c] = v[0] * el(0) + v[1] * el(1) + v[2] * el(2) + v[3] * el(3);
    }
}

// A near-rigid shape frame: small random noise on a rotation-free frame
// with a translation, and its inverse only roughly (the kernels take both
// matrices as given).
Math::Matrix44 NoisyFrame(std::mt19937& rng, float noise)
{
    std::uniform_real_distribution<float> u(-noise, noise);
    Math::Matrix44 m{};
    m.r[0] = Math::Vector4{1.0f + u(rng), u(rng), u(rng), u(rng)};
    m.r[1] = Math::Vector4{u(rng), 1.0f + u(rng), u(rng), u(rng)};
    m.r[2] = Math::Vector4{u(rng), u(rng), 1.0f + u(rng), u(rng)};
    m.r[3] = Math::Vector4{u(rng) * 4, u(rng) * 4, u(rng) * 4, 1.0f + u(rng)};
    return m;
}

struct ShapeRig {
    std::vector<Math::Vector4> p;
    std::vector<qmgl::ClothGpuControlPoint> points;
    qmgl::ClothGpuShapeConstants k{};
    ShapeRig(std::mt19937& rng, size_t count, Math::Vector4 size) : p(count), points(count)
    {
        std::uniform_real_distribution<float> u(-1.6f, 1.6f);
        k.w2l = NoisyFrame(rng, 0.05f);
        k.l2w = NoisyFrame(rng, 0.05f);
        k.size = size;
        k.vertexNum = static_cast<uint32_t>(count);
        for (size_t i = 0; i < count; ++i) {
            p[i] = Math::Vector4{u(rng), u(rng), u(rng), 1.0f};
            points[i].isFix = i % 7 == 3 ? 1u : 0u;
        }
    }
    ClothGpuVectors Positions() { return {p.data(), p.size()}; }
};

// One reference collider per kernel, transcribed from its formula in double:
// returns false where the node stays.
using ShapeReference = bool (*)(const qmgl::ClothGpuShapeConstants&, const Math::Vector4&, double out[4]);

bool SphereReference(const qmgl::ClothGpuShapeConstants& k, const Math::Vector4& p, double out[4])
{
    const double pv[4] = {p.x, p.y, p.z, p.w};
    double q[4];
    TransformD(pv, k.w2l, q);
    const double r = k.size.x;
    if (std::fabs(q[0]) > r || std::fabs(q[1]) > r || std::fabs(q[2]) > r)
        return false;
    const double l2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    if (!(l2 < k.size.w) || r - std::sqrt(l2) <= 0)
        return false;
    const double l = std::sqrt(l2);
    const double s[4] = {q[0] / l * r, q[1] / l * r, q[2] / l * r, 1.0};
    TransformD(s, k.l2w, out);
    return true;
}

bool CapsuleReference(const qmgl::ClothGpuShapeConstants& k, const Math::Vector4& p, double out[4])
{
    const double pv[4] = {p.x, p.y, p.z, p.w};
    double q[4];
    TransformD(pv, k.w2l, q);
    const double r = k.size.x, h = k.size.y;
    if (std::fabs(q[1]) > r + h)
        return false;
    const double o = q[1] < -h ? q[1] + h : q[1] > h ? q[1] - h : 0.0;
    const double d2 = q[0] * q[0] + q[2] * q[2] + o * o;
    if (!(d2 < k.size.w) || r - std::sqrt(d2) <= 0)
        return false;
    const double l = std::sqrt(d2), depth = r - l;
    const double t[4] = {q[0] / l, o / l, q[2] / l, 0.0};
    double w[4];
    TransformD(t, k.l2w, w);
    for (int c = 0; c < 4; ++c)
        out[c] = pv[c] + depth * w[c];
    return true;
}

bool BoxReference(const qmgl::ClothGpuShapeConstants& k, const Math::Vector4& p, double out[4])
{
    const double pv[4] = {p.x, p.y, p.z, p.w};
    double q[4];
    TransformD(pv, k.w2l, q);
    const double size[3] = {k.size.x, k.size.y, k.size.z};
    double depth[3];
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(q[a]) > size[a])
            return false;
        depth[a] = q[a] > 0 ? size[a] - q[a] : q[a] + size[a];
    }
    const int axis = depth[0] < depth[1] ? (depth[2] < depth[0] ? 2 : 0) : (depth[2] < depth[1] ? 2 : 1);
    if (!(depth[axis] > 0))
        return false;
    q[axis] += (q[axis] > 0 ? 1.0 : q[axis] < 0 ? -1.0 : 0.0) * depth[axis];
    q[3] = 1.0;
    TransformD(q, k.l2w, out);
    return true;
}

struct ShapeCase {
    const char* name;
    void (*kernel)(const qmgl::ClothGpuShapeConstants&, ClothGpuVectors, const qmgl::ClothGpuControlPoint*, uint64_t);
    ShapeReference reference;
    Math::Vector4 size;
};

TEST(ClothGpuKernels, CollidersMatchTheirFormulasOnRandomInputs)
{
    const ShapeCase cases[] = {
        {"sphere", qmgl::ClothGpuSphereKernel, SphereReference, {1.6f, 0.0f, 0.0f, 9.0f}},
        {"capsule", qmgl::ClothGpuCapsuleKernel, CapsuleReference, {0.6f, 0.5f, 0.0f, 4.0f}},
        {"box", qmgl::ClothGpuBoxKernel, BoxReference, {1.0f, 0.7f, 1.3f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(11);
        ShapeRig rig(rng, 400, c.size);
        const auto before = rig.p;
        c.kernel(rig.k, rig.Positions(), rig.points.data(), rig.points.size());
        int moved = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            double want[4];
            if (rig.points[i].isFix == 1 || !c.reference(rig.k, before[i], want)) {
                EXPECT_EQ(0, std::memcmp(&rig.p[i], &before[i], sizeof(Math::Vector4))) << i;
                continue;
            }
            ++moved;
            for (int e = 0; e < 4; ++e)
                EXPECT_NEAR((&rig.p[i].x)[e], want[e], 1e-5) << i;
        }
        EXPECT_GT(moved, 20);  // the inputs reach inside each shape
    }
}

Math::Matrix44 Identity()
{
    Math::Matrix44 m{};
    m.r[0] = Math::Vector4{1, 0, 0, 0};
    m.r[1] = Math::Vector4{0, 1, 0, 0};
    m.r[2] = Math::Vector4{0, 0, 1, 0};
    m.r[3] = Math::Vector4{0, 0, 0, 1};
    return m;
}

TEST(ClothGpuKernels, CollidersPushToTheSurfaceAndLeaveCentresAndFixedNodes)
{
    qmgl::ClothGpuShapeConstants k{};
    k.w2l = Identity();
    k.l2w = Identity();
    k.l2w.r[3] = Math::Vector4{10, 0, 0, 1};  // shape space sits 10 along x in the world
    k.vertexNum = 3;
    std::vector<qmgl::ClothGpuControlPoint> points(3);
    points[2].isFix = 1;

    // Box of half extents (1, 2, 3): the nearest face of (0.8, 0.5, 0) is +x.
    k.size = Math::Vector4{1, 2, 3, 0};
    std::vector<Math::Vector4> p = {{0.8f, 0.5f, 0, 1}, {0, 0, -2.9f, 1}, {0.1f, 0.1f, 0.1f, 1}};
    qmgl::ClothGpuBoxKernel(k, {p.data(), 3}, points.data(), 3);
    ExpectNear4(p[0], 11, 0.5, 0, 1);
    ExpectNear4(p[1], 10, 0, -3, 1);
    ExpectNear4(p[2], 0.1, 0.1, 0.1, 1);

    // Sphere of radius 2 (reach 25): the w of 1 counts in the length.
    k.size = Math::Vector4{2, 0, 0, 25};
    p = {{0, 1, 0, 1}, {0, 0, 0, 0}, {0.5f, 0, 0, 1}};
    qmgl::ClothGpuSphereKernel(k, {p.data(), 3}, points.data(), 3);
    const float s = 2.0f / std::sqrt(2.0f);
    ExpectNear4(p[0], 10, s, 0, 1);
    ExpectNear4(p[1], 0, 0, 0, 0);  // the centre itself has no way out
    ExpectNear4(p[2], 0.5, 0, 0, 1);

    // Capsule of radius 1, half length 2: beside the axis and past its end.
    k.l2w = Identity();
    k.size = Math::Vector4{1, 2, 0, 4};
    p = {{0.25f, 1.5f, 0, 1}, {0, 2.5f, 0, 1}, {0, 0, 0, 1}};
    qmgl::ClothGpuCapsuleKernel(k, {p.data(), 3}, points.data(), 3);
    ExpectNear4(p[0], 1, 1.5, 0, 1);
    ExpectNear4(p[1], 0, 3, 0, 1);
    ExpectNear4(p[2], 0, 0, 0, 1);  // on the axis and fixed: stays

    // A count past the buffers reads nothing beyond them.
    k.vertexNum = 1000;
    p = {{0.25f, 0, 0, 1}};
    qmgl::ClothGpuCapsuleKernel(k, {p.data(), 1}, points.data(), 3);
    ExpectNear4(p[0], 1, 0, 0, 1);
}

}  // namespace
