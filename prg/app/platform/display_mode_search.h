// The exclusive-mode search: among an output's display modes of one format,
// the mode of the wanted size whose refresh rate is nearest to the desktop
// compositor's, so that full screen does not switch a 60 Hz desktop to
// 59.94 Hz or 144 Hz.
//
// Thread rules: any thread (the render thread uses it).
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/gpu/display/display_setup.h"

namespace Game {

// Picks from `modes` the first mode, in order of the distance of its refresh
// rate from `composition` (nearest first; equal distances keep list order),
// whose size is width x height and whose scaling is unspecified. A mode
// without a usable rate (denominator 0) comes last. False when none fits or
// the composition rate is unusable.
bool ChooseDisplayMode(const host::gpu::DisplayMode* modes, size_t count,
                       host::gpu::Rational composition, uint32_t width, uint32_t height,
                       host::gpu::DisplayMode* chosen);

// The same over the modes of `format` on output 0 of adapter 0, with the
// compositor's rate. False for the unknown format, no modes, no compositor
// timing or no fitting mode; `chosen` is then untouched.
bool FindDisplayMode(host::gpu::Format format, uint32_t width, uint32_t height,
                     host::gpu::DisplayMode* chosen);

}  // namespace Game
