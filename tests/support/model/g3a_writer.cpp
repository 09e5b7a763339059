#include "support/model/g3a_writer.h"

#include <cmath>
#include <cstring>

#include "support/byte_writer.h"

namespace testsupport {
namespace {

uint32_t G3aFloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

}  // namespace

G3ASplit G3AWriterSplit(int32_t n, float q)
{
    const float fn = static_cast<float>(n);
    // A forged quality that is no number keeps no coefficient, as the reader's split reads it.
    if (std::isnan(q))
        return {0, 0, 0};
    if (q <= 0.45f)
        return {n - int32_t(2.0f * q * fn), n, n};
    if (q <= 0.65f)
        return {int32_t(0.1f * fn), n - int32_t((q - 0.45f) * 4.0f * fn), n};
    if (q <= 0.8f)
        return {int32_t(0.1f * fn), 2 * int32_t(0.1f * fn), n - int32_t((q - 0.65f) * 4.0f * fn)};
    if (q <= 0.921875f)
        return {int32_t(0.05f * fn), int32_t(0.05f * fn), int32_t((1.0f - q - 0.05f) * 4.0f * fn)};
    return {0, 0, int32_t((1.0f - q) * 4.0f * fn)};
}

uint16_t G3AHalfBits(float value)
{
    const uint32_t bits = G3aFloatBits(value);
    const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF) - 112;
    if (value == 0.0f || exponent <= 0)
        return static_cast<uint16_t>((bits >> 16) & 0x8000);
    return static_cast<uint16_t>(((bits >> 16) & 0x8000) | (uint32_t(exponent & 0x1F) << 10) | ((bits >> 13) & 0x3FF));
}

uint8_t G3AQuarterBits(float value)
{
    const uint32_t bits = G3aFloatBits(value);
    const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF) - 112;
    if (value == 0.0f || exponent <= 0)
        return static_cast<uint8_t>((bits >> 24) & 0x80);
    return static_cast<uint8_t>(((bits >> 24) & 0x80) | (uint32_t(exponent & 0x1F) << 2) | ((bits >> 21) & 0x3));
}

std::vector<uint8_t> BuildG3A(const G3ASpec& spec)
{
    ByteWriter area;
    ByteWriter tracks;
    for (const G3ATrackSpec& track : spec.tracks) {
        tracks.I32(track.jointId);
        std::vector<uint32_t> starts;
        for (const auto& channel : track.channels) {
            starts.push_back(static_cast<uint32_t>(area.Size()));
            for (const G3ABlockSpec& block : channel) {
                const int32_t c = static_cast<int32_t>(block.coefficients.size());
                const G3ASplit split = G3AWriterSplit(spec.blockLength, block.quality);
                for (int32_t i = 0; i < c && i < split.e; ++i) {
                    if (i < split.d)
                        area.F32(block.coefficients[size_t(i)]);
                    else if (i < split.a)
                        area.U16(G3AHalfBits(block.coefficients[size_t(i)]));
                    else
                        area.U8(G3AQuarterBits(block.coefficients[size_t(i)]));
                }
            }
        }
        for (size_t c = 0; c < starts.size(); ++c) {
            const bool overridden = c < track.startOverrides.size() && track.startOverrides[c] >= 0;
            tracks.U32(overridden ? uint32_t(track.startOverrides[c]) : starts[c]);
        }
        for (const auto& channel : track.channels)
            for (const G3ABlockSpec& block : channel) {
                const int32_t c = block.countOverride >= 0 ? block.countOverride : int32_t(block.coefficients.size());
                tracks.F32(block.base).U16(static_cast<uint16_t>(c)).U16(0).F32(block.quality);
            }
    }
    ByteWriter file;
    const uint64_t total = 56 + tracks.Size() + area.Size();
    file.Chars("_A3G").Chars(spec.version).I32(spec.type);
    file.U32(spec.totalSizeOverride >= 0 ? uint32_t(spec.totalSizeOverride) : uint32_t(total));
    file.F32(spec.timeScale).U32(spec.frameLimit).U32(0).I32(spec.idMode);
    file.U32(static_cast<uint32_t>(spec.tracks.size())).I32(spec.blockCount).I32(spec.blockLength).U32(0).U64(0);
    file.Bytes(tracks.Bytes().data(), tracks.Size());
    file.Bytes(area.Bytes().data(), area.Size());
    return file.Bytes();
}

}  // namespace testsupport
