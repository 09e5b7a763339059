#include "host/gpu/display/output.h"

#include <cmath>
#include <limits>
#include <new>

#include "host/gpu/call_log.h"
#include "host/gpu/failure_injector.h"

namespace host::gpu {
namespace {

Result EnterOutput(Call call)
{
    CallRecord record;
    record.call = call;
    record.result = SystemFailures().Check(call);
    SystemLog().Append(record);
    return record.result;
}

double Hertz(const Rational& rate)
{
    return rate.denominator == 0 ? 0.0 : static_cast<double>(rate.numerator) / rate.denominator;
}

}  // namespace

Output* Output::Create(const OutputSetup& setup, uint32_t index)
{
    return new (std::nothrow) Output(setup, index);
}

void Output::GetDesc(OutputDesc* desc) const
{
    desc->name = m_setup.name;
    desc->desktop = m_setup.desktop;
    desc->attachedToDesktop = true;
}

Result Output::GetDisplayModeList(Format format, uint32_t /*flags*/, uint32_t* count, DisplayMode* modes)
{
    Result result = EnterOutput(Call::GetDisplayModeList);
    if (Failed(result))
        return result;
    if (count == nullptr)
        return kErrorInvalidCall;
    if (!m_setup.modeListAvailable)
        return kErrorNotCurrentlyAvailable;
    uint32_t found = 0;
    for (const DisplayMode& mode : m_setup.modes) {
        if (mode.format != format)
            continue;
        if (modes != nullptr) {
            if (found == *count)
                return kErrorMoreData;
            modes[found] = mode;
        }
        ++found;
    }
    *count = found;
    return kOk;
}

Result Output::FindClosestMatchingMode(const DisplayMode& wanted, DisplayMode* closest, Device* concerned)
{
    const Result result = EnterOutput(Call::FindClosestMatchingMode);
    if (Failed(result))
        return result;
    if (closest == nullptr || (wanted.format == Format::Unknown && concerned == nullptr))
        return kErrorInvalidCall;
    const uint32_t width = wanted.width != 0 ? wanted.width : m_setup.monitor.width;
    const uint32_t height = wanted.height != 0 ? wanted.height : m_setup.monitor.height;
    const double rate = wanted.refreshRate.denominator != 0 ? Hertz(wanted.refreshRate)
                                                            : static_cast<double>(m_setup.monitor.displayFrequency);
    const DisplayMode* best = nullptr;
    double bestSize = std::numeric_limits<double>::max();
    double bestRate = std::numeric_limits<double>::max();
    for (const DisplayMode& mode : m_setup.modes) {
        if (wanted.format != Format::Unknown && mode.format != wanted.format)
            continue;
        const double size = std::fabs(static_cast<double>(mode.width) - width) +
                            std::fabs(static_cast<double>(mode.height) - height);
        const double rateDistance = std::fabs(Hertz(mode.refreshRate) - rate);
        if (size < bestSize || (size == bestSize && rateDistance < bestRate)) {
            best = &mode;
            bestSize = size;
            bestRate = rateDistance;
        }
    }
    if (best == nullptr)
        return kErrorNotFound;
    *closest = *best;
    return kOk;
}

void Output::GetMonitorSettings(MonitorSettings* settings) const
{
    *settings = m_setup.monitor;
}

Result Output::GetGammaControlCapabilities(GammaControlCapabilities* capabilities)
{
    const Result result = EnterOutput(Call::GetGammaControlCapabilities);
    if (Failed(result))
        return result;
    *capabilities = GammaControlCapabilities();
    capabilities->controlPointCount = m_setup.gammaControlPoints;
    const uint32_t listed = std::min(m_setup.gammaControlPoints, kMaxGammaControlPoints);
    for (uint32_t i = 0; i < listed; ++i)
        capabilities->controlPointPositions[i] =
            listed > 1 ? static_cast<float>(i) / static_cast<float>(listed - 1) : 0.0f;
    return kOk;
}

Result Output::SetGammaControl(const GammaControl& control)
{
    Result result = EnterOutput(Call::SetGammaControl);
    if (Succeeded(result))
        result = m_setup.gammaResult;
    if (Failed(result))
        return result;
    std::lock_guard<std::mutex> hold(m_lock);
    m_gamma = control;
    m_hasGamma = true;
    return kOk;
}

bool Output::GetGammaControl(GammaControl* control) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_hasGamma)
        *control = m_gamma;
    return m_hasGamma;
}

}  // namespace host::gpu
