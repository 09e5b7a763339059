// The strand part's solver passes beside plain references:
// - BM_StrandFollowTheLeader/N: the follow-the-leader pass over 64 strands
//   of N nodes (no shapes, no bending), the nodes jittered back off their
//   rest lengths before every pass; BM_PlainDistanceProjection/N puts every
//   node of the same flat array back at its rest distance from the one
//   before it, jittered the same way. Both report ns per node and pass and
//   check that every segment ends at its rest length.
// - BM_StrandRod/N: one rod pass (five stretch-shear and bend-twist
//   iterations, the long-range limits) over the same strands.
// - BM_StrandGridStep/10000: the volume grid's splat, average and forces
//   over 10,000 strand nodes; BM_BruteForceNeighbourAverage/10000 averages
//   the velocities of every node's neighbours within one cell by testing
//   all pairs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "../../script/counting_allocator.h"
#include "qmgl/cloth/strand/strand_grid.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace {

using Math::Vector4;
using qmgl::CStrandPart;
using qmgl::StrandNode;

constexpr uint32_t kStrands = 64;
constexpr float kRest = 0.5f;

// The parts' own heap allocator: an engine context's arena would be the one
// an earlier benchmark of the program left behind (a context made while one
// lives is that one), too small for these parts.
qmgl::IMemoryAllocator* Allocator()
{
    static benchsupport::CountingAllocator allocator;
    return &allocator;
}

float Length3(const Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// kStrands strands of `perStrand` nodes hanging along -y, 1 apart in x.
CStrandPart* MakeStrands(uint32_t perStrand, bool rod)
{
    CStrandPart* part = CStrandPart::Create(Allocator());
    if (part == nullptr)
        return nullptr;
    if (rod)
        part->SetFlags(qmgl::StrandFlag::kRod | qmgl::StrandFlag::kLongRange, true);
    if (!part->AllocateArrays(kStrands, kStrands * perStrand, 0, 0, 0, 0)) {
        part->ReleaseReference();
        return nullptr;
    }
    for (uint32_t s = 0; s < kStrands; ++s) {
        part->GetStrandStart()[s] = s * perStrand;
        Math::Matrix44& m = part->GetStrandMatrices()[s];
        m = Math::Matrix44{};
        m.r[0].y = -1.0f;
        m.r[1].x = 1.0f;
        m.r[2].z = 1.0f;
        m.r[3].w = 1.0f;
        for (uint32_t k = 0; k < perStrand; ++k) {
            StrandNode& n = part->GetNodes()[s * perStrand + k];
            n.position = n.restPosition = Vector4{static_cast<float>(s), -kRest * static_cast<float>(k), 0, 1};
            n.restLength = k == 0 ? 0.0f : kRest;
            n.strand = s;
            n.strandParam = static_cast<float>(k) / static_cast<float>(perStrand - 1);
            n.nodeFlags = k == 0 ? qmgl::StrandNodeFlag::kFirst : 0u;
        }
    }
    part->GetStrandStart()[kStrands] = kStrands * perStrand;
    if (rod) {
        part->SetupLongRange();
        part->SetupRod();
    }
    return part;
}

std::vector<Vector4> Jitter(size_t count)
{
    std::mt19937 random(76);
    std::uniform_real_distribution<float> u(-0.05f, 0.05f);
    std::vector<Vector4> j(count);
    for (Vector4& v : j)
        v = Vector4{u(random), u(random), u(random), 0};
    return j;
}

void CheckRestLengths(benchmark::State& state, const Vector4* p, uint32_t perStrand)
{
    for (uint32_t s = 0; s < kStrands; ++s) {
        for (uint32_t k = 1; k < perStrand; ++k) {
            const float l = Length3(p[s * perStrand + k] - p[s * perStrand + k - 1]);
            // Relative to how far the jitter of a long run has walked the
            // nodes: float spacing grows with the coordinates.
            const float scale = std::max(1.0f, Length3(p[s * perStrand + k]));
            if (std::fabs(l - kRest) > 1e-4f * scale) {
                state.SkipWithError("a segment is off its rest length");
                return;
            }
        }
    }
}

void BM_StrandFollowTheLeader(benchmark::State& state)
{
    const uint32_t perStrand = static_cast<uint32_t>(state.range(0));
    CStrandPart* part = MakeStrands(perStrand, false);
    if (part == nullptr) {
        state.SkipWithError("no part");
        return;
    }
    const uint32_t count = part->GetNodeCount();
    const std::vector<Vector4> jitter = Jitter(count);
    StrandNode* nodes = part->GetNodes();
    for (auto _ : state) {
        for (uint32_t i = 0; i < count; ++i)
            nodes[i].position = nodes[i].position + jitter[i];
        part->SolveConstraints();
        benchmark::DoNotOptimize(nodes[count - 1].position.x);
    }
    std::vector<Vector4> p(count);
    for (uint32_t i = 0; i < count; ++i)
        p[i] = nodes[i].position;
    CheckRestLengths(state, p.data(), perStrand);
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    part->ReleaseReference();
}
BENCHMARK(BM_StrandFollowTheLeader)->Arg(16)->Arg(64);

void BM_PlainDistanceProjection(benchmark::State& state)
{
    const uint32_t perStrand = static_cast<uint32_t>(state.range(0));
    const uint32_t count = kStrands * perStrand;
    std::vector<Vector4> p(count);
    for (uint32_t s = 0; s < kStrands; ++s)
        for (uint32_t k = 0; k < perStrand; ++k)
            p[s * perStrand + k] = Vector4{static_cast<float>(s), -kRest * static_cast<float>(k), 0, 1};
    const std::vector<Vector4> jitter = Jitter(count);
    for (auto _ : state) {
        for (uint32_t i = 0; i < count; ++i)
            p[i] = p[i] + jitter[i];
        for (uint32_t s = 0; s < kStrands; ++s) {
            for (uint32_t k = 1; k < perStrand; ++k) {
                const uint32_t i = s * perStrand + k;
                const Vector4 d = p[i - 1] - p[i];
                const float l = Length3(d);
                p[i] = p[i] + d * ((l - kRest) / l);
            }
        }
        benchmark::DoNotOptimize(p[count - 1].x);
    }
    CheckRestLengths(state, p.data(), perStrand);
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainDistanceProjection)->Arg(16)->Arg(64);

void BM_StrandRod(benchmark::State& state)
{
    const uint32_t perStrand = static_cast<uint32_t>(state.range(0));
    CStrandPart* part = MakeStrands(perStrand, true);
    if (part == nullptr) {
        state.SkipWithError("no part");
        return;
    }
    const uint32_t count = part->GetNodeCount();
    const std::vector<Vector4> jitter = Jitter(count);
    StrandNode* nodes = part->GetNodes();
    for (auto _ : state) {
        for (uint32_t i = 0; i < count; ++i)
            nodes[i].position = nodes[i].position + jitter[i];
        part->SolveConstraints();
        benchmark::DoNotOptimize(nodes[count - 1].position.x);
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (!std::isfinite(nodes[i].position.x)) {
            state.SkipWithError("a node is not finite");
            break;
        }
    }
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    part->ReleaseReference();
}
BENCHMARK(BM_StrandRod)->Arg(16)->Arg(64);

// 10,000 nodes: 100 strands of 100, spread over a 10 x 10 patch.
CStrandPart* MakeCloud()
{
    CStrandPart* part = CStrandPart::Create(Allocator());
    if (part != nullptr && !part->AllocateArrays(100, 10000, 0, 0, 0, 0)) {
        part->ReleaseReference();
        return nullptr;
    }
    if (part == nullptr)
        return nullptr;
    std::mt19937 random(127);
    std::uniform_real_distribution<float> v(-1.0f, 1.0f);
    for (uint32_t s = 0; s < 100; ++s) {
        part->GetStrandStart()[s] = s * 100;
        for (uint32_t k = 0; k < 100; ++k) {
            StrandNode& n = part->GetNodes()[s * 100 + k];
            n.position = n.restPosition =
                Vector4{static_cast<float>(s % 10), -0.1f * static_cast<float>(k), static_cast<float>(s / 10), 1};
            n.restLength = 0.1f;
            n.velocity = Vector4{v(random), v(random), v(random), 0};
        }
    }
    part->GetStrandStart()[100] = 10000;
    part->SetFlags(qmgl::StrandFlag::kGrid, true);
    part->Parameters().gridResolution = 16;
    part->Parameters().UseFriction = 1;
    part->Parameters().frictionCoef = 0.1f;
    part->BuildGrid();
    return part;
}

void BM_StrandGridStep(benchmark::State& state)
{
    CStrandPart* part = MakeCloud();
    if (part == nullptr || part->GetGrid() == nullptr) {
        state.SkipWithError("no grid");
        if (part != nullptr)
            part->ReleaseReference();
        return;
    }
    for (auto _ : state) {
        part->UpdateGrid(1.0f / 60.0f);
        benchmark::DoNotOptimize(part->GetNodes()[5000].velocity.x);
    }
    if (!std::isfinite(part->GetNodes()[5000].velocity.x))
        state.SkipWithError("a velocity is not finite");
    part->ReleaseReference();
}
BENCHMARK(BM_StrandGridStep)->Arg(10000);

void BM_BruteForceNeighbourAverage(benchmark::State& state)
{
    CStrandPart* part = MakeCloud();
    if (part == nullptr) {
        state.SkipWithError("no part");
        return;
    }
    const StrandNode* nodes = part->GetNodes();
    std::vector<Vector4> average(10000);
    const float cell = part->GetGrid() != nullptr ? part->GetGrid()->GetCellSize() : 1.0f;
    for (auto _ : state) {
        for (uint32_t i = 0; i < 10000; i += 2) {
            Vector4 sum{};
            float weight = 0.0f;
            for (uint32_t j = 0; j < 10000; j += 2) {
                const Vector4 d = nodes[j].position - nodes[i].position;
                if (std::fabs(d.x) < cell && std::fabs(d.y) < cell && std::fabs(d.z) < cell) {
                    sum = sum + nodes[j].velocity;
                    weight += 1.0f;
                }
            }
            average[i] = sum * (1.0f / weight);
        }
        benchmark::DoNotOptimize(average[5000].x);
    }
    part->ReleaseReference();
}
BENCHMARK(BM_BruteForceNeighbourAverage)->Arg(10000);

}  // namespace
