// The view cull of a terrain of 4,096 leaves (a full quadtree of seven
// levels, 5,461 nodes, every node with a patch) for 1,000 random cameras,
// against a brute-force walk that visits every node of the table in order
// with the same box, threshold and quadrant rules. Before timing, the two
// must select the same nodes for every camera, and enough cameras must see
// patches at more than one level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "../device/device_bench_rig.h"
#include "../script/counting_allocator.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/terrain/terrain_cull.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_data_reader.h"
#include "qmgl/terrain/terrain_draw_list.h"
#include "qmgl/terrain/terrain_records.h"
#include "support/collision/terrain_writer.h"

namespace {

using namespace qmgl;

constexpr uint32_t kCullLevels = 7;  // 4^6 = 4,096 leaves
constexpr uint32_t kCameras = 1000;
constexpr float kHalfSize = 2048.0f;

Math::Matrix44 Identity()
{
    Math::Matrix44 m;
    m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = 1.0f;
    return m;
}

testsupport::TerrainFileSpec CullSpec()
{
    testsupport::TerrainFileSpec spec = testsupport::SampleTerrainSpec();
    spec.nodes.clear();
    spec.patches.clear();
    struct Square {
        float x, z, half;
        uint32_t level;
    };
    std::vector<Square> squares = {{0.0f, 0.0f, kHalfSize, 0}};
    for (size_t i = 0; i < squares.size(); ++i) {
        const Square s = squares[i];
        testsupport::TerrainNodeSpec node;
        node.centre[0] = s.x;
        node.centre[2] = s.z;
        node.halfExtents[0] = node.halfExtents[2] = s.half;
        node.halfExtents[1] = 16.0f;
        node.patch = static_cast<int32_t>(i);
        if (s.level + 1 < kCullLevels) {
            node.flags = 1;
            const float q = s.half * 0.5f;
            const float dx[4] = {-q, q, -q, q};
            const float dz[4] = {-q, -q, q, q};
            for (int k = 0; k < 4; ++k) {
                node.children[k] = static_cast<int32_t>(squares.size());
                squares.push_back({s.x + dx[k], s.z + dz[k], q, s.level + 1});
            }
        }
        spec.nodes.push_back(node);
        testsupport::TerrainPatchSpec patch;
        patch.level = static_cast<uint8_t>(s.level);
        spec.patches.push_back(patch);
    }
    spec.levelCount = kCullLevels;
    spec.lodBaseSize = 32.0f;
    return spec;
}

// A camera at `eye` turned by `yaw` about Y from looking along +z and
// pitched down by `pitch`.
S_TERRAIN_VIEW Camera(Math::Vector4 eye, float yaw, float pitch)
{
    S_TERRAIN_VIEW view;
    view.eye = eye;
    Math::Matrix44 translate = Identity();
    translate.r[3] = {-eye.x, -eye.y, -eye.z, 1.0f};
    Math::Matrix44 flip = Identity();
    flip.r[0].x = -1.0f;
    flip.r[2].z = -1.0f;
    Math::Matrix44 tilt = Identity();
    tilt.r[1].y = tilt.r[2].z = std::cos(pitch);
    tilt.r[1].z = -std::sin(pitch);
    tilt.r[2].y = std::sin(pitch);
    view.view = Math::MatrixMultiply(
        Math::MatrixMultiply(Math::MatrixMultiply(translate, Math::MatrixRotationY(-yaw)), tilt), flip);
    view.nearDistance = 0.5f;
    view.farDistance = 3000.0f;
    view.fov = static_cast<float>(std::numbers::pi / 3.0);
    view.aspect = 16.0f / 9.0f;
    return view;
}

struct FlatNode {
    const S_TERRAIN_NODE* node;
    uint32_t children[4];  // 0 for none (the root is nobody's child)
};

// Every node once, in table order (parents before children).
struct BruteForceWalk {
    std::vector<FlatNode> nodes;
    std::vector<float> thresholds;  // < 0: not reached

    explicit BruteForceWalk(const CTerrainData& terrain)
    {
        std::vector<const S_TERRAIN_NODE*> order = {terrain.Root()};
        for (size_t i = 0; i < order.size(); ++i)
            for (uint32_t k = 0; k < 4; ++k)
                if (order[i]->Child(k) != nullptr)
                    order.push_back(order[i]->Child(k));
        for (size_t i = 0, next = 1; i < order.size(); ++i) {
            FlatNode flat{order[i], {0, 0, 0, 0}};
            for (uint32_t k = 0; k < 4; ++k)
                if (order[i]->Child(k) != nullptr)
                    flat.children[k] = static_cast<uint32_t>(next++);
            nodes.push_back(flat);
        }
        thresholds.resize(nodes.size());
    }

    // `plane` is the camera's direction plane (CTerrainDrawList::DirectionPlane).
    void Run(const Math::Vector4& plane, const CTerrainFrustum& frustum, float rootDistance,
             std::vector<const S_TERRAIN_NODE*>* chosen)
    {
        chosen->clear();
        std::fill(thresholds.begin(), thresholds.end(), -1.0f);
        thresholds[0] = rootDistance;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const float threshold = thresholds[i];
            const S_TERRAIN_NODE* node = nodes[i].node;
            if (threshold < 0.0f || (!node->IsInner() && !node->HasPatch()) ||
                frustum.IsOutside(node->centre, node->halfExtents))
                continue;
            const float nearDistance = plane.x * node->centre[0] + plane.y * node->centre[1] +
                                       plane.z * node->centre[2] + plane.w * node->centre[3] -
                                       (std::fabs(plane.x) * node->halfExtents[0] +
                                        std::fabs(plane.z) * node->halfExtents[2]);
            if (!node->HasPatch() || (node->IsInner() && threshold > nearDistance)) {
                for (uint32_t child : nodes[i].children)
                    if (child != 0)
                        thresholds[child] = threshold * 0.5f;
                continue;
            }
            chosen->push_back(node);
        }
    }
};

struct CullRig {
    devicebench::BenchDevice device;
    benchsupport::CountingAllocator allocator;
    CTerrainData* terrain = nullptr;
    CTerrainDrawList* list = nullptr;
    std::vector<S_TERRAIN_VIEW> views;
    std::vector<CTerrainFrustum> frustums;
    std::vector<Math::Vector4> planes;  // each camera's, as its cull set it
    float scale = 0.0f;
    float rootDistance = 0.0f;

    CullRig()
    {
        const std::vector<uint8_t> bytes = testsupport::WriteTerrainFile(CullSpec());
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        terrain = LoadTerrainData(&stream, device.device, &allocator, nullptr, nullptr);
        if (terrain == nullptr)
            return;
        list = CTerrainDrawList::Create(terrain->GetLeafCount(), &allocator);
        std::mt19937 random(64);
        std::uniform_real_distribution<float> place(-kHalfSize, kHalfSize);
        std::uniform_real_distribution<float> height(20.0f, 400.0f);
        std::uniform_real_distribution<float> turn(0.0f, 2.0f * std::numbers::pi_v<float>);
        std::uniform_real_distribution<float> tilt(0.0f, 1.2f);
        for (uint32_t c = 0; c < kCameras; ++c) {
            const Math::Vector4 eye{place(random), height(random), place(random), 1.0f};
            const float yaw = turn(random);
            views.push_back(Camera(eye, yaw, tilt(random)));
            CTerrainFrustum frustum;
            frustum.Build(views.back(), Identity());
            frustums.push_back(frustum);
        }
        if (list != nullptr)
            scale = terrain->GetLodScale(*list, views[0].fov);
    }
    ~CullRig()
    {
        if (list != nullptr)
            list->ReleaseReference();
        if (terrain != nullptr)
            terrain->ReleaseReference();
    }
    CullRig(const CullRig&) = delete;
    CullRig& operator=(const CullRig&) = delete;

    // The cull and the walk agree on every camera, and the cameras see
    // something, often at several levels.
    bool Check(BruteForceWalk& walk)
    {
        std::vector<const S_TERRAIN_NODE*> culled, walked;
        planes.assign(kCameras, Math::Vector4{});
        uint32_t seeing = 0, mixed = 0;
        for (uint32_t c = 0; c < kCameras; ++c) {
            if (!terrain->Cull(list, views[c], Identity(), scale))
                return false;
            culled.clear();
            uint32_t levels = 0;
            for (uint32_t i = 0; i < list->Count(); ++i) {
                culled.push_back(list->Entry(i).node);
                levels |= 1u << list->Entry(i).patch->level;
            }
            planes[c] = list->DirectionPlane();
            rootDistance = list->RootDistance();
            walk.Run(planes[c], frustums[c], rootDistance, &walked);
            std::sort(culled.begin(), culled.end());
            std::sort(walked.begin(), walked.end());
            if (culled != walked)
                return false;
            seeing += culled.empty() ? 0 : 1;
            mixed += std::popcount(levels) > 1 ? 1 : 0;
        }
        return seeing > kCameras / 2 && mixed > kCameras / 4;
    }
};

void BM_TerrainCull(benchmark::State& state)
{
    CullRig rig;
    if (rig.list == nullptr) {
        state.SkipWithError("the terrain did not load");
        return;
    }
    BruteForceWalk walk(*rig.terrain);
    if (walk.nodes.size() != 5461u || !rig.Check(walk)) {
        state.SkipWithError("the cull and the brute-force walk disagree");
        return;
    }
    uint64_t selected = 0;
    for (auto _ : state)
        for (uint32_t c = 0; c < kCameras; ++c) {
            rig.terrain->Cull(rig.list, rig.views[c], Identity(), rig.scale);
            selected += rig.list->Count();
        }
    state.counters["patches/camera"] =
        static_cast<double>(selected) / static_cast<double>(state.iterations() * kCameras);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCameras));
}
BENCHMARK(BM_TerrainCull)->Unit(benchmark::kMillisecond);

void BM_TerrainCullBruteForce(benchmark::State& state)
{
    CullRig rig;
    if (rig.list == nullptr) {
        state.SkipWithError("the terrain did not load");
        return;
    }
    BruteForceWalk walk(*rig.terrain);
    if (walk.nodes.size() != 5461u || !rig.Check(walk)) {
        state.SkipWithError("the cull and the brute-force walk disagree");
        return;
    }
    // The frustums and direction planes are made once per camera for both
    // (the cull builds its own each call, a small part of its time).
    std::vector<const S_TERRAIN_NODE*> chosen;
    chosen.reserve(rig.terrain->GetLeafCount());
    uint64_t selected = 0;
    for (auto _ : state)
        for (uint32_t c = 0; c < kCameras; ++c) {
            walk.Run(rig.planes[c], rig.frustums[c], rig.rootDistance, &chosen);
            selected += chosen.size();
        }
    state.counters["patches/camera"] =
        static_cast<double>(selected) / static_cast<double>(state.iterations() * kCameras);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCameras));
}
BENCHMARK(BM_TerrainCullBruteForce)->Unit(benchmark::kMillisecond);

}  // namespace
