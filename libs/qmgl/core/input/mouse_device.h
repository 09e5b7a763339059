// qmgl::CMouseDevice: the system mouse, read as relative movement and three
// buttons (0 left, 1 right, 2 middle). Each successful poll keeps the sample
// before it, so that a click shorter than a poll is still seen.
//
// Thread rules: Open, Destroy and reference counts run inside the engine's
// reference-count lock; Poll belongs to the one thread that polls the mouse;
// IsButtonActive may be asked from any thread.
#pragma once
#include <atomic>
#include <cstdint>

#include "host/pad/pad_types.h"
#include "qmgl/core/input/input_device_param.h"
#include "qmgl/core/resource.h"

namespace host::pad {
class IDevice;
}

namespace qmgl {

class IMemoryAllocator;

// Most mice open at once in the process.
constexpr uint32_t kMaxMouseDevices = 16;
// Buttons whose state the pads read.
constexpr uint32_t kMouseButtonCount = 3;

class CMouseDevice final : public CSafeResource {
public:
    struct Sample {
        bool valid = false;
        host::pad::MouseState state;
    };

    // The first attached mouse not open yet, holding one reference; null when
    // 16 are open, there is no device system, or no usable mouse is attached.
    static CMouseDevice* Open(const S_INPUT_DEVICE_PARAM* params);

    // Mice open now (read under the lock).
    static uint32_t GetOpenCount();

    // Reads a new sample; false when none was read (the mouse is then
    // acquired again for the next poll).
    bool Poll();

    // Down in the previous or the current sample.
    bool IsButtonActive(uint32_t button) const;

    const Sample& GetPreviousSample() const { return m_previous; }
    const Sample& GetCurrentSample() const { return m_current; }
    int32_t GetDeviceSlot() const { return m_deviceSlot; }

    void Destroy() override;

private:
    CMouseDevice(host::pad::IDevice* device, IMemoryAllocator* allocator);
    ~CMouseDevice() override = default;

    static bool IsInstanceOpen(const host::pad::Guid& instance);
    static bool OfferDevice(const host::pad::DeviceInfo& info, void* context);
    void UpdateActiveButtons();

    host::pad::IDevice* m_device;
    host::pad::Guid m_instance;
    host::pad::Guid m_product;
    CMouseDevice* m_next = nullptr;  // the process-wide list, under the lock
    CMouseDevice* m_previousLink = nullptr;
    Sample m_previous;
    Sample m_current;
    int32_t m_deviceSlot = -1;
    // Polling thread -> readers of IsButtonActive: one bit per button.
    std::atomic<uint32_t> m_activeButtons{0};
    IMemoryAllocator* m_allocator;
};

}  // namespace qmgl
