#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/gpu/failure_injector.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::S_G1M_BUFFER;
using qmgl::S_G1M_BUFFER_TABLE;
using qmgl::S_G1M_LAYOUT;
using qmgl::S_G1M_LAYOUT_TABLE;
using qmgl::S_VERTEX_ELEMENT;

// Three vertex buffers of distinct contents in a table of the block shape.
struct BufferRig {
    devicetest::DeviceRig rig;
    testsupport::RecordingAllocator allocator;
    uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
    std::vector<uint64_t> storage = std::vector<uint64_t>(1 + 3 * 2);
    S_G1M_BUFFER_TABLE* table = reinterpret_cast<S_G1M_BUFFER_TABLE*>(storage.data());

    BufferRig()
    {
        table->count = 3;
        for (uint32_t i = 0; i < 3; ++i) {
            std::vector<uint8_t> bytes(32 * (i + 1));
            for (size_t b = 0; b < bytes.size(); ++b)
                bytes[b] = static_cast<uint8_t>(b * 7 + i);
            (*table)[i] = S_G1M_BUFFER{8u * (i + 1), i, rig.device->CreateVertexBuffer(bytes.data(), bytes.size(), 0)};
        }
    }
    ~BufferRig()
    {
        for (uint32_t i = 0; i < 3; ++i)
            (*table)[i].buffer->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
        EXPECT_EQ(rig.hostDevice->LiveObjectCount(), liveBefore);
    }
    static std::vector<uint8_t> Contents(qmgl::CVertexBuffer* buffer)
    {
        const uint8_t* data = buffer->Lock(0);
        std::vector<uint8_t> bytes;
        if (data != nullptr)
            bytes.assign(data, data + buffer->GetSize());
        buffer->Unlock();
        return bytes;
    }
    void Release(S_G1M_BUFFER_TABLE* copy)
    {
        for (uint32_t i = 0; i < copy->count; ++i)
            (*copy)[i].buffer->ReleaseReference();
        allocator.Free(copy);
    }
};

TEST(G1MGeometryCopy, VertexBuffersAreMadeAnewOrSharedAsListed)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> indices;
        bool all;
        std::vector<bool> anew;
    };
    const Case cases[] = {
        {"all buffers", {}, true, {true, true, true}},
        {"the listed ones", {2, 0}, false, {true, false, true}},
        {"an index past the table is ignored", {1, 9}, false, {false, true, false}},
        {"none listed", {}, false, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BufferRig b;
        S_G1M_BUFFER_TABLE* copy =
            c.all ? qmgl::CG1MModel::CopyVertexBuffers(b.table, &b.allocator, b.rig.device)
                  : qmgl::CG1MModel::CopyVertexBuffersSelected(b.table, &b.allocator, b.rig.device, c.indices.data(),
                                                               static_cast<uint32_t>(c.indices.size()));
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->count, 3u);
        for (uint32_t i = 0; i < 3; ++i) {
            const S_G1M_BUFFER& source = (*b.table)[i];
            const S_G1M_BUFFER& entry = (*copy)[i];
            EXPECT_EQ(entry.stride, source.stride);
            EXPECT_EQ(entry.offset, source.offset);
            EXPECT_EQ(entry.buffer != source.buffer, c.anew[i]) << i;
            // A shared buffer holds one more reference.
            EXPECT_EQ(source.buffer->GetReferenceCount(), c.anew[i] ? 1 : 2) << i;
            EXPECT_EQ(BufferRig::Contents(entry.buffer), BufferRig::Contents(source.buffer)) << i;
        }
        b.Release(copy);
    }
}

TEST(G1MGeometryCopy, FailedBufferLeavesNothing)
{
    for (uint32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        BufferRig b;
        b.rig.hostDevice->Failures().Inject(host::gpu::Call::CreateBuffer, host::gpu::kErrorOutOfMemory, k);
        EXPECT_EQ(qmgl::CG1MModel::CopyVertexBuffers(b.table, &b.allocator, b.rig.device), nullptr);
        b.rig.hostDevice->Failures().Clear();
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ((*b.table)[i].buffer->GetReferenceCount(), 1);
    }
    BufferRig b;
    b.allocator.FailNext(1);
    EXPECT_EQ(qmgl::CG1MModel::CopyVertexBuffers(b.table, &b.allocator, b.rig.device), nullptr);
}

S_VERTEX_ELEMENT G1mGeometryCopyElement(int16_t stream, int16_t offset, uint8_t type, uint8_t semantic)
{
    return S_VERTEX_ELEMENT{stream, offset, type, 0, semantic, 0};
}

TEST(G1MGeometryCopy, VertexLayoutsGetTheExtraElements)
{
    devicetest::DeviceRig rig;
    testsupport::RecordingAllocator allocator;
    const S_VERTEX_ELEMENT own[2] = {G1mGeometryCopyElement(0, 0, 2, 0), G1mGeometryCopyElement(0, 12, 1, 3)};
    // Two layouts: two streams with the two elements, and a one-element one.
    std::vector<uint64_t> storage(16);
    auto* table = reinterpret_cast<S_G1M_LAYOUT_TABLE*>(storage.data());
    auto* first = reinterpret_cast<S_G1M_LAYOUT*>(storage.data() + 4);
    auto* second = reinterpret_cast<S_G1M_LAYOUT*>(storage.data() + 8);
    table->count = 2;
    (*table)[0] = first;
    (*table)[1] = second;
    first->format = rig.device->AcquireVertexFormat(own, 2);
    first->streamCount = 2;
    first->BufferIndices()[0] = 4;
    first->BufferIndices()[1] = 5;
    second->format = rig.device->AcquireVertexFormat(own, 1);
    second->streamCount = 1;
    second->BufferIndices()[0] = 6;
    ASSERT_NE(first->format, nullptr);
    ASSERT_NE(second->format, nullptr);

    const S_VERTEX_ELEMENT extra[1] = {G1mGeometryCopyElement(3, 0, 3, 7)};
    S_G1M_LAYOUT_TABLE* copy = qmgl::CG1MModel::CopyVertexLayouts(table, &allocator, rig.device, extra, 1);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->count, 2u);
    const S_G1M_LAYOUT& copied = *(*copy)[0];
    EXPECT_EQ(copied.streamCount, 2u);
    EXPECT_EQ(copied.BufferIndices()[1], 5u);
    ASSERT_EQ(copied.format->GetElementCount(), 3u);
    EXPECT_EQ(std::memcmp(copied.format->GetElements(), own, sizeof(own)), 0);
    EXPECT_EQ(std::memcmp(copied.format->GetElements() + 2, extra, sizeof(extra)), 0);
    EXPECT_EQ((*copy)[1]->format->GetElementCount(), 2u);
    EXPECT_EQ((*copy)[1]->BufferIndices()[0], 6u);
    EXPECT_EQ(allocator.LiveCount(), 1);
    qmgl::CG1MModel::ReleaseVertexLayoutTable(copy, &allocator);

    // Past 32 elements in all the copy is refused and nothing of it remains.
    std::vector<S_VERTEX_ELEMENT> many;
    for (int16_t i = 0; i < 31; ++i)
        many.push_back(G1mGeometryCopyElement(1, static_cast<int16_t>(i * 4), 0, 0));
    EXPECT_EQ(qmgl::CG1MModel::CopyVertexLayouts(table, &allocator, rig.device, many.data(), 31), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
    allocator.FailNext(1);
    EXPECT_EQ(qmgl::CG1MModel::CopyVertexLayouts(table, &allocator, rig.device, extra, 1), nullptr);

    qmgl::CSafeResource::Release(first->format);
    qmgl::CSafeResource::Release(second->format);
}

}  // namespace
