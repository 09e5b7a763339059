#include "qmx/io/hw_pad.h"

#include <new>

#include "host/os/foreground_window.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/input/joystick_device.h"
#include "qmgl/core/input/mouse_device.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/io/controller_model_mapping.h"
#include "qmx/io/key_bindings.h"
#include "qmx/io/keyboard_device.h"

namespace qmx::io {
namespace {

constexpr uint32_t kRecordButtonCount = 16;

// The canonical controller button behind each record button.
constexpr uint8_t kControllerButtonOfBit[kRecordButtonCount] = {
    10, 11, 8, 9, 6, 7, 4, 5, 21, 23, 24, 22, 1, 2, 0, 3};
// The binding slot behind each record button.
constexpr int8_t kSlotOfBit[kRecordButtonCount] = {10, 11, 6, 9, 5, 8, 4, 7,
                                                   14, 15, 12, 13, 3, 1, 0, 2};

// Binding slots 16-23 push one stick axis to an end, in pairs: the first
// active slot of a pair wins.
struct StickSlotPair {
    int32_t first;   // sets kStickHigh
    int32_t second;  // sets kStickLow
    uint32_t S_HW_PAD_RECORD::*axis;
};
constexpr StickSlotPair kStickSlots[] = {
    {16, 17, &S_HW_PAD_RECORD::leftStickY},
    {18, 19, &S_HW_PAD_RECORD::leftStickX},
    {20, 21, &S_HW_PAD_RECORD::rightStickY},
    {22, 23, &S_HW_PAD_RECORD::rightStickX},
};

// Pattern bits, one per poll.
constexpr uint32_t kPatternBits = 32;
constexpr uint16_t kMotorFull = 65535;

// An axis value (-128..127) to a stick value (0-255, 255 right or up). Values
// within the dead-zone bounds read as centred; vertical axes report down as
// positive and are flipped.
uint32_t StickValue(int32_t axis, int32_t low, int32_t high, bool vertical)
{
    int32_t v = axis;
    if (v >= low && v <= high)
        v = 0;
    else if (vertical)
        v = ~v;
    // A backend outside the range it was given must not wrap the value.
    if (v < qmgl::kJoystickAxisMinimum)
        v = qmgl::kJoystickAxisMinimum;
    if (v > qmgl::kJoystickAxisMaximum)
        v = qmgl::kJoystickAxisMaximum;
    const float scaled = (static_cast<float>(v) / 128.0f + 1.0f) * 0.5f * 255.0f;
    return static_cast<uint32_t>(scaled);
}

}  // namespace

CHWPad::CHWPad(qmgl::IMemoryAllocator* allocator, uint32_t index)
    : m_allocator(allocator), m_index(index)
{
}

CHWPad::~CHWPad() = default;

CHWPad* CHWPad::Create(const S_HW_PAD_PARAM& param)
{
    if (param.allocator == nullptr)
        return nullptr;
    void* memory = param.allocator->AllocateAligned(sizeof(CHWPad), alignof(CHWPad),
                                                    &qmgl::kDefaultTag);
    if (memory == nullptr)
        return nullptr;
    auto* pad = new (memory) CHWPad(param.allocator, param.index);
    if (!pad->m_queue.Initialize(param.allocator, kPadRecordQueueNodes) ||
        param.index >= kMaxHWPads) {
        pad->Destroy();
        return nullptr;
    }
    if (param.deviceParam != nullptr) {
        pad->m_controllerParam = *param.deviceParam;
        pad->m_keyboardParam = *param.deviceParam;
        pad->m_mouseParam = *param.deviceParam;
    }
    pad->m_keyboardParam.cooperativeFlags = qmgl::kInputCooperativeFlags;
    pad->m_mouseParam.cooperativeFlags = qmgl::kInputCooperativeFlags;
    pad->OpenMissingDevices();
    ClearBindings();
    pad->SetReferenceCount(1);
    return pad;
}

void CHWPad::Destroy()
{
    m_queue.Finalize();
    ReleaseController();
    if (CKeyboardDevice* keyboard = m_keyboard.exchange(nullptr, std::memory_order_acq_rel)) {
        keyboard->~CKeyboardDevice();
        m_allocator->Free(keyboard);
    }
    if (qmgl::CMouseDevice* mouse = m_mouse.exchange(nullptr, std::memory_order_acq_rel))
        qmgl::CSafeResource::Release(mouse);
    qmgl::IMemoryAllocator* allocator = m_allocator;
    this->~CHWPad();
    allocator->Free(this);
}

void CHWPad::ReleaseController()
{
    if (qmgl::CJoystickDevice* controller = m_controller.exchange(nullptr, std::memory_order_acq_rel))
        qmgl::CSafeResource::Release(controller);
}

void CHWPad::OpenMissingDevices()
{
    if (m_controller.load(std::memory_order_relaxed) == nullptr) {
        // Gamepad user slots first, then the device system's controllers.
        qmgl::S_INPUT_DEVICE_PARAM gamepadParam = m_controllerParam;
        gamepadParam.deviceSystem = nullptr;
        qmgl::CJoystickDevice* controller = qmgl::CJoystickDevice::Open(&gamepadParam);
        if (controller == nullptr && m_controllerParam.deviceSystem != nullptr) {
            controller = qmgl::CJoystickDevice::Open(&m_controllerParam);
            if (controller != nullptr &&
                controller->GetProductGuid().data1 == kRefusedControllerModel) {
                qmgl::CSafeResource::Release(controller);
                controller = nullptr;
            } else if (controller != nullptr) {
                SetCurrentController(controller->GetInstanceGuid(), controller->GetProductGuid());
                controller->SetMappingFunction(&MapControllerModel);
            }
        }
        m_controller.store(controller, std::memory_order_release);
    }

    if (m_keyboard.load(std::memory_order_relaxed) == nullptr) {
        void* memory = m_allocator->AllocateAligned(sizeof(CKeyboardDevice),
                                                    alignof(CKeyboardDevice), &qmgl::kDefaultTag);
        if (memory != nullptr) {
            auto* keyboard = new (memory) CKeyboardDevice;
            // A keyboard that cannot be opened stays, closed: it reads no keys
            // and is not tried again.
            keyboard->Open(m_keyboardParam.deviceSystem, m_keyboardParam.window,
                           m_keyboardParam.cooperativeFlags);
            m_keyboard.store(keyboard, std::memory_order_release);
        }
    }

    if (m_mouse.load(std::memory_order_relaxed) == nullptr)
        m_mouse.store(qmgl::CMouseDevice::Open(&m_mouseParam), std::memory_order_release);
}

bool CHWPad::UpdateDevices()
{
    if (host::os::GetForegroundWindow() != m_controllerParam.window)
        return false;

    const bool stopMotors = m_motorStopRequested.exchange(false, std::memory_order_acquire);
    if (qmgl::CJoystickDevice* controller = m_controller.load(std::memory_order_relaxed)) {
        if (stopMotors)
            controller->SetMotorSpeeds(0, 0);
        if (!controller->Poll()) {
            ReleaseController();
            return false;
        }
        if (m_vibrationEnabled.load(std::memory_order_relaxed)) {
            uint8_t cursor = m_vibrationCursor.load(std::memory_order_relaxed);
            const uint32_t pattern = m_vibrationPattern.load(std::memory_order_relaxed);
            const bool on = cursor < kPatternBits && ((pattern >> (31u - cursor)) & 1u) != 0;
            if (controller->IsGamepad())
                controller->SetMotorSpeeds(on ? kMotorFull : 0, on ? kMotorFull : 0);
            // A new pattern set meanwhile restarts at bit 0 and keeps its cursor.
            m_vibrationCursor.compare_exchange_strong(
                cursor, static_cast<uint8_t>((cursor + 1u) % kPatternBits),
                std::memory_order_relaxed);
        }
    }
    if (CKeyboardDevice* keyboard = m_keyboard.load(std::memory_order_relaxed))
        keyboard->Poll();
    if (qmgl::CMouseDevice* mouse = m_mouse.load(std::memory_order_relaxed))
        mouse->Poll();

    if (m_controller.load(std::memory_order_relaxed) != nullptr &&
        m_keyboard.load(std::memory_order_relaxed) != nullptr &&
        m_mouse.load(std::memory_order_relaxed) != nullptr)
        return true;
    OpenMissingDevices();
    return m_controller.load(std::memory_order_relaxed) != nullptr ||
           m_keyboard.load(std::memory_order_relaxed) != nullptr;
}

bool CHWPad::IsSlotActive(int32_t slot) const
{
    const CKeyboardDevice* keyboard = m_keyboard.load(std::memory_order_acquire);
    const int32_t scanCode = GetKeyRowScanCode(GetKeyBinding(slot));
    if (keyboard != nullptr && scanCode != 0 && keyboard->IsKeyDown(static_cast<uint32_t>(scanCode)))
        return true;
    const qmgl::CMouseDevice* mouse = m_mouse.load(std::memory_order_acquire);
    const int32_t code = GetMouseBinding(slot);
    return mouse != nullptr && code >= kMouseCodeFirst && code <= kMouseCodeLast &&
           mouse->IsButtonActive(static_cast<uint32_t>(code - kMouseCodeFirst));
}

bool CHWPad::FillRecord(S_HW_PAD_RECORD* record) const
{
    const qmgl::CJoystickDevice* controller = m_controller.load(std::memory_order_relaxed);
    const CKeyboardDevice* keyboard = m_keyboard.load(std::memory_order_relaxed);
    if (controller == nullptr && keyboard == nullptr &&
        m_mouse.load(std::memory_order_relaxed) == nullptr)
        return false;

    record->leftStickX = record->leftStickY = kStickCentre;
    record->rightStickX = record->rightStickY = kStickCentre;

    if (controller != nullptr && controller->IsValid()) {
        const host::pad::ControllerState& state = controller->GetState();
        for (uint32_t bit = 0; bit < kRecordButtonCount; ++bit) {
            if (state.buttons[kControllerButtonOfBit[bit]] != 0)
                record->buttons |= 1u << bit;
        }
        const int32_t hl = controller->GetHorizontalLow();
        const int32_t hh = controller->GetHorizontalHigh();
        const int32_t vl = controller->GetVerticalLow();
        const int32_t vh = controller->GetVerticalHigh();
        record->leftStickX = StickValue(state.x, hl, hh, false);
        record->leftStickY = StickValue(state.y, vl, vh, true);
        record->rightStickX = StickValue(state.z, hl, hh, false);
        record->rightStickY = StickValue(state.rz, vl, vh, true);
    }

    if (keyboard != nullptr) {
        for (const StickSlotPair& pair : kStickSlots) {
            if (IsSlotActive(pair.first))
                record->*pair.axis = kStickHigh;
            else if (IsSlotActive(pair.second))
                record->*pair.axis = kStickLow;
        }
        for (uint32_t bit = 0; bit < kRecordButtonCount; ++bit) {
            if (IsSlotActive(kSlotOfBit[bit]))
                record->buttons |= 1u << bit;
        }
    }
    return true;
}

void CHWPad::Poll()
{
    if (!UpdateDevices())
        return;
    S_HW_PAD_RECORD record{};
    if (!FillRecord(&record))
        return;
    // A full queue drops the record: the update thread is behind.
    m_queue.Enqueue(record);
}

bool CHWPad::DequeueRecord(S_HW_PAD_RECORD* record)
{
    return m_queue.Dequeue(record);
}

void CHWPad::SetVibrationPattern(uint32_t pattern)
{
    m_vibrationPattern.store(pattern, std::memory_order_relaxed);
    m_vibrationCursor.store(0, std::memory_order_relaxed);
}

void CHWPad::StopVibration()
{
    m_vibrationPattern.store(0, std::memory_order_relaxed);
    m_vibrationCursor.store(0, std::memory_order_relaxed);
    m_vibrationEnabled.store(false, std::memory_order_relaxed);
    m_motorStopRequested.store(true, std::memory_order_release);
}

void CHWPad::SetVibrationEnabled(bool enabled)
{
    m_vibrationEnabled.store(enabled, std::memory_order_relaxed);
}

uint32_t CHWPad::GetVibrationPattern() const
{
    return m_vibrationPattern.load(std::memory_order_relaxed);
}

bool CHWPad::IsControllerConnected() const
{
    return m_controller.load(std::memory_order_acquire) != nullptr;
}

int32_t CHWPad::GetPressedCode() const
{
    if (const CKeyboardDevice* keyboard = m_keyboard.load(std::memory_order_acquire)) {
        for (int32_t row = 0; row < kKeyRowCount; ++row) {
            const int32_t scanCode = GetKeyRowScanCode(row);
            if (scanCode != 0 && keyboard->IsKeyDown(static_cast<uint32_t>(scanCode)))
                return row;
        }
    }
    if (const qmgl::CMouseDevice* mouse = m_mouse.load(std::memory_order_acquire)) {
        for (int32_t code = kMouseCodeFirst; code <= kMouseCodeLast; ++code) {
            if (mouse->IsButtonActive(static_cast<uint32_t>(code - kMouseCodeFirst)))
                return code;
        }
    }
    return -1;
}

}  // namespace qmx::io
