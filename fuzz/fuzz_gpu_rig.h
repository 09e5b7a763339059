// The engine context and the engine device on the GPU stand-in that the
// model fuzz targets load through, made once for the whole run.
#pragma once
#include <cstdint>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/device/graphics_device.h"

namespace fuzzsupport {

struct GpuRig {
    qmgl::CGraphicsDevice* device = nullptr;
    host::gpu::Device* hostDevice = nullptr;
};

inline GpuRig& GetGpuRig()
{
    static GpuRig rig = [] {
        GpuRig made;
        static uint8_t block[16 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM engineParams;
        engineParams.fileSystem.flags = 0;
        qmgl::CEngineContext::Create(block, sizeof(block), &engineParams);
        host::gpu::Context* immediate = nullptr;
        host::gpu::CreateDevice(nullptr, host::gpu::DriverType::Hardware, 0, nullptr, 0, &made.hostDevice, nullptr,
                                &immediate);
        qmgl::S_GRAPHICS_DEVICE_PARAM params;
        params.hostDevice = made.hostDevice;
        params.hostImmediateContext = immediate;
        made.device = qmgl::CGraphicsDevice::GetOrCreate(&params, nullptr);
        if (made.device != nullptr)
            made.device->UseHostDevice();
        return made;
    }();
    return rig;
}

}  // namespace fuzzsupport
