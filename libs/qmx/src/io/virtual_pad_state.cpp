#include "qmx/io/virtual_pad_state.h"

namespace qmx::io {
namespace {

float StickAxis(uint32_t value)
{
    return static_cast<float>(value) * 2.0f / 255.0f - 1.0f;
}

bool Deflected(float axis, float threshold)
{
    return axis < -threshold || axis > threshold;
}

}  // namespace

void ConvertPadRecord(const S_HW_PAD_RECORD& record, S_PAD_STATE* state, S_PAD_AUX_A* auxA,
                      S_PAD_AUX_B* auxB)
{
    const uint32_t buttons = record.buttons;
    if (state != nullptr) {
        state->extra = (buttons & kPadButtonExtra) != 0 ? 1 : 0;
        state->back = (buttons & kPadButtonBack) != 0 ? 1 : 0;
        state->start = (buttons & kPadButtonStart) != 0 ? 1 : 0;
        state->leftStickClick = (buttons & kPadButtonLeftStick) != 0 ? 1 : 0;
        state->rightStickClick = (buttons & kPadButtonRightStick) != 0 ? 1 : 0;
        for (uint32_t i = 0; i < kAnalogButtonCount; ++i) {
            const bool pressed = (buttons & (1u << (kFirstAnalogButton + i))) != 0;
            const uint32_t value = record.analog[i];
            // A pressed button without an analog value reads as full scale.
            state->analog[i] = pressed && value == 0 ? 1.0f : static_cast<float>(value) / 255.0f;
        }
        state->leftStickX = StickAxis(record.leftStickX);
        state->leftStickY = StickAxis(record.leftStickY);
        state->rightStickX = StickAxis(record.rightStickX);
        state->rightStickY = StickAxis(record.rightStickY);
    }
    if (auxA != nullptr) {
        for (int i = 0; i < 3; ++i)
            auxA->words[i] = record.auxA[i];
        for (int i = 0; i < 7; ++i)
            auxA->words[4 + i] = record.auxA[3 + i];
    }
    if (auxB != nullptr) {
        auxB->values[0] = record.auxB[0];
        auxB->values[1] = record.auxB[1];
        auxB->flag = record.auxBFlag != 0;
    }
}

uint32_t ComputeVirtualButtons(const S_PAD_STATE& state, float analogThreshold,
                               float stickThreshold)
{
    uint32_t mask = 0;
    if (state.extra != 0)
        mask |= 1u << kVirtualExtra;
    if (state.back != 0)
        mask |= 1u << kVirtualBack;
    if (state.start != 0)
        mask |= 1u << kVirtualStart;
    if (state.leftStickClick != 0)
        mask |= 1u << kVirtualLeftStick;
    if (state.rightStickClick != 0)
        mask |= 1u << kVirtualRightStick;
    for (uint32_t i = 0; i < kAnalogButtonCount; ++i) {
        if (state.analog[i] > analogThreshold)
            mask |= 1u << (kVirtualLeftTrigger + i);
    }
    if (Deflected(state.leftStickX, stickThreshold))
        mask |= 1u << kVirtualLeftStickX;
    if (Deflected(state.leftStickY, stickThreshold))
        mask |= 1u << kVirtualLeftStickY;
    if (Deflected(state.rightStickX, stickThreshold))
        mask |= 1u << kVirtualRightStickX;
    if (Deflected(state.rightStickY, stickThreshold))
        mask |= 1u << kVirtualRightStickY;
    return mask;
}

}  // namespace qmx::io
