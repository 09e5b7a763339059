// The model mapping the pads install into every controller they open from a
// device system: it rewrites the raw buttons, axes and hat of known models
// into the canonical controller state (qmgl/core/input/joystick_device.h).
//
// The model is the first word of the product identity of the controller a
// pad opened last in the process, not of the controller being mapped: with
// controllers of two models on two pads, both follow the newer one.
//
// Thread rules: SetCurrentController is called by whichever thread opens a
// controller; the mapping runs on the polling thread. The model is one
// atomic word.
#pragma once
#include <cstdint>

#include "host/pad/pad_types.h"

namespace qmx::io {

// Remembers the controller a pad opened last.
void SetCurrentController(const host::pad::Guid& instance, const host::pad::Guid& product);
// The model word the mapping uses now (0 before any controller was opened).
uint32_t GetCurrentControllerModel();

// The mapping function (the dead-zone bounds are not used).
void MapControllerModel(host::pad::ControllerState* state, int32_t horizontalLow,
                        int32_t verticalLow, int32_t horizontalHigh, int32_t verticalHigh);

// A model whose controllers are never used.
constexpr uint32_t kRefusedControllerModel = 0x11FF28DE;

}  // namespace qmx::io
