// One display output of an adapter: its mode list, the monitor's current
// settings, and its gamma control.
//
// Thread rules: any thread; the gamma control is guarded by the output's lock.
#pragma once
#include <cstdint>
#include <mutex>

#include "host/gpu/display/display_setup.h"
#include "host/gpu/object.h"

namespace host::gpu {

class Device;

struct OutputDesc {
    std::string name;
    DesktopRect desktop;
    bool attachedToDesktop = true;
};

struct RgbFloat {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

struct GammaControlCapabilities {
    bool scaleAndOffsetSupported = false;
    float maxConvertedValue = 1.0f;
    float minConvertedValue = 0.0f;
    uint32_t controlPointCount = 0;
    float controlPointPositions[kMaxGammaControlPoints] = {};
};

struct GammaControl {
    RgbFloat scale{1.0f, 1.0f, 1.0f};
    RgbFloat offset;
    RgbFloat curve[kMaxGammaControlPoints];
};

class Output final : public Object {
public:
    static Output* Create(const OutputSetup& setup, uint32_t index);

    uint32_t GetIndex() const { return m_index; }
    void GetDesc(OutputDesc* desc) const;
    // With null `modes`: *count = the number of modes of the format. Else up
    // to *count modes; kErrorMoreData when more exist.
    Result GetDisplayModeList(Format format, uint32_t flags, uint32_t* count, DisplayMode* modes);
    // The listed mode nearest to `wanted`: same format (any format needs a
    // device), exact size when given (else the monitor's size, else the
    // nearest), then the refresh rate nearest to the wanted one (or to the
    // monitor's when 0/0). kErrorNotFound when the list is empty.
    Result FindClosestMatchingMode(const DisplayMode& wanted, DisplayMode* closest, Device* concerned);
    // The monitor's current settings.
    void GetMonitorSettings(MonitorSettings* settings) const;
    Result GetGammaControlCapabilities(GammaControlCapabilities* capabilities);
    Result SetGammaControl(const GammaControl& control);
    // False while no control was set; for tests.
    bool GetGammaControl(GammaControl* control) const;

private:
    Output(const OutputSetup& setup, uint32_t index) : m_setup(setup), m_index(index) {}

    OutputSetup m_setup;
    uint32_t m_index;
    mutable std::mutex m_lock;
    bool m_hasGamma = false;
    GammaControl m_gamma;
};

}  // namespace host::gpu
