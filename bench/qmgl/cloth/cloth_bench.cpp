// Cloth numerics beside their references, each pair on the same input:
// - four-dimensional gradient noise against a plain textbook implementation
//   over a doubled table (same gradients, same values, checked);
// - the chain direct solve against dense Gaussian elimination of the same
//   system and against 20 segment-by-segment relaxation sweeps;
// - a wind-grid step at 8^3, 16^3 and 32^3 cells, reported per cell, so the
//   larger grids' per-cell cost can be read against the 8^3 one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "qmgl/cloth/part/chain_solver.h"
#include "qmgl/cloth/part/cloth_chain.h"
#include "qmgl/cloth/wind_grid.h"
#include "qmgl/core/math/gradient_noise.h"
#include "qmgl/core/memory_allocator.h"

namespace {

using Math::Vector4;

// ---- gradient noise --------------------------------------------------------

struct ReferenceNoise {
    int p[512];
    ReferenceNoise()
    {
        for (int i = 0; i < 512; ++i)
            p[i] = qmgl::kNoisePermutation[i & 255];
    }
    static double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    static double Lerp(double t, double a, double b) { return a + t * (b - a); }
    static double Grad(int hash, double x, double y, double z, double w)
    {
        const int h = hash & 31;
        const double u = h < 24 ? x : y;
        const double v = h < 16 ? y : z;
        const double s = h < 8 ? z : w;
        return ((h & 1) ? -u : u) + ((h & 2) ? -v : v) + ((h & 4) ? -s : s);
    }
    double Noise(double x, double y, double z, double w) const
    {
        const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z), fw = std::floor(w);
        const int X = static_cast<int>(fx) & 255, Y = static_cast<int>(fy) & 255, Z = static_cast<int>(fz) & 255,
                  W = static_cast<int>(fw) & 255;
        x -= fx;
        y -= fy;
        z -= fz;
        w -= fw;
        const double a = Fade(x), b = Fade(y), c = Fade(z), d = Fade(w);
        double acc[2][2][2];
        for (int l = 0; l < 2; ++l)
            for (int k = 0; k < 2; ++k)
                for (int j = 0; j < 2; ++j) {
                    const int h0 = p[p[p[p[X] + Y + j] + Z + k] + W + l];
                    const int h1 = p[p[p[p[X + 1] + Y + j] + Z + k] + W + l];
                    acc[l][k][j] = Lerp(a, Grad(h0, x, y - j, z - k, w - l), Grad(h1, x - 1, y - j, z - k, w - l));
                }
        double zl[2];
        for (int l = 0; l < 2; ++l)
            zl[l] = Lerp(c, Lerp(b, acc[l][0][0], acc[l][0][1]), Lerp(b, acc[l][1][0], acc[l][1][1]));
        return Lerp(d, zl[0], zl[1]);
    }
};

std::vector<Vector4> NoisePoints()
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> c(-50.0f, 50.0f);
    std::vector<Vector4> points(4096);
    for (Vector4& p : points)
        p = Vector4{c(rng), c(rng), c(rng), c(rng)};
    return points;
}

void BM_GradientNoise4(benchmark::State& state)
{
    const std::vector<Vector4> points = NoisePoints();
    size_t i = 0;
    for (auto _ : state) {
        const Vector4& p = points[i++ & 4095];
        benchmark::DoNotOptimize(qmgl::GradientNoise4(p.x, p.y, p.z, p.w));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GradientNoise4);

void BM_GradientNoise4Reference(benchmark::State& state)
{
    const std::vector<Vector4> points = NoisePoints();
    const ReferenceNoise reference;
    for (size_t k = 0; k < 64; ++k) {
        const Vector4& p = points[k];
        if (std::fabs(reference.Noise(p.x, p.y, p.z, p.w) - qmgl::GradientNoise4(p.x, p.y, p.z, p.w)) > 1e-4) {
            state.SkipWithError("reference and library disagree");
            return;
        }
    }
    size_t i = 0;
    for (auto _ : state) {
        const Vector4& p = points[i++ & 4095];
        benchmark::DoNotOptimize(reference.Noise(p.x, p.y, p.z, p.w));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GradientNoise4Reference);

// ---- chain solve -----------------------------------------------------------

// A zigzag chain of n nodes, free at both ends, each segment stretched by
// about 0.5% of its rest length.
struct Chain {
    std::vector<Vector4> storage;
    std::vector<Vector4> positions;
    std::vector<qmgl::ClothSolverRow> rows;
    explicit Chain(uint32_t n) : storage(1 + 2 * static_cast<size_t>(n)), positions(n), rows(n)
    {
        auto& c = chain();
        c.nodeCount = n;
        c.flags = 0;
        for (uint32_t i = 0; i < n; ++i) {
            c.Elements()[i] = qmgl::ClothChainElement{};
            c.Elements()[i].node = static_cast<int32_t>(i);
            c.Elements()[i].restLength = 1.0f;
            positions[i] = Vector4{static_cast<float>(i) * 0.8f * 1.005f, (i & 1) ? 0.6f * 1.005f : 0.0f, 0, 1};
        }
        qmgl::FillClothChainGeometry(c, positions.data());
    }
    qmgl::ClothChain& chain() { return *reinterpret_cast<qmgl::ClothChain*>(storage.data()); }
};

void BM_ChainDirectSolve(benchmark::State& state)
{
    Chain c(static_cast<uint32_t>(state.range(0)));
    const std::vector<Vector4> start = c.positions;
    for (auto _ : state) {
        c.positions = start;
        qmgl::SolveChainPositions(c.chain(), c.positions.data(), c.rows.data(), 1.0f);
        if (!std::isfinite(c.positions[1].x)) {
            state.SkipWithError("solve failed");
            return;
        }
        benchmark::DoNotOptimize(c.positions.data());
    }
}
BENCHMARK(BM_ChainDirectSolve)->Arg(100)->Arg(1000);

void BM_ChainDenseElimination(benchmark::State& state)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    Chain c(n);
    const uint32_t m = n - 1;
    const qmgl::ClothChainElement* e = c.chain().Elements();
    std::vector<double> matrix(static_cast<size_t>(m) * m);
    std::vector<double> y(m);
    for (auto _ : state) {
        std::fill(matrix.begin(), matrix.end(), 0.0);
        for (uint32_t j = 0; j < m; ++j) {
            matrix[static_cast<size_t>(j) * m + j] = 2.0;
            if (j > 0)
                matrix[static_cast<size_t>(j) * m + j - 1] = e[j].coupling;
            if (j + 1 < m)
                matrix[static_cast<size_t>(j) * m + j + 1] = e[j + 1].coupling;
            y[j] = e[j].violation;
        }
        for (uint32_t k = 0; k < m; ++k) {
            for (uint32_t i = k + 1; i < m; ++i) {
                const double f = matrix[static_cast<size_t>(i) * m + k] / matrix[static_cast<size_t>(k) * m + k];
                for (uint32_t j = k; j < m; ++j)
                    matrix[static_cast<size_t>(i) * m + j] -= f * matrix[static_cast<size_t>(k) * m + j];
                y[i] -= f * y[k];
            }
        }
        for (uint32_t i = m; i-- > 0;) {
            double s = y[i];
            for (uint32_t j = i + 1; j < m; ++j)
                s -= matrix[static_cast<size_t>(i) * m + j] * y[j];
            y[i] = s / matrix[static_cast<size_t>(i) * m + i];
        }
        if (!std::isfinite(y[0])) {
            state.SkipWithError("elimination failed");
            return;
        }
        benchmark::DoNotOptimize(y.data());
    }
}
BENCHMARK(BM_ChainDenseElimination)->Arg(100)->Arg(1000)->Iterations(3);

void BM_ChainGaussSeidel20(benchmark::State& state)
{
    Chain c(static_cast<uint32_t>(state.range(0)));
    const std::vector<Vector4> start = c.positions;
    const uint32_t n = c.chain().nodeCount;
    for (auto _ : state) {
        c.positions = start;
        for (int sweep = 0; sweep < 20; ++sweep) {
            for (uint32_t j = 0; j + 1 < n; ++j) {
                Vector4& a = c.positions[j];
                Vector4& b = c.positions[j + 1];
                const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
                const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
                const float k = 0.5f * (length - 1.0f) / length;
                a.x += dx * k;
                a.y += dy * k;
                a.z += dz * k;
                b.x -= dx * k;
                b.y -= dy * k;
                b.z -= dz * k;
            }
        }
        benchmark::DoNotOptimize(c.positions.data());
    }
}
BENCHMARK(BM_ChainGaussSeidel20)->Arg(100)->Arg(1000);

// ---- wind grid -------------------------------------------------------------

// The C heap as an engine allocator, enough for one grid.
class HeapAllocator final : public qmgl::IMemoryAllocator {
public:
    int64_t GetMaxFreeBlockSize() override { return INT64_MAX; }
    int64_t GetUsedSizeOfCategory(uint16_t) override { return 0; }
    int64_t GetUsedSize() override { return 0; }
    int64_t GetTotalSize() override { return INT64_MAX; }
    void* Allocate(uint64_t size, const qmgl::S_ALLOCATION_TAG*) override { return std::aligned_alloc(16, Round(size)); }
    void* AllocateAligned(uint64_t size, uint64_t alignment, const qmgl::S_ALLOCATION_TAG*) override
    {
        return std::aligned_alloc(alignment < 16 ? 16 : alignment, Round(size));
    }
    void* Reallocate(void*, uint64_t, const qmgl::S_ALLOCATION_TAG*) override { return nullptr; }
    void* ReallocateAligned(void*, uint64_t, uint64_t, const qmgl::S_ALLOCATION_TAG*) override { return nullptr; }
    void Free(void* pointer) override { std::free(pointer); }
    int32_t GetAllocationCount() override { return 0; }
    int64_t GetPeakUsedSize() override { return 0; }
    int64_t ResetPeakUsedSize() override { return 0; }
    int64_t GetAllocationSize(void*) override { return 0; }
    bool IsThreadSafe() override { return false; }
    const qmgl::S_ALLOCATION_TAG* GetAllocationTag(void*) override { return nullptr; }

private:
    static uint64_t Round(uint64_t size) { return (size + 63) & ~uint64_t{63}; }
};

void BM_WindGridStep(benchmark::State& state)
{
    HeapAllocator allocator;
    qmgl::WindGridParameters p;
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    p.cellCount[0] = p.cellCount[1] = p.cellCount[2] = n;
    p.viscosity = 0.001f;
    p.vorticity = 0.5f;
    qmgl::CWindGrid* grid = qmgl::CWindGrid::CreateFromData(&allocator, p, nullptr);
    if (grid == nullptr || grid->Velocity(0) == nullptr) {
        state.SkipWithError("grid not created");
        if (grid != nullptr)
            grid->ReleaseReference();
        return;
    }
    grid->SetActive(true);
    for (auto _ : state) {
        grid->AddSource(Vector4{0, 0, 0, 1}, Vector4{40.0f, 5.0f, 0, 0});
        grid->Step(1.0f / 30.0f);
        const float x = grid->Sample(Vector4{0, 0, 0, 1}).x;
        if (!std::isfinite(x)) {
            state.SkipWithError("non-finite wind");
            break;
        }
        benchmark::DoNotOptimize(x);
    }
    // Per interior cell: the boundary faces are only cleared, and they are a
    // much larger share of a small grid (58% of 8^3, 18% of 32^3).
    const int64_t interior = static_cast<int64_t>(n - 2) * (n - 2) * (n - 2);
    state.SetItemsProcessed(state.iterations() * interior);
    grid->ReleaseReference();
}
BENCHMARK(BM_WindGridStep)->Arg(8)->Arg(16)->Arg(32);

}  // namespace
