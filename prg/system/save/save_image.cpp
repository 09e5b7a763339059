#include "system/save/save_image.h"

#include <cstring>

#include "system/save/save_owners.h"

namespace System {
namespace {

// The option record's defaults as the head stores them (bytes 16-77).
constexpr uint8_t kDefaultOptionPart[kOptionPartSize] = {
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x14, 0x14, 0x14, 0x14, 0x01,
    0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x28, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x14,
    0x02, 0x00, 0x02, 0x02, 0x01, 0x01, 0x1F, 0x20, 0x1E, 0x1D, 0x3C, 0x17, 0x19, 0x23, 0x3B, 0x5E,
    0x2B, 0x27, 0x15, 0x18, 0x25, 0x29, 0x22, 0x1C, 0x49, 0x3D, 0x14, 0x13, 0x12, 0x11,
};
// The head's bytes that the default also clears.
constexpr size_t kHeadClearedBegin = 80;
constexpr size_t kHeadClearedEnd = 120;

void ZeroBytes(uint8_t* block, size_t from, size_t to)
{
    std::memset(block + from, 0, to - from);
}

}  // namespace

int32_t ReadI32(const uint8_t* at)
{
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                                static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

void WriteI32(uint8_t* at, int32_t value)
{
    const auto word = static_cast<uint32_t>(value);
    for (int b = 0; b < 4; ++b)
        at[b] = static_cast<uint8_t>(word >> (8 * b));
}

void WriteDefaultHead(uint8_t* image)
{
    std::memcpy(image + kOptionPartOffset, kDefaultOptionPart, kOptionPartSize);
    ZeroBytes(image, kHeadClearedBegin, kHeadClearedEnd);
}

void ResetGameData(uint8_t* b)
{
    // The player's state record.
    WriteI32(b + 0, 2);
    WriteI32(b + 4, 1);
    ZeroBytes(b, 16, 32);
    ZeroBytes(b, 32, 53);
    ZeroBytes(b, 84, 348);
    // The companion's state record.
    WriteI32(b + 352, 1);
    b[356] = 0;
    WriteI32(b + 360, 2);
    ZeroBytes(b, 368, 384);
    ZeroBytes(b, 384, 405);
    ZeroBytes(b, 408, 448);
    // Finder customisation.
    WriteI32(b + 448, -1);
    WriteI32(b + 452, 4);
    WriteI32(b + 456, -1);
    ZeroBytes(b, 460, 504);
    b[504] = 1;
    ZeroBytes(b, 505, 513);
    b[513] = 1;
    ZeroBytes(b, 514, 521);
    ZeroBytes(b, 524, 532);
    WriteI32(b + 532, 3);
    ZeroBytes(b, 536, 577);
    b[577] = 1;
    b[578] = 1;
    b[579] = 1;
    b[580] = 0;
    b[581] = 0;
    // Items and points; the unlock bits (the costume table between them is
    // its owner's).
    ZeroBytes(b, 584, 2392);
    ZeroBytes(b, kUnlockBitsOffset, kUnlockBitsOffset + kUnlockBitsSize);
    // The story fields.
    WriteI32(b + 2896, -1);
    ZeroBytes(b, 2900, 2908);
    WriteI32(b + kDifficultyOffset, 1);
    ZeroBytes(b, 2912, 4220);
    ZeroBytes(b, 4224, 8736);
    std::memset(b + 10112, 0xFF, 14208 - 10112);  // no running events
    // The map state (14208-28464) and the ghost manager's words are their
    // owners'.
    b[34736] = 0;
    b[kSavedFlagOffset] = 0;
    b[34738] = 0;
    ZeroBytes(b, 34739, 34760);
    b[34760] = 1;
    ZeroBytes(b, 34761, 34765);
    // No owner's region overlaps a row above, so the order does not matter.
    ResetOwnedRegions(b);
}

void ConstructGameData(uint8_t* block)
{
    WriteI32(block + kReturnRoomOffset, -1);
    ResetGameData(block);
}

}  // namespace System
