// The devices and device systems of the headless backend: every call checks
// the attachment it was made for under the backend's one lock.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "host/pad/headless_state.h"

namespace host::pad {
namespace {

// Most devices one enumeration offers; more attached ones are not offered.
constexpr size_t kMaxEnumeratedDevices = 64;

DataFormat FormatOf(DeviceClass deviceClass)
{
    switch (deviceClass) {
    case DeviceClass::kGameController:
        return DataFormat::kController;
    case DeviceClass::kPointer:
        return DataFormat::kMouse;
    case DeviceClass::kKeyboard:
        return DataFormat::kKeyboard;
    }
    return DataFormat::kNone;
}

uint32_t SizeOf(DataFormat format)
{
    switch (format) {
    case DataFormat::kController:
        return sizeof(ControllerState);
    case DataFormat::kMouse:
        return sizeof(MouseState);
    case DataFormat::kKeyboard:
        return kKeyboardStateSize;
    case DataFormat::kNone:
        break;
    }
    return 0;
}

class HeadlessDevice final : public IDevice {
public:
    HeadlessDevice(HeadlessBackend::State* state, const AttachedDevice& device)
        : m_state(state), m_info(device.info), m_attachment(device.attachment)
    {
    }

    const DeviceInfo& GetInfo() const override { return m_info; }
    bool IsAcquired() const { return m_acquired; }

    Result GetCapabilities() override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        AttachedDevice* device = Attached();
        if (device == nullptr)
            return kErrorInputLost;
        return device->faults.failCapabilities ? kErrorGeneric : kOk;
    }

    Result SetDataFormat(DataFormat format) override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        AttachedDevice* device = Attached();
        if (device == nullptr)
            return kErrorInputLost;
        if (device->faults.failSetup)
            return kErrorGeneric;
        if (format != FormatOf(m_info.deviceClass))
            return kErrorInvalidParameter;
        m_format = format;
        return kOk;
    }

    Result SetCooperativeLevel(host::os::WindowHandle /*window*/, uint32_t flags) override
    {
        // Exactly one of exclusive / non-exclusive and of foreground / background.
        const bool oneMode = ((flags & kCooperativeExclusive) != 0) != ((flags & kCooperativeNonExclusive) != 0);
        const bool oneScope = ((flags & kCooperativeForeground) != 0) != ((flags & kCooperativeBackground) != 0);
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (Attached() == nullptr)
            return kErrorInputLost;
        return oneMode && oneScope ? kOk : kErrorInvalidParameter;
    }

    Result SetAxisRange(int32_t minimum, int32_t maximum) override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (Attached() == nullptr)
            return kErrorInputLost;
        return minimum < maximum ? kOk : kErrorInvalidParameter;
    }

    Result SetAxisMode(AxisMode /*mode*/) override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return Attached() != nullptr ? kOk : kErrorInputLost;
    }

    Result Acquire() override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (Attached() == nullptr)
            return kErrorInputLost;
        if (m_format == DataFormat::kNone)
            return kErrorInvalidParameter;
        if (m_acquired)
            return kNoEffect;
        m_acquired = true;
        return kOk;
    }

    Result Unacquire() override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!m_acquired)
            return kNoEffect;
        m_acquired = false;
        return kOk;
    }

    Result Poll() override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        AttachedDevice* device = Attached();
        if (device == nullptr)
            return kErrorInputLost;
        if (!m_acquired)
            return kErrorNotAcquired;
        if (device->faults.failPoll)
            return kErrorGeneric;
        return m_info.deviceClass == DeviceClass::kGameController ? kOk : kNoEffect;
    }

    Result GetDeviceState(void* state, uint32_t size) override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        AttachedDevice* device = Attached();
        if (device == nullptr)
            return kErrorInputLost;
        if (!m_acquired)
            return kErrorNotAcquired;
        if (state == nullptr || size != SizeOf(m_format))
            return kErrorInvalidParameter;
        switch (m_format) {
        case DataFormat::kController:
            std::memcpy(state, &device->controller, size);
            break;
        case DataFormat::kMouse:
            std::memcpy(state, &device->mouse, size);
            // Movement is reported once.
            device->mouse.x = device->mouse.y = device->mouse.z = 0;
            break;
        case DataFormat::kKeyboard:
            std::memcpy(state, m_state->keys, size);
            break;
        case DataFormat::kNone:
            return kErrorInvalidParameter;
        }
        return kOk;
    }

    void Release() override
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            auto& live = m_state->live;
            live.erase(std::remove(live.begin(), live.end(), this), live.end());
        }
        delete this;
    }

private:
    ~HeadlessDevice() override = default;

    // The attachment this device was created for, or null once it is gone.
    AttachedDevice* Attached() { return m_state->Find(m_info.instance, m_attachment); }

    HeadlessBackend::State* m_state;
    DeviceInfo m_info;
    uint32_t m_attachment;
    DataFormat m_format = DataFormat::kNone;
    bool m_acquired = false;
};

class HeadlessDeviceSystem final : public IDeviceSystem {
public:
    explicit HeadlessDeviceSystem(HeadlessBackend::State* state) : m_state(state) {}

    Result EnumDevices(DeviceClass deviceClass, EnumDevicesCallback callback,
                       void* context) override
    {
        if (callback == nullptr)
            return kErrorInvalidParameter;
        // Copied out first: the callback creates devices, which takes the lock.
        DeviceInfo offered[kMaxEnumeratedDevices];
        size_t count = 0;
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            for (const AttachedDevice& device : m_state->devices) {
                if (device.info.deviceClass == deviceClass && count < kMaxEnumeratedDevices)
                    offered[count++] = device.info;
            }
        }
        for (size_t i = 0; i < count; ++i) {
            if (!callback(offered[i], context))
                break;
        }
        return kOk;
    }

    Result CreateDevice(const Guid& instance, IDevice** device) override
    {
        if (device == nullptr)
            return kErrorInvalidParameter;
        *device = nullptr;
        std::lock_guard<std::mutex> lock(m_state->mutex);
        AttachedDevice* attached = m_state->Find(instance);
        if (attached == nullptr)
            return kErrorNotFound;
        auto* created = new (std::nothrow) HeadlessDevice(m_state, *attached);
        if (created == nullptr)
            return kErrorGeneric;
        m_state->live.push_back(created);
        *device = created;
        return kOk;
    }

    void Release() override
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            --m_state->liveSystems;
        }
        delete this;
    }

private:
    ~HeadlessDeviceSystem() override = default;

    HeadlessBackend::State* m_state;
};

}  // namespace

IDeviceSystem* NewHeadlessDeviceSystem(HeadlessBackend::State* state)
{
    return new (std::nothrow) HeadlessDeviceSystem(state);
}

bool IsHeadlessDeviceAcquired(const IDevice* device)
{
    return static_cast<const HeadlessDevice*>(device)->IsAcquired();
}

}  // namespace host::pad
