// A device made whole (window, swap chain, 2D programs) at a small size,
// with its back buffer pushed as the only target: the rig of the 2D,
// clear and copy tests, which run on the immediate context.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/gpu/call_log.h"
#include "host/gpu/context/context.h"
#include "host/gpu/resource/resource.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "support/device/device_creation_rig.h"

namespace devicetest {

using host::gpu::Call;
using qmgl::CGraphicsDevice;
using testsupport::DeviceCreationRig;

// A device made at 128 x 64 with the back buffer pushed, in 2D mode.
struct Rig2D {
    explicit Rig2D(int32_t vertexCapacity = 1024, int32_t width = 128, int32_t height = 64)
    {
        rig.params.displaySettings.contextDesc.vertexCapacity2D = vertexCapacity;
        device = rig.Make();
        qmgl::S_DISPLAY_DESC desc = testsupport::MakeDisplayDesc(width, height);
        desc.srgb = 0;
        created = device != nullptr && device->Create(desc, nullptr);
        if (!created)
            return;
        // The device records its own 2D; these tests run the context's 2D
        // on the immediate context, which gets a batcher of its own here.
        context = device;
        qmgl::S_CONTEXT_DESC batch = device->GetContextDesc();
        batch.vertexCapacity2D = vertexCapacity;
        created = context->CreateBatchBuffers(batch);
        qmgl::CRenderTarget* target = device->GetBackBufferTarget();
        pushed = context->PushTargetSet(&target, nullptr, 1, true);
    }
    ~Rig2D()
    {
        if (pushed)
            context->PopTargets(0);
        // Popping the last set leaves its target bound on the device context.
        if (device != nullptr && device->GetHostContext() != nullptr)
            device->GetHostContext()->ClearState();
    }
    host::gpu::CallLog& Log() { return device->GetHostContext()->Log(); }
    // Map types of the batch vertex buffer, oldest first (constant uploads map too).
    std::vector<uint32_t> VertexMaps()
    {
        std::vector<uint32_t> types;
        for (const host::gpu::CallRecord& map : Log().Entries(Call::Map))
            if (map.object == context->GetBatchVertexBuffer()->GetObjectId())
                types.push_back(map.args[1]);
        return types;
    }
    uint64_t Valid() { return device->GetHostContext()->GetStatistics().draws; }

    DeviceCreationRig rig;
    CGraphicsDevice* device = nullptr;
    // The device as the immediate context: its own operations, not the recorders.
    qmgl::CGraphicsContext* context = nullptr;
    bool created = false;
    bool pushed = false;
};

}  // namespace devicetest
