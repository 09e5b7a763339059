#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "host/gpu/resource/resource.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"

namespace {

using namespace host::gpu;

std::vector<uint8_t> Ramp(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

std::vector<uint8_t> BytesOf(qmgl::CBufferObject* buffer)
{
    const uint8_t* data = buffer->GetBuffer()->GetData();
    return std::vector<uint8_t>(data, data + buffer->GetSize());
}

TEST(BufferLocks, PartialWriteCopiesBackOnlyItsRange)
{
    devicetest::DeviceRig rig;
    const std::vector<uint8_t> original = Ramp(256);
    qmgl::CVertexBuffer* buffer = rig.device->CreateVertexBuffer(original.data(), 256, 0);
    ASSERT_NE(buffer, nullptr);
    uint8_t* locked = buffer->LockRange(1, 128, 64);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked[0], 128);  // the old contents were read into the copy
    // Scribble over the whole staging copy: only [128, 192) may reach the buffer.
    std::memset(locked - 128, 0xAA, 256);
    buffer->Unlock();
    std::vector<uint8_t> expected = original;
    std::memset(expected.data() + 128, 0xAA, 64);
    EXPECT_EQ(BytesOf(buffer), expected);
    EXPECT_EQ(buffer->GetLockState().size, 0u);
    EXPECT_EQ(buffer->GetLockState().staging, nullptr);
    buffer->ReleaseReference();
}

TEST(BufferLocks, ReadLocksNeverCopyBack)
{
    devicetest::DeviceRig rig;
    const std::vector<uint8_t> original = Ramp(256);
    qmgl::CIndexBuffer* buffer = rig.device->CreateIndexBuffer(original.data(), 256, 1, 0);
    ASSERT_NE(buffer, nullptr);
    for (const uint64_t offset : {0u, 128u}) {
        uint8_t* locked = buffer->LockRange(0, offset, offset == 0 ? 0 : 64);
        ASSERT_NE(locked, nullptr) << offset;
        EXPECT_EQ(locked[0], static_cast<uint8_t>(offset));
        const uint64_t copies = rig.Calls(Call::CopySubresourceRegion);
        locked[0] = 0xEE;
        buffer->Unlock();
        EXPECT_EQ(rig.Calls(Call::CopySubresourceRegion), copies) << offset;
        EXPECT_EQ(BytesOf(buffer), original) << offset;
    }
    buffer->ReleaseReference();
}

TEST(BufferLocks, DynamicBuffersMapThemselvesOnlyForWholeDiscards)
{
    devicetest::DeviceRig rig;
    const std::vector<uint8_t> original = Ramp(128);
    qmgl::CVertexBuffer* buffer = rig.device->CreateVertexBuffer(original.data(), 128, 1);
    ASSERT_NE(buffer, nullptr);
    ASSERT_TRUE(buffer->IsDynamic());

    uint64_t made = rig.DeviceCalls(Call::CreateBuffer);
    uint8_t* whole = buffer->Lock(3);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(rig.DeviceCalls(Call::CreateBuffer), made);
    EXPECT_EQ(buffer->GetLockState().staging, nullptr);
    std::memset(whole, 0x11, 128);
    buffer->Unlock();
    EXPECT_EQ(BytesOf(buffer), std::vector<uint8_t>(128, 0x11));

    // Half a buffer in mode 3 still needs the other half: a filled copy.
    made = rig.DeviceCalls(Call::CreateBuffer);
    uint8_t* half = buffer->LockRange(3, 64, 64);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(rig.DeviceCalls(Call::CreateBuffer), made + 1);
    EXPECT_EQ(half[-64], 0x11);
    std::memset(half, 0x22, 64);
    buffer->Unlock();
    std::vector<uint8_t> expected(128, 0x11);
    std::memset(expected.data() + 64, 0x22, 64);
    EXPECT_EQ(BytesOf(buffer), expected);
    buffer->ReleaseReference();
}

TEST(BufferLocks, RefusedLocksMakeNothing)
{
    devicetest::DeviceRig rig;
    qmgl::CVertexBuffer* buffer = rig.device->CreateVertexBuffer(nullptr, 256, 0);
    qmgl::CVertexBuffer* held = rig.device->CreateVertexBuffer(nullptr, 256, 0);
    ASSERT_NE(buffer, nullptr);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(held->LockRange(1, 0, 16), nullptr);
    const uint64_t made = rig.DeviceCalls(Call::CreateBuffer);
    struct Case {
        const char* name;
        qmgl::CVertexBuffer* target;
        int32_t mode;
        uint64_t offset;
        uint64_t size;
    } cases[] = {
        {"size 0 with an offset", buffer, 1, 16, 0},
        {"past the end", buffer, 1, 200, 64},
        {"offset past the end", buffer, 1, 257, 1},
        {"wrapping size", buffer, 1, 16, ~uint64_t{0} - 8},
        {"mode 4", buffer, 4, 0, 0},
        {"mode -1", buffer, -1, 0, 0},
        {"already locked", held, 1, 32, 16},
    };
    for (const Case& item : cases)
        EXPECT_EQ(item.target->LockRange(item.mode, item.offset, item.size), nullptr) << item.name;
    EXPECT_EQ(rig.DeviceCalls(Call::CreateBuffer), made);
    EXPECT_EQ(held->GetLockState().offset, 0u);
    EXPECT_EQ(held->GetLockState().size, 16u);

    // Unlocking what is not locked touches nothing.
    const uint64_t unmaps = rig.Calls(Call::Unmap);
    buffer->Unlock();
    EXPECT_EQ(rig.Calls(Call::Unmap), unmaps);
    held->Unlock();
    EXPECT_EQ(rig.Calls(Call::Unmap), unmaps + 1);
    buffer->ReleaseReference();
    held->ReleaseReference();
}

TEST(BufferLocks, GpuBuffersFollowTheirAccess)
{
    devicetest::DeviceRig rig;
    const std::vector<uint8_t> original = Ramp(64);
    qmgl::CGpuBuffer* buffer = rig.device->CreateRawBuffer(original.data(), 64, 2, kBindShaderResource, false);
    ASSERT_NE(buffer, nullptr);
    uint8_t* out = nullptr;
    // A whole write lock of a dynamic buffer reads the old contents first.
    EXPECT_EQ(buffer->Lock(&out, 1), 64u);
    ASSERT_NE(out, nullptr);
    EXPECT_NE(buffer->GetLockState().staging, nullptr);
    EXPECT_EQ(out[5], 5);
    out[5] = 0x55;
    buffer->Unlock();
    EXPECT_EQ(buffer->GetBuffer()->GetData()[5], 0x55);

    // A discard hands out undefined bytes: the lock writes all of them.
    EXPECT_EQ(buffer->Lock(&out, 3), 64u);
    EXPECT_EQ(buffer->GetLockState().staging, nullptr);
    std::memcpy(out, original.data(), 64);
    buffer->Unlock();

    EXPECT_EQ(buffer->LockRange(&out, 1, 16, 0), 0u);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(buffer->LockRange(&out, 2, 16, 32), 32u);
    EXPECT_EQ(out[0], 16);
    buffer->Unlock();
    buffer->ReleaseReference();
}

TEST(BufferLocks, ConstantBufferLockHandsOutItsCopy)
{
    devicetest::DeviceRig rig;
    qmgl::CConstantBuffer* buffer = rig.device->CreateConstantBuffer(nullptr, 64);
    ASSERT_NE(buffer, nullptr);
    uint8_t* out = nullptr;
    EXPECT_EQ(buffer->Lock(&out, 1), 64u);
    EXPECT_EQ(out, buffer->GetCpuCopy());
    EXPECT_EQ(buffer->GetLockMode(), 1);
    EXPECT_EQ(buffer->GetLockCount(), 1);
    buffer->Unlock();
    EXPECT_EQ(buffer->GetLockMode(), 4);
    buffer->ReleaseReference();
}

// --- vertex streams -----------------------------------------------------------------------

std::vector<uint8_t> Vertex(float x, float y, float z, uint32_t colour, float u, float v)
{
    std::vector<uint8_t> bytes(24);
    std::memcpy(&bytes[0], &x, 4);
    std::memcpy(&bytes[4], &y, 4);
    std::memcpy(&bytes[8], &z, 4);
    std::memcpy(&bytes[12], &colour, 4);
    std::memcpy(&bytes[16], &u, 4);
    std::memcpy(&bytes[20], &v, 4);
    return bytes;
}

TEST(VertexStream, StagedAppendsReachTheBufferAtTheirElements)
{
    devicetest::DeviceRig rig;
    qmgl::CVertexStream* stream = rig.device->CreateVertexStream(0, 8, 0);
    ASSERT_NE(stream, nullptr);
    qmgl::CVertexBuffer* target = stream->GetVertexBuffer();
    const std::vector<uint8_t> before = BytesOf(target);

    ASSERT_TRUE(stream->Lock(2));
    EXPECT_EQ(stream->GetWrittenFirst(), 2);
    EXPECT_TRUE(stream->AppendVertex(1.0f, 2.0f, 0.25f, 0.75f, 0xFF00FF00u, 0.5f));
    EXPECT_TRUE(stream->AppendVertex(-3.0f, 4.0f, 1.0f, 0.0f, 0x12345678u, 0.0f));
    EXPECT_EQ(stream->GetWrittenLast(), 4);
    stream->Unlock();
    EXPECT_EQ(stream->GetWrittenFirst(), -1);

    std::vector<uint8_t> expected = before;
    const std::vector<uint8_t> first = Vertex(1.0f, 2.0f, 0.5f, 0xFF00FF00u, 0.25f, 0.75f);
    const std::vector<uint8_t> second = Vertex(-3.0f, 4.0f, 0.0f, 0x12345678u, 1.0f, 0.0f);
    std::copy(first.begin(), first.end(), expected.begin() + 48);
    std::copy(second.begin(), second.end(), expected.begin() + 72);
    EXPECT_EQ(BytesOf(target), expected);

    // An empty range copies nothing.
    const uint64_t copies = rig.Calls(Call::CopySubresourceRegion);
    ASSERT_TRUE(stream->Lock(0));
    stream->Unlock();
    EXPECT_EQ(rig.Calls(Call::CopySubresourceRegion), copies);
    stream->ReleaseReference();
}

TEST(VertexStream, DirectAppendsKeepEarlierVerticesAndStopWhenFull)
{
    devicetest::DeviceRig rig;
    qmgl::CVertexStream* stream = rig.device->CreateVertexStream(0, 101, 1);
    ASSERT_NE(stream, nullptr);
    qmgl::CVertexBuffer* target = stream->GetVertexBuffer();
    ASSERT_TRUE(stream->Lock(0));
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(stream->AppendVertex(static_cast<float>(i), 0, 0, 0, 0, 0));
    stream->Unlock();
    ASSERT_TRUE(stream->Lock(100));
    EXPECT_FALSE(stream->Lock(0));  // already open
    EXPECT_TRUE(stream->AppendVertex(100.0f, 0, 0, 0, 0, 0));
    EXPECT_FALSE(stream->AppendVertex(101.0f, 0, 0, 0, 0, 0));
    stream->Unlock();
    const uint8_t* bytes = target->GetBuffer()->GetData();
    for (int i : {0, 57, 99, 100}) {
        float x = -1.0f;
        std::memcpy(&x, bytes + i * 24, 4);
        EXPECT_EQ(x, static_cast<float>(i)) << i;
    }
    EXPECT_FALSE(stream->AppendVertex(0, 0, 0, 0, 0, 0));  // not locked
    EXPECT_FALSE(stream->Lock(102));                       // past the end
    stream->ReleaseReference();
}

// --- index ranges -------------------------------------------------------------------------

TEST(IndexRange, UpdateIndexRangeStoresFirstAndRange)
{
    devicetest::DeviceRig rig;
    const uint8_t small[] = {7, 0, 3, 0, 9, 0};
    const uint8_t wide[] = {0x10, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0, 0, 0};
    struct Case {
        const char* name;
        const uint8_t* bytes;
        uint64_t size;
        int32_t format;
        uint32_t first;
        uint32_t range;
        uint32_t maxMultiplier;
    } cases[] = {
        {"16-bit", small, sizeof(small), 1, 3, 7, 0xFFFFFFFFu / 3},
        // The extremes of the 32-bit values.
        {"32-bit", wide, sizeof(wide), 2, 16, 0xFFFFFFFFu - 16 + 1, 0xFFFFFFFFu / 3},
    };
    for (const Case& item : cases) {
        qmgl::CIndexBuffer* buffer = rig.device->CreateIndexBuffer(item.bytes, item.size, item.format, 0);
        ASSERT_NE(buffer, nullptr) << item.name;
        EXPECT_EQ(buffer->GetMultiplier(), 1u);
        EXPECT_TRUE(buffer->UpdateIndexRange(5)) << item.name;
        EXPECT_EQ(buffer->GetFirstIndex(), item.first) << item.name;
        EXPECT_EQ(buffer->GetIndexRange(), item.range) << item.name;
        EXPECT_EQ(buffer->GetMultiplier(), 5u) << item.name;
        EXPECT_EQ(buffer->GetMaxMultiplier(), item.maxMultiplier) << item.name;
        EXPECT_EQ(buffer->GetLockState().size, 0u) << item.name;
        buffer->ReleaseReference();
    }
}

TEST(IndexRange, VectorScanEqualsPlainScan)
{
    std::mt19937 random(1234);
    for (uint64_t count : {0u, 1u, 3u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 100u, 4099u}) {
        for (int round = 0; round < 8; ++round) {
            std::vector<uint16_t> small(count);
            std::vector<uint32_t> wide(count);
            // Narrow value spans in some rounds so extremes sit anywhere.
            const uint32_t span = round % 2 == 0 ? 0xFFFFFFFFu : 1000u;
            for (uint64_t i = 0; i < count; ++i) {
                wide[i] = static_cast<uint32_t>(random()) % (span == 0xFFFFFFFFu ? 0xFFFFFFFFu : span);
                small[i] = static_cast<uint16_t>(random());
            }
            if (count > 2 && round == 3) {
                small[count - 1] = 0xFFFF;
                small[count - 2] = 0;
                wide[count - 1] = 0xFFFFFFFFu;
                wide[0] = 0;
            }
            uint32_t vectorLow = 1, vectorHigh = 1, plainLow = 2, plainHigh = 2;
            qmgl::GetIndexRange16(small.data(), count, &vectorLow, &vectorHigh);
            qmgl::GetIndexRange16Plain(small.data(), count, &plainLow, &plainHigh);
            EXPECT_EQ(vectorLow, plainLow) << count << " " << round;
            EXPECT_EQ(vectorHigh, plainHigh) << count << " " << round;
            qmgl::GetIndexRange32(wide.data(), count, &vectorLow, &vectorHigh);
            qmgl::GetIndexRange32Plain(wide.data(), count, &plainLow, &plainHigh);
            EXPECT_EQ(vectorLow, plainLow) << count << " " << round;
            EXPECT_EQ(vectorHigh, plainHigh) << count << " " << round;
        }
    }
    uint32_t low = 0, high = 7;
    qmgl::GetIndexRange16(nullptr, 0, &low, &high);
    EXPECT_EQ(low, 0xFFFFFFFFu);
    EXPECT_EQ(high, 0u);
}

}  // namespace
