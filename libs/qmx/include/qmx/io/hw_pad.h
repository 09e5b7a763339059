// qmx::io::CHWPad: one player's input devices (at most one game controller,
// the system keyboard and the system mouse), merged on every poll into one
// pad record that waits in the pad's record queue for the update thread.
//
// Record buttons come from the canonical controller buttons and, through the
// binding slots of key_bindings.h, from keys and mouse buttons:
//   bit:         0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15
//   controller: 10 11  8  9  6  7  4  5 21 23 24 22  1  2  0  3
//   slot:       10 11  6  9  5  8  4  7 14 15 12 13  3  1  0  2
//
// Thread rules: Poll (and everything it calls) runs on the manager's input
// thread, or on the test thread when the manager runs without one. The
// update thread calls DequeueRecord, the vibration calls,
// IsControllerConnected and GetPressedCode. Shared words are atomics.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/core/input/input_device_param.h"
#include "qmgl/core/resource.h"
#include "qmx/io/pad_record_queue.h"

namespace qmgl {
class CEngineContext;
class CJoystickDevice;
class CMouseDevice;
class IMemoryAllocator;
}

namespace qmx::io {

class CKeyboardDevice;

// Most pads one manager holds.
constexpr uint32_t kMaxHWPads = 4;

struct S_HW_PAD_PARAM {
    qmgl::IMemoryAllocator* allocator = nullptr;
    qmgl::CEngineContext* engineContext = nullptr;
    uint32_t index = 0;  // 0-3
    const qmgl::S_INPUT_DEVICE_PARAM* deviceParam = nullptr;
};

class CHWPadBase {
public:
    virtual ~CHWPadBase() = default;

protected:
    // Input thread -> update thread (which only asks whether it is there).
    std::atomic<qmgl::CJoystickDevice*> m_controller{nullptr};
    // Made at creation (or by a later poll); read by GetPressedCode.
    std::atomic<CKeyboardDevice*> m_keyboard{nullptr};
    std::atomic<qmgl::CMouseDevice*> m_mouse{nullptr};
    qmgl::S_INPUT_DEVICE_PARAM m_controllerParam;
    qmgl::S_INPUT_DEVICE_PARAM m_keyboardParam;
    qmgl::S_INPUT_DEVICE_PARAM m_mouseParam;
    // Update thread -> input thread: the pattern one bit per poll drives.
    std::atomic<uint32_t> m_vibrationPattern{0};
    std::atomic<uint8_t> m_vibrationCursor{0};  // 0-31
    std::atomic<bool> m_vibrationEnabled{false};
    // Update thread -> input thread: StopVibration asks for silent motors.
    std::atomic<bool> m_motorStopRequested{false};
};

class CHWPad final : public CHWPadBase, public qmgl::CResource {
public:
    // The pad with one reference and its devices opened, or null.
    static CHWPad* Create(const S_HW_PAD_PARAM& param);

    // Input thread: update the devices, build a record and queue it.
    void Poll();

    // Update thread: the oldest waiting record; false when none waits.
    bool DequeueRecord(S_HW_PAD_RECORD* record);
    // Update thread: the pattern the motors follow, from its first bit.
    void SetVibrationPattern(uint32_t pattern);
    // Update thread: motors off, pattern cleared, motor output disabled.
    void StopVibration();
    // Whether the pattern drives the motors (off at creation).
    void SetVibrationEnabled(bool enabled);
    uint32_t GetVibrationPattern() const;

    bool IsControllerConnected() const;
    // Holds a game-pad or a keyboard device (either opened).
    bool HasOpenDevice() const
    {
        return m_controller.load(std::memory_order_acquire) != nullptr ||
               m_keyboard.load(std::memory_order_acquire) != nullptr;
    }
    // The first key row 0-98 held down, else the first active mouse code
    // 100-102, else -1.
    int32_t GetPressedCode() const;

    uint32_t GetIndex() const { return m_index; }

    // Frees the queue's nodes, releases the devices and frees the pad.
    void Destroy() override;

private:
    CHWPad(qmgl::IMemoryAllocator* allocator, uint32_t index);
    ~CHWPad() override;

    // Whether the pad has input this poll (opens missing devices).
    bool UpdateDevices();
    void OpenMissingDevices();
    // False when the pad has no device at all.
    bool FillRecord(S_HW_PAD_RECORD* record) const;
    bool IsSlotActive(int32_t slot) const;
    void ReleaseController();

    qmgl::IMemoryAllocator* m_allocator;
    uint32_t m_index;
    CPadRecordQueue m_queue;
};

}  // namespace qmx::io
