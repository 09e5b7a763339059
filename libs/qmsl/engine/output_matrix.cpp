#include "qmsl/engine/output_matrix.h"

#include <algorithm>
#include <bit>

#include "host/audio/audio_types.h"

namespace qmsl {
namespace {

using namespace host::audio;

// Destination index of a speaker: the mask bits below it; -1 when absent.
int32_t Destination(uint32_t mask, uint32_t speaker)
{
    if ((mask & speaker) == 0)
        return -1;
    return std::popcount(mask & (speaker - 1));
}

}  // namespace

uint32_t DefaultSpeakerMask(uint32_t channels)
{
    switch (channels) {
    case 2: return 0x3;
    case 3: return 0xB;
    case 4: return 0x33;
    case 5: return 0x607;
    case 6: return 0x60F;
    case 7: return 0x70F;
    case 8: return 0x63F;
    default: return 0;
    }
}

bool BuildOutputMatrix(uint32_t speakerMask, uint32_t masteringChannels, uint32_t configChannels,
                       float* matrix)
{
    uint32_t mask = speakerMask != 0 ? speakerMask : DefaultSpeakerMask(masteringChannels);
    if ((mask & kSpeakerFrontLeft) == 0 || (mask & kSpeakerFrontRight) == 0)
        return false;
    // Backs and sides count only as pairs.
    const uint32_t backs = kSpeakerBackLeft | kSpeakerBackRight;
    const uint32_t sides = kSpeakerSideLeft | kSpeakerSideRight;
    const uint32_t n = std::min(configChannels, masteringChannels);
    uint32_t used = mask;
    if ((used & backs) != backs)
        used &= ~backs;
    if ((used & sides) != sides)
        used &= ~sides;
    switch (n) {
    case 2: used &= ~(kSpeakerFrontCenter | kSpeakerLowFrequency | backs | sides); break;
    case 3: used &= ~(kSpeakerFrontCenter | backs | sides); break;
    case 4: used &= ~(kSpeakerFrontCenter | kSpeakerLowFrequency | sides); break;
    case 5: used &= ~(kSpeakerLowFrequency | sides); break;
    case 6:
    case 7: used &= ~sides; break;
    default: break;
    }

    std::fill(matrix, matrix + static_cast<size_t>(masteringChannels) * kBusChannels, 0.0f);
    // Destinations are numbered within the device's own mask.
    const auto set = [&](uint32_t bus, uint32_t speaker, float level) {
        const int32_t d = Destination(mask, speaker);
        if (d >= 0 && static_cast<uint32_t>(d) < masteringChannels)
            matrix[static_cast<size_t>(d) * kBusChannels + bus] = level;
    };
    const auto has = [&](uint32_t speaker) { return (used & speaker) != 0; };

    set(0, kSpeakerFrontLeft, 1.0f);
    set(1, kSpeakerFrontRight, 1.0f);
    if (has(kSpeakerFrontCenter)) {
        set(2, kSpeakerFrontCenter, 1.0f);
    } else {
        set(2, kSpeakerFrontLeft, kFoldLevel);
        set(2, kSpeakerFrontRight, kFoldLevel);
    }
    if (has(kSpeakerLowFrequency))
        set(3, kSpeakerLowFrequency, 1.0f);
    struct Route {
        uint32_t bus;
        uint32_t first;
        uint32_t second;
        uint32_t front;
    };
    const Route routes[] = {{4, kSpeakerSideLeft, kSpeakerBackLeft, kSpeakerFrontLeft},
                            {5, kSpeakerSideRight, kSpeakerBackRight, kSpeakerFrontRight},
                            {6, kSpeakerBackLeft, kSpeakerSideLeft, kSpeakerFrontLeft},
                            {7, kSpeakerBackRight, kSpeakerSideRight, kSpeakerFrontRight}};
    for (const Route& route : routes) {
        if (has(route.first))
            set(route.bus, route.first, 1.0f);
        else if (has(route.second))
            set(route.bus, route.second, 1.0f);
        else
            set(route.bus, route.front, kFoldLevel);
    }
    return true;
}

}  // namespace qmsl
