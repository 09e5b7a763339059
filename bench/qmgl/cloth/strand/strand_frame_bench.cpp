// One strand part frame beside a flat-array loop doing the same work:
// - BM_StrandPartFrame: 1,000 strands of 20 nodes, one 1/60 s frame of the
//   part (root update, root drive, node integration under gravity, the
//   follow-the-leader pass, velocities, frames, joint output).
// - BM_FlatStrandLoop: the same nodes in flat position, previous-position
//   and velocity arrays: the semi-implicit step, each node put back at its
//   rest distance from the one before it, velocities from the positions.
// Both report ns per node and substep, check that every segment ends at its
// rest length and every node is finite; the part's frame must allocate
// nothing (its allocator counts).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "../../script/counting_allocator.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace {

using Math::Vector4;
using qmgl::CStrandPart;
using qmgl::StrandNode;

constexpr uint32_t kFrameStrands = 1000;
constexpr uint32_t kFrameNodes = 20;  // per strand
constexpr float kFrameRest = 0.5f;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr float kFrameGravity = -980.0f;
constexpr float kFrameDamping = 0.98f;

// Counts every allocation, so that a frame can be shown to take none.
benchsupport::CountingAllocator& FrameAllocator()
{
    static benchsupport::CountingAllocator allocator;
    return allocator;
}

float FrameLength3(const Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

bool FrameShapeHolds(const Vector4* p)
{
    for (uint32_t s = 0; s < kFrameStrands; ++s) {
        for (uint32_t k = 1; k < kFrameNodes; ++k) {
            const uint32_t i = s * kFrameNodes + k;
            if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y) ||
                std::fabs(FrameLength3(p[i] - p[i - 1]) - kFrameRest) > 1e-3f)
                return false;
        }
    }
    return true;
}

// The strands hang along +x from roots 1 apart in z, so that gravity swings
// them down and every frame has work to do.
CStrandPart* MakeFrameStrands()
{
    CStrandPart* part = CStrandPart::Create(&FrameAllocator());
    if (part == nullptr)
        return nullptr;
    if (!part->AllocateArrays(kFrameStrands, kFrameStrands * kFrameNodes, 0, 0, 0, 0)) {
        part->ReleaseReference();
        return nullptr;
    }
    qmgl::StrandParameters& p = part->Parameters();
    p.gravity = Vector4{0.0f, kFrameGravity, 0.0f, 0.0f};
    p.damping = kFrameDamping;
    for (uint32_t s = 0; s < kFrameStrands; ++s) {
        part->GetStrandStart()[s] = s * kFrameNodes;
        Math::Matrix44& m = part->GetStrandMatrices()[s];
        m = Math::Matrix44{};
        m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = 1.0f;
        for (uint32_t k = 0; k < kFrameNodes; ++k) {
            StrandNode& n = part->GetNodes()[s * kFrameNodes + k];
            n.position = n.restPosition = n.previousPosition =
                Vector4{kFrameRest * static_cast<float>(k), 0.0f, static_cast<float>(s), 1.0f};
            n.restLength = n.originalRestLength = k == 0 ? 0.0f : kFrameRest;
            n.strand = s;
            n.index = s * kFrameNodes + k;
            n.strandParam = static_cast<float>(k) / static_cast<float>(kFrameNodes - 1);
            n.nodeFlags = k == 0 ? qmgl::StrandNodeFlag::kFirst
                                 : (k + 1 == kFrameNodes ? qmgl::StrandNodeFlag::kLast : 0u);
        }
    }
    part->GetStrandStart()[kFrameStrands] = kFrameStrands * kFrameNodes;
    return part;
}

void BM_StrandPartFrame(benchmark::State& state)
{
    CStrandPart* part = MakeFrameStrands();
    if (part == nullptr) {
        state.SkipWithError("no part");
        return;
    }
    (void)part->UpdateFromMatrices(kFrameStep, nullptr, 0);  // the first placement
    const int64_t allocationsBefore = FrameAllocator().allocations;
    const StrandNode* nodes = part->GetNodes();
    const uint32_t count = part->GetNodeCount();
    for (auto _ : state) {
        (void)part->UpdateFromMatrices(kFrameStep, nullptr, 0);
        benchmark::DoNotOptimize(nodes[count - 1].position.y);
    }
    if (FrameAllocator().allocations != allocationsBefore)
        state.SkipWithError("the frame allocated");
    std::vector<Vector4> p(count);
    for (uint32_t i = 0; i < count; ++i)
        p[i] = nodes[i].position;
    if (!FrameShapeHolds(p.data()))
        state.SkipWithError("a segment is off its rest length");
    state.counters["ns_per_node_substep"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    part->ReleaseReference();
}
BENCHMARK(BM_StrandPartFrame);

void BM_FlatStrandLoop(benchmark::State& state)
{
    const uint32_t count = kFrameStrands * kFrameNodes;
    std::vector<Vector4> p(count), prev(count), v(count);
    for (uint32_t s = 0; s < kFrameStrands; ++s)
        for (uint32_t k = 0; k < kFrameNodes; ++k)
            p[s * kFrameNodes + k] = prev[s * kFrameNodes + k] =
                Vector4{kFrameRest * static_cast<float>(k), 0.0f, static_cast<float>(s), 1.0f};
    const float h = kFrameStep;
    const Vector4 gravityStep{0.0f, kFrameGravity * h, 0.0f, 0.0f};
    for (auto _ : state) {
        for (uint32_t s = 0; s < kFrameStrands; ++s) {
            const uint32_t first = s * kFrameNodes;
            for (uint32_t i = first + 1; i < first + kFrameNodes; ++i) {
                prev[i] = p[i];
                v[i] = (v[i] + gravityStep) * kFrameDamping;
                p[i] = p[i] + v[i] * h;
            }
            for (uint32_t i = first + 1; i < first + kFrameNodes; ++i) {
                const Vector4 d = p[i] - p[i - 1];
                const float l = FrameLength3(d);
                if (l > 0.0f)
                    p[i] = p[i - 1] + d * (kFrameRest / l);
            }
            for (uint32_t i = first + 1; i < first + kFrameNodes; ++i)
                v[i] = (p[i] - prev[i]) * (1.0f / h);
        }
        benchmark::DoNotOptimize(p[count - 1].y);
    }
    if (!FrameShapeHolds(p.data()))
        state.SkipWithError("a segment is off its rest length");
    state.counters["ns_per_node_substep"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FlatStrandLoop);

}  // namespace
