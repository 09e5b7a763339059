#include "host/os/double_byte_text.h"

namespace host::os {
namespace {

// Single bytes 161-223 are the half-width katakana block.
constexpr uint8_t kFirstHalfWidth = 161;
constexpr uint8_t kLastHalfWidth = 223;
constexpr char16_t kHalfWidthBase = u'\uFF61';

struct PairEntry {
    uint16_t pair;  // lead byte << 8 | trail byte
    char16_t unit;
};

// The pairs this converter knows: the common punctuation and the first
// hiragana. Everything else is the replacement character.
constexpr PairEntry kPairs[] = {
    {0x8140, u'\u3000'}, {0x8141, u'\u3001'}, {0x8142, u'\u3002'}, {0x8145, u'\u30FB'},
    {0x8148, u'\uFF1F'}, {0x8149, u'\uFF01'}, {0x815B, u'\u30FC'}, {0x8175, u'\u300C'},
    {0x8176, u'\u300D'}, {0x829F, u'\u3041'}, {0x82A0, u'\u3042'}, {0x82A1, u'\u3043'},
    {0x82A2, u'\u3044'}, {0x82A4, u'\u3046'}, {0x82A6, u'\u3048'}, {0x82A8, u'\u304A'},
};

}  // namespace

uint32_t DoubleByteCharLength(uint8_t leadByte)
{
    return (leadByte <= 128 || (leadByte >= 160 && leadByte <= 223)) ? 1u : 2u;
}

uint32_t DecodeDoubleByteChar(const char* text, size_t available, char16_t* out)
{
    const uint8_t lead = static_cast<uint8_t>(text[0]);
    if (DoubleByteCharLength(lead) == 1) {
        if (lead >= kFirstHalfWidth && lead <= kLastHalfWidth)
            *out = static_cast<char16_t>(kHalfWidthBase + (lead - kFirstHalfWidth));
        else
            *out = static_cast<char16_t>(lead);  // 0-128 and 160 stand for themselves
        return 1;
    }
    if (available < 2) {
        *out = kDoubleByteReplacement;
        return 1;
    }
    const uint16_t pair = static_cast<uint16_t>(lead << 8 | static_cast<uint8_t>(text[1]));
    *out = kDoubleByteReplacement;
    for (const PairEntry& entry : kPairs) {
        if (entry.pair == pair) {
            *out = entry.unit;
            break;
        }
    }
    return 2;
}

}  // namespace host::os
