// The engine's device listener: hears of device removal, state and format
// changes and passes the device id to the engine's device-lost check. It
// lives in the engine's effect memory; its last release unregisters it and
// lets go of the enumerator but frees nothing.
//
// Thread rules: the notifications arrive on the enumerator's thread;
// AddRef/Release from any thread.
#pragma once
#include <atomic>
#include <cstdint>

#include "host/audio/device_system.h"

namespace qmsl {

class CQmslEngine;

class QmslDeviceListener final : public host::audio::NotificationClient {
public:
    explicit QmslDeviceListener(CQmslEngine* engine);

    // Takes over the caller's reference to `enumerator` and registers.
    // False (and the enumerator released) when the registration fails.
    bool Attach(host::audio::DeviceEnumerator* enumerator);
    bool HasEnumerator() const { return m_enumerator != nullptr; }

    uint32_t AddRef();
    uint32_t Release();

    host::audio::Result OnDeviceAdded(const char* id) override;
    host::audio::Result OnDeviceRemoved(const char* id) override;
    host::audio::Result OnDeviceStateChanged(const char* id, uint32_t state) override;
    host::audio::Result OnDefaultDeviceChanged(const char* id) override;
    host::audio::Result OnPropertyValueChanged(const char* id, uint32_t propertyId) override;

private:
    CQmslEngine* m_engine;
    host::audio::DeviceEnumerator* m_enumerator = nullptr;
    std::atomic<int32_t> m_references{1};
};

}  // namespace qmsl
