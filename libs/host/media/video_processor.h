// host::media video processing: what the processor can do for a video, and
// the blit of a decoded NV12 frame into 32-bit BGRX pixels (BT.601, studio
// range).
#pragma once
#include <cstdint>

#include "host/media/media_types.h"

namespace host::media {

struct ProcessorCaps {
    bool softwareDevice = false;
    bool needsReferenceSamples = false;
    bool yuvToRgb = true;
    bool stretchX = true;
    bool stretchY = true;
    bool rgbOutput = true;  // an X8R8G8B8 or A8R8G8B8 target format is offered
};

// What the processor offers for `format`; false when there is none at all.
bool QueryProcessorCaps(const VideoFormat& format, ProcessorCaps* caps);
// Replaces what the query answers (null: everything supported); for tests.
void SetProcessorCaps(const ProcessorCaps* caps);

// Converts the frame in `sample` (NV12 of width x height) into `target`
// (width x height BGRX, `pitch` bytes a row). False when the sample is too
// small for the size.
bool BlitFrame(const Sample& sample, int32_t width, int32_t height, uint8_t* target,
               uint32_t pitch);

}  // namespace host::media
