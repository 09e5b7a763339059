#include "host/gpu/device.h"

#include <mutex>
#include <new>

#include "host/gpu/context/context.h"
#include "host/gpu/display/display_setup.h"
#include "host/gpu/display/factory.h"
#include "host/gpu/context/query.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/shader/shader.h"
#include "host/gpu/resource/state_object.h"
#include "host/gpu/resource/view.h"

namespace host::gpu {
namespace {

const uint32_t kDefaultLevels[] = {kFeatureLevel11_0, kFeatureLevel10_1, kFeatureLevel10_0,
                                   kFeatureLevel9_3, kFeatureLevel9_2, kFeatureLevel9_1};

bool IsFeatureLevel(uint32_t level)
{
    switch (level) {
    case kFeatureLevel9_1:
    case kFeatureLevel9_2:
    case kFeatureLevel9_3:
    case kFeatureLevel10_0:
    case kFeatureLevel10_1:
    case kFeatureLevel11_0:
    case kFeatureLevel11_1:
        return true;
    default:
        return false;
    }
}

// Logs a creation call, answers an injected failure, and runs `make` otherwise.
template <class T, class Make>
Result Create(DeviceCore& core, Call call, T** out, Make&& make)
{
    *out = nullptr;
    CallRecord record;
    record.call = call;
    record.result = core.Failures().Check(call);
    if (Succeeded(record.result))
        record.result = make(out);
    if (Succeeded(record.result) && *out != nullptr)
        record.object = (*out)->GetObjectId();
    core.Log().Append(record);
    return record.result;
}

struct CreatedHook {
    std::mutex lock;
    DeviceCreatedHook hook = nullptr;
    void* user = nullptr;
};

CreatedHook& Created()
{
    static CreatedHook created;
    return created;
}

}  // namespace

void SetDeviceCreatedHook(DeviceCreatedHook hook, void* user)
{
    std::lock_guard<std::mutex> hold(Created().lock);
    Created().hook = hook;
    Created().user = user;
}

Result CreateDevice(Adapter* adapter, DriverType driverType, uint32_t flags, const uint32_t* featureLevels,
                    uint32_t levelCount, Device** device, uint32_t* obtainedLevel, Context** immediate)
{
    if (device != nullptr)
        *device = nullptr;
    if (immediate != nullptr)
        *immediate = nullptr;
    CallRecord record;
    record.call = Call::CreateDevice;
    record.args[0] = static_cast<uint32_t>(driverType);
    record.args[1] = flags;
    record.result = SystemFailures().Check(Call::CreateDevice);
    const SystemSetup setup = GetSystemSetup();

    uint32_t level = 0;
    if (Succeeded(record.result)) {
        const bool explicitAdapter = adapter != nullptr;
        if (explicitAdapter != (driverType == DriverType::Unknown) || driverType == DriverType::Software ||
            static_cast<uint32_t>(driverType) > static_cast<uint32_t>(DriverType::Warp))
            record.result = kErrorInvalidArg;
    }
    if (Succeeded(record.result)) {
        const uint32_t* levels = featureLevels;
        uint32_t count = levelCount;
        if (levels == nullptr || count == 0) {
            levels = kDefaultLevels;
            count = static_cast<uint32_t>(sizeof kDefaultLevels / sizeof kDefaultLevels[0]);
        }
        for (uint32_t i = 0; i < count && Succeeded(record.result); ++i) {
            if (!IsFeatureLevel(levels[i]))
                record.result = kErrorInvalidArg;
            else if (level == 0 && levels[i] <= setup.maxFeatureLevel)
                level = levels[i];
        }
        if (Succeeded(record.result) && level == 0)
            record.result = kErrorUnsupported;
    }
    Ref<Adapter> chosen(adapter);
    if (Succeeded(record.result) && !chosen) {
        Adapter* made = nullptr;
        record.result = Adapter::CreateDefault(&made);
        chosen = Ref<Adapter>::Adopt(made);
    }
    Ref<DeviceCore> core;
    if (Succeeded(record.result)) {
        core = Ref<DeviceCore>::Adopt(DeviceCore::Create(setup.device));
        if (!core)
            record.result = kErrorOutOfMemory;
    }
    Device* made = nullptr;
    if (Succeeded(record.result)) {
        made = new (std::nothrow) Device(core.Get(), chosen.Get(), flags, level);
        if (made == nullptr || !made->m_immediate) {
            if (made != nullptr)
                made->Release();
            made = nullptr;
            record.result = kErrorOutOfMemory;
        }
    }
    record.args[2] = level;
    SystemLog().Append(record);
    if (Failed(record.result))
        return record.result;
    DeviceCreatedHook hook = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> hold(Created().lock);
        hook = Created().hook;
        user = Created().user;
    }
    if (hook != nullptr)
        hook(*made, user);
    if (obtainedLevel != nullptr)
        *obtainedLevel = level;
    if (immediate != nullptr)
        made->GetImmediateContext(immediate);
    if (device != nullptr)
        *device = made;
    else
        made->Release();
    return kOk;
}

Device::Device(DeviceCore* core, Adapter* adapter, uint32_t flags, uint32_t featureLevel)
    : m_core(core), m_adapter(adapter), m_flags(flags), m_featureLevel(featureLevel)
{
    m_immediate = Ref<Context>::Adopt(Context::CreateImmediate(*core));
}

Device::~Device() = default;

Result Device::CreateBuffer(const BufferDesc& desc, const SubresourceData* initialData, Buffer** out)
{
    return Create(*m_core, Call::CreateBuffer, out,
                  [&](Buffer** made) { return Buffer::Create(*m_core, desc, initialData, made); });
}

Result Device::CreateTexture1D(const Texture1DDesc& desc, const SubresourceData* initialData, Texture1D** out)
{
    return Create(*m_core, Call::CreateTexture1D, out,
                  [&](Texture1D** made) { return Texture1D::Create(*m_core, desc, initialData, made); });
}

Result Device::CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initialData, Texture2D** out)
{
    return Create(*m_core, Call::CreateTexture2D, out,
                  [&](Texture2D** made) { return Texture2D::Create(*m_core, desc, initialData, made); });
}

Result Device::CreateTexture3D(const Texture3DDesc& desc, const SubresourceData* initialData, Texture3D** out)
{
    return Create(*m_core, Call::CreateTexture3D, out,
                  [&](Texture3D** made) { return Texture3D::Create(*m_core, desc, initialData, made); });
}

Result Device::CreateShaderResourceView(Resource* resource, const ShaderResourceViewDesc* desc,
                                        ShaderResourceView** out)
{
    return Create(*m_core, Call::CreateShaderResourceView, out, [&](ShaderResourceView** made) {
        return resource != nullptr ? ShaderResourceView::Create(*m_core, *resource, desc, made) : kErrorInvalidArg;
    });
}

Result Device::CreateRenderTargetView(Resource* resource, const RenderTargetViewDesc* desc, RenderTargetView** out)
{
    return Create(*m_core, Call::CreateRenderTargetView, out, [&](RenderTargetView** made) {
        return resource != nullptr ? RenderTargetView::Create(*m_core, *resource, desc, made) : kErrorInvalidArg;
    });
}

Result Device::CreateDepthStencilView(Resource* resource, const DepthStencilViewDesc* desc, DepthStencilView** out)
{
    return Create(*m_core, Call::CreateDepthStencilView, out, [&](DepthStencilView** made) {
        return resource != nullptr ? DepthStencilView::Create(*m_core, *resource, desc, made) : kErrorInvalidArg;
    });
}

Result Device::CreateUnorderedAccessView(Resource* resource, const UnorderedAccessViewDesc* desc,
                                         UnorderedAccessView** out)
{
    return Create(*m_core, Call::CreateUnorderedAccessView, out, [&](UnorderedAccessView** made) {
        return resource != nullptr ? UnorderedAccessView::Create(*m_core, *resource, desc, made) : kErrorInvalidArg;
    });
}

Result Device::CreateSamplerState(const SamplerDesc& desc, SamplerState** out)
{
    return Create(*m_core, Call::CreateSamplerState, out,
                  [&](SamplerState** made) { return SamplerState::Create(*m_core, desc, made); });
}

Result Device::CreateRasterizerState(const RasterizerDesc& desc, RasterizerState** out)
{
    return Create(*m_core, Call::CreateRasterizerState, out,
                  [&](RasterizerState** made) { return RasterizerState::Create(*m_core, desc, made); });
}

Result Device::CreateBlendState(const BlendDesc& desc, BlendState** out)
{
    return Create(*m_core, Call::CreateBlendState, out,
                  [&](BlendState** made) { return BlendState::Create(*m_core, desc, made); });
}

Result Device::CreateDepthStencilState(const DepthStencilDesc& desc, DepthStencilState** out)
{
    return Create(*m_core, Call::CreateDepthStencilState, out,
                  [&](DepthStencilState** made) { return DepthStencilState::Create(*m_core, desc, made); });
}

Result Device::CreateShader(ShaderStage stage, const void* bytecode, size_t length, Shader** out)
{
    static constexpr Call kCalls[kShaderStageCount] = {Call::CreateVertexShader, Call::CreateHullShader,
                                                       Call::CreateDomainShader, Call::CreateGeometryShader,
                                                       Call::CreatePixelShader, Call::CreateComputeShader};
    const uint32_t index = StageIndex(stage);
    if (index >= kShaderStageCount) {
        *out = nullptr;
        return kErrorInvalidArg;
    }
    return Create(*m_core, kCalls[index], out,
                  [&](Shader** made) { return Shader::Create(*m_core, stage, bytecode, length, nullptr, made); });
}

Result Device::CreateVertexShader(const void* bytecode, size_t length, Shader** out)
{
    return CreateShader(ShaderStage::Vertex, bytecode, length, out);
}

Result Device::CreateHullShader(const void* bytecode, size_t length, Shader** out)
{
    return CreateShader(ShaderStage::Hull, bytecode, length, out);
}

Result Device::CreateDomainShader(const void* bytecode, size_t length, Shader** out)
{
    return CreateShader(ShaderStage::Domain, bytecode, length, out);
}

Result Device::CreateGeometryShader(const void* bytecode, size_t length, Shader** out)
{
    return CreateShader(ShaderStage::Geometry, bytecode, length, out);
}

Result Device::CreateGeometryShaderWithStreamOutput(const void* bytecode, size_t length,
                                                    const StreamOutputDesc& streamOutput, Shader** out)
{
    return Create(*m_core, Call::CreateGeometryShaderWithStreamOutput, out, [&](Shader** made) {
        return Shader::Create(*m_core, ShaderStage::Geometry, bytecode, length, &streamOutput, made);
    });
}

Result Device::CreatePixelShader(const void* bytecode, size_t length, Shader** out)
{
    return CreateShader(ShaderStage::Pixel, bytecode, length, out);
}

Result Device::CreateComputeShader(const void* bytecode, size_t length, Shader** out)
{
    return CreateShader(ShaderStage::Compute, bytecode, length, out);
}

Result Device::CreateInputLayout(const InputElementDesc* elements, uint32_t count, const void* bytecode,
                                 size_t length, InputLayout** out)
{
    return Create(*m_core, Call::CreateInputLayout, out, [&](InputLayout** made) {
        return InputLayout::Create(*m_core, elements, count, bytecode, length, made);
    });
}

Result Device::CreateQuery(const QueryDesc& desc, Query** out)
{
    return Create(*m_core, Call::CreateQuery, out, [&](Query** made) { return Query::Create(*m_core, desc, made); });
}

Result Device::CreateDeferredContext(uint32_t flags, Context** out)
{
    return Create(*m_core, Call::CreateDeferredContext, out, [&](Context** made) {
        return flags == 0 ? Context::CreateDeferred(*m_core, made) : kErrorInvalidArg;
    });
}

void Device::GetImmediateContext(Context** out)
{
    *out = m_immediate.Get();
    m_immediate->AddRef();
}

Result Device::CheckFormatSupport(Format format, uint32_t* support)
{
    const Result result = m_core->Enter(Call::CheckFormatSupport, 0, static_cast<uint32_t>(format));
    if (Failed(result))
        return result;
    *support = GetFormatSupport(format);
    return *support != 0 ? kOk : kErrorInvalidArg;
}

Result Device::CheckMultisampleQualityLevels(Format format, uint32_t sampleCount, uint32_t* levels)
{
    *levels = 0;
    const Result result =
        m_core->Enter(Call::CheckMultisampleQualityLevels, 0, static_cast<uint32_t>(format), sampleCount);
    if (Failed(result))
        return result;
    if (sampleCount == 0)
        return kErrorInvalidArg;
    const FormatInfo& info = GetFormatInfo(format);
    if (info.bitsPerElement == 0 || (info.flags & kFormatTypeless) != 0)
        return kOk;
    if (sampleCount == 1) {
        *levels = 1;
        return kOk;
    }
    const bool target = (info.flags & (kFormatRenderable | kFormatDepth)) != 0;
    const bool power = (sampleCount & (sampleCount - 1)) == 0;
    *levels = target && power && sampleCount <= m_core->Options().maxSampleCount ? 1 : 0;
    return kOk;
}

Result Device::GetAdapter(Adapter** out)
{
    *out = nullptr;
    const Result result = m_core->Enter(Call::GetAdapter);
    if (Failed(result))
        return result;
    *out = m_adapter.Get();
    m_adapter->AddRef();
    return kOk;
}

}  // namespace host::gpu
