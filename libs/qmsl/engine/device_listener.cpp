#include "qmsl/engine/device_listener.h"

#include "qmsl/engine/engine.h"

namespace qmsl {

using host::audio::kOk;
using host::audio::Result;

QmslDeviceListener::QmslDeviceListener(CQmslEngine* engine) : m_engine(engine) {}

bool QmslDeviceListener::Attach(host::audio::DeviceEnumerator* enumerator)
{
    if (host::audio::Failed(enumerator->RegisterEndpointNotificationCallback(this))) {
        enumerator->Release();
        return false;
    }
    m_enumerator = enumerator;
    return true;
}

uint32_t QmslDeviceListener::AddRef()
{
    return static_cast<uint32_t>(m_references.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32_t QmslDeviceListener::Release()
{
    const int32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0 && m_enumerator != nullptr) {
        // The memory is the engine's caller's: only let go of the enumerator.
        m_enumerator->UnregisterEndpointNotificationCallback(this);
        m_enumerator->Release();
        m_enumerator = nullptr;
    }
    return static_cast<uint32_t>(left);
}

Result QmslDeviceListener::OnDeviceAdded(const char*)
{
    return kOk;
}

Result QmslDeviceListener::OnDefaultDeviceChanged(const char*)
{
    return kOk;
}

Result QmslDeviceListener::OnDeviceRemoved(const char* id)
{
    m_engine->OnDeviceLost(id);
    return kOk;
}

Result QmslDeviceListener::OnDeviceStateChanged(const char* id, uint32_t state)
{
    if (state == host::audio::kDeviceStateDisabled || state == host::audio::kDeviceStateNotPresent ||
        state == host::audio::kDeviceStateUnplugged)
        m_engine->OnDeviceLost(id);
    return kOk;
}

Result QmslDeviceListener::OnPropertyValueChanged(const char* id, uint32_t propertyId)
{
    if (propertyId == host::audio::kPropertyDeviceFormat)
        m_engine->OnDeviceLost(id);
    return kOk;
}

}  // namespace qmsl
