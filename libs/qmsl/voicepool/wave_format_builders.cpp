#include "qmsl/voicepool/wave_format_builders.h"

#include <cstring>

#include "host/audio/audio_types.h"
#include "qmsl/voicepool/wave_bank.h"

namespace qmsl {
namespace {

using host::audio::WaveFormat;

// Bytes of the extensible record's extension.
constexpr uint16_t kExtensibleExtraBytes = 22;
// Bytes of the MS-ADPCM extension with seven coefficient pairs.
constexpr uint16_t kAdpcmExtraBytes = 32;
// The standard MS-ADPCM predictor pairs.
constexpr int16_t kAdpcmCoefficients[7][2] = {{256, 0},  {512, -256}, {0, 0},    {192, 64},
                                              {240, 0}, {460, -208}, {392, -232}};

}  // namespace

bool BuildPcmFormat(const uint8_t* element, WaveFormat* out)
{
    if (element == nullptr || out == nullptr)
        return false;
    *out = WaveFormat{};
    out->formatTag = host::audio::kFormatPcm;
    out->channels = static_cast<uint16_t>(ElementChannels(element));
    out->sampleRate = ElementRate(element);
    out->bitsPerSample = 16;
    out->blockAlign = static_cast<uint16_t>(2 * out->channels);
    out->averageBytesPerSecond = 2u * out->channels * out->sampleRate;
    out->extraSize = 0;
    return true;
}

bool BuildPcmFormatEx(const uint8_t* element, WaveFormat* out)
{
    if (!BuildPcmFormat(element, out))
        return false;
    const uint32_t code = ReadU32(element + 8);
    uint32_t mask = code;
    if (code == kPlaceSideLeft) {
        mask = host::audio::kSpeakerSideLeft;
    } else if (code == kPlaceSideRight) {
        mask = host::audio::kSpeakerSideRight;
    } else if (code == 0) {
        if (out->channels == 4)
            mask = 0x33;
        else if (out->channels == 6)
            mask = 0x60F;
        else
            return true;
    }
    out->formatTag = host::audio::kFormatExtensible;
    out->extraSize = kExtensibleExtraBytes;
    out->validBitsPerSample = 16;
    out->channelMask = mask;
    std::memcpy(out->subFormat, host::audio::kSubFormatPcm, sizeof(out->subFormat));
    return true;
}

bool BuildAdpcmFormat(const uint8_t* element, WaveFormat* out)
{
    if (!BuildPcmFormat(element, out))
        return false;
    if (ElementCodec(element) != kCodecAdpcm)
        return true;
    out->formatTag = host::audio::kFormatAdpcm;
    out->bitsPerSample = 4;
    out->blockAlign = ReadU16(element + 4);
    out->samplesPerBlock = ReadU16(element + 6);
    // Checked banks never hold 0 here; a stray record keeps the rate at 0
    // rather than dividing by zero.
    out->averageBytesPerSecond =
        out->samplesPerBlock == 0
            ? 0
            : static_cast<uint32_t>(uint64_t{out->sampleRate} * out->blockAlign /
                                    out->samplesPerBlock);
    out->extraSize = kAdpcmExtraBytes;
    out->coefficientCount = host::audio::kAdpcmCoefficientPairs;
    std::memcpy(out->coefficients, kAdpcmCoefficients, sizeof(kAdpcmCoefficients));
    return true;
}

float CueDuration(const uint8_t* cue)
{
    if (cue == nullptr)
        return 0.0f;
    float longest = 0.0f;
    for (uint32_t i = 0; i < cue[3]; ++i) {
        const uint8_t* element = CueElement(cue, i);
        const uint32_t rate = ElementRate(element);
        if (rate == 0)
            continue;  // refused when the bank was loaded
        const float seconds =
            static_cast<float>(ReadU32(element + 12)) / static_cast<float>(rate);
        if (seconds > longest)
            longest = seconds;
    }
    return longest;
}

}  // namespace qmsl
