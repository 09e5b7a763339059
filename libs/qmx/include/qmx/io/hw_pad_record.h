// The record a hardware pad builds on every poll: its devices merged into one
// controller-shaped state. Records travel from the input thread to the
// update thread through the pad's record queue.
#pragma once
#include <cstdint>

namespace qmx::io {

// Stick values: 0-255, 127 centred, 255 right or up.
constexpr uint32_t kStickCentre = 127;
constexpr uint32_t kStickHigh = 255;
constexpr uint32_t kStickLow = 0;

// Analog values carried for record buttons 4-15.
constexpr uint32_t kAnalogButtonCount = 12;
// The first record button with an analog value.
constexpr uint32_t kFirstAnalogButton = 4;

struct S_HW_PAD_RECORD {
    uint32_t reserved[2];
    uint32_t buttons;  // kPadButton* bits
    uint32_t rightStickX;
    uint32_t rightStickY;
    uint32_t leftStickX;
    uint32_t leftStickY;
    uint32_t analog[kAnalogButtonCount];  // buttons 4-15 in bit order; 0 reads as full scale
    int32_t auxA[10];
    int32_t auxB[2];
    uint32_t auxBFlag;
};
static_assert(sizeof(S_HW_PAD_RECORD) == 128, "records are copied whole into queue nodes");

// Record button bits.
constexpr uint32_t kPadButtonBack = 1u << 0;
constexpr uint32_t kPadButtonStart = 1u << 1;
constexpr uint32_t kPadButtonLeftStick = 1u << 2;
constexpr uint32_t kPadButtonRightStick = 1u << 3;
constexpr uint32_t kPadButtonLeftTrigger = 1u << 4;
constexpr uint32_t kPadButtonRightTrigger = 1u << 5;
constexpr uint32_t kPadButtonLeftShoulder = 1u << 6;
constexpr uint32_t kPadButtonRightShoulder = 1u << 7;
constexpr uint32_t kPadButtonDpadUp = 1u << 8;
constexpr uint32_t kPadButtonDpadDown = 1u << 9;
constexpr uint32_t kPadButtonDpadLeft = 1u << 10;
constexpr uint32_t kPadButtonDpadRight = 1u << 11;
constexpr uint32_t kPadButtonTopFace = 1u << 12;
constexpr uint32_t kPadButtonBottomFace = 1u << 13;
constexpr uint32_t kPadButtonLeftFace = 1u << 14;
constexpr uint32_t kPadButtonRightFace = 1u << 15;
// Carried through to the virtual pads; no device sets it.
constexpr uint32_t kPadButtonExtra = 1u << 16;

}  // namespace qmx::io
