#include "support/sound/tone_measure.h"

#include <cmath>

namespace testsupport {

ToneFigures MeasureTone(const std::vector<float>& samples, uint32_t channels, uint32_t channel,
                        size_t first, size_t count, uint32_t sampleRate)
{
    ToneFigures figures;
    if (channels == 0 || channel >= channels || (first + count) * channels > samples.size() ||
        count < 2)
        return figures;
    auto at = [&](size_t frame) { return static_cast<double>(samples[frame * channels + channel]); };
    double squares = 0.0;
    double firstCrossing = -1.0, lastCrossing = -1.0;
    uint32_t crossings = 0;
    for (size_t f = first; f < first + count; ++f) {
        squares += at(f) * at(f);
        if (f > first && at(f - 1) < 0.0 && at(f) >= 0.0) {
            const double crossing = static_cast<double>(f - 1) + at(f - 1) / (at(f - 1) - at(f));
            if (firstCrossing < 0.0)
                firstCrossing = crossing;
            lastCrossing = crossing;
            ++crossings;
        }
    }
    figures.level = std::sqrt(2.0 * squares / static_cast<double>(count));
    if (crossings >= 2)
        figures.frequency = (crossings - 1) * static_cast<double>(sampleRate) / (lastCrossing - firstCrossing);
    return figures;
}

}  // namespace testsupport
