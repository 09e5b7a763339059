// An engine device on the GPU stand-in for the benchmarks: the engine
// context in a heap block, a stand-in device, and the engine device over it.
#pragma once
#include <chrono>
#include <cstdlib>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/graphics_device.h"

namespace devicebench {

inline double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

struct BenchDevice {
    static constexpr uint64_t kBlockSize = 8 << 20;
    void* block = nullptr;
    qmgl::CEngineContext* engine = nullptr;
    host::gpu::Device* hostDevice = nullptr;
    host::gpu::Context* hostContext = nullptr;
    qmgl::CGraphicsDevice* device = nullptr;

    BenchDevice()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        block = std::malloc(kBlockSize);
        engine = qmgl::CEngineContext::Create(block, kBlockSize, &params);
        host::gpu::CreateDevice(nullptr, host::gpu::DriverType::Hardware, 0, nullptr, 0, &hostDevice, nullptr,
                                &hostContext);
        // The call log keeps only counts here, as a driver would keep nothing.
        hostContext->Log().SetCapacity(0);
        hostDevice->Log().SetCapacity(0);
        qmgl::S_GRAPHICS_DEVICE_PARAM deviceParams;
        deviceParams.hostDevice = hostDevice;
        deviceParams.hostImmediateContext = hostContext;
        device = qmgl::CGraphicsDevice::GetOrCreate(&deviceParams, nullptr);
        device->UseHostDevice();
    }
    // Recording into display lists of `bytes` that the benchmark submits
    // itself: a recording context (undone by EndRecording), list 0 begun.
    qmgl::CGraphicsContext* BeginRecording(int32_t bytes)
    {
        qmgl::CGraphicsContext* recording = device->CreateContext(true);
        recording->GetHostContext()->Log().SetCapacity(0);
        qmgl::S_CONTEXT_DESC desc;
        desc.displayListSize = bytes;
        desc.wrapThreshold = 1 << 16;
        desc.drawCountdownReload = 1 << 30;
        device->CreateDisplayListStorage(device->GetDeviceAllocator(), desc);
        device->SetRecordingContext(recording);
        device->BeginDisplayList(0);
        return recording;
    }
    void EndRecording(qmgl::CGraphicsContext* recording)
    {
        device->ReleaseDisplayListStorage();
        device->DestroyContext(recording);
    }
    ~BenchDevice()
    {
        qmgl::CSafeResource::Release(device);
        hostContext->Release();
        hostDevice->Release();
        qmgl::CSafeResource::Release(engine);
        std::free(block);
    }
};

}  // namespace devicebench
