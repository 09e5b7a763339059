// What a virtual pad keeps of each pad record: the pad state (button flags,
// analog values 0..1 and stick axes -1..1) and two auxiliary records, and the
// virtual buttons the masks are made of.
#pragma once
#include <cstdint>

#include "qmx/io/hw_pad_record.h"

namespace qmx::io {

// Virtual buttons: bit numbers of a virtual pad's masks.
enum VirtualButton : int32_t {
    kVirtualExtra = 0,         // record bit 16
    kVirtualBack = 1,
    kVirtualStart = 2,
    kVirtualLeftStick = 3,     // click
    kVirtualRightStick = 4,    // click
    kVirtualLeftTrigger = 5,   // analog above the threshold
    kVirtualRightTrigger = 6,
    kVirtualLeftShoulder = 7,
    kVirtualRightShoulder = 8,
    kVirtualDpadUp = 9,
    kVirtualDpadDown = 10,
    kVirtualDpadLeft = 11,
    kVirtualDpadRight = 12,
    kVirtualTopFace = 13,
    kVirtualBottomFace = 14,
    kVirtualLeftFace = 15,
    kVirtualRightFace = 16,
    kVirtualLeftStickX = 17,   // deflected beyond the stick threshold
    kVirtualLeftStickY = 18,
    kVirtualRightStickX = 19,
    kVirtualRightStickY = 20,
};
constexpr uint32_t kVirtualButtonCount = 21;

struct S_PAD_STATE {
    uint8_t extra;
    uint8_t back;
    uint8_t start;
    uint8_t leftStickClick;
    uint8_t rightStickClick;
    // Record buttons 4-15 in bit order: left trigger, right trigger, left
    // shoulder, right shoulder, pad up, down, left, right, top, bottom, left
    // and right face.
    float analog[kAnalogButtonCount];
    float leftStickX;   // -1 left .. 1 right
    float leftStickY;   // -1 down .. 1 up
    float rightStickX;
    float rightStickY;
};

struct S_PAD_AUX_A {
    int32_t words[12];  // 0-2 and 4-10 from the record; 3 and 11 unset
};

struct S_PAD_AUX_B {
    int32_t values[2];
    bool flag;
};

// The three conversions of a record (auxA words 3 and 11 keep their values).
void ConvertPadRecord(const S_HW_PAD_RECORD& record, S_PAD_STATE* state, S_PAD_AUX_A* auxA,
                      S_PAD_AUX_B* auxB);

// The 21-bit virtual-button mask of a pad state.
uint32_t ComputeVirtualButtons(const S_PAD_STATE& state, float analogThreshold,
                               float stickThreshold);

}  // namespace qmx::io
