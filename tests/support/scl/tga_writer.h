// Builds TGA images for tests: the 18-byte header, the image ID, an
// optional colour map and the pixel data as given (raw pixels, or packets
// made with TgaRunPacket / TgaRawPacket or the simple encoder).
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport {

struct TgaImage {
    uint8_t type = 2;        // 1 colour-mapped, 2 true colour, 3 grey; +8 run-length
    uint8_t depth = 32;      // bits per pixel
    uint16_t width = 1;
    uint16_t height = 1;
    uint8_t descriptor = 0;  // bit 4 right to left, bit 5 top row first
    std::vector<uint8_t> id;
    uint8_t mapType = 0;     // 1 when a colour map follows the ID
    uint16_t mapLength = 0;
    uint8_t mapEntryBits = 0;
    std::vector<uint8_t> map;
    std::vector<uint8_t> data;  // pixels or packets, as they stand

    std::vector<uint8_t> Build() const;
};

// A run packet: `count` (1-128) copies of one pixel.
void TgaRunPacket(std::vector<uint8_t>* out, uint32_t count, const std::vector<uint8_t>& pixel);
// A raw packet: the pixels (1-128 of them, `bytesPerPixel` each) as they stand.
void TgaRawPacket(std::vector<uint8_t>* out, const std::vector<uint8_t>& pixels, uint32_t bytesPerPixel);
// Packets for raw pixel bytes: runs of equal pixels, raw packets between them.
std::vector<uint8_t> TgaEncodeRuns(const std::vector<uint8_t>& pixels, uint32_t bytesPerPixel);

}  // namespace testsupport
