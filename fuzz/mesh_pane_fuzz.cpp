// Fuzzes the mesh pane over a kind-8 record: vertex count and index count
// (u32 each), the 40-byte vertices and the 32-bit indices as the package
// holds them, then bytes that drive the vertex animator and draws. A record
// the pane accepts must draw every index inside its own vertices, through
// the pane and through a snapshot of its geometry. Bit 7 of the first driving
// byte sets the pane up in package storage, whose handle slots (one per
// vertex) must never be outgrown.
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "fuzz_engine_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/geometry/geometry_writer.h"
#include "qmgl/scl/container/layout_arena.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/pane/mesh_pane.h"

namespace {

using fuzzsupport::Check;
using namespace qmgl::scl;

constexpr uint64_t kHeaderBytes = 8;
constexpr uint64_t kVertexBytes = 40;
constexpr uint64_t kIndexBytes = 4;

uint32_t LoadWord(const uint8_t* bytes)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

// Builds every submitted geometry (and a snapshot of it) into a buffer and
// checks the indices it writes.
class CheckingRenderer final : public CLayoutRenderer {
public:
    CheckingRenderer(uint32_t vertexCount, uint32_t indexCount) : m_vertexCount(vertexCount), m_indexCount(indexCount)
    {
    }

    bool AddQuad(IQuadGeometry* geometry, IDrawItem* item, bool, int32_t*) override
    {
        Check(geometry != nullptr && item != nullptr);
        Build(*geometry);
        std::vector<uint8_t> memory(geometry->GetSnapshotSize() + 16);
        void* aligned = memory.data() + ((16 - reinterpret_cast<uintptr_t>(memory.data()) % 16) % 16);
        IQuadGeometry* copy = geometry->CreateSnapshot(aligned);
        Build(*copy);
        copy->~IQuadGeometry();
        return true;
    }

private:
    void Build(const IQuadGeometry& geometry)
    {
        std::vector<uint8_t> vertices(uint64_t{m_vertexCount + 1} * kVertexBytes);
        // Room for every 16-bit index (and a little more): a write past it is refused.
        std::vector<uint8_t> indices(uint64_t{m_indexCount} * 2 + 64);
        CDrawGeometryWriter writer;
        writer.SetVertexBuffer(vertices.data(), vertices.size(), kVertexBytes);  // base vertex 1
        writer.SetIndexBuffer(indices.data(), indices.size());
        if (!geometry.Build(&writer))
            return;
        const S_DRAW_COMMAND_COUNTS& command = writer.GetCommand();
        Check(static_cast<uint32_t>(command.vertexCount) == m_vertexCount);
        for (int32_t i = 0; i < command.indexCount; ++i) {
            uint16_t index = 0;
            std::memcpy(&index, indices.data() + uint64_t(i) * 2, sizeof(index));
            Check(index >= 1 && index <= m_vertexCount);
        }
    }

    uint32_t m_vertexCount;
    uint32_t m_indexCount;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = fuzzsupport::EngineAllocator();
    Check(allocator != nullptr);
    static CAllocatorHolder* holder = CAllocatorHolder::Create(allocator, allocator);
    Check(holder != nullptr);
    if (size < kHeaderBytes)
        return 0;
    const uint32_t vertexCount = LoadWord(data);
    const uint32_t indexCount = LoadWord(data + 4);
    // Sizes in 64 bits: the record must hold what it announces.
    const uint64_t vertexBytes = uint64_t{vertexCount} * kVertexBytes;
    const uint64_t indexBytes = uint64_t{indexCount} * kIndexBytes;
    if (vertexBytes + indexBytes > size - kHeaderBytes)
        return 0;
    std::vector<S_LAYOUT_VERTEX> vertices(vertexCount);
    std::vector<int32_t> indices(indexCount);
    if (vertexBytes != 0)
        std::memcpy(vertices.data(), data + kHeaderBytes, vertexBytes);
    if (indexBytes != 0)
        std::memcpy(indices.data(), data + kHeaderBytes + vertexBytes, indexBytes);
    const uint8_t* ops = data + kHeaderBytes + vertexBytes + indexBytes;
    const size_t opCount = size - kHeaderBytes - vertexBytes - indexBytes;

    LayoutArena arena;
    arena.Bind(nullptr, allocator);
    const bool ownStorage = opCount == 0 || (ops[0] & 0x80) == 0;
    CMeshPane* pane = CMeshPane::Create(&arena, "mesh", nullptr, vertices.data(), vertexCount, indices.data(),
                                        indexCount, ownStorage);
    bool valid = vertexCount <= CMeshPane::kMaxVertices;
    for (int32_t index : indices)
        valid = valid && index >= 0 && static_cast<uint32_t>(index) < vertexCount;
    Check((pane != nullptr) == valid);
    if (pane == nullptr)
        return 0;
    Check(pane->PrepareStorage(0, 0, holder));
    pane->UpdateTree(nullptr, 0.0f);
    CheckingRenderer renderer(vertexCount, indexCount);
    CMeshVertexAnimator* animator = pane->GetVertexAnimator();
    for (size_t i = 0; i < opCount && i < 64; ++i) {
        const uint8_t op = ops[i];
        switch (op & 3) {
        case 0:
            animator->SelectVertex(static_cast<int32_t>(op >> 2) - 4);
            Check(ownStorage || animator->GetHandleCount() <= vertexCount);
            break;
        case 1: {
            const float position[3] = {static_cast<float>(op), 1.0f, 2.0f};
            animator->SetPosition(position);
            break;
        }
        case 2:
            animator->SetColor(0x01010101u * op);
            break;
        default:
            Check(pane->Draw(&renderer, false));
            break;
        }
    }
    Check(pane->Draw(&renderer, false));
    pane->ReleaseReference();
    return 0;
}
