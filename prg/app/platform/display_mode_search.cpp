#include "app/platform/display_mode_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "host/gpu/display/factory.h"
#include "host/gpu/display/output.h"
#include "host/gpu/ref.h"

namespace Game {
namespace {

// How far a mode's rate is from the compositor's. A zero denominator would
// give infinity or NaN, and NaN would break the sort's ordering: such a mode
// is simply the farthest.
double RateDistance(const host::gpu::Rational& rate, double composition)
{
    if (rate.denominator == 0)
        return std::numeric_limits<double>::infinity();
    return std::fabs(static_cast<double>(rate.numerator) / rate.denominator - composition);
}

}  // namespace

bool ChooseDisplayMode(const host::gpu::DisplayMode* modes, size_t count,
                       host::gpu::Rational composition, uint32_t width, uint32_t height,
                       host::gpu::DisplayMode* chosen)
{
    if (modes == nullptr || count == 0 || composition.denominator == 0)
        return false;
    const double target = static_cast<double>(composition.numerator) / composition.denominator;
    std::vector<const host::gpu::DisplayMode*> order;
    order.reserve(count);
    for (size_t i = 0; i < count; ++i)
        order.push_back(&modes[i]);
    std::stable_sort(order.begin(), order.end(),
                     [target](const host::gpu::DisplayMode* a, const host::gpu::DisplayMode* b) {
                         return RateDistance(a->refreshRate, target) <
                                RateDistance(b->refreshRate, target);
                     });
    for (const host::gpu::DisplayMode* mode : order) {
        if (mode->width == width && mode->height == height &&
            mode->scaling == host::gpu::kScalingUnspecified) {
            *chosen = *mode;
            return true;
        }
    }
    return false;
}

bool FindDisplayMode(host::gpu::Format format, uint32_t width, uint32_t height,
                     host::gpu::DisplayMode* chosen)
{
    using host::gpu::Ref;
    if (format == host::gpu::Format::Unknown)
        return false;
    host::gpu::Factory* rawFactory = nullptr;
    if (host::gpu::Failed(host::gpu::CreateFactory(&rawFactory)))
        return false;
    Ref<host::gpu::Factory> factory = Ref<host::gpu::Factory>::Adopt(rawFactory);
    host::gpu::Adapter* rawAdapter = nullptr;
    if (host::gpu::Failed(factory->EnumAdapters(0, &rawAdapter)))
        return false;
    Ref<host::gpu::Adapter> adapter = Ref<host::gpu::Adapter>::Adopt(rawAdapter);
    host::gpu::Output* rawOutput = nullptr;
    if (host::gpu::Failed(adapter->EnumOutputs(0, &rawOutput)))
        return false;
    Ref<host::gpu::Output> output = Ref<host::gpu::Output>::Adopt(rawOutput);

    uint32_t count = 0;
    if (host::gpu::Failed(output->GetDisplayModeList(format, 0, &count, nullptr)) || count == 0)
        return false;
    std::vector<host::gpu::DisplayMode> modes(count);
    // The list may shrink between the two calls; fewer modes are fine, more fail.
    if (host::gpu::Failed(output->GetDisplayModeList(format, 0, &count, modes.data())))
        return false;
    modes.resize(std::min<size_t>(count, modes.size()));

    host::gpu::Rational composition;
    if (host::gpu::Failed(host::gpu::GetCompositionTiming(&composition)))
        return false;
    return ChooseDisplayMode(modes.data(), modes.size(), composition, width, height, chosen);
}

}  // namespace Game
