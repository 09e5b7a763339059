// Layout geometry: quads and a 16 x 16 cylinder written by the geometry
// writer against memcpy of the same vertex and index bytes, and the mesh
// pane's per-draw copy of 10,000 vertices against memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/core/free_list_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/geometry/geometry_writer.h"
#include "qmgl/scl/container/layout_arena.h"
#include "qmgl/scl/geometry/layout_render_settings.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/pane/mesh_pane.h"

namespace {

using namespace qmgl::scl;

constexpr uint32_t kQuads = 1024;
constexpr uint32_t kCylinderSide = 16;
constexpr uint32_t kMeshVertices = 10000;

// Buffers for `vertices` vertices and `indices` indices, reset per round.
struct Frame {
    Frame(uint32_t vertices, uint32_t indices) : vertexBytes(uint64_t{vertices} * 40), indexBytes(uint64_t{indices} * 2)
    {
    }
    void Reset()
    {
        writer.SetVertexBuffer(vertexBytes.data(), vertexBytes.size());
        writer.SetIndexBuffer(indexBytes.data(), indexBytes.size());
    }
    std::vector<uint8_t> vertexBytes;
    std::vector<uint8_t> indexBytes;
    CLayoutRenderSettings settings;
    CDrawGeometryWriter writer{&settings};
};

// The reference: copying bytes of the same amount into the same buffers.
void CopyBytes(benchmark::State& state, uint64_t vertexBytes, uint64_t indexBytes, uint64_t vertices)
{
    std::vector<uint8_t> sourceVertices(vertexBytes, 1);
    std::vector<uint8_t> sourceIndices(indexBytes, 2);
    std::vector<uint8_t> vertexTarget(vertexBytes);
    std::vector<uint8_t> indexTarget(indexBytes);
    for (auto _ : state) {
        std::memcpy(vertexTarget.data(), sourceVertices.data(), vertexBytes);
        std::memcpy(indexTarget.data(), sourceIndices.data(), indexBytes);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * vertices));
}

void BM_GeometryQuads(benchmark::State& state)
{
    Frame frame(kQuads * 4, kQuads * 6);
    const float size[2] = {64.0f, 32.0f};
    S_QUAD_TEXCOORDS uv{};
    const uint32_t colours[4] = {0xFFFFFFFFu, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    for (auto _ : state) {
        frame.Reset();
        for (uint32_t i = 0; i < kQuads; ++i)
            benchmark::DoNotOptimize(frame.writer.AddQuad(size, 0x11, uv, colours));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kQuads * 4));
}

void BM_GeometryQuadsMemcpy(benchmark::State& state)
{
    CopyBytes(state, uint64_t{kQuads} * 4 * 40, uint64_t{kQuads} * 6 * 2, uint64_t{kQuads} * 4);
}

void BM_GeometryCylinder(benchmark::State& state)
{
    const uint64_t reserve = CDrawGeometryWriter::GetCylinderReserve(kCylinderSide, kCylinderSide);
    const uint32_t indices = kCylinderSide * (kCylinderSide + 1) * 6;
    Frame frame(static_cast<uint32_t>(reserve), indices);
    const float size[2] = {64.0f, 64.0f};
    S_QUAD_TEXCOORDS uv{};
    for (auto _ : state) {
        frame.Reset();
        benchmark::DoNotOptimize(frame.writer.AddCylinder(size, uv, kCylinderSide, kCylinderSide));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * (kCylinderSide + 1) * (kCylinderSide + 1)));
}

void BM_GeometryCylinderMemcpy(benchmark::State& state)
{
    const uint64_t written = uint64_t{kCylinderSide + 1} * (kCylinderSide + 1);
    CopyBytes(state, written * 40, uint64_t{kCylinderSide} * (kCylinderSide + 1) * 6 * 2, written);
}

// A renderer that takes every submission.
class AcceptingRenderer final : public CLayoutRenderer {
public:
    bool AddQuad(IQuadGeometry*, IDrawItem*, bool, int32_t*) override { return true; }
};

void BM_MeshTripleCopy(benchmark::State& state)
{
    std::vector<uint8_t> memory(uint64_t{kMeshVertices} * 40 * 4 + (1 << 20));
    qmgl::CMemoryAllocator heap;
    heap.Initialize(memory.data(), memory.size(), 4, 4, 16);
    CAllocatorHolder* holder = CAllocatorHolder::Create(&heap, &heap);
    LayoutArena arena;
    arena.Bind(nullptr, &heap);
    std::vector<S_LAYOUT_VERTEX> vertices(kMeshVertices);
    std::vector<int32_t> indices(kMeshVertices);
    for (uint32_t i = 0; i < kMeshVertices; ++i)
        indices[i] = static_cast<int32_t>(i);
    CMeshPane* pane = CMeshPane::Create(&arena, "mesh", nullptr, vertices.data(), kMeshVertices, indices.data(),
                                        kMeshVertices, true);
    pane->PrepareStorage(0, 0, holder);
    pane->GetVertexAnimator()->SelectVertex(1);
    pane->UpdateTree(nullptr, 0.0f);
    AcceptingRenderer renderer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pane->Draw(&renderer, false));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kMeshVertices));
    pane->ReleaseReference();
    CAllocatorHolder::Drop(holder);
    heap.Finalize();
}

void BM_MeshTripleCopyMemcpy(benchmark::State& state)
{
    CopyBytes(state, uint64_t{kMeshVertices} * 40, 0, kMeshVertices);
}

}  // namespace

BENCHMARK(BM_GeometryQuads);
BENCHMARK(BM_GeometryQuadsMemcpy);
BENCHMARK(BM_GeometryCylinder);
BENCHMARK(BM_GeometryCylinderMemcpy);
BENCHMARK(BM_MeshTripleCopy);
BENCHMARK(BM_MeshTripleCopyMemcpy);
