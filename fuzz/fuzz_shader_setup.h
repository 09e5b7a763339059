// The engine context, an arena for what a fuzz target loads, the engine
// device on the GPU stand-in and the render context, made once for the
// whole run, for the targets that build shaders. What the device caches
// (signatures, programs) comes from the engine context's allocator, so it
// never counts against the arena.
#pragma once
#include <cstdint>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/free_list_allocator.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/shader/render_context.h"

namespace fuzzsupport {

struct ShaderSetup {
    qmgl::IMemoryAllocator* allocator = nullptr;  // the arena
    qmgl::CGraphicsDevice* device = nullptr;
    qmgl::CRenderContext* context = nullptr;
};

inline const ShaderSetup& GetShaderSetup()
{
    static const ShaderSetup setup = [] {
        ShaderSetup made;
        static uint8_t block[64 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        qmgl::CEngineContext* engine = qmgl::CEngineContext::Create(block, sizeof(block), &params);
        if (engine == nullptr)
            return made;
        static uint8_t arenaBlock[32 << 20];
        static qmgl::CMemoryAllocator arena;
        arena.Initialize(arenaBlock, sizeof(arenaBlock), 4, 4, 16);
        made.allocator = &arena;
        host::gpu::Device* hostDevice = nullptr;
        host::gpu::Context* immediate = nullptr;
        if (host::gpu::CreateDevice(nullptr, host::gpu::DriverType::Hardware, 0, nullptr, 0, &hostDevice, nullptr,
                                    &immediate) != host::gpu::kOk)
            return made;
        qmgl::S_GRAPHICS_DEVICE_PARAM deviceParams;
        deviceParams.hostDevice = hostDevice;
        deviceParams.hostImmediateContext = immediate;
        made.device = qmgl::CGraphicsDevice::GetOrCreate(&deviceParams, engine->GetAllocator());
        if (made.device == nullptr || !made.device->UseHostDevice())
            return made;
        // Kept for the whole run: shaders made without one share it.
        made.context = qmgl::CRenderContext::Create(made.device, engine->GetAllocator());
        return made;
    }();
    return setup;
}

}  // namespace fuzzsupport
