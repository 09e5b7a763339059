// A graphics device on the GPU stand-in for one test: an engine context, a
// recording allocator, a stand-in device with its immediate context, and the
// engine device made by GetOrCreate over them. Also small shader fixtures.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/display/display_setup.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/shader/accessory/light_map_accessory.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"
#include "support/shader/shader_container_writer.h"

namespace devicetest {

// Counts the result codes the device reports.
class ErrorCounter final : public qmgl::IGraphicsErrorSink {
public:
    void OnError(const int32_t* resultCode) override { codes.push_back(*resultCode); }
    std::vector<int32_t> codes;
};

struct DeviceRig {
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope engine;
    host::gpu::Ref<host::gpu::Device> hostDevice;
    host::gpu::Ref<host::gpu::Context> hostContext;
    ErrorCounter errors;
    qmgl::CGraphicsDevice* device = nullptr;

    explicit DeviceRig(const qmgl::S_CONTEXT_STATE_DESC& stateDesc = {})
    {
        host::gpu::ResetSystemSetup();
        host::gpu::Device* made = nullptr;
        host::gpu::Context* immediate = nullptr;
        EXPECT_EQ(host::gpu::CreateDevice(nullptr, host::gpu::DriverType::Hardware, 0, nullptr, 0, &made, nullptr,
                                          &immediate),
                  host::gpu::kOk);
        hostDevice = host::gpu::Ref<host::gpu::Device>::Adopt(made);
        hostContext = host::gpu::Ref<host::gpu::Context>::Adopt(immediate);
        qmgl::S_GRAPHICS_DEVICE_PARAM params;
        params.contextStateDesc = stateDesc;
        params.hostDevice = made;
        params.hostImmediateContext = immediate;
        params.errorSink = &errors;
        device = qmgl::CGraphicsDevice::GetOrCreate(&params, &allocator);
        EXPECT_NE(device, nullptr);
        if (device != nullptr) {
            EXPECT_TRUE(device->UseHostDevice());
        }
    }
    // Everything the device and the test made from the allocator must be gone.
    ~DeviceRig()
    {
        ReleaseUnownedLightMapSet();
        if (device != nullptr)
            qmgl::CSafeResource::Release(device);
        EXPECT_EQ(qmgl::CGraphicsDevice::GetProcessDevice(), nullptr);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    DeviceRig(const DeviceRig&) = delete;
    DeviceRig& operator=(const DeviceRig&) = delete;

    // A "LightMap" shader made with no light-map settings object alive left
    // the engine-wide light-map set to nobody; the program's settings object
    // would release it when it goes, so one comes and goes here, while the
    // set's allocator still lives.
    void ReleaseUnownedLightMapSet()
    {
        if (qmgl::CLightMapSettings::GetInstanceCount() != 0 || qmgl::CLightMapSettings::GetSharedSet() == nullptr)
            return;
        if (qmgl::CLightMapSettings* settings = qmgl::CLightMapSettings::Create(&allocator))
            settings->ReleaseReference();
    }

    host::gpu::CallLog& Log() { return hostContext->Log(); }
    uint64_t Calls(host::gpu::Call call) { return hostContext->Log().Count(call); }
    uint64_t DeviceCalls(host::gpu::Call call) { return hostDevice->Log().Count(call); }
};

// A constant buffer `name` of `size` bytes at register `slot` with the given variables.
inline void AddConstantBuffer(testsupport::ShaderContainerWriter& writer, const std::string& name, uint32_t size,
                              uint32_t slot, std::vector<testsupport::ShaderVariableSpec> variables)
{
    writer.ConstantBuffer({name, size, 0, 0, std::move(variables)});
    testsupport::ShaderBindingSpec binding;
    binding.name = name;
    binding.type = 0;
    binding.bindPoint = slot;
    writer.Binding(binding);
}

inline void AddSampler(testsupport::ShaderContainerWriter& writer, const std::string& name, uint32_t slot)
{
    testsupport::ShaderBindingSpec binding;
    binding.name = name;
    binding.type = 3;
    binding.bindPoint = slot;
    writer.Binding(binding);
}

inline testsupport::ShaderSignatureSpec Input(const std::string& semantic, uint32_t index, uint32_t reg,
                                              uint32_t systemValue = 0)
{
    testsupport::ShaderSignatureSpec spec;
    spec.semantic = semantic;
    spec.index = index;
    spec.reg = reg;
    spec.systemValue = systemValue;
    return spec;
}

}  // namespace devicetest
