#include "host/gpu/display/factory.h"

#include <new>

#include "host/gpu/call_log.h"
#include "host/gpu/device.h"
#include "host/gpu/failure_injector.h"
#include "host/gpu/display/output.h"
#include "host/gpu/display/swap_chain.h"

namespace host::gpu {
namespace {

Result Enter(Call call, uint32_t a0 = 0)
{
    CallRecord record;
    record.call = call;
    record.args[0] = a0;
    record.result = SystemFailures().Check(call);
    SystemLog().Append(record);
    return record.result;
}

}  // namespace

Result CreateFactory(Factory** out)
{
    *out = nullptr;
    const Result result = Enter(Call::CreateFactory);
    if (Failed(result))
        return result;
    auto* factory = new (std::nothrow) Factory();
    if (factory == nullptr)
        return kErrorOutOfMemory;
    factory->m_setup = GetSystemSetup();
    *out = factory;
    return kOk;
}

Adapter::Adapter(Factory& factory, const SystemSetup& setup) : m_factory(&factory)
{
    for (uint32_t i = 0; i < setup.outputs.size(); ++i)
        m_outputs.push_back(Ref<Output>::Adopt(Output::Create(setup.outputs[i], i)));
}

Result Adapter::CreateDefault(Adapter** out)
{
    *out = nullptr;
    Factory* factory = nullptr;
    Result result = CreateFactory(&factory);
    if (Failed(result))
        return result;
    result = factory->EnumAdapters(0, out);
    factory->Release();
    return result;
}

Result Adapter::EnumOutputs(uint32_t index, Output** out)
{
    *out = nullptr;
    const Result result = Enter(Call::EnumOutputs, index);
    if (Failed(result))
        return result;
    if (index >= m_outputs.size() || !m_outputs[index])
        return kErrorNotFound;
    *out = m_outputs[index].Get();
    (*out)->AddRef();
    return kOk;
}

void Adapter::GetParent(Factory** out)
{
    *out = m_factory.Get();
    m_factory->AddRef();
}

void Adapter::GetDesc(AdapterDesc* desc) const
{
    *desc = AdapterDesc();
}

Result Factory::EnumAdapters(uint32_t index, Adapter** out)
{
    *out = nullptr;
    const Result result = Enter(Call::EnumAdapters, index);
    if (Failed(result))
        return result;
    if (index != 0)
        return kErrorNotFound;
    *out = new (std::nothrow) Adapter(*this, m_setup);
    return *out != nullptr ? kOk : kErrorOutOfMemory;
}

Result Factory::CreateSwapChain(Device* device, const SwapChainDesc& desc, SwapChain** out)
{
    *out = nullptr;
    if (device == nullptr)
        return kErrorInvalidCall;
    return SwapChain::Create(*device, desc, out);
}

Result Factory::MakeWindowAssociation(void* window, uint32_t flags)
{
    const Result result = Enter(Call::MakeWindowAssociation, flags);
    if (Failed(result))
        return result;
    if ((flags & ~(kWindowNoWindowChanges | kWindowNoAltEnter | kWindowNoPrintScreen)) != 0)
        return kErrorInvalidCall;
    SetWindowAssociation(window, flags);
    return kOk;
}

}  // namespace host::gpu
