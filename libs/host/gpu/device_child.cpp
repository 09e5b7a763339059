#include "host/gpu/device_child.h"

#include "host/gpu/device_core.h"

namespace host::gpu {

DeviceChild::DeviceChild(DeviceCore& core, ObjectKind kind)
    : m_core(&core), m_id(core.NextObjectId()), m_kind(kind)
{
    m_core->AddRef();
    m_core->OnCreated(kind);
}

DeviceChild::~DeviceChild()
{
    m_core->OnDestroyed(m_kind);
    m_core->Release();
}

Result DeviceChild::SetDebugName(std::string_view name)
{
    const Result result = m_core->Enter(Call::SetDebugName, m_id);
    if (Failed(result))
        return result;
    std::lock_guard<std::mutex> hold(m_nameLock);
    m_name.assign(name.data(), name.size());
    return kOk;
}

std::string DeviceChild::GetDebugName() const
{
    std::lock_guard<std::mutex> hold(m_nameLock);
    return m_name;
}

}  // namespace host::gpu
