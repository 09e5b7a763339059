#include "qmsl/voicepool/wave_bank.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "qmsl/engine/engine_types.h"

namespace qmsl {
namespace {

constexpr uint8_t kBankMagic[4] = {'Q', 'W', 'B', '2'};
constexpr uint8_t kNameMagic[4] = {'H', 'D', 'D', 'B'};

bool Inside(uint64_t offset, uint64_t size, uint64_t limit)
{
    return offset <= limit && size <= limit - offset;
}

// The offset of element i from the header's start, in 64 bits.
uint64_t ElementOffset(const uint8_t* cue, uint64_t cueOffset, uint32_t i)
{
    if (ReadU16(cue) & kCueStridedElements)
        return cueOffset + ReadU16(cue + 44) + uint64_t{ReadU16(cue + 46)} * i;
    return cueOffset + kCueHeadBytes + uint64_t{kElementBytes} * i;
}

// Offsets of an element's float fields: volume and range, pitch and range,
// pan x and y.
constexpr uint32_t kElementFloats[] = {32, 36, 40, 44, 48, 52};
// Offsets of a cue's float fields: minimum and maximum distance, low-pass factor.
constexpr uint32_t kCueFloats[] = {8, 12, 16};

bool FiniteAt(const uint8_t* record, const uint32_t* offsets, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(ReadF32(record + offsets[i])))
            return false;
    return true;
}

int32_t CheckElement(const uint8_t* element, uint64_t dataSize)
{
    if (ElementRate(element) == 0)
        return kQmslBadArgument;
    // A NaN or infinite gain, pitch or pan would reach the mix and silence
    // every other sound on the bus.
    if (!FiniteAt(element, kElementFloats, std::size(kElementFloats)))
        return kQmslBadArgument;
    // An ADPCM element without block values would divide by zero when its
    // format or duration is worked out.
    if (ElementCodec(element) == kCodecAdpcm &&
        (ReadU16(element + 4) == 0 || ReadU16(element + 6) == 0))
        return kQmslBadArgument;
    if (!Inside(ReadU32(element + 16), ReadU32(element + 20), dataSize))
        return kQmslBadArgument;
    return kQmslOk;
}

int32_t CheckNameTable(const uint8_t* header, uint64_t size)
{
    const uint64_t table = ReadU32(header + 20);
    if (table == 0)
        return kQmslOk;
    if (!Inside(table, kNameTableHeadBytes, size))
        return kQmslBadArgument;
    if (std::memcmp(header + table, kNameMagic, 4) != 0)
        return kQmslOk;  // not a name table: names are empty
    const uint64_t entries = table + ReadU32(header + table + 8);
    const uint64_t stride = ReadU32(header + table + 12);
    const uint32_t named = std::min(BankCueCount(header), kNamedCues);
    for (uint32_t i = 0; i < named; ++i) {
        const uint64_t entry = entries + stride * i;
        if (!Inside(entry, 4, size))
            return kQmslBadArgument;
        const uint32_t name = ReadU32(header + entry);
        if (name != 0 && !Inside(entry + name, 1, size))
            return kQmslBadArgument;
    }
    return kQmslOk;
}

}  // namespace

int32_t CheckWaveBank(const QmslBankRecord& bank)
{
    const auto* header = static_cast<const uint8_t*>(bank.header);
    const uint64_t size = bank.headerSize;
    if (header == nullptr || size < 4 || std::memcmp(header, kBankMagic, 4) != 0)
        return kQmslNotWaveBank;
    if (size < kWaveBankHeaderBytes || !std::isfinite(ReadF32(header + 12)))
        return kQmslBadArgument;
    const uint32_t cues = BankCueCount(header);
    if (!Inside(kWaveBankHeaderBytes, uint64_t{4} * cues, size))
        return kQmslBadArgument;
    for (uint32_t c = 0; c < cues; ++c) {
        const uint64_t cueOffset = ReadU32(header + kWaveBankHeaderBytes + 4 * c);
        if (cueOffset == 0)
            continue;
        if (!Inside(cueOffset, kCueHeadBytes, size))
            return kQmslBadArgument;
        const uint8_t* cue = header + cueOffset;
        if (!FiniteAt(cue, kCueFloats, std::size(kCueFloats)))
            return kQmslBadArgument;
        const uint32_t elements = cue[3];
        if (elements > 0 && (ReadU16(cue) & kCueStridedElements) &&
            !Inside(cueOffset + kCueHeadBytes, 4, size))
            return kQmslBadArgument;
        for (uint32_t e = 0; e < elements; ++e) {
            const uint64_t at = ElementOffset(cue, cueOffset, e);
            if (!Inside(at, kElementBytes, size))
                return kQmslBadArgument;
            const int32_t result = CheckElement(header + at, bank.dataSize);
            if (result != kQmslOk)
                return result;
        }
    }
    return CheckNameTable(header, size);
}

uint32_t BankCueCount(const uint8_t* header)
{
    return ReadU16(header + 6);
}

const uint8_t* BankCue(const uint8_t* header, uint32_t cue)
{
    if (header == nullptr || cue >= BankCueCount(header))
        return nullptr;
    const uint32_t offset = ReadU32(header + kWaveBankHeaderBytes + 4 * cue);
    return offset == 0 ? nullptr : header + offset;
}

const uint8_t* CueElement(const uint8_t* cue, uint32_t element)
{
    return cue + (ElementOffset(cue, 0, element));
}

bool CueName(const QmslBankRecord& bank, uint32_t cue, char (&out)[kCueNameMaxChars + 1])
{
    out[0] = '\0';
    const auto* header = static_cast<const uint8_t*>(bank.header);
    const uint64_t size = bank.headerSize;
    const uint32_t table = ReadU32(header + 20);
    if (table == 0 || cue >= kNamedCues || cue >= BankCueCount(header) ||
        std::memcmp(header + table, kNameMagic, 4) != 0)
        return false;
    const uint64_t entry =
        table + uint64_t{ReadU32(header + table + 8)} + uint64_t{ReadU32(header + table + 12)} * cue;
    const uint32_t name = ReadU32(header + entry);
    if (name == 0)
        return false;
    const uint64_t start = entry + name;
    // The copy ends at the NUL, at 255 characters or at the end of the block.
    const uint64_t room = std::min<uint64_t>(size - start, kCueNameMaxChars);
    uint32_t length = 0;
    while (length < room && header[start + length] != 0) {
        out[length] = static_cast<char>(header[start + length]);
        ++length;
    }
    out[length] = '\0';
    return true;
}

}  // namespace qmsl
