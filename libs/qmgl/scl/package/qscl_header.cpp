#include <cstring>

#include "qmgl/scl/package/qscl_format.h"

namespace qmgl::scl::qscl {

namespace {

// Where a field of the one form comes from in each header layout: a byte
// offset within the header that follows magic and version, or -1 (absent).
struct S_FIELD_SOURCE {
    uint8_t target;  // offset in S_QSCL_HEADER
    uint8_t width;
    int8_t layoutB;
    int8_t layoutA;
    int8_t layout92;
    int8_t layout48;
};

constexpr S_FIELD_SOURCE kFieldSources[] = {
    {12, 4, 4, 4, 4, 4},        // section count
    {16, 2, 8, 8, 32, 32},      // resource names
    {18, 2, 10, -1, -1, -1},    // key curves
    {20, 2, 12, 10, 34, 34},    // panes
    {22, 2, 16, 12, 36, 36},    // kind 0
    {24, 2, 18, 14, 38, 38},    // kind 1
    {26, 2, 20, 16, 40, 40},    // kind 2
    {28, 2, 22, 18, -1, -1},    // kind 3
    {30, 2, 14, 20, 44, 42},    // section 2 entries
    {32, 2, 24, 22, 46, 44},    // groups
    {34, 2, 26, 24, 48, 46},    // animations
    {36, 2, 28, 26, -1, -1},    // events
    {38, 2, 30, 28, -1, -1},    // kind 4
    {40, 2, 32, 30, -1, -1},    // kind 6
    {42, 2, 34, 32, -1, -1},    // kind 7
    {44, 2, 36, 34, -1, -1},    // kind 8
    {46, 2, 52, 46, -1, -1},    // section 8 entries
    {48, 4, 40, 36, -1, -1},    // key count
    {52, 4, 40, 36, -1, -1},    // its copy
    {56, 4, 48, -1, -1, -1},    // curve keys from '0055'
    {60, 4, -1, 48, -1, -1},    // curve keys before '0055'
    {64, 2, 38, 44, -1, -1},    // section 7 entries
    {66, 2, 54, 52, -1, -1},    // kind 10
    {68, 2, 56, 54, -1, -1},    // kind 11
    {70, 2, 58, -1, -1, -1},    // kind 12
};

uint32_t ReadLittleEndian(const uint8_t* bytes, uint32_t width)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < width; ++i)
        value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return value;
}

}  // namespace

uint32_t GetHeaderSize(uint32_t version)
{
    // Thresholds in ascending order.
    if (version < kVersion0028)
        return kHeaderSize48;
    if (version < kVersion0031)
        return kHeaderSize92;
    return kHeaderSize68;
}

bool ReadHeader(const uint8_t* bytes, uint64_t size, S_QSCL_HEADER* out, uint64_t* consumed)
{
    if (bytes == nullptr || out == nullptr || size < kMagicAndVersionSize)
        return false;
    const uint32_t magic = ReadLittleEndian(bytes, 4);
    const uint32_t version = ReadLittleEndian(bytes + 4, 4);
    if (magic != kMagic)
        return false;
    const uint32_t headerSize = GetHeaderSize(version);
    // Layouts B, A, 92 and 48.
    const int32_t layout = headerSize == kHeaderSize48   ? 3
                           : headerSize == kHeaderSize92 ? 2
                           : version < kVersion0055      ? 1
                                                         : 0;
    if (size - kMagicAndVersionSize < headerSize)
        return false;
    const uint8_t* header = bytes + kMagicAndVersionSize;
    uint8_t normal[sizeof(S_QSCL_HEADER)] = {};
    for (const S_FIELD_SOURCE& field : kFieldSources) {
        const int8_t sources[4] = {field.layoutB, field.layoutA, field.layout92, field.layout48};
        const int8_t source = sources[layout];
        if (source < 0)
            continue;
        const uint32_t value = ReadLittleEndian(header + source, field.width);
        for (uint32_t i = 0; i < field.width; ++i)
            normal[field.target + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    std::memcpy(out, normal, sizeof(normal));
    out->magic = magic;
    out->version = version;
    *consumed = kMagicAndVersionSize + headerSize;
    return true;
}

uint32_t GetHeaderKindCount(const S_QSCL_HEADER& header, int32_t kind)
{
    switch (kind) {
    case 0: return header.kind0Count;
    case 1: return header.kind1Count;
    case 2: return header.kind2Count;
    case 3: return header.kind3Count;
    case 4: return header.kind4Count;
    case 6: return header.kind6Count;
    case 7: return header.kind7Count;
    case 8: return header.kind8Count;
    case 10: return header.kind10Count;
    case 11: return header.kind11Count;
    case 12: return header.kind12Count;
    case 13: return header.kind13Count;
    default: return 0;
    }
}

}  // namespace qmgl::scl::qscl
