// The engine statistics text: a banner line, then frame timing and draw
// counts (detail level 1 and up), then the platform section with GPU time,
// video memory, display-list usage and state-object counts (level 2 and up).
// The values are gathered by the device; printing them is pure formatting,
// so every level can be checked on a console without a device.
#pragma once
#include <cstdint>

namespace qmgl {

class CTextConsole;

// Colours of the text, in the console's colour format.
constexpr uint32_t kStatisticsFrameColour = 0xAF2FAF2Fu;  // banner frame
constexpr uint32_t kStatisticsValueColour = 0xAF5FAFAFu;  // banner values, platform section
constexpr uint32_t kStatisticsTextColour = 0xAFFFFFFFu;   // frame section

struct S_STATISTICS_VALUES {
    int32_t level = 0;
    bool srgb = false;
    bool showListInformation = true;
    uint64_t frameTicks = 0;    // since the previous statistics text
    uint64_t presentTicks = 0;  // inside the last present
    uint64_t tickRate = 0;      // ticks per second
    uint32_t draws2D = 0;
    uint32_t draws3D = 0;
    uint32_t dispatches = 0;
    float cpuFrameMs = 0.0f;
    float gpuFrameMs = 0.0f;
    uint64_t videoMemory[5] = {};  // static and dynamic textures and buffers, shaders
    uint64_t listBytes = 0;        // display-list storage
    uint64_t listUsage = 0;
    uint64_t listPeak = 0;
    uint32_t listSubmissions = 0;
    int64_t dispatcherWaitTicks = 0;
    uint32_t ringFullWaits = 0;
    uint32_t commandLists = 0;
    uint32_t stateObjects[4] = {};  // sampler, rasterizer, blend, depth-stencil
};

// Prints the text at the console's cursor, ending in the frame-section colour
// (or the platform colour after level 2).
void PrintStatisticsText(CTextConsole& console, const S_STATISTICS_VALUES& values);

// Frames per second over `frameTicks`, 1 standing in for a zero tick count.
double FramesPerSecond(uint64_t tickRate, double frameTicks);

}  // namespace qmgl
