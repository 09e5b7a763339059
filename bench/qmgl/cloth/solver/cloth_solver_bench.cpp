// The solver-object cloth part beside plain references:
// - BM_GridPartSetup/64: building a 64 x 64 grid part (top row fixed, long-
//   range constraints computed, angle frames and the order list) from its
//   entry and releasing it; BM_GridSourceCopy/64 only copies the entry's
//   rest positions and link records into preallocated arrays.
// - BM_MeshPartSetup/4000: building a mesh part of 4,000 nodes (20 columns
//   of 200 hanging from a fixed top node, with distance, bend and weight
//   sources, one chain per column) with 20 skeleton segments (node binding
//   included) and releasing it; BM_MeshSourceCopy/4000 only copies the same
//   source records into preallocated arrays.
// - BM_GridCollisionPass/2000: the cell grid and the collider-by-collider
//   pass over 2,000 nodes and 20 small colliders spread over the cloth;
//   BM_AllPairsCollision/2000 tests every node against every collider. The
//   two give identical positions (checked before timing); "tests" counts
//   the node tests of one pass. The second argument adds the edge tests,
//   which only box edges filter by cells.
// - BM_ClothFrame/N: one FrameUpdate of 1/60 s of an N x N grid hanging
//   from its top row (four constraint iterations; integration with wind,
//   damping and root tracking, the bend, distance and collision passes, the
//   stretch limit, tethers and the velocity estimate); BM_PlainPbdFrame/N is
//   Verlet with damping and four sweeps over the same structural and shear
//   distance constraints. Both check that their nodes stay finite and hang
//   below the top row; the frame reports the allocations it made after the
//   first frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "../cloth_bench_rig.h"
#include "qmgl/cloth/collision/cloth_collider_contacts.h"
#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "support/collision/cloth_collision_reference.h"
#include "support/model/g1m_writer.h"

namespace {

using clothbench::Rig;
using Math::Vector4;

testsupport::G1MGridClothSpec GridSpec(int w, int h, int fixedRows)
{
    testsupport::G1MGridClothSpec s;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const int i = r * w + c;
            s.rest.push_back({10.0f * static_cast<float>(c), -10.0f * static_cast<float>(r), 0.0f, 1.0f});
            testsupport::G1MSheetLinkSpec l;
            l.left = c > 0 ? i - 1 : -1;
            l.right = c + 1 < w ? i + 1 : -1;
            l.up = r > 0 ? i - w : -1;
            l.down = r + 1 < h ? i + w : -1;
            l.rightLength = c + 1 < w ? 10.0f : 0.0f;
            l.downLength = r + 1 < h ? 10.0f : 0.0f;
            s.links.push_back(l);
        }
    }
    s.fixedCount = static_cast<uint32_t>(w * fixedRows);
    s.ranges = {{static_cast<uint32_t>(w * fixedRows), static_cast<uint32_t>(w * h - 1)}};
    s.angleMarker = -1;
    s.parameters[45] = 1;  // the order list
    return s;
}

std::vector<uint8_t> GridFile(const testsupport::G1MGridClothSpec& spec)
{
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    testsupport::G1MSkeletonSpec skeleton;
    skeleton.ids = {0};
    skeleton.joints.resize(1);
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    writer.Chunk("NUNO", "0300", testsupport::G1MEntryList({testsupport::G1MGridClothEntry({spec})}));
    return writer.Build();
}

qmgl::CClothNuno3Part* Create(Rig& rig)
{
    return static_cast<qmgl::CClothNuno3Part*>(qmgl::CClothNuno3Part::CreateFromNuno3(
        rig.set, rig.model->GetCloth(3) + 8, rig.model, &rig.attachment, nullptr, 0, false));
}

void BM_GridPartSetup(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    Rig rig(GridFile(GridSpec(w, w, 1)));
    if (rig.model == nullptr) {
        state.SkipWithError("no model");
        return;
    }
    for (auto _ : state) {
        qmgl::CClothNuno3Part* part = Create(rig);
        if (part == nullptr || part->GetDistanceCount() == 0) {
            state.SkipWithError("no part");
            return;
        }
        benchmark::DoNotOptimize(part->GetLongRange());
        part->ReleaseReference();
    }
}
BENCHMARK(BM_GridPartSetup)->Arg(64);

void BM_GridSourceCopy(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    Rig rig(GridFile(GridSpec(w, w, 1)));
    if (rig.model == nullptr) {
        state.SkipWithError("no model");
        return;
    }
    const qmgl::ClothGridSource source = qmgl::CClothNuno3Part::GridSourceOf(rig.model->GetCloth(3) + 8);
    std::vector<Vector4> rest(source.nodeCount);
    std::vector<qmgl::NunvNodeLinks> links(source.nodeCount);
    for (auto _ : state) {
        for (uint32_t i = 0; i < source.nodeCount; ++i) {
            rest[i] = source.rest[i];
            links[i] = source.nodes[i];
        }
        benchmark::DoNotOptimize(rest.data());
        benchmark::DoNotOptimize(links.data());
    }
}
BENCHMARK(BM_GridSourceCopy)->Arg(64);

// 20 columns of 200 nodes, 5 apart down and 10 across, each hanging from
// its fixed top node; 20 segments along a chain of 21 joints down the
// middle of the cloth, 50 apart.
struct MeshScene {
    static constexpr uint32_t kColumns = 20;
    static constexpr uint32_t kRows = 200;
    static constexpr uint32_t kSegments = 20;
    std::vector<qmgl::ClothMeshNode> nodes;
    std::vector<qmgl::ClothNodeInfluence> influences;
    std::vector<qmgl::ClothMeshDistanceSource> distance;
    std::vector<qmgl::ClothMeshBendSource> bend;
    std::vector<qmgl::ClothLongRangeSource> weights;
    std::vector<std::vector<uint32_t>> chainNodes;
    std::vector<qmgl::ClothMeshChainSource> chains;
    std::vector<uint8_t> segments;
    std::vector<int16_t> table;
    std::vector<Math::Matrix44> matrices;
    qmgl::ClothJointSource joints;
    qmgl::ClothMeshSource source;

    MeshScene()
    {
        const auto at = [](uint32_t c, uint32_t r) { return r * kColumns + c; };
        for (uint32_t r = 0; r < kRows; ++r) {
            for (uint32_t c = 0; c < kColumns; ++c) {
                const int32_t up = r > 0 ? static_cast<int32_t>(at(c, r - 1)) : -1;
                const int32_t right = c + 1 < kColumns ? static_cast<int32_t>(at(c + 1, r)) : -1;
                nodes.push_back({10.0f * static_cast<float>(c), -5.0f * static_cast<float>(r), 0.0f, 0.0f, 0.0f, 1.0f,
                                 -1, right, up, up, r == 0 ? 1u : 0u});
                influences.push_back({{1, 0, 0, 0}, 1, {0, 0, 0, 0}, {}});
                if (r > 0) {
                    distance.push_back({up, static_cast<int32_t>(at(c, r)), 1, {}});
                    weights.push_back({static_cast<int32_t>(at(c, r)), static_cast<int32_t>(at(c, 0)),
                                       5.0f * static_cast<float>(r)});
                }
                if (right >= 0)
                    distance.push_back({static_cast<int32_t>(at(c, r)), right, 0, {}});
                if (r > 0 && r + 1 < kRows)
                    bend.push_back({static_cast<uint16_t>(up), 0, static_cast<uint16_t>(at(c, r + 1)), 0,
                                    static_cast<uint16_t>(at(c, r)), {}});
            }
        }
        for (uint32_t c = 0; c < kColumns; ++c) {
            std::vector<uint32_t> column;
            for (uint32_t r = 0; r < kRows; ++r)
                column.push_back(at(c, r));
            chainNodes.push_back(std::move(column));
        }
        for (const std::vector<uint32_t>& column : chainNodes)
            chains.push_back({static_cast<uint32_t>(column.size()), 1, {0, 0}, column.data()});
        for (uint32_t j = 0; j <= kSegments; ++j) {
            table.push_back(static_cast<int16_t>(j));
            Math::Matrix44 m = Math::IdentityMatrix();
            // x along the segment (down the cloth), the root at the top.
            m.r[0] = Vector4{0.0f, -1.0f, 0.0f, 0.0f};
            m.r[1] = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
            m.r[3] = Vector4{95.0f, -50.0f * static_cast<float>(j), 0.0f, 1.0f};
            matrices.push_back(m);
        }
        for (uint32_t k = 0; k < kSegments; ++k) {
            uint8_t record[qmgl::kClothSegmentSourceBytes] = {};
            const uint32_t ids[2] = {k, k + 1};
            const float profile[4] = {20.0f, 20.0f, 25.0f, 0.5f};
            std::memcpy(record, ids, sizeof(ids));
            std::memcpy(record + 8, profile, sizeof(profile));
            segments.insert(segments.end(), record, record + sizeof(record));
        }
        joints.table = table.data();
        joints.tableCount = static_cast<uint32_t>(table.size());
        joints.matrices = matrices.data();
        source.nodeCount = static_cast<uint32_t>(nodes.size());
        source.nodes = nodes.data();
        source.influences = influences.data();
        source.distance = distance.data();
        source.distanceCount = static_cast<uint32_t>(distance.size());
        source.bend = bend.data();
        source.bendCount = static_cast<uint32_t>(bend.size());
        source.weights = weights.data();
        source.weightCount = static_cast<uint32_t>(weights.size());
        source.chains = chains.data();
        source.chainCount = static_cast<uint32_t>(chains.size());
        source.segments = segments.data();
        source.segmentCount = kSegments;
        source.joints = &joints;
    }
};

void BM_MeshPartSetup(benchmark::State& state)
{
    MeshScene scene;
    Rig rig(GridFile(GridSpec(2, 2, 1)));
    if (rig.model == nullptr || scene.source.nodeCount != static_cast<uint32_t>(state.range(0))) {
        state.SkipWithError("no model");
        return;
    }
    for (auto _ : state) {
        auto* part = static_cast<qmgl::CClothNuno3Part*>(qmgl::CClothNuno3Part::CreateFromMesh(
            rig.set, scene.source, rig.model, &rig.attachment, nullptr, 0, false));
        if (part == nullptr || part->GetMeshState()->segmentCount != MeshScene::kSegments ||
            part->GetMeshState()->bindings[scene.source.nodeCount - 1].entryCount == 0) {
            state.SkipWithError("no part");
            return;
        }
        benchmark::DoNotOptimize(part->GetMeshState()->bindings);
        part->ReleaseReference();
    }
}
BENCHMARK(BM_MeshPartSetup)->Arg(4000);

void BM_MeshSourceCopy(benchmark::State& state)
{
    const MeshScene scene;
    const qmgl::ClothMeshSource& s = scene.source;
    if (s.nodeCount != static_cast<uint32_t>(state.range(0))) {
        state.SkipWithError("wrong scene");
        return;
    }
    std::vector<qmgl::ClothMeshNode> nodes(s.nodeCount);
    std::vector<qmgl::ClothNodeInfluence> influences(s.nodeCount);
    std::vector<qmgl::ClothMeshDistanceSource> distance(s.distanceCount);
    std::vector<qmgl::ClothMeshBendSource> bend(s.bendCount);
    std::vector<qmgl::ClothLongRangeSource> weights(s.weightCount);
    std::vector<uint32_t> chainNodes(ClothMeshChainNodeTotal(s));
    std::vector<uint8_t> segments(scene.segments.size());
    for (auto _ : state) {
        for (uint32_t i = 0; i < s.nodeCount; ++i) {
            nodes[i] = s.nodes[i];
            influences[i] = s.influences[i];
        }
        for (uint32_t i = 0; i < s.distanceCount; ++i)
            distance[i] = s.distance[i];
        for (uint32_t i = 0; i < s.bendCount; ++i)
            bend[i] = s.bend[i];
        for (uint32_t i = 0; i < s.weightCount; ++i)
            weights[i] = s.weights[i];
        size_t at = 0;
        for (uint32_t k = 0; k < s.chainCount; ++k) {
            for (uint32_t j = 0; j < s.chains[k].nodeCount; ++j)
                chainNodes[at++] = s.chains[k].nodes[j];
        }
        for (size_t i = 0; i < segments.size(); ++i)
            segments[i] = s.segments[i];
        benchmark::DoNotOptimize(nodes.data());
        benchmark::DoNotOptimize(influences.data());
        benchmark::DoNotOptimize(distance.data());
        benchmark::DoNotOptimize(bend.data());
        benchmark::DoNotOptimize(weights.data());
        benchmark::DoNotOptimize(chainNodes.data());
        benchmark::DoNotOptimize(segments.data());
    }
}
BENCHMARK(BM_MeshSourceCopy)->Arg(4000);

// 2,000 nodes (40 x 50, 10 apart, wrinkled in z) and 20 colliders of radius
// 6 to 12 spread over the sheet.
struct CollisionScene {
    Rig rig;
    qmgl::CClothNuno3Part* part = nullptr;
    std::vector<Vector4> start;
    std::vector<qmgl::ClothCollider> colliders;

    CollisionScene() : rig(GridFile(GridSpec(40, 50, 0)))
    {
        if (rig.model == nullptr || (part = Create(rig)) == nullptr)
            return;
        std::mt19937 random(20);
        std::uniform_real_distribution<float> wrinkle(-3.0f, 3.0f);
        for (uint32_t i = 0; i < part->GetNodeCount(); ++i)
            start.push_back(Math::WithW(part->GetPositions()[i] + Vector4{0, 0, wrinkle(random), 0}, 1.0f));
        std::uniform_real_distribution<float> x(0.0f, 390.0f), y(-490.0f, 0.0f), radius(6.0f, 12.0f);
        const int32_t kinds[] = {qmgl::ClothSolverShapeType::kSphere, qmgl::ClothSolverShapeType::kCapsule,
                                 qmgl::ClothSolverShapeType::kBox, qmgl::ClothSolverShapeType::kCylinder};
        for (int k = 0; k < 20; ++k) {
            qmgl::ClothCollider c{};
            c.partMatrix = Math::IdentityMatrix();
            c.partMatrix.r[3] = Vector4{x(random), y(random), 0.0f, 1.0f};
            Vector4 determinant{};
            c.inversePartMatrix = Math::MatrixInverse(&determinant, c.partMatrix);
            const float r = radius(random);
            c.sizes[0] = r;
            c.sizes[1] = r;
            c.sizes[2] = r;
            c.type = kinds[k % 4];
            c.flags = qmgl::kClothSolverShapeEnabled;
            colliders.push_back(c);
        }
    }
    ~CollisionScene()
    {
        if (part != nullptr)
            part->ReleaseReference();
    }
    uint64_t RunGrid(bool withEdges = true)
    {
        std::memcpy(static_cast<void*>(part->GetPositions()), start.data(), start.size() * sizeof(Vector4));
        const uint64_t before = part->GetNodeTestCount();
        part->UpdateCellGrid();
        for (qmgl::ClothCollider& c : colliders)
            c.cellMask = static_cast<int32_t>(part->ComputeShapeCellMask(c));
        part->CollideAllColliders(static_cast<uint32_t>(colliders.size()), colliders.data(), withEdges);
        return part->GetNodeTestCount() - before;
    }
    uint64_t RunAllPairs(std::vector<Vector4>* positions, bool withEdges = true) const
    {
        *positions = start;
        return testsupport::ClothCollideAllPairs(positions->data(), {{0, part->GetNodeCount() - 1}},
                                                 part->GetDistanceConstraints(), part->GetDistanceCount(), colliders,
                                                 withEdges, false);
    }
    // Box edges are filtered by the cells in the pass and not in the
    // reference: the check compares a run without boxes' edges.
    bool Same()
    {
        std::vector<Vector4> expected;
        const std::vector<qmgl::ClothCollider> all = colliders;
        std::erase_if(colliders, [](const qmgl::ClothCollider& c) { return c.type == qmgl::ClothSolverShapeType::kBox; });
        RunAllPairs(&expected);
        RunGrid();
        const bool same = std::memcmp(expected.data(), part->GetPositions(), expected.size() * sizeof(Vector4)) == 0;
        colliders = all;
        return same;
    }
};

void BM_GridCollisionPass(benchmark::State& state)
{
    CollisionScene scene;
    if (scene.part == nullptr || !scene.Same()) {
        state.SkipWithError("the pass differs from the all-pairs reference");
        return;
    }
    uint64_t tests = 0;
    for (auto _ : state)
        tests = scene.RunGrid(state.range(1) != 0);
    state.counters["tests"] = static_cast<double>(tests);
}
BENCHMARK(BM_GridCollisionPass)->Args({2000, 0})->Args({2000, 1});

void BM_AllPairsCollision(benchmark::State& state)
{
    CollisionScene scene;
    if (scene.part == nullptr) {
        state.SkipWithError("no part");
        return;
    }
    std::vector<Vector4> positions;
    uint64_t tests = 0;
    for (auto _ : state) {
        tests = scene.RunAllPairs(&positions, state.range(1) != 0);
        benchmark::DoNotOptimize(positions.data());
    }
    state.counters["tests"] = static_cast<double>(tests);
}
BENCHMARK(BM_AllPairsCollision)->Args({2000, 0})->Args({2000, 1});

// ---- the frame against a plain position-based loop -----------------------

constexpr float kFrame = 1.0f / 60.0f;
constexpr uint32_t kIterations = 4;

bool Hangs(const Vector4* p, uint32_t n, uint32_t w)
{
    for (uint32_t i = 0; i < n; ++i) {
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y) || !std::isfinite(p[i].z))
            return false;
    }
    return p[n - 1].y < p[w - 1].y;
}

void BM_ClothFrame(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    testsupport::G1MGridClothSpec spec = GridSpec(w, w, 1);
    spec.angleMarker = 0;    // no angle frames
    spec.parameters[45] = 0; // no order list
    Rig rig(GridFile(spec));
    auto* part = rig.model != nullptr ? static_cast<qmgl::CClothNuno3Part*>(qmgl::CClothNuno3Part::CreateFromNuno3(
                                            rig.set, rig.model->GetCloth(3) + 8, rig.model, &rig.attachment,
                                            nullptr, 0, false))
                                      : nullptr;
    if (part == nullptr) {
        state.SkipWithError("no part");
        return;
    }
    qmgl::ClothSolverParameters p = part->GetParameters();
    p.gravityScale = 1.0f;
    p.reserved16[0] = p.reserved16[1] = p.reserved16[2] = 1.0f;
    p.ConstraintIter = kIterations;
    p.DistConstraintCount = p.BendConstraintCount = p.CollConstraintCount = 1;
    p.velocityDamping = 0.05f;
    part->ApplyParameters(p);
    part->FrameUpdate(kFrame, nullptr, nullptr, 0, nullptr, 0);  // the reset and the first frame
    const int64_t before = rig.allocator.allocations;
    for (auto _ : state) {
        part->FrameUpdate(kFrame, nullptr, nullptr, 0, nullptr, 0);
        if (!Hangs(part->GetPositions(), part->GetNodeCount(), static_cast<uint32_t>(w))) {
            state.SkipWithError("the cloth left its place");
            break;
        }
    }
    state.counters["allocs"] = static_cast<double>(rig.allocator.allocations - before);
    state.counters["nodes"] = static_cast<double>(part->GetNodeCount());
    part->ReleaseReference();
}
BENCHMARK(BM_ClothFrame)->Arg(16)->Arg(32)->Arg(64);

struct PlainCloth {
    struct Link {
        uint32_t a, b;
        float rest;
    };
    std::vector<Vector4> p, prev;
    std::vector<float> free;
    std::vector<Link> links;

    explicit PlainCloth(int w)
    {
        for (int r = 0; r < w; ++r) {
            for (int c = 0; c < w; ++c) {
                p.push_back(Vector4{10.0f * static_cast<float>(c), -10.0f * static_cast<float>(r), 0.0f, 1.0f});
                free.push_back(r == 0 ? 0.0f : 1.0f);
                const auto i = static_cast<uint32_t>(r * w + c);
                if (c + 1 < w)
                    links.push_back({i, i + 1, 10.0f});
                if (r + 1 < w)
                    links.push_back({i, i + static_cast<uint32_t>(w), 10.0f});
                if (r > 0 && c + 1 < w)
                    links.push_back({i, i - static_cast<uint32_t>(w) + 1, 14.142136f});
            }
        }
        prev = p;
    }
    void Step(float dt)
    {
        const float g = -980.0f * dt * dt;
        for (size_t i = 0; i < p.size(); ++i) {
            if (free[i] == 0.0f)
                continue;
            const Vector4 v = (p[i] - prev[i]) * 0.95f;
            prev[i] = p[i];
            p[i] = p[i] + v + Vector4{0.0f, g, 0.0f, 0.0f};
        }
        for (uint32_t k = 0; k < kIterations; ++k) {
            for (const Link& l : links) {
                const Vector4 d = p[l.a] - p[l.b];
                const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                const float wa = free[l.a];
                const float wb = free[l.b];
                if (length <= 0.0f || wa + wb == 0.0f)
                    continue;
                const Vector4 corr = d * ((length - l.rest) / (length * (wa + wb)));
                p[l.a] = p[l.a] - corr * wa;
                p[l.b] = p[l.b] + corr * wb;
            }
        }
    }
};

void BM_PlainPbdFrame(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    PlainCloth cloth(w);
    cloth.Step(kFrame);
    for (auto _ : state) {
        cloth.Step(kFrame);
        if (!Hangs(cloth.p.data(), static_cast<uint32_t>(cloth.p.size()), static_cast<uint32_t>(w))) {
            state.SkipWithError("the cloth left its place");
            break;
        }
    }
    state.counters["nodes"] = static_cast<double>(cloth.p.size());
}
BENCHMARK(BM_PlainPbdFrame)->Arg(16)->Arg(32)->Arg(64);


}  // namespace
