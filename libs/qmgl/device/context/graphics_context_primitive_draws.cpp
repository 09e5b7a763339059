// Draws of vertices that do not live in a vertex buffer of their own (user
// primitives, copied into the 2D vertex buffer) and of primitive buffers
// (24-byte vertex streams) whose quads and fans go through index buffers the
// context shares between all such draws.
#include <cstring>

#include "host/gpu/context/context.h"
#include "host/gpu/resource/format.h"
#include "host/gpu/resource/resource.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

constexpr uint32_t kPrimitiveIndexFormat16 = static_cast<uint32_t>(host::gpu::Format::R16Uint);
constexpr int32_t kIndexBuffer16 = 1;
constexpr int32_t kStaticAccess = 0;
// Primitive types of a primitive buffer beyond the engine topologies.
constexpr uint32_t kPrimitiveTriangleFan = 5;
constexpr uint32_t kPrimitiveQuadList = 6;
constexpr uint32_t kPrimitiveQuadStrip = 7;
constexpr uint32_t kPrimitiveNone = 8;
// 16-bit indices reach vertex 65,535: 16,384 quads, 65,534 fan triangles.
constexpr uint32_t kMaxQuads = 0x10000 / 4;
constexpr uint32_t kMaxFanTriangles = 0x10000 - 2;

// A static 16-bit index buffer of `count` indices filled by `fill`; the
// temporary array comes from the device allocator.
template <class Fill>
CIndexBuffer* BuildIndexBuffer(CGraphicsDevice* device, uint32_t count, Fill fill)
{
    IMemoryAllocator* allocator = device->GetDeviceAllocator();
    auto* indices = static_cast<uint16_t*>(allocator->AllocateAligned(uint64_t{count} * 2, 16, &kDeviceTag));
    if (indices == nullptr)
        return nullptr;
    fill(indices);
    CIndexBuffer* buffer = device->CreateIndexBuffer(indices, uint64_t{count} * 2, kIndexBuffer16, kStaticAccess);
    allocator->Free(indices);
    return buffer;
}

void ReleaseIndexBuffer(CIndexBuffer** buffer, uint32_t* primitives)
{
    if (*buffer != nullptr)
        (*buffer)->ReleaseReference();
    *buffer = nullptr;
    *primitives = 0;
}

// Keeps `*buffer` holding the indices of at least `need` primitives of
// `perPrimitive` indices each, rebuilt through `fill` when it holds fewer.
template <class Fill>
bool EnsureSharedIndices(CGraphicsDevice* device, CIndexBuffer** buffer, uint32_t* have, uint32_t need,
                         uint32_t perPrimitive, Fill fill)
{
    if (*buffer != nullptr && *have >= need)
        return true;
    ReleaseIndexBuffer(buffer, have);
    *buffer = BuildIndexBuffer(device, need * perPrimitive, fill);
    if (*buffer == nullptr)
        return false;
    *have = need;
    return true;
}

}  // namespace

void CGraphicsContext::ReleasePrimitiveIndexBuffers()
{
    ReleaseIndexBuffer(&m_quadIndexBuffer, &m_quadIndexQuads);
    ReleaseIndexBuffer(&m_fanIndexBuffer, &m_fanIndexTriangles);
}

void CGraphicsContext::DrawPrimitiveBuffer(CVertexStream* buffer, uint32_t start, uint32_t count)
{
    CGraphicsDevice* device = GetDevice();
    if (buffer == nullptr || buffer->GetVertexBuffer() == nullptr || m_hostContext == nullptr || device == nullptr)
        return;
    FlushBatch();
    SetVertexBuffer(0, buffer->GetVertexBuffer()->GetBuffer(), kVertexStreamStride, 0, 1);
    const uint32_t type = buffer->GetCallerValue();
    bool drawn = false;
    if (type == kPrimitiveQuadList) {
        const uint32_t quads = count / 4;
        if (quads == 0 || quads > kMaxQuads)
            return;
        const bool ready = EnsureSharedIndices(device, &m_quadIndexBuffer, &m_quadIndexQuads, quads, 6,
                                               [quads](uint16_t* at) {
            for (uint32_t quad = 0; quad < quads; ++quad, at += 6) {
                const auto first = static_cast<uint16_t>(quad * 4);
                const uint16_t six[6] = {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                                         first, static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 3)};
                std::memcpy(at, six, sizeof six);
            }
        });
        if (!ready)
            return;
        SetIndexBuffer(m_quadIndexBuffer->GetBuffer(), kPrimitiveIndexFormat16);
        if ((drawn = CommitDrawState(kTopologyTriangleList)))
            m_hostContext->DrawIndexed(quads * 6, 0, 0);
    } else if (type == kPrimitiveTriangleFan) {
        if (count < 3 || count - 2 > kMaxFanTriangles)
            return;
        const uint32_t triangles = count - 2;
        const bool ready = EnsureSharedIndices(device, &m_fanIndexBuffer, &m_fanIndexTriangles, triangles, 3,
                                               [triangles](uint16_t* at) {
            for (uint32_t triangle = 0; triangle < triangles; ++triangle, at += 3) {
                at[0] = 0;
                at[1] = static_cast<uint16_t>(triangle + 1);
                at[2] = static_cast<uint16_t>(triangle + 2);
            }
        });
        if (!ready)
            return;
        SetIndexBuffer(m_fanIndexBuffer->GetBuffer(), kPrimitiveIndexFormat16);
        if ((drawn = CommitDrawState(kTopologyTriangleList)))
            m_hostContext->DrawIndexed(triangles * 3, 0, 0);
    } else if (type == kPrimitiveQuadStrip) {
        if ((drawn = CommitDrawState(kTopologyTriangleStrip)))
            m_hostContext->Draw(count / 4 * 4, start);
    } else if (type != kPrimitiveNone) {
        if ((drawn = CommitDrawState(type)))
            m_hostContext->Draw(count, start);
    }
    // CommitDrawState counted a draw call; these draws count as 2D batches.
    if (drawn) {
        --m_drawCalls;
        ++m_2dBatches;
    }
}

}  // namespace qmgl
