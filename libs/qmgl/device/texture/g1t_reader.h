// The texture file container ("GT1G" on disk): a header, an offset table, an
// attribute block and the textures, each with its 8-byte header, an optional
// extended header and its pixel data, level by level. The device's reader
// (CGraphicsDevice::CreateTextureFromG1T and relatives, g1t_reader.cpp)
// checks every count, size and skip against the bytes that are there before
// it allocates or creates anything.
//
// Limits: sides up to 16,384 texels (2,048 for volumes), up to 2,048 slices
// (cube arrays: 2,048 faces), 1 to 15 levels, no more levels than the
// largest side has halvings.
#pragma once
#include <cstdint>

namespace qmgl {

// The magic "G1TG" read as a little-endian word.
constexpr uint32_t kG1TMagic = 0x47315447;
constexpr uint32_t kG1TVersion0050 = 0x30303530;  // adds the code and the attribute block size
constexpr uint32_t kG1TVersion0060 = 0x30303630;  // adds extended texture headers
constexpr uint32_t kG1THeaderBytes = 20;
constexpr uint32_t kG1THeaderBytes0050 = 28;
constexpr uint32_t kG1TTextureHeaderBytes = 8;
// What an extended header holds at most; the rest of a longer one is skipped.
constexpr uint32_t kG1TExtendedHeaderMax = 20;
constexpr uint32_t kG1TExtendedHeaderMin = 12;

struct S_G1T_HEADER {
    uint32_t magic;
    uint32_t version;
    uint32_t unused;
    uint32_t headerSize;      // offset of the offset table
    uint32_t textureCount;
    uint32_t code;            // 0 or 10 from "0050" on
    uint32_t attributeBytes;  // 0 before "0050"
};

// A texture's 8-byte header as the file stores it: word0 holds the kind
// (bits 0-3), the level count (4-7), the format (8-14), the log2 sizes
// (16-19 width, 20-23 height, 24-27 depth) and the attribute record count
// (28-31); word1 the sampler description and, in bits 28-31, whether an
// extended header follows.
struct S_G1T_TEXTURE_HEADER {
    uint32_t word0;
    uint32_t word1;
};

// A texture's extended description as the file stores it.
struct S_G1T_TEXTURE_DESC {
    uint32_t size;     // bytes of the extended header
    float mipBias;
    uint32_t word;     // bits 0-3 minimum level of detail, 4-15 slices, 24 sRGB
    uint32_t width;    // texels of the file's top level
    uint32_t height;
};

bool IsKnownG1TVersion(uint32_t version);

// Bytes of one image of a level: block rows of ceil(w / 4) blocks for
// block-compressed formats (ceil(h / 4) rows), else w * bits / 8 per row.
uint64_t G1TImageBytes(int32_t engineFormat, uint64_t width, uint64_t height);
// Bytes of one row (one block row for block-compressed formats).
uint64_t G1TRowBytes(int32_t engineFormat, uint64_t width);

}  // namespace qmgl
