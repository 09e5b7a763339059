// The records a pad backend exchanges with the engine: device identities,
// the raw states of game controllers, mice and keyboards, the state of a
// gamepad on a user slot, and the result codes of every backend call.
//
// Layouts are fixed so that a backend can fill them from any platform API:
// a controller state is 272 bytes, a mouse state 20 bytes, a keyboard state
// 256 bytes indexed by scan code (key_codes.h).
#pragma once
#include <cstdint>

namespace host::pad {

// A 128-bit device identity. For product identities of USB devices, `data1`
// holds the product id in its high 16 bits and the vendor id in its low 16.
struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};

bool operator==(const Guid& a, const Guid& b);
inline bool operator!=(const Guid& a, const Guid& b) { return !(a == b); }

// Results of device calls. Successes are 0 and 1 (compare unsigned below 2).
using Result = int32_t;
constexpr Result kOk = 0;
constexpr Result kNoEffect = 1;               // success, nothing to do (non-polled devices)
constexpr Result kErrorGeneric = -1;          // any other failure
constexpr Result kErrorNotAcquired = -2;      // the device must be acquired first
constexpr Result kErrorInputLost = -3;        // the device went away
constexpr Result kErrorNotFound = -4;         // no such device
constexpr Result kErrorInvalidParameter = -5;

inline bool Succeeded(Result result) { return static_cast<uint32_t>(result) < 2; }

// Results of the gamepad user-slot calls.
constexpr uint32_t kGamepadSuccess = 0;
constexpr uint32_t kGamepadBadArguments = 160;       // user index outside 0-3
constexpr uint32_t kGamepadNotConnected = 1167;      // no gamepad on that user

// Gamepad user slots.
constexpr uint32_t kGamepadUserCount = 4;

enum class DeviceClass : uint8_t {
    kGameController,  // joysticks and gamepads
    kPointer,         // mice and other pointers
    kKeyboard,
};

// What a device is inside its class.
enum class DeviceType : uint8_t {
    kMouse = 1,
    kOtherPointer = 2,  // a pointer that is not a mouse (touch pads, pens)
    kKeyboard = 3,
    kJoystick = 4,
    kGamepad = 5,
};

struct DeviceInfo {
    Guid instance;
    Guid product;
    DeviceClass deviceClass = DeviceClass::kGameController;
    DeviceType type = DeviceType::kGamepad;
};

// What SetDataFormat selects, and so the size GetDeviceState expects.
enum class DataFormat : uint8_t {
    kNone,
    kController,  // ControllerState, 272 bytes
    kMouse,       // MouseState, 20 bytes
    kKeyboard,    // 256 bytes of key state
};

enum class AxisMode : uint8_t {
    kAbsolute,
    kRelative,
};

// A game controller's state. Axes are in the range set with SetAxisRange;
// `pov[0]` is the hat in hundredths of a degree, 0xFFFFFFFF when centred; a
// button byte is nonzero while the button is down.
struct ControllerState {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t rx = 0;
    int32_t ry = 0;
    int32_t rz = 0;
    int32_t slider[2] = {};
    uint32_t pov[4] = {};
    uint8_t buttons[128] = {};
    int32_t velocity[8] = {};
    int32_t acceleration[8] = {};
    int32_t force[8] = {};
};
static_assert(sizeof(ControllerState) == 272, "controller states are read as 272 bytes");

// A mouse's state: axes as movements since the last read, button bytes with
// bit 7 set while down.
struct MouseState {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    uint8_t buttons[8] = {};
};
static_assert(sizeof(MouseState) == 20, "mouse states are read as 20 bytes");

constexpr uint32_t kKeyboardStateSize = 256;
// Set in a key's (or mouse button's) byte while it is down.
constexpr uint8_t kKeyStateDown = 0x80;

// A gamepad on a user slot.
struct GamepadState {
    uint16_t buttons = 0;     // kGamepad* bits
    uint8_t leftTrigger = 0;  // 0-255
    uint8_t rightTrigger = 0;
    int16_t thumbLeftX = 0;   // right positive
    int16_t thumbLeftY = 0;   // up positive
    int16_t thumbRightX = 0;
    int16_t thumbRightY = 0;
};

// Gamepad button bits.
constexpr uint16_t kGamepadDpadUp = 0x0001;
constexpr uint16_t kGamepadDpadDown = 0x0002;
constexpr uint16_t kGamepadDpadLeft = 0x0004;
constexpr uint16_t kGamepadDpadRight = 0x0008;
constexpr uint16_t kGamepadStart = 0x0010;
constexpr uint16_t kGamepadBack = 0x0020;
constexpr uint16_t kGamepadLeftThumb = 0x0040;
constexpr uint16_t kGamepadRightThumb = 0x0080;
constexpr uint16_t kGamepadLeftShoulder = 0x0100;
constexpr uint16_t kGamepadRightShoulder = 0x0200;
constexpr uint16_t kGamepadA = 0x1000;
constexpr uint16_t kGamepadB = 0x2000;
constexpr uint16_t kGamepadX = 0x4000;
constexpr uint16_t kGamepadY = 0x8000;

// Cooperative-level flags.
constexpr uint32_t kCooperativeExclusive = 0x1;
constexpr uint32_t kCooperativeNonExclusive = 0x2;
constexpr uint32_t kCooperativeForeground = 0x4;
constexpr uint32_t kCooperativeBackground = 0x8;

}  // namespace host::pad
