// The device: makes every resource, view, state object, shader, input layout,
// query and deferred context, and owns the immediate context.
//
// Every creation call is logged in the device's call log and may be made to
// fail by the device's failure injector (see device_core.h), so that tests
// can walk each failure path of the engine. A failing call leaves the out
// pointer null and returns the code.
//
// Thread rules: the device is free-threaded; creation calls may run on any
// thread at any time.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/gpu/device_core.h"
#include "host/gpu/ref.h"
#include "host/gpu/resource/resource_desc.h"
#include "host/gpu/shader/shader_stage.h"
#include "host/gpu/resource/state_desc.h"
#include "host/gpu/resource/view_desc.h"

namespace host::gpu {

class Adapter;
class BlendState;
class Buffer;
class Context;
class DepthStencilState;
class DepthStencilView;
class InputLayout;
class Query;
class RasterizerState;
class RenderTargetView;
class Resource;
class SamplerState;
class Shader;
class ShaderResourceView;
class Texture1D;
class Texture2D;
class Texture3D;
class UnorderedAccessView;
struct InputElementDesc;
struct QueryDesc;
struct StreamOutputDesc;

enum FeatureLevel : uint32_t {
    kFeatureLevel9_1 = 0x9100,
    kFeatureLevel9_2 = 0x9200,
    kFeatureLevel9_3 = 0x9300,
    kFeatureLevel10_0 = 0xA000,
    kFeatureLevel10_1 = 0xA100,
    kFeatureLevel11_0 = 0xB000,
    kFeatureLevel11_1 = 0xB100,
};

enum class DriverType : uint32_t {
    Unknown = 0,  // with an explicit adapter
    Hardware = 1,
    Reference = 2,
    Null = 3,
    Software = 4,  // needs a software module, which the stand-in has none of
    Warp = 5,
};

enum CreateDeviceFlag : uint32_t {
    kCreateDeviceSingleThreaded = 0x1,
    kCreateDeviceDebug = 0x2,
    kCreateDeviceBgraSupport = 0x20,
};

class Device final : public Object {
public:
    Result CreateBuffer(const BufferDesc& desc, const SubresourceData* initialData, Buffer** out);
    Result CreateTexture1D(const Texture1DDesc& desc, const SubresourceData* initialData, Texture1D** out);
    Result CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initialData, Texture2D** out);
    Result CreateTexture3D(const Texture3DDesc& desc, const SubresourceData* initialData, Texture3D** out);

    // A null desc views the whole resource in its own format.
    Result CreateShaderResourceView(Resource* resource, const ShaderResourceViewDesc* desc,
                                    ShaderResourceView** out);
    Result CreateRenderTargetView(Resource* resource, const RenderTargetViewDesc* desc, RenderTargetView** out);
    Result CreateDepthStencilView(Resource* resource, const DepthStencilViewDesc* desc, DepthStencilView** out);
    Result CreateUnorderedAccessView(Resource* resource, const UnorderedAccessViewDesc* desc,
                                     UnorderedAccessView** out);

    Result CreateSamplerState(const SamplerDesc& desc, SamplerState** out);
    Result CreateRasterizerState(const RasterizerDesc& desc, RasterizerState** out);
    Result CreateBlendState(const BlendDesc& desc, BlendState** out);
    Result CreateDepthStencilState(const DepthStencilDesc& desc, DepthStencilState** out);

    Result CreateShader(ShaderStage stage, const void* bytecode, size_t length, Shader** out);
    Result CreateVertexShader(const void* bytecode, size_t length, Shader** out);
    Result CreateHullShader(const void* bytecode, size_t length, Shader** out);
    Result CreateDomainShader(const void* bytecode, size_t length, Shader** out);
    Result CreateGeometryShader(const void* bytecode, size_t length, Shader** out);
    Result CreateGeometryShaderWithStreamOutput(const void* bytecode, size_t length,
                                                const StreamOutputDesc& streamOutput, Shader** out);
    Result CreatePixelShader(const void* bytecode, size_t length, Shader** out);
    Result CreateComputeShader(const void* bytecode, size_t length, Shader** out);
    Result CreateInputLayout(const InputElementDesc* elements, uint32_t count, const void* bytecode,
                             size_t length, InputLayout** out);

    Result CreateQuery(const QueryDesc& desc, Query** out);
    Result CreateDeferredContext(uint32_t flags, Context** out);
    // Adds a reference for the caller.
    void GetImmediateContext(Context** out);

    // FormatSupport bits of a format (0 for formats the device lacks).
    Result CheckFormatSupport(Format format, uint32_t* support);
    // 1 level for sample counts up to the device's maximum on formats that
    // can be render or depth targets (and for a count of 1 on every
    // supported format); 0 otherwise.
    Result CheckMultisampleQualityLevels(Format format, uint32_t sampleCount, uint32_t* levels);
    // The adapter the device was made on, with a reference for the caller.
    Result GetAdapter(Adapter** out);
    uint32_t GetFeatureLevel() const { return m_featureLevel; }
    uint32_t GetCreationFlags() const { return m_flags; }

    // --- for tests ---------------------------------------------------------
    DeviceCore& Core() const { return *m_core; }
    CallLog& Log() const { return m_core->Log(); }
    FailureInjector& Failures() const { return m_core->Failures(); }
    // Objects of the device alive now (the immediate context counts as one).
    uint32_t LiveObjectCount() const { return m_core->LiveTotal(); }
    void RegisterCpuProgram(uint64_t bytecodeHash, CpuProgram program, void* user)
    {
        m_core->RegisterCpuProgram(bytecodeHash, program, user);
    }

private:
    friend Result CreateDevice(Adapter*, DriverType, uint32_t, const uint32_t*, uint32_t, Device**, uint32_t*,
                               Context**);
    Device(DeviceCore* core, Adapter* adapter, uint32_t flags, uint32_t featureLevel);
    ~Device() override;

    Ref<DeviceCore> m_core;
    Ref<Adapter> m_adapter;
    Ref<Context> m_immediate;
    uint32_t m_flags;
    uint32_t m_featureLevel;
};

// Called with every device CreateDevice makes, before the caller gets it, so
// that a test can script failures of a device that the code under test makes.
// Null (the default) calls nothing.
using DeviceCreatedHook = void (*)(Device& device, void* user);
void SetDeviceCreatedHook(DeviceCreatedHook hook, void* user);

// Makes a device and its immediate context. `adapter` null takes the default
// adapter, which then needs a driver type other than Unknown; an explicit
// adapter needs Unknown. `featureLevels` null (or a count of 0) offers 11_0
// down to 9_1; the first offered level the setup allows is taken.
Result CreateDevice(Adapter* adapter, DriverType driverType, uint32_t flags, const uint32_t* featureLevels,
                    uint32_t levelCount, Device** device, uint32_t* obtainedLevel, Context** immediate);

}  // namespace host::gpu
