#include "host/audio/device_system.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "host/audio/failures.h"

namespace host::audio {
namespace {

enum class Event : uint32_t { Added, Removed, StateChanged, PropertyChanged };

struct Notification {
    Event event;
    std::string id;
    uint32_t value;
};

DeviceDescription DefaultDevice()
{
    DeviceDescription device;
    device.id = "host-audio-default";
    device.displayName = "Default output";
    return device;
}

class DeviceSystem {
public:
    ~DeviceSystem()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    std::mutex m_lock;
    std::condition_variable m_wake;     // the thread: work arrived or stop
    std::condition_variable m_drained;  // waiters: the queue ran empty or a delivery ended
    std::vector<DeviceDescription> m_devices{DefaultDevice()};
    std::vector<NotificationClient*> m_clients;
    std::deque<Notification> m_queue;
    bool m_delivering = false;
    bool m_stop = false;
    bool m_manualPasses = false;
    SinkKind m_sink = SinkKind::Null;
    std::thread m_thread;
    std::thread::id m_threadId;

    void Post(Notification notification)
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_queue.push_back(std::move(notification));
            StartThreadLocked();
        }
        m_wake.notify_all();
    }

    void StartThreadLocked()
    {
        if (m_thread.joinable())
            return;
        m_thread = std::thread([this] { Run(); });
        m_threadId = m_thread.get_id();
    }

    void Run()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            m_wake.wait(hold, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            const Notification next = m_queue.front();
            m_queue.pop_front();
            const std::vector<NotificationClient*> clients = m_clients;
            m_delivering = true;
            hold.unlock();
            for (NotificationClient* client : clients)
                Deliver(client, next);
            hold.lock();
            m_delivering = false;
            m_drained.notify_all();
        }
    }

    static void Deliver(NotificationClient* client, const Notification& n)
    {
        const char* id = n.id.c_str();
        switch (n.event) {
        case Event::Added: client->OnDeviceAdded(id); break;
        case Event::Removed: client->OnDeviceRemoved(id); break;
        case Event::StateChanged: client->OnDeviceStateChanged(id, n.value); break;
        case Event::PropertyChanged: client->OnPropertyValueChanged(id, n.value); break;
        }
    }

    DeviceDescription* Find(const std::string& id)
    {
        for (DeviceDescription& device : m_devices)
            if (device.id == id)
                return &device;
        return nullptr;
    }
};

DeviceSystem& System()
{
    static DeviceSystem system;
    return system;
}

}  // namespace

uint32_t DeviceEnumerator::AddRef()
{
    return m_references.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t DeviceEnumerator::Release()
{
    const uint32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

Result DeviceEnumerator::RegisterEndpointNotificationCallback(NotificationClient* client)
{
    if (client == nullptr)
        return kErrorInvalidArg;
    const Result injected = Failures().Check(AudioCall::RegisterNotificationClient);
    if (Failed(injected))
        return injected;
    DeviceSystem& system = System();
    std::lock_guard<std::mutex> hold(system.m_lock);
    system.m_clients.push_back(client);
    system.StartThreadLocked();
    return kOk;
}

Result DeviceEnumerator::UnregisterEndpointNotificationCallback(NotificationClient* client)
{
    DeviceSystem& system = System();
    std::unique_lock<std::mutex> hold(system.m_lock);
    auto found = std::find(system.m_clients.begin(), system.m_clients.end(), client);
    if (found == system.m_clients.end())
        return kErrorInvalidArg;
    system.m_clients.erase(found);
    // A delivery in progress may still hold the client: wait it out, unless
    // this is that delivery.
    if (std::this_thread::get_id() != system.m_threadId)
        system.m_drained.wait(hold, [&] { return !system.m_delivering; });
    return kOk;
}

Result CreateDeviceEnumerator(DeviceEnumerator** out)
{
    if (out == nullptr)
        return kErrorInvalidArg;
    *out = nullptr;
    const Result injected = Failures().Check(AudioCall::CreateDeviceEnumerator);
    if (Failed(injected))
        return injected;
    *out = new DeviceEnumerator();
    return kOk;
}

void ResetAudioSystem()
{
    WaitForDeviceNotifications();
    DeviceSystem& system = System();
    {
        std::lock_guard<std::mutex> hold(system.m_lock);
        system.m_devices = {DefaultDevice()};
        system.m_manualPasses = false;
        system.m_sink = SinkKind::Null;
    }
    Failures().Clear();
}

void SetManualPasses(bool manual)
{
    std::lock_guard<std::mutex> hold(System().m_lock);
    System().m_manualPasses = manual;
}

bool ManualPasses()
{
    std::lock_guard<std::mutex> hold(System().m_lock);
    return System().m_manualPasses;
}

void SetSinkKind(SinkKind kind)
{
    std::lock_guard<std::mutex> hold(System().m_lock);
    System().m_sink = kind;
}

SinkKind GetSinkKind()
{
    std::lock_guard<std::mutex> hold(System().m_lock);
    return System().m_sink;
}

void SetAudioDevices(const std::vector<DeviceDescription>& devices)
{
    std::lock_guard<std::mutex> hold(System().m_lock);
    System().m_devices = devices;
}

std::vector<DeviceDescription> ActiveAudioDevices()
{
    std::lock_guard<std::mutex> hold(System().m_lock);
    std::vector<DeviceDescription> active;
    for (const DeviceDescription& device : System().m_devices)
        if (device.state == kDeviceStateActive)
            active.push_back(device);
    return active;
}

void AddAudioDevice(const DeviceDescription& device)
{
    {
        std::lock_guard<std::mutex> hold(System().m_lock);
        System().m_devices.push_back(device);
    }
    System().Post({Event::Added, device.id, 0});
}

void RemoveAudioDevice(const std::string& id)
{
    {
        std::lock_guard<std::mutex> hold(System().m_lock);
        auto& devices = System().m_devices;
        devices.erase(std::remove_if(devices.begin(), devices.end(),
                                     [&](const DeviceDescription& d) { return d.id == id; }),
                      devices.end());
    }
    System().Post({Event::Removed, id, 0});
}

void SetAudioDeviceState(const std::string& id, uint32_t state)
{
    {
        std::lock_guard<std::mutex> hold(System().m_lock);
        if (DeviceDescription* device = System().Find(id))
            device->state = state;
    }
    System().Post({Event::StateChanged, id, state});
}

void ChangeAudioDeviceFormat(const std::string& id, uint16_t channels, uint32_t channelMask)
{
    {
        std::lock_guard<std::mutex> hold(System().m_lock);
        if (DeviceDescription* device = System().Find(id)) {
            device->channels = channels;
            device->channelMask = channelMask;
        }
    }
    System().Post({Event::PropertyChanged, id, kPropertyDeviceFormat});
}

void WaitForDeviceNotifications()
{
    DeviceSystem& system = System();
    std::unique_lock<std::mutex> hold(system.m_lock);
    system.m_drained.wait(hold, [&] { return system.m_queue.empty() && !system.m_delivering; });
}

void FillDeviceDetails(const DeviceDescription& device, DeviceDetails* out)
{
    *out = DeviceDetails{};
    std::strncpy(out->id, device.id.c_str(), kDeviceIdCapacity - 1);
    std::strncpy(out->displayName, device.displayName.c_str(), kDeviceIdCapacity - 1);
    out->outputFormat.formatTag = kFormatFloat;
    out->outputFormat.channels = device.channels;
    out->outputFormat.sampleRate = kSampleRate;
    out->outputFormat.bitsPerSample = 32;
    out->outputFormat.channelMask = device.channelMask;
}

}  // namespace host::audio
