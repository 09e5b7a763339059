// The display system the stand-in pretends to run on: its outputs with their
// mode lists, monitor settings and gamma abilities, the compositor's refresh
// rate and the device's limits. Tests script it before a device is made; a
// later window and monitor module may take over the monitor part.
//
// Thread rules: Set/Reset/Get take a process-wide lock; objects made later
// read the setup as it was when their factory was made.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/gpu/device_core.h"
#include "host/gpu/resource/format.h"
#include "host/gpu/result.h"

namespace host::gpu {

class PresentSurface;

constexpr uint32_t kMaxGammaControlPoints = 1025;  // points a gamma control holds

struct Rational {
    uint32_t numerator = 0;
    uint32_t denominator = 0;
};

enum ScanlineOrdering : uint32_t { kScanlineUnspecified = 0, kScanlineProgressive = 1 };
enum ModeScaling : uint32_t { kScalingUnspecified = 0, kScalingCentered = 1, kScalingStretched = 2 };

struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    Rational refreshRate;
    Format format = Format::Unknown;
    uint32_t scanlineOrdering = kScanlineUnspecified;
    uint32_t scaling = kScalingUnspecified;
};

// What the monitor shows now; a frequency of 0 or 1 means "the hardware's default".
struct MonitorSettings {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t displayFrequency = 0;
};

struct DesktopRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct OutputSetup {
    std::string name = "Display1";
    DesktopRect desktop;
    std::vector<DisplayMode> modes;
    // False: listing modes answers kErrorNotCurrentlyAvailable (a remote session).
    bool modeListAvailable = true;
    MonitorSettings monitor;
    uint32_t gammaControlPoints = kMaxGammaControlPoints;
    // What setting a gamma control answers.
    Result gammaResult = kOk;
};

struct SystemSetup {
    std::vector<OutputSetup> outputs;
    // False: the compositor's timing query fails.
    bool compositionAvailable = true;
    Rational compositionRefresh{60, 1};
    // The highest feature level a device may be created with.
    uint32_t maxFeatureLevel = 0xB000;
    // False: the fallback profiler event functions cannot be had.
    bool profilerFunctions = true;
    DeviceOptions device;
};

// One 1920x1080 output at 60 Hz listing 640x480 to 1920x1200 in the common
// swap-chain formats; compositor at 60 Hz.
SystemSetup DefaultSystemSetup();
void SetSystemSetup(const SystemSetup& setup);
void ResetSystemSetup();
SystemSetup GetSystemSetup();

// The compositor's refresh rate; kErrorUnsupported when it is not running.
Result GetCompositionTiming(Rational* refreshRate);

// Maps a window handle to the surface that presents to it, with a reference
// for the caller, or null (the swap chain then keeps a surface of its own).
using WindowSurfaceResolver = PresentSurface* (*)(void* window);
void SetWindowSurfaceResolver(WindowSurfaceResolver resolver);
PresentSurface* ResolveWindowSurface(void* window);

// Window association flags recorded by factories, per window (0 if none).
enum WindowAssociationFlag : uint32_t {
    kWindowNoWindowChanges = 0x1,
    kWindowNoAltEnter = 0x2,
    kWindowNoPrintScreen = 0x4,
};
uint32_t GetWindowAssociation(void* window);
void SetWindowAssociation(void* window, uint32_t flags);

}  // namespace host::gpu
