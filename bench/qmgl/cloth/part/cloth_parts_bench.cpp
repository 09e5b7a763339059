// Cloth part kinds beside plain references of one step:
// - BM_RodChainUpdate/32: one update (1/60 s, one step at 60 per second) of
//   a 32-node rod chain part; BM_RodChainHeapStep/32 runs the chain routines
//   of that step (gravity forces, bend and twist springs, length solve,
//   advance, axial solve, orthonormalisation) on a copy of the nodes with
//   its blocks taken from the heap on every step instead of the scratch
//   stack.
// - BM_VertexSheetUpdate/1000: one update of a 1,000-node sheet (25 x 40)
//   with 8 sphere shapes and 4 constraint iterations; the part counts the
//   allocations of its updates and fails when there is one.
//   BM_VertexSheetPlainStep/1000 is the textbook step on the same sheet:
//   Verlet under gravity with damping, row and column distances, and a
//   closest-point push out of the 8 spheres, 4 iterations, plain vectors.
// - BM_SpringSheetUpdate/0 and /1: one update of a 400-node spring sheet
//   (20 x 20, bend, shear and normal springs, row and column lines) at dt =
//   1/60 (one step) and at dt = 0.5 s, its worst update: every due step runs,
//   30 at 60 steps per second.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "qmgl/cloth/part/cloth_nuno1_part.h"
#include "qmgl/cloth/part/cloth_nuno2_part.h"
#include "qmgl/cloth/part/cloth_nunv_part.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/part/rod_chain.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_attachment.h"
#include "../../script/counting_allocator.h"
#include "qmgl/core/engine_context.h"
#include "support/model/g1m_writer.h"
#include "../cloth_bench_rig.h"

namespace {

using clothbench::Rig;
using Math::Vector4;

constexpr float kDt = 1.0f / 60.0f;

std::vector<uint8_t> ChainFile(int n)
{
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    testsupport::G1MSkeletonSpec skeleton;
    skeleton.joints.resize(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        skeleton.ids.push_back(static_cast<int16_t>(i));
        skeleton.joints[i].parent = i - 1;
        skeleton.joints[i].position[0] = i >= 2 ? 5.0f : 0.0f;
    }
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    testsupport::G1MRodChainSpec chain;
    chain.drag = 0.1f;
    for (int i = 0; i < n; ++i)
        chain.nodes.push_back(testsupport::G1MRodNodeSpec{i + 1, 5.0f, 1.0f, 1.0f});
    writer.Chunk("NUNO", "6200", testsupport::G1MEntryList({testsupport::G1MRodChainEntry({chain})}));
    return writer.Build();
}

void BM_RodChainUpdate(benchmark::State& state)
{
    Rig rig(ChainFile(static_cast<int>(state.range(0))));
    auto* part = static_cast<qmgl::CClothNuno2Part*>(qmgl::CClothNuno2Part::Create(
        rig.set, rig.model->GetCloth(2) + 8, rig.model, &rig.attachment, nullptr, 0, false));
    if (part == nullptr) {
        state.SkipWithError("no part");
        return;
    }
    part->Update(kDt);  // the reset
    for (auto _ : state) {
        part->Update(kDt);
        benchmark::DoNotOptimize(part->GetNodes()[0].frame.r[3].y);
    }
    part->ReleaseReference();
}
BENCHMARK(BM_RodChainUpdate)->Arg(32);

void BM_RodChainHeapStep(benchmark::State& state)
{
    Rig rig(ChainFile(static_cast<int>(state.range(0))));
    const uint8_t* entry = rig.model->GetCloth(2) + 8;
    const auto n = static_cast<uint32_t>(state.range(0));
    std::vector<qmgl::ChainNode> nodes(n);
    if (!qmgl::ChainInitNodes(nodes.data(), entry, rig.model, 3.0f)) {
        state.SkipWithError("no nodes");
        return;
    }
    const Math::Matrix44 firstRestInverse = nodes[0].inverseFrame;
    const float h = kDt;
    for (auto _ : state) {
        std::vector<qmgl::ChainForce> forces(n);
        std::vector<Vector4> vectors(n);
        std::vector<uint8_t> solve(qmgl::ChainSolveScratchBytes(n));
        for (uint32_t i = 0; i < n; ++i)
            forces[i].force = Vector4{0.0f, -980.0f / nodes[i].inverseMass, 0.0f, 0.0f};
        qmgl::ChainBendTwistSprings(n, forces.data(), nodes.data(), h, firstRestInverse, nullptr);
        for (uint32_t i = 0; i < n; ++i) {
            qmgl::ChainNode& node = nodes[i];
            node.twistRate = (node.twistRate + h * node.inverseTwistInertia * forces[i].twistTorque) /
                             (1.0f + h * node.rotationalDrag);
            node.endVelocity = node.endVelocity + forces[i].force * (h * node.inverseMass);
        }
        Vector4 end = nodes[n - 1].End();
        qmgl::ChainSolveLengths(n, nodes.data(), h, vectors.data(), false, solve.data());
        qmgl::ChainAdvance(n, nodes.data(), h, &end, false, 1.2f);
        qmgl::ChainRemoveAxialVelocities(n, nodes.data(), vectors.data(), false, solve.data());
        qmgl::ChainOrthonormalize(n, nodes.data());
        benchmark::DoNotOptimize(nodes[0].frame.r[3].y);
    }
}
BENCHMARK(BM_RodChainHeapStep)->Arg(32);

constexpr int kColumns = 25;
constexpr int kRows = 40;
constexpr float kSpacing = 2.0f;
constexpr int kShapes = 8;
constexpr float kSphereRadius = 6.0f;

Vector4 SphereCentre(int s)
{
    return Vector4{6.0f * static_cast<float>(s) + 3.0f, -40.0f, 4.0f, 1.0f};
}

// Rest positions and links of a sheet of columns x rows nodes, kSpacing apart.
void GridNodes(int columns, int rows, std::vector<std::array<float, 4>>* rest,
               std::vector<testsupport::G1MSheetLinkSpec>* links)
{
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int i = row * columns + column;
            rest->push_back({kSpacing * static_cast<float>(column), -kSpacing * static_cast<float>(row), 0, 1});
            testsupport::G1MSheetLinkSpec l;
            l.left = column > 0 ? i - 1 : -1;
            l.right = column + 1 < columns ? i + 1 : -1;
            l.up = row > 0 ? i - columns : -1;
            l.down = row + 1 < rows ? i + columns : -1;
            l.rightLength = kSpacing;
            l.downLength = kSpacing;
            links->push_back(l);
        }
    }
}

std::vector<uint8_t> SheetFile()
{
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    testsupport::G1MSkeletonSpec skeleton;
    skeleton.ids = {0};
    skeleton.joints.resize(1);
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    writer.Chunk("G1MM", "0100", testsupport::G1MMatricesBody({{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}));
    writer.Chunk("G1MG", "4400", testsupport::G1MJointLinkGeometry({{{0, 0, 0}}}));
    testsupport::G1MCollisionGroupSpec group;
    group.id = 1;
    for (int s = 0; s < kShapes; ++s) {
        const Vector4 c = SphereCentre(s);
        group.shapes.push_back(testsupport::G1MCollisionShapeSpec{
            0, 0, {kSphereRadius, 0, 0, 0, 0, kSphereRadius, 0, 0, 0, 0, kSphereRadius, 0, c.x, c.y, c.z, 1}});
    }
    writer.Chunk("COLL", "1300", testsupport::G1MEntryList({testsupport::G1MCollisionGroupsEntry({group})}));
    qmgl::ClothParameters p;
    p.gravityScale = 1.0f;
    p.totalDrag = 0.02f;
    p.tangentialDrag = 0.01f;
    p.damping = 0.02f;
    p.rowStiffness = 1.0f;
    p.columnStiffness = 1.0f;
    p.shearStiffness = 0.5f;
    p.stepsPerSecond = 60.0f;
    p.constraintIterations = 4;
    testsupport::G1MVertexSheetSpec sheet;
    sheet.fixedCount = kColumns;
    std::memcpy(sheet.parameters.data(), &p, sizeof(p));
    GridNodes(kColumns, kRows, &sheet.rest, &sheet.links);
    sheet.skin.resize(kColumns);
    sheet.groups = {0};
    writer.Chunk("NUNV", "1100", testsupport::G1MEntryList({testsupport::G1MVertexSheetEntry({sheet})}));
    return writer.Build();
}

void BM_VertexSheetUpdate(benchmark::State& state)
{
    Rig rig(SheetFile());
    auto* part = static_cast<qmgl::CClothNunvPart*>(qmgl::CClothNunvPart::Create(
        rig.set, rig.model->GetClothVertexSets() + 8, rig.model, &rig.attachment, nullptr, 0, false));
    if (part == nullptr || part->GetShapeCount() != kShapes) {
        state.SkipWithError("no part");
        return;
    }
    for (int i = 0; i < 60; ++i)
        part->Update(kDt);  // the reset, then onto the spheres
    const int64_t allocations = rig.allocator.allocations;
    for (auto _ : state) {
        part->Update(kDt);
        benchmark::DoNotOptimize(part->GetPositions()[999].y);
    }
    if (rig.allocator.allocations != allocations)
        state.SkipWithError("an update allocated");
    part->ReleaseReference();
}
BENCHMARK(BM_VertexSheetUpdate)->Arg(1000);

void BM_VertexSheetPlainStep(benchmark::State& state)
{
    const int n = kColumns * kRows;
    std::vector<Vector4> p(n), q(n);
    for (int i = 0; i < n; ++i)
        p[i] = q[i] = Vector4{kSpacing * static_cast<float>(i % kColumns), -kSpacing * static_cast<float>(i / kColumns),
                              0, 1};
    auto pull = [](Vector4& a, Vector4& b, float rest, bool aFixed) {
        const Vector4 d = b - a;
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (length <= 1e-6f)
            return;
        const float k = (length - rest) / length;
        if (aFixed) {
            b = b - d * k;
        } else {
            a = a + d * (0.5f * k);
            b = b - d * (0.5f * k);
        }
    };
    const float h = kDt;
    for (auto _ : state) {
        for (int i = kColumns; i < n; ++i) {
            const Vector4 d = p[i] - q[i];
            q[i] = p[i];
            p[i] = p[i] + d * 0.98f + Vector4{0.0f, -980.0f * h * h, 0.0f, 0.0f};
        }
        for (int it = 0; it < 4; ++it) {
            for (int i = 0; i < n; ++i) {
                const int column = i % kColumns;
                if (column + 1 < kColumns && i >= kColumns)
                    pull(p[i], p[i + 1], kSpacing, false);
                if (i + kColumns < n)
                    pull(p[i], p[i + kColumns], kSpacing, i < kColumns);
            }
            for (int s = 0; s < kShapes; ++s) {
                const Vector4 c = SphereCentre(s);
                for (int i = kColumns; i < n; ++i) {
                    const Vector4 d = p[i] - c;
                    const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
                    if (lengthSq < kSphereRadius * kSphereRadius && lengthSq > 0.0f)
                        p[i] = c + d * (kSphereRadius / std::sqrt(lengthSq));
                }
            }
        }
        benchmark::DoNotOptimize(p[999].y);
    }
}
BENCHMARK(BM_VertexSheetPlainStep)->Arg(1000);

constexpr int kSpringSide = 20;

std::vector<uint8_t> SpringSheetFile()
{
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    testsupport::G1MSkeletonSpec skeleton;
    skeleton.ids = {0};
    skeleton.joints.resize(1);
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    writer.Chunk("G1MM", "0100", testsupport::G1MMatricesBody({{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}));
    writer.Chunk("G1MG", "4400", testsupport::G1MJointLinkGeometry({{{0, 0, 0}}}));
    testsupport::G1MSpringSheetSpec sheet;
    sheet.fixedCount = kSpringSide;
    sheet.rowBend = sheet.columnBend = sheet.shear = 0.5f;
    sheet.normalSprings = 1;
    GridNodes(kSpringSide, kSpringSide, &sheet.rest, &sheet.links);
    for (int row = 0; row < kSpringSide; ++row) {
        sheet.rowStarts.push_back(static_cast<uint32_t>(row * kSpringSide));
        sheet.columnStarts.push_back(static_cast<uint32_t>(row));
    }
    sheet.skin.resize(kSpringSide);
    writer.Chunk("NUNO", "6200", testsupport::G1MEntryList({testsupport::G1MSpringSheetEntry({sheet})}));
    return writer.Build();
}

void BM_SpringSheetUpdate(benchmark::State& state)
{
    Rig rig(SpringSheetFile());
    auto* part = static_cast<qmgl::CClothNuno1Part*>(qmgl::CClothNuno1Part::Create(
        rig.set, rig.model->GetCloth(1) + 8, rig.model, &rig.attachment, nullptr, 0, false));
    if (part == nullptr) {
        state.SkipWithError("no part");
        return;
    }
    const float dt = state.range(0) == 0 ? kDt : 0.5f;
    state.SetLabel(state.range(0) == 0 ? "dt 1/60" : "dt 0.5");
    part->Update(kDt);  // the reset
    const int64_t allocations = rig.allocator.allocations;
    for (auto _ : state) {
        part->Update(dt);
        benchmark::DoNotOptimize(part->GetPositions()[kSpringSide * kSpringSide - 1].y);
    }
    if (rig.allocator.allocations != allocations)
        state.SkipWithError("an update allocated");
    part->ReleaseReference();
}
BENCHMARK(BM_SpringSheetUpdate)->Arg(0)->Arg(1);

}  // namespace
