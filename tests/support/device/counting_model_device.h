// A graphics device on the GPU stand-in that counts what effect model loads
// make of it: the device's own allocations (vertex formats and buffer
// objects) go to an allocator of the rig, host buffers are counted on the
// stand-in device, and the rig is the loads' buffer creator, so that a test
// can make the n-th buffer creation fail and see that every failure gives
// back what it made. "At zero" means: as many formats, buffers and device
// blocks live as when the rig was made.
//
// Header-only, for the test programs that link the graphics device.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/effect/effect_model.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace testsupport {

class CountingModelDevice final : public qmgl::IEffectModelBufferCreator {
public:
    CountingModelDevice()
    {
        host::gpu::Device* made = nullptr;
        host::gpu::Context* immediate = nullptr;
        EXPECT_EQ(host::gpu::CreateDevice(nullptr, host::gpu::DriverType::Hardware, 0, nullptr, 0, &made, nullptr,
                                          &immediate),
                  host::gpu::kOk);
        m_hostDevice = made;
        m_hostContext = immediate;
        qmgl::S_GRAPHICS_DEVICE_PARAM params;
        params.hostDevice = made;
        params.hostImmediateContext = immediate;
        device = qmgl::CGraphicsDevice::GetOrCreate(&params, &deviceAllocator);
        EXPECT_NE(device, nullptr);
        if (device != nullptr) {
            EXPECT_TRUE(device->UseHostDevice());
        }
        m_baseBlocks = deviceAllocator.LiveCount();
        m_baseHost = m_hostDevice->LiveObjectCount();
    }
    ~CountingModelDevice() override
    {
        if (device != nullptr)
            qmgl::CSafeResource::Release(device);
        EXPECT_EQ(qmgl::CGraphicsDevice::GetProcessDevice(), nullptr);
        m_hostContext->Release();
        m_hostDevice->Release();
        EXPECT_EQ(deviceAllocator.LiveCount(), 0);
    }
    CountingModelDevice(const CountingModelDevice&) = delete;
    CountingModelDevice& operator=(const CountingModelDevice&) = delete;

    // Host buffers alive beyond the rig's start.
    int64_t LiveBuffers() const { return int64_t{m_hostDevice->LiveObjectCount()} - m_baseHost; }
    // Vertex formats alive beyond the rig's start (every buffer object is one
    // device block too).
    int64_t LiveFormats() { return int64_t{deviceAllocator.LiveCount()} - m_baseBlocks - LiveBuffers(); }
    bool AtZero() { return LiveBuffers() == 0 && deviceAllocator.LiveCount() == m_baseBlocks; }

    // The creation with this number (counting vertex and index buffers from 0
    // together) is refused; -1 refuses none.
    int32_t failCreation = -1;
    int32_t creations = 0;
    int32_t vertexBuffersMade = 0;
    int32_t indexBuffersMade = 0;

    bool CreateVertexBuffer(qmgl::S_EFFECT_MODEL_VERTEX_BINDING* binding, uint64_t* bytesRead,
                            const qmgl::S_EFFECT_MODEL_VERTEX_DESC& desc, qmgl::CInputStream* stream,
                            qmgl::CGraphicsDevice* target) override
    {
        if (creations++ == failCreation)
            return false;
        const bool ok = m_default.CreateVertexBuffer(binding, bytesRead, desc, stream, target);
        vertexBuffersMade += binding->buffer != nullptr ? 1 : 0;
        return ok;
    }
    bool CreateIndexBuffer(qmgl::S_EFFECT_MODEL_INDEX_BINDING* binding, uint64_t* bytesRead,
                           const qmgl::S_EFFECT_MODEL_INDEX_DESC& desc, qmgl::CInputStream* stream,
                           qmgl::CGraphicsDevice* target) override
    {
        if (creations++ == failCreation)
            return false;
        const bool ok = m_default.CreateIndexBuffer(binding, bytesRead, desc, stream, target);
        indexBuffersMade += binding->buffer != nullptr ? 1 : 0;
        return ok;
    }

    RecordingAllocator deviceAllocator;
    EngineContextScope engine;
    qmgl::CGraphicsDevice* device = nullptr;

private:
    host::gpu::Device* m_hostDevice = nullptr;
    host::gpu::Context* m_hostContext = nullptr;
    qmgl::DefaultEffectModelBufferCreator m_default;
    int32_t m_baseBlocks = 0;
    int64_t m_baseHost = 0;
};

}  // namespace testsupport
