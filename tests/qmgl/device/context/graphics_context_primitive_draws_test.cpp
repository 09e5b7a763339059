#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "device_2d_rig.h"
#include "host/gpu/device.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/context/graphics_context.h"

namespace {

using devicetest::Rig2D;
using host::gpu::Call;

constexpr uint32_t kSlotBytes = 24;

// The bytes of the 2D vertex buffer, read through a staging copy.
std::vector<uint8_t> ReadVertexBuffer(Rig2D& r)
{
    host::gpu::Buffer* source = r.device->GetBatchVertexBuffer();
    host::gpu::BufferDesc desc = source->GetDesc();
    desc.usage = host::gpu::Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = host::gpu::kCpuAccessRead;
    host::gpu::Ref<host::gpu::Buffer> staging;
    EXPECT_EQ(r.rig.hostDevice->CreateBuffer(desc, nullptr, staging.Put()), host::gpu::kOk);
    host::gpu::Context* context = r.device->GetHostContext();
    context->CopyResource(staging.Get(), source);
    host::gpu::MappedSubresource mapped;
    EXPECT_EQ(context->Map(staging.Get(), 0, host::gpu::MapType::Read, 0, &mapped), host::gpu::kOk);
    const auto* bytes = static_cast<const uint8_t*>(mapped.data);
    std::vector<uint8_t> copy(bytes, bytes + desc.byteWidth);
    context->Unmap(staging.Get(), 0);
    return copy;
}

// User vertices go into the 2D vertex buffer behind what is there, with a
// discarding map at its start and a no-overwrite map after it; a run that
// does not fit the rest starts over at 0; one larger than the buffer is
// not drawn at all.
TEST(PrimitiveDraws, UserPrimitivesAppendToThe2DVertexBuffer)
{
    Rig2D r(16);  // 16 slots of 24 bytes
    ASSERT_TRUE(r.created && r.pushed);
    struct Case {
        const char* name;
        uint32_t count;
        uint32_t stride;
        bool drawn;
        uint32_t offset;  // bytes into the buffer
        host::gpu::MapType map;
    };
    const Case cases[] = {
        {"3 x 12 bytes at the start", 3, 12, true, 0, host::gpu::MapType::WriteDiscard},
        {"behind them (2 slots)", 4, 32, true, 2 * kSlotBytes, host::gpu::MapType::WriteNoOverwrite},
        {"too big for the buffer", 17, kSlotBytes, false, 0, host::gpu::MapType::WriteDiscard},
        {"past the end restarts", 10, kSlotBytes, true, 0, host::gpu::MapType::WriteDiscard},
        {"whole buffer", 32, 12, true, 0, host::gpu::MapType::WriteDiscard},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> vertices(size_t{c.count} * c.stride);
        for (size_t n = 0; n < vertices.size(); ++n)
            vertices[n] = static_cast<uint8_t>(n * 7 + c.count);
        r.Log().Clear();
        qmgl::CGraphicsContext& context = *r.device;
        context.DrawUserPrimitives(qmgl::kTopologyTriangleList, c.count, vertices.data(), c.stride);
        const auto draws = r.Log().Entries(Call::Draw);
        if (!c.drawn) {
            EXPECT_TRUE(draws.empty()) << c.name;
            EXPECT_EQ(r.Log().Count(Call::Map), 0u) << c.name;
            continue;
        }
        ASSERT_EQ(draws.size(), 1u) << c.name;
        EXPECT_EQ(draws[0].args[0], c.count) << c.name;
        EXPECT_EQ(draws[0].args[1], 0u) << c.name;
        const auto maps = r.Log().Entries(Call::Map);
        ASSERT_EQ(maps.size(), 1u) << c.name;
        EXPECT_EQ(maps[0].args[1], static_cast<uint32_t>(c.map)) << c.name;
        const auto binds = r.Log().Entries(Call::SetVertexBuffers);
        ASSERT_FALSE(binds.empty()) << c.name;
        EXPECT_EQ(binds.back().args[2], c.stride) << c.name;
        EXPECT_EQ(binds.back().args[3], c.offset) << c.name;
        const std::vector<uint8_t> stored = ReadVertexBuffer(r);
        ASSERT_GE(stored.size(), c.offset + vertices.size()) << c.name;
        EXPECT_EQ(std::memcmp(stored.data() + c.offset, vertices.data(), vertices.size()), 0) << c.name;
    }
    // The batcher goes on behind the user vertices, in the same buffer.
    EXPECT_EQ(r.device->GetBatchVertexPosition(), 16u);
}

struct PrimitiveCase {
    const char* name;
    uint32_t type;  // the stream's caller value
    uint32_t start;
    uint32_t count;
    Call call;      // Count: nothing drawn
    uint32_t args[2];
};

// A primitive buffer draws by its type; quads and fans go through the
// context's index buffers, which grow only when a draw needs more.
TEST(PrimitiveDraws, PrimitiveBuffersDrawByTheirType)
{
    Rig2D r;
    ASSERT_TRUE(r.created && r.pushed);
    const PrimitiveCase cases[] = {
        {"quad list of 5 draws one quad", 6, 3, 5, Call::DrawIndexed, {6, 0}},
        {"quad list of 8", 6, 0, 8, Call::DrawIndexed, {12, 0}},
        {"fan of 5", 5, 0, 5, Call::DrawIndexed, {9, 0}},
        {"fan of 2 draws nothing", 5, 0, 2, Call::Count, {0, 0}},
        {"quads as a strip, whole quads from start", 7, 4, 10, Call::Draw, {8, 4}},
        {"type 8 draws nothing", 8, 0, 12, Call::Count, {0, 0}},
        {"line list", qmgl::kTopologyLineList, 2, 6, Call::Draw, {6, 2}},
        {"unsupported topology", 9, 0, 6, Call::Count, {0, 0}},
    };
    for (const PrimitiveCase& c : cases) {
        qmgl::CVertexStream* stream = r.device->CreateVertexStream(c.type, 16, 0);
        ASSERT_NE(stream, nullptr) << c.name;
        const uint32_t drawCalls = r.device->GetDrawCallCount();
        const uint32_t batches = r.device->Get2DBatchCount();
        r.Log().Clear();
        r.device->DrawPrimitiveBuffer(stream, c.start, c.count);
        const bool drawn = c.call != Call::Count;
        EXPECT_EQ(r.Log().Count(Call::Draw) + r.Log().Count(Call::DrawIndexed), drawn ? 1u : 0u) << c.name;
        if (drawn) {
            const auto draws = r.Log().Entries(c.call);
            ASSERT_EQ(draws.size(), 1u) << c.name;
            EXPECT_EQ(draws[0].args[0], c.args[0]) << c.name;
            EXPECT_EQ(draws[0].args[1], c.args[1]) << c.name;
            const auto binds = r.Log().Entries(Call::SetVertexBuffers);
            ASSERT_FALSE(binds.empty()) << c.name;
            EXPECT_EQ(binds.back().object, stream->GetVertexBuffer()->GetBuffer()->GetObjectId()) << c.name;
            EXPECT_EQ(binds.back().args[2], qmgl::kVertexStreamStride) << c.name;
        }
        EXPECT_EQ(r.device->GetDrawCallCount(), drawCalls) << c.name << ": not a draw call";
        EXPECT_EQ(r.device->Get2DBatchCount(), batches + (drawn ? 1u : 0u)) << c.name;
        stream->ReleaseReference();
    }
}

// The shared quad indices are 4i, 4i+1, 4i+2, 4i, 4i+2, 4i+3; a smaller
// draw keeps the buffer, a larger one replaces it, and release returns the
// counted bytes.
TEST(PrimitiveDraws, QuadIndicesAreSharedAndGrowOnDemand)
{
    Rig2D r;
    ASSERT_TRUE(r.created && r.pushed);
    const int64_t staticBefore = r.device->GetVideoMemory(qmgl::kVideoMemoryStaticBuffers);
    qmgl::CVertexStream* stream = r.device->CreateVertexStream(6, 64, 0);
    ASSERT_NE(stream, nullptr);
    const int64_t withStream = r.device->GetVideoMemory(qmgl::kVideoMemoryStaticBuffers);
    r.device->DrawPrimitiveBuffer(stream, 0, 8);
    qmgl::CIndexBuffer* two = r.device->GetQuadIndexBuffer();
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->GetIndexCount(), 12u);
    EXPECT_EQ(r.device->GetVideoMemory(qmgl::kVideoMemoryStaticBuffers), withStream + 24);
    r.device->DrawPrimitiveBuffer(stream, 0, 4);
    EXPECT_EQ(r.device->GetQuadIndexBuffer(), two) << "one quad fits the two-quad buffer";
    r.device->DrawPrimitiveBuffer(stream, 0, 12);
    qmgl::CIndexBuffer* three = r.device->GetQuadIndexBuffer();
    ASSERT_NE(three, nullptr);
    ASSERT_EQ(three->GetIndexCount(), 18u);
    EXPECT_EQ(r.device->GetVideoMemory(qmgl::kVideoMemoryStaticBuffers), withStream + 36);
    const uint8_t* bytes = three->Lock(0);
    ASSERT_NE(bytes, nullptr);
    std::vector<uint16_t> indices(18);
    std::memcpy(indices.data(), bytes, 36);
    three->Unlock();
    const std::vector<uint16_t> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
    EXPECT_EQ(indices, expected);
    r.device->ReleasePrimitiveIndexBuffers();
    EXPECT_EQ(r.device->GetQuadIndexBuffer(), nullptr);
    stream->ReleaseReference();
    EXPECT_EQ(r.device->GetVideoMemory(qmgl::kVideoMemoryStaticBuffers), staticBefore);
}

}  // namespace
