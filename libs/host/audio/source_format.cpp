#include "host/audio/source_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace host::audio {
namespace {

// Step-size adaptation of MS-ADPCM, indexed by the 4-bit code.
constexpr int32_t kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                     768, 614, 512, 409, 307, 230, 230, 230};
// The smallest step size the decoder lets the delta reach.
constexpr int32_t kMinimumDelta = 16;
// The largest step size kept: its next adaptation (at most x 768) still fits
// 32 bits. Any step this large already drives every non-zero code to the end
// of the sample range, so the bound changes no sample of a sane stream.
constexpr int64_t kMaximumDelta = INT32_MAX / 768;
// Bytes of the per-channel block header: predictor, delta, two samples.
constexpr uint32_t kAdpcmHeaderBytes = 7;

bool IsPcm16(const WaveFormat& format)
{
    if (format.bitsPerSample != 16)
        return false;
    if (format.formatTag == kFormatPcm)
        return true;
    return format.formatTag == kFormatExtensible &&
           std::memcmp(format.subFormat, kSubFormatPcm, sizeof(kSubFormatPcm)) == 0;
}

bool IsAdpcm(const WaveFormat& format)
{
    if (format.formatTag != kFormatAdpcm || format.bitsPerSample != 4 || format.channels > 2 ||
        format.coefficientCount < kAdpcmCoefficientPairs || format.samplesPerBlock < 2)
        return false;
    const uint32_t header = kAdpcmHeaderBytes * format.channels;
    if (format.blockAlign <= header)
        return false;
    // Two samples come from the header, the rest from a nibble each.
    const uint64_t nibbles = (static_cast<uint64_t>(format.blockAlign) - header) * 2;
    return nibbles >= static_cast<uint64_t>(format.samplesPerBlock - 2) * format.channels;
}

int16_t Read16(const uint8_t* bytes)
{
    int16_t value;
    std::memcpy(&value, bytes, 2);
    return value;
}

void DecodeAdpcmBlock(const WaveFormat& format, const uint8_t* block, int16_t* out)
{
    const uint32_t channels = format.channels;
    int32_t coef1[2], coef2[2], delta[2], sample1[2], sample2[2];
    for (uint32_t c = 0; c < channels; ++c) {
        const uint32_t predictor = std::min<uint32_t>(block[c], format.coefficientCount - 1);
        coef1[c] = format.coefficients[std::min<uint32_t>(predictor, 6)][0];
        coef2[c] = format.coefficients[std::min<uint32_t>(predictor, 6)][1];
        delta[c] = Read16(block + channels + 2 * c);
        sample1[c] = Read16(block + 3 * channels + 2 * c);
        sample2[c] = Read16(block + 5 * channels + 2 * c);
        out[c] = static_cast<int16_t>(sample2[c]);
        out[channels + c] = static_cast<int16_t>(sample1[c]);
    }
    const uint8_t* nibbles = block + kAdpcmHeaderBytes * channels;
    const uint32_t total = (format.samplesPerBlock - 2u) * channels;
    for (uint32_t i = 0; i < total; ++i) {
        const uint32_t c = i % channels;
        const uint8_t byte = nibbles[i / 2];
        const int32_t code = (i % 2 == 0) ? (byte >> 4) : (byte & 0xF);
        const int32_t signedCode = code >= 8 ? code - 16 : code;
        // Products of the extreme samples and coefficients leave 32 bits.
        int64_t predicted =
            (int64_t{sample1[c]} * coef1[c] + int64_t{sample2[c]} * coef2[c]) >> 8;
        predicted += int64_t{signedCode} * delta[c];
        predicted = std::clamp<int64_t>(predicted, -32768, 32767);
        sample2[c] = sample1[c];
        sample1[c] = static_cast<int32_t>(predicted);
        // A run of large codes grows the step without end: it stops at the bound instead.
        delta[c] = static_cast<int32_t>(std::clamp<int64_t>(
            (int64_t{kAdaptation[code]} * delta[c]) >> 8, kMinimumDelta, kMaximumDelta));
        out[2 * channels + i] = static_cast<int16_t>(predicted);
    }
}

}  // namespace

bool IsWma(const WaveFormat& format)
{
    return format.formatTag == kFormatWma2 || format.formatTag == kFormatWmaPro;
}

bool IsPlayableFormat(const WaveFormat& format)
{
    if (format.channels == 0 || format.channels > kMaxChannels ||
        format.sampleRate < kMinSourceRate || format.sampleRate > kMaxSourceRate)
        return false;
    if (IsWma(format))
        return format.channels <= 6 && format.blockAlign > 0 && format.bitsPerSample >= 8 &&
               format.bitsPerSample % 8 == 0;
    if (format.formatTag == kFormatFloat)
        return format.bitsPerSample == 32;
    return IsPcm16(format) || IsAdpcm(format);
}

uint32_t FramesInBytes(const WaveFormat& format, uint32_t bytes)
{
    if (IsWma(format))
        return 0;  // only the packet table knows
    if (format.formatTag == kFormatAdpcm) {
        const uint64_t frames = static_cast<uint64_t>(bytes / format.blockAlign) *
                                format.samplesPerBlock;
        return static_cast<uint32_t>(std::min<uint64_t>(frames, 0xFFFFFFFFu));
    }
    return bytes / (format.channels * (format.bitsPerSample / 8u));
}

void ReadFrames(const WaveFormat& format, const uint8_t* data, uint32_t firstFrame,
                uint32_t count, float* out, AdpcmBlockCache* cache)
{
    const uint32_t channels = format.channels;
    if (format.formatTag == kFormatFloat) {
        std::memcpy(out, data + static_cast<size_t>(firstFrame) * channels * 4,
                    static_cast<size_t>(count) * channels * sizeof(float));
        return;
    }
    if (format.formatTag != kFormatAdpcm) {
        const uint8_t* bytes = data + static_cast<size_t>(firstFrame) * channels * 2;
        for (size_t i = 0; i < static_cast<size_t>(count) * channels; ++i)
            out[i] = static_cast<float>(Read16(bytes + i * 2)) / 32768.0f;
        return;
    }
    const uint32_t perBlock = format.samplesPerBlock;
    for (uint32_t f = 0; f < count; ++f) {
        const uint32_t frame = firstFrame + f;
        const uint8_t* block = data + static_cast<size_t>(frame / perBlock) * format.blockAlign;
        if (cache->block != block) {
            cache->samples.resize(static_cast<size_t>(perBlock) * channels);
            DecodeAdpcmBlock(format, block, cache->samples.data());
            cache->block = block;
        }
        for (uint32_t c = 0; c < channels; ++c)
            out[static_cast<size_t>(f) * channels + c] =
                static_cast<float>(cache->samples[(frame % perBlock) * channels + c]) / 32768.0f;
    }
}

}  // namespace host::audio
