// The storage of GPU-simulated emitters: the particle state buffer and the
// vertex buffer made from the emitter's GPU particle manager's device.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_type_operations.h"

namespace {

using qmgl::ParticleEmitter;

// A GPU emitter record followed by its parameter block (the stride first).
struct GpuEmitter {
    ParticleEmitter record{};
    alignas(8) uint8_t params[64] = {};

    GpuEmitter(int32_t type, uint32_t stride, uint32_t capacity)
    {
        record.recordSize = static_cast<int32_t>(sizeof(record));
        record.typeIndex = type;
        record.flags = qmgl::kEmitterFlagGpu;
        record.capacity = capacity;
        record.capacityFactor = 1;
        for (int32_t& offset : record.attributeOffsets)
            offset = -1;
        std::memcpy(params, &stride, sizeof(stride));
        record.paramsOffset = static_cast<int32_t>(params - reinterpret_cast<uint8_t*>(&record.paramsOffset));
    }
};

uint64_t BufferSize(void* buffer)
{
    return static_cast<qmgl::CGpuBuffer*>(static_cast<qmgl::CResource*>(buffer))->GetSize();
}

class GpuStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(rig.device, nullptr);
        m_manager = qmgl::CGpuParticleManager::Create(rig.device, &rig.allocator);
        ASSERT_NE(m_manager, nullptr);
        m_baseline = rig.allocator.LiveCount();
    }
    void TearDown() override
    {
        if (m_manager != nullptr)
            qmgl::CSafeResource::Release(m_manager);
    }

    devicetest::DeviceRig rig;
    qmgl::CGpuParticleManager* m_manager = nullptr;
    int32_t m_baseline = 0;
};

TEST_F(GpuStorageTest, BothBuffersAreSizedByTypeAndReleasedTogether)
{
    struct Case {
        int32_t type;
        uint64_t vertexBytes;
    };
    for (const Case& c : {Case{0, 192 * 100}, Case{7, 64 * 100}, Case{10, 192 * 100}}) {
        SCOPED_TRACE(c.type);
        GpuEmitter emitter(c.type, 48, 100);
        emitter.record.gpuManager = m_manager;
        emitter.record.spawnAccumulator = 3.0f;
        emitter.record.createCount = 9;
        ASSERT_TRUE(qmgl::DefaultAllocateStorage(&emitter.record, nullptr));
        ASSERT_NE(emitter.record.gpuBuffers[0], nullptr);
        ASSERT_NE(emitter.record.gpuBuffers[1], nullptr);
        EXPECT_EQ(BufferSize(emitter.record.gpuBuffers[0]), 48u * 100u + 24u) << "records, five words, the counter";
        EXPECT_EQ(BufferSize(emitter.record.gpuBuffers[1]), c.vertexBytes);
        EXPECT_NE(emitter.record.flags & qmgl::kEmitterStateGpuBufferDirty, 0u) << "the new buffer needs initialising";
        EXPECT_EQ(emitter.record.spawnAccumulator, 0.0f);
        EXPECT_EQ(emitter.record.createCount, 0u);
        EXPECT_EQ(emitter.record.firstBlock, nullptr) << "no CPU records";

        void* kept = emitter.record.gpuBuffers[0];
        emitter.record.flags &= ~qmgl::kEmitterStateGpuBufferDirty;
        ASSERT_TRUE(qmgl::DefaultAllocateStorage(&emitter.record, nullptr));
        EXPECT_EQ(emitter.record.gpuBuffers[0], kept) << "a second call keeps the buffers";
        EXPECT_EQ(emitter.record.flags & qmgl::kEmitterStateGpuBufferDirty, 0u);

        qmgl::DefaultReleaseStorage(&emitter.record, nullptr);
        EXPECT_EQ(emitter.record.gpuBuffers[0], nullptr);
        EXPECT_EQ(emitter.record.gpuBuffers[1], nullptr);
        EXPECT_EQ(rig.allocator.LiveCount(), m_baseline) << "both buffers destroyed";
    }
}

TEST_F(GpuStorageTest, TypesWithoutComputeShadersAreRefused)
{
    // Such an emitter got its buffers and was then dispatched with no shader
    // bound; it is now refused when it is bound to the GPU path.
    for (int32_t type : {3, 8, 12, 14}) {
        SCOPED_TRACE(type);
        GpuEmitter emitter(type, 48, 100);
        emitter.record.gpuManager = m_manager;
        EXPECT_FALSE(qmgl::DefaultAllocateStorage(&emitter.record, nullptr));
        EXPECT_EQ(emitter.record.gpuBuffers[0], nullptr);
        EXPECT_EQ(emitter.record.gpuBuffers[1], nullptr);
        EXPECT_EQ(rig.allocator.LiveCount(), m_baseline);
    }
}

TEST_F(GpuStorageTest, WithoutADeviceThereIsNothingToMake)
{
    GpuEmitter emitter(0, 48, 100);
    EXPECT_TRUE(qmgl::DefaultAllocateStorage(&emitter.record, nullptr));
    EXPECT_EQ(emitter.record.gpuBuffers[0], nullptr);
    EXPECT_EQ(emitter.record.gpuBuffers[1], nullptr);
    EXPECT_EQ(emitter.record.flags & qmgl::kEmitterStateGpuBufferDirty, 0u);
}

TEST_F(GpuStorageTest, ARefusedBufferReleasesBothAndFails)
{
    struct Case {
        const char* name;
        uint32_t stride;
        uint32_t capacity;
    };
    // 2^31 bytes is the largest buffer: first the state buffer is too large,
    // then only the vertex buffer (192 x 12,000,000 bytes) is.
    for (const Case& c : {Case{"state buffer", 0x10000, 40000}, Case{"vertex buffer", 4, 12000000}}) {
        SCOPED_TRACE(c.name);
        GpuEmitter emitter(0, c.stride, c.capacity);
        emitter.record.gpuManager = m_manager;
        EXPECT_FALSE(qmgl::DefaultAllocateStorage(&emitter.record, nullptr));
        EXPECT_EQ(emitter.record.gpuBuffers[0], nullptr);
        EXPECT_EQ(emitter.record.gpuBuffers[1], nullptr);
        EXPECT_EQ(rig.allocator.LiveCount(), m_baseline);
    }
}

}  // namespace
