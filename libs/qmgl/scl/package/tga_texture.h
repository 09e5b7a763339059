// TGA images ("Truevision" files) read into textures. The loader reads the
// 18-byte header, creates a texture of the image's size, decodes straight
// into the mapped surface and returns the texture. Accepted: uncompressed
// and run-length encoded colour-mapped (8 or 16-bit indices into 3 or 4-byte
// entries), true-colour (24 or 32 bits) and grey (8 or 16 bits) images, both
// horizontal and both vertical origins.
//
// Everything in the file is checked before it is used: the image-ID field is
// skipped, sizes are computed in 64 bits, colour-map indices must lie inside
// the map, run-length packets must stay within the bytes read and the
// pixels, missing pixel data fails, and a run-length stream larger than 1.3
// times the uncompressed size is refused.
//
// Thread rules: a loader belongs to one thread.
#pragma once
#include <cstdint>

namespace qmgl {
class CGraphicsDevice;
class CInputStream;
class CTexture;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

enum TgaOutputOrder : int32_t {
    kTgaOrderBgra = 0,  // as stored
    kTgaOrderRgba = 1,
    kTgaOrderArgb = 2,
};

constexpr uint32_t kTgaHeaderSize = 18;

class CTGALoader {
public:
    // Null allocator: the current layout system's parent, else the engine context's.
    CTGALoader(CInputStream* stream, IMemoryAllocator* allocator);

    // Reads the header; false when fewer than 18 bytes arrive or the width
    // or height is not above 0 as a signed 16-bit value.
    bool ReadHeader();
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    const uint8_t* GetHeader() const { return m_header; }

    // Decodes the whole image into `destination` (`size` bytes, rows of
    // `pitch` bytes, top row first). False without a header, for a
    // destination too small, a refused image or missing data.
    bool ReadPixels(uint8_t* destination, uint64_t size, uint32_t pitch, int32_t order);

private:
    struct Decoder;
    bool Decode(Decoder* decoder, uint8_t* destination, uint32_t pitch, int32_t order);

    CInputStream* m_stream;
    IMemoryAllocator* m_allocator;
    uint8_t m_header[kTgaHeaderSize] = {};
    uint32_t m_flags = 0;  // bit 0 header read, bit 2 pixels read
};

// The texture (one reference for the caller) or null.
CTexture* LoadTGATexture(CGraphicsDevice* device, CInputStream* stream, IMemoryAllocator* allocator = nullptr);

}  // namespace qmgl::scl
