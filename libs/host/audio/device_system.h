// The audio output devices of the stand-in and their change notifications,
// scriptable from tests: devices arrive, leave, change state or format, and
// every registered client hears of it on the notification thread (never on
// the caller's). Also the process-wide settings engines take at creation:
// whether passes run on a mixer thread or only through RunPasses, and
// whether the device output is kept in memory.
//
// Thread rules: every function may be called from any thread. A client's
// callbacks run on the notification thread, one at a time; when
// UnregisterEndpointNotificationCallback returns, no callback of that client
// runs any more (unless it was called from inside one).
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "host/audio/audio_types.h"
#include "host/audio/result.h"

namespace host::audio {

struct DeviceDescription {
    std::string id;
    std::string displayName;
    uint16_t channels = 2;
    uint32_t channelMask = kSpeakerFrontLeft | kSpeakerFrontRight;
    uint32_t state = kDeviceStateActive;
};

class NotificationClient {
public:
    virtual Result OnDeviceAdded(const char* id) = 0;
    virtual Result OnDeviceRemoved(const char* id) = 0;
    virtual Result OnDeviceStateChanged(const char* id, uint32_t state) = 0;
    virtual Result OnDefaultDeviceChanged(const char* id) = 0;
    virtual Result OnPropertyValueChanged(const char* id, uint32_t propertyId) = 0;

protected:
    ~NotificationClient() = default;
};

class DeviceEnumerator {
public:
    uint32_t AddRef();
    uint32_t Release();
    Result RegisterEndpointNotificationCallback(NotificationClient* client);
    Result UnregisterEndpointNotificationCallback(NotificationClient* client);

private:
    friend Result CreateDeviceEnumerator(DeviceEnumerator** out);
    DeviceEnumerator() = default;
    std::atomic<uint32_t> m_references{1};
};

Result CreateDeviceEnumerator(DeviceEnumerator** out);

enum class SinkKind : uint32_t {
    Null,    // output is dropped
    Memory,  // output is kept for tests to read (Engine::SinkSamples)
};

// Back to the start: one stereo device "host-audio-default", threaded
// passes, the null sink, no pending notifications (waits for them), no
// scripted failures.
void ResetAudioSystem();
void SetManualPasses(bool manual);
bool ManualPasses();
void SetSinkKind(SinkKind kind);
SinkKind GetSinkKind();

// Replaces the device list without notifying anybody.
void SetAudioDevices(const std::vector<DeviceDescription>& devices);
// Active devices in enumeration order.
std::vector<DeviceDescription> ActiveAudioDevices();

// Scripted changes, each followed by its notification.
void AddAudioDevice(const DeviceDescription& device);
void RemoveAudioDevice(const std::string& id);
void SetAudioDeviceState(const std::string& id, uint32_t state);
void ChangeAudioDeviceFormat(const std::string& id, uint16_t channels, uint32_t channelMask);
// Blocks until every notification queued so far has been delivered.
void WaitForDeviceNotifications();

// Fills the details record of a device description.
void FillDeviceDetails(const DeviceDescription& device, DeviceDetails* out);

}  // namespace host::audio
