#include "support/scl/tga_writer.h"

#include <cstring>

namespace testsupport {

std::vector<uint8_t> TgaImage::Build() const
{
    // Sized once and filled by index (growing an 18-byte vector trips a
    // false bounds warning of GCC 12 in release builds).
    std::vector<uint8_t> out(18 + id.size() + map.size() + data.size(), 0);
    out[0] = static_cast<uint8_t>(id.size());
    out[1] = mapType;
    out[2] = type;
    out[5] = static_cast<uint8_t>(mapLength);
    out[6] = static_cast<uint8_t>(mapLength >> 8);
    out[7] = mapEntryBits;
    out[12] = static_cast<uint8_t>(width);
    out[13] = static_cast<uint8_t>(width >> 8);
    out[14] = static_cast<uint8_t>(height);
    out[15] = static_cast<uint8_t>(height >> 8);
    out[16] = depth;
    out[17] = descriptor;
    size_t at = 18;
    for (const std::vector<uint8_t>* part : {&id, &map, &data}) {
        for (uint8_t byte : *part)
            out[at++] = byte;
    }
    return out;
}

void TgaRunPacket(std::vector<uint8_t>* out, uint32_t count, const std::vector<uint8_t>& pixel)
{
    out->push_back(static_cast<uint8_t>(0x80u | (count - 1)));
    out->insert(out->end(), pixel.begin(), pixel.end());
}

void TgaRawPacket(std::vector<uint8_t>* out, const std::vector<uint8_t>& pixels, uint32_t bytesPerPixel)
{
    out->push_back(static_cast<uint8_t>(pixels.size() / bytesPerPixel - 1));
    out->insert(out->end(), pixels.begin(), pixels.end());
}

std::vector<uint8_t> TgaEncodeRuns(const std::vector<uint8_t>& pixels, uint32_t bytesPerPixel)
{
    std::vector<uint8_t> out;
    const size_t count = pixels.size() / bytesPerPixel;
    auto same = [&](size_t a, size_t b) {
        return std::memcmp(&pixels[a * bytesPerPixel], &pixels[b * bytesPerPixel], bytesPerPixel) == 0;
    };
    size_t i = 0;
    while (i < count) {
        size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run))
            ++run;
        if (run > 1) {
            TgaRunPacket(&out, static_cast<uint32_t>(run),
                         std::vector<uint8_t>(pixels.begin() + i * bytesPerPixel,
                                              pixels.begin() + (i + 1) * bytesPerPixel));
            i += run;
            continue;
        }
        size_t raw = 1;
        while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1)))
            ++raw;
        TgaRawPacket(&out,
                     std::vector<uint8_t>(pixels.begin() + i * bytesPerPixel,
                                          pixels.begin() + (i + raw) * bytesPerPixel),
                     bytesPerPixel);
        i += raw;
    }
    return out;
}

}  // namespace testsupport
