// The wave bank: a header block ("QWB2": cue table, cue records with their
// 72-byte element records, an optional "HDDB" name table) and a data block
// with the samples of every element. CheckWaveBank validates a pair once,
// when a bank slot takes it; afterwards the accessors below read the blocks
// without further checks.
//
// Layout notes (little-endian, offsets in bytes):
//   header  0 "QWB2", 5 priority bias, 6 cue count (u16), 12 volume (f32),
//           16 output code, 20 name table offset (0 = none), 24 cue offsets
//   cue     0 flags (u16), 2 priority, 3 element count, 4 instance limit,
//           5 group id, 6 group limit, 7 variation count, 8 min distance,
//           12 max distance, 16 third 3D setting, 20/24 play-length base and
//           range, 28/32 fade-in, 36/40 fade-out; elements at 44 + 72 i, or
//           with flag bit 14 at (u16 at 44) + (u16 at 46) x i from the cue
//   element 0 format word (rate bits 0-19, codec 20-23, channels 24-31),
//           4 ADPCM block align, 6 samples per block, 8 placement, 12 frames,
//           16 data offset, 20 data bytes, 24 loop start, 28 flags,
//           29 variation index, 30 LFE %, 31 send %, 32/36 volume and range,
//           40/44 pitch and range, 48/52 pan x/y, 56/60 cut-off and range,
//           64/68 delay and range
//   names   0 "HDDB", 8 entry array offset, 12 entry stride; entry i: u32
//           offset of a NUL-terminated name from the entry (0 = none)
#pragma once
#include <cstdint>
#include <cstring>

namespace qmsl {

// The two blocks of a bank as a slot holds them.
struct QmslBankRecord {
    const void* header = nullptr;
    uint32_t headerSize = 0;
    const void* data = nullptr;
    uint32_t dataSize = 0;
};

constexpr uint32_t kWaveBankHeaderBytes = 24;
constexpr uint32_t kCueHeadBytes = 44;
constexpr uint32_t kElementBytes = 72;
constexpr uint32_t kNameTableHeadBytes = 16;
// Cue indices with a name and a variation history.
constexpr uint32_t kNamedCues = 128;
// The longest name returned, without its NUL.
constexpr uint32_t kCueNameMaxChars = 255;

// Cue flags.
constexpr uint16_t kCueLoop = 0x0001;
constexpr uint16_t kCueYield = 0x0010;
constexpr uint16_t kCueVariations = 0x0020;
constexpr uint16_t kCueSpread = 0x0040;
constexpr uint16_t kCueStridedElements = 0x4000;
// Element codecs.
constexpr uint32_t kCodecPcm16 = 0;
constexpr uint32_t kCodecAdpcm = 1;
// Element flags.
constexpr uint8_t kElementLoop = 0x01;
constexpr uint8_t kElementOneDraw = 0x10;
constexpr uint8_t kElementIgnorePan = 0x20;
constexpr uint8_t kElementSpread = 0x40;

// Result of LoadBank for a block that is not a wave bank.
constexpr int32_t kQmslNotWaveBank = -11;

inline uint16_t ReadU16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline float ReadF32(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

// 0 when the pair is a consistent bank; kQmslNotWaveBank without the magic;
// -5 when a cue, element, data range or name lies outside its block, or an
// element's rate (or ADPCM samples per block or block size) is 0.
int32_t CheckWaveBank(const QmslBankRecord& bank);

// Views of a checked bank.
uint32_t BankCueCount(const uint8_t* header);
// Null when the index is not below the cue count or its offset is 0.
const uint8_t* BankCue(const uint8_t* header, uint32_t cue);
const uint8_t* CueElement(const uint8_t* cue, uint32_t element);
inline uint32_t ElementRate(const uint8_t* element) { return ReadU32(element) & 0xFFFFFu; }
inline uint32_t ElementCodec(const uint8_t* element) { return (ReadU32(element) >> 20) & 0xFu; }
inline uint32_t ElementChannels(const uint8_t* element) { return ReadU32(element) >> 24; }

// Copies the cue's name (at most kCueNameMaxChars characters and a NUL)
// into `out`; false (out = "") without a name table, for cue >= 128 or
// without a name. The copy never reads past the header block.
bool CueName(const QmslBankRecord& bank, uint32_t cue, char (&out)[kCueNameMaxChars + 1]);

}  // namespace qmsl
