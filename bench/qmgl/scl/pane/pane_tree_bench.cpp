// A 1,000-pane tree with a tenth of its panes moved every frame. Each frame
// runs the per-update state (UpdateTree), which both ways need, and then
// either the panes' own matrix update (work only where something changed)
// or the reference: every world matrix recomputed from the transform inputs.
// The *MatricesOnly pair leaves the per-update state out of both.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "qmgl/core/free_list_allocator.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/container/layout_arena.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_block.h"

namespace {

using qmgl::scl::CPane;

constexpr uint64_t kRegionBytes = 32ull << 20;
constexpr int kPaneCount = 1000;
constexpr int kMaxDepth = 8;
constexpr float kDegrees = 0.017453292f;

// The smallest drawable-free kind: size and transform only.
class BenchPane final : public CPane {
public:
    BenchPane(const qmgl::scl::LayoutArena& arena, const qmgl::scl::S_PANE_BLOCK& block)
        : CPane(arena, block.source, block.name, block.text, 0, block.world, block.local, true, 1, nullptr)
    {
    }
    int32_t GetTexCoordVertexCount() const override { return 4; }
    int32_t GetQuadCount() const override { return 0; }
    uint64_t GetVertexBytes() const override { return 0; }
    uint64_t GetDrawRecordBytes() const override { return 0; }
    uint64_t GetCacheBytes() const override { return 0; }
};

// One random tree and the per-frame edits, the same for both benchmarks.
class TreeScene {
public:
    TreeScene() : m_memory(std::malloc(kRegionBytes))
    {
        m_allocator.Initialize(m_memory, kRegionBytes, 4, 4, 16);
        m_holder = qmgl::scl::CAllocatorHolder::Create(&m_allocator, &m_allocator);
        m_arena.Bind(nullptr, &m_allocator);
        std::mt19937 rng(5);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        std::vector<int> depth;
        for (int i = 0; i < kPaneCount; ++i) {
            qmgl::scl::S_PANE_BLOCK block{};
            qmgl::scl::AllocatePaneBlock(&m_arena, sizeof(BenchPane), "pane", nullptr, &block);
            auto* pane = new (block.object) BenchPane(m_arena, block);
            pane->SetFlags(qmgl::scl::kPaneSelfOwned, true);
            pane->SetReferenceCount(1);
            pane->PrepareStorage(8, 0, m_holder);
            pane->SetSize(static_cast<int16_t>(uniform(10, 300)), static_cast<int16_t>(uniform(10, 300)));
            pane->SetParentAnchor(static_cast<uint8_t>((static_cast<int>(uniform(0, 3)) << 4) | static_cast<int>(uniform(0, 3))));
            pane->SetTranslation(uniform(-200, 200), uniform(-200, 200), 0);
            if (uniform(0, 1) < 0.05f)
                pane->SetRotation(0, 0, uniform(-45, 45));
            if (uniform(0, 1) < 0.2f)
                pane->SetScale(uniform(0.8f, 1.2f), uniform(0.8f, 1.2f));
            int d = 0;
            int parent = -1;
            if (i > 0) {
                do {
                    parent = static_cast<int>(uniform(0, static_cast<float>(i)));
                } while (depth[static_cast<size_t>(parent)] >= kMaxDepth);
                m_panes[static_cast<size_t>(parent)]->AddChild(pane, false);
                pane->ReleaseReference();
                d = depth[static_cast<size_t>(parent)] + 1;
            }
            m_panes.push_back(pane);
            m_parents.push_back(parent);
            depth.push_back(d);
        }
        for (int frame = 0; frame < 64; ++frame) {
            std::vector<Edit> edits;
            for (int i = 0; i < kPaneCount / 10; ++i)
                edits.push_back(Edit{static_cast<int>(uniform(0, kPaneCount)), uniform(-200, 200), uniform(-200, 200)});
            m_frames.push_back(edits);
        }
        m_reference.resize(kPaneCount);
    }
    ~TreeScene()
    {
        m_panes[0]->ReleaseReference();
        qmgl::scl::CAllocatorHolder::Drop(m_holder);
        m_allocator.Finalize();
        std::free(m_memory);
    }
    TreeScene(const TreeScene&) = delete;
    TreeScene& operator=(const TreeScene&) = delete;

    void ApplyEdits(size_t frame)
    {
        for (const Edit& edit : m_frames[frame % m_frames.size()])
            m_panes[static_cast<size_t>(edit.pane)]->SetTranslation(edit.x, edit.y, 0);
    }
    CPane* Root() const { return m_panes[0]; }
    float Checksum() const { return m_panes.back()->GetWorldMatrix()->r[3].x; }

    // Every world matrix from the inputs, parents first (panes are created
    // after their parents).
    float RecomputeAll()
    {
        for (size_t i = 0; i < m_panes.size(); ++i) {
            const CPane* pane = m_panes[i];
            Math::Matrix44 local;
            const Math::Vector4& r = pane->GetRotation();
            Math::MatrixFromEulerAngles(&local, Math::Vector4{r.x * kDegrees, r.y * kDegrees, r.z * kDegrees, 0});
            const float sx = pane->GetScaleX();
            const float sy = pane->GetScaleY();
            local.r[0] = Math::Vector4{local.r[0].x * sx, local.r[0].y * sx, local.r[0].z * sx, 0};
            local.r[1] = Math::Vector4{local.r[1].x * sy, local.r[1].y * sy, local.r[1].z * sy, 0};
            local.r[3] = pane->GetTranslation();
            const int parent = m_parents[i];
            if (parent < 0) {
                m_reference[i] = local;
                continue;
            }
            Math::Matrix44 anchor = Math::IdentityMatrix();
            const Math::Vector4 offset = qmgl::scl::GetParentAnchorOffset(*m_panes[static_cast<size_t>(parent)], *pane);
            anchor.r[3] = Math::Vector4{offset.x, offset.y, 0, 1};
            m_reference[i] = Math::MatrixMultiply(Math::MatrixMultiply(local, anchor), m_reference[static_cast<size_t>(parent)]);
        }
        return m_reference.back().r[3].x;
    }

private:
    struct Edit {
        int pane;
        float x, y;
    };
    void* m_memory;
    qmgl::CMemoryAllocator m_allocator;
    qmgl::scl::CAllocatorHolder* m_holder = nullptr;
    qmgl::scl::LayoutArena m_arena;
    std::vector<CPane*> m_panes;
    std::vector<int> m_parents;
    std::vector<std::vector<Edit>> m_frames;
    std::vector<Math::Matrix44> m_reference;
};

// Moves by deltas add float rounding frame after frame; a gross mismatch
// still shows at once.
constexpr float kAgreement = 1.0f;

void RunPaneUpdate(benchmark::State& state, bool withState)
{
    TreeScene scene;
    scene.Root()->UpdateTree(nullptr, 0.0f);
    scene.Root()->UpdateMatrixTree(nullptr, false);
    size_t frame = 0;
    for (auto _ : state) {
        scene.ApplyEdits(frame++);
        if (withState)
            scene.Root()->UpdateTree(nullptr, 0.0f);
        scene.Root()->UpdateMatrixTree(nullptr, false);
        const float check = scene.Checksum();
        if (!std::isfinite(check))
            state.SkipWithError("a world matrix is not finite");
        benchmark::DoNotOptimize(check);
    }
    if (!withState)
        scene.Root()->UpdateTree(nullptr, 0.0f);
    scene.Root()->UpdateMatrixTree(nullptr, false);
    if (std::fabs(scene.Checksum() - scene.RecomputeAll()) > kAgreement)
        state.SkipWithError("the update differs from the recompute");
}

void RunRecompute(benchmark::State& state, bool withState)
{
    TreeScene scene;
    size_t frame = 0;
    for (auto _ : state) {
        scene.ApplyEdits(frame++);
        if (withState)
            scene.Root()->UpdateTree(nullptr, 0.0f);
        const float check = scene.RecomputeAll();
        if (!std::isfinite(check))
            state.SkipWithError("a world matrix is not finite");
        benchmark::DoNotOptimize(check);
    }
}

void BM_PaneTreeUpdate(benchmark::State& state)
{
    RunPaneUpdate(state, true);
}
void BM_PaneTreeRecomputeAll(benchmark::State& state)
{
    RunRecompute(state, true);
}
void BM_PaneMatricesOnly(benchmark::State& state)
{
    RunPaneUpdate(state, false);
}
void BM_PaneMatricesRecomputeAll(benchmark::State& state)
{
    RunRecompute(state, false);
}

BENCHMARK(BM_PaneTreeUpdate);
BENCHMARK(BM_PaneTreeRecomputeAll);
BENCHMARK(BM_PaneMatricesOnly);
BENCHMARK(BM_PaneMatricesRecomputeAll);

}  // namespace
