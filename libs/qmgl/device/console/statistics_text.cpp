#include "qmgl/device/console/statistics_text.h"

#include <cinttypes>
#include <limits>

#include "qmgl/device/console/text_console.h"

namespace qmgl {
namespace {

constexpr const char* kEngineRevision = "2.9.0";
constexpr const char* kEngineBuild = "RTL";

double Percent(uint64_t part, uint64_t whole)
{
    // A list of no storage shows 0 rather than dividing by zero.
    return whole != 0 ? static_cast<double>(part) * 100.0 / static_cast<double>(whole) : 0.0;
}

void PrintBanner(CTextConsole& console, bool srgb)
{
    console.SetColor(kStatisticsFrameColour);
    console.Print("-- QMGL For DX11(x64)[");
    console.SetColor(kStatisticsValueColour);
    console.Printf("R%s", kEngineRevision);
    console.SetColor(kStatisticsFrameColour);
    console.Print(":");
    console.SetColor(kStatisticsValueColour);
    console.Printf("%s", kEngineBuild);
    console.SetColor(kStatisticsFrameColour);
    console.Print("] CS[");
    console.SetColor(kStatisticsValueColour);
    console.Printf("%s", srgb ? "sRGB" : "Linear");
    console.SetColor(kStatisticsFrameColour);
    console.PrintLine("] --");
    console.SetColor(kStatisticsTextColour);
}

void PrintFrameSection(CTextConsole& console, const S_STATISTICS_VALUES& v)
{
    // The present may have taken longer than the frame as measured here: the
    // difference is signed, not a wrapped unsigned value.
    const int64_t busy = static_cast<int64_t>(v.frameTicks) - static_cast<int64_t>(v.presentTicks);
    console.Printf("PU CLCK %6d(%6d)\n", static_cast<int32_t>(busy), static_cast<int32_t>(v.frameTicks));
    console.Printf("V  WAIT %6d\n", static_cast<int32_t>(v.presentTicks));
    const bool none = v.frameTicks == 0;
    console.Printf("FPS     %2.2f(%4.2f)\n", FramesPerSecond(v.tickRate, none ? 1.0 : static_cast<double>(v.frameTicks)),
                   FramesPerSecond(v.tickRate, none ? 1.0 : static_cast<double>(busy)));
    console.Printf("DRAW CALL 2D[%d] 3D[%d]\n", static_cast<int>(v.draws2D), static_cast<int>(v.draws3D));
    console.Printf("DISPATCH %d\n", static_cast<int>(v.dispatches));
}

void PrintPlatformSection(CTextConsole& console, const S_STATISTICS_VALUES& v)
{
    console.SetColor(kStatisticsValueColour);
    console.Print("-- QMGL PLATFORM INFO --\n");
    console.Printf("CPU TIME %.3fms\n", static_cast<double>(v.cpuFrameMs));
    console.Printf("GPU TIME %.3fms\n", static_cast<double>(v.gpuFrameMs));
    console.Print("Approximate Video Memory Usage:\n");
    static constexpr const char* kMemoryLines[5] = {
        " S_Texture    : %10" PRIu64 "\n", " D_Texture    : %10" PRIu64 "\n", " S_Buffer     : %10" PRIu64 "\n",
        " D_Buffer     : %10" PRIu64 "\n", " Shader       : %10" PRIu64 "\n"};
    for (uint32_t n = 0; n < 5; ++n)
        console.Printf(kMemoryLines[n], v.videoMemory[n]);
    if (v.showListInformation) {
        console.Print("Synergistic List Info:\n");
        console.Printf(" Usage        : %" PRIu64 " (%.1f%%)\n", v.listUsage, Percent(v.listUsage, v.listBytes));
        console.Printf(" Usage Peak   : %" PRIu64 " (%.1f%%)\n", v.listPeak, Percent(v.listPeak, v.listBytes));
        console.Printf(" Flush Count  : %u\n", v.listSubmissions);
        const double waitMs = v.tickRate != 0
                                  ? static_cast<double>(v.dispatcherWaitTicks) * 1000.0 / static_cast<double>(v.tickRate)
                                  : 0.0;
        console.Printf(" Wait Finish  : %.3fms\n", waitMs);
        console.Printf(" Wait Enq     : %u\n", v.ringFullWaits);
        console.Print("Display List Info:\n");
        console.Printf(" Command List : %u\n", v.commandLists);
    }
    console.Print("Number of State Objects:\n");
    console.Printf(" Sampler      : %u\n", v.stateObjects[0]);
    console.Printf(" Rasterizer   : %u\n", v.stateObjects[1]);
    console.Printf(" Blend        : %u\n", v.stateObjects[2]);
    console.Printf(" DepthStencil : %u\n", v.stateObjects[3]);
}

}  // namespace

double FramesPerSecond(uint64_t tickRate, double frameTicks)
{
    // A frame spent wholly in the present shows an infinite rate.
    if (frameTicks == 0.0)
        return tickRate != 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return static_cast<double>(tickRate) / frameTicks;
}

void PrintStatisticsText(CTextConsole& console, const S_STATISTICS_VALUES& values)
{
    PrintBanner(console, values.srgb);
    if (values.level >= 1)
        PrintFrameSection(console, values);
    if (values.level >= 2)
        PrintPlatformSection(console, values);
}

}  // namespace qmgl
