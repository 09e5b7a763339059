// What the renderer asks of the graphics device: its display mode record (the
// back-buffer description the device's Create reads) and its creation
// parameters for the game window.
#pragma once
#include "qmgl/device/device_param.h"

namespace Graphics {

// The renderer's back-buffer description; the application changes width and
// height before a resize.
using DisplayModeRecord = qmgl::S_DISPLAY_DESC;

// 1280 x 720, two buffers, colour format 1, depth format 108 (as a render
// target), sync interval 1, one sample, sRGB.
DisplayModeRecord MakeDisplayModeRecord();

// The engine defaults with the window hook on (flags bit 0), the game window
// as hook and output window, windowed, CPU-access locking asked (Create
// clears it again under multithread protection), mode switches allowed by the
// swap chain and multithread protection on.
qmgl::S_GRAPHICS_DEVICE_PARAM MakeDeviceParams(void* window);

}  // namespace Graphics
