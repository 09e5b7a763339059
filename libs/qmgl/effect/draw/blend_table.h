// The default blend table: one blend word per colour-target blend of the
// effect passes. A blend word packs, from bit 0 up, in four bits each: colour
// operation, alpha operation, colour source factor, alpha source factor,
// colour destination factor, alpha destination factor.
// Operations: 0 add, 1 subtract, 2 reverse subtract, 3 min, 4 max.
// Factors: 0 zero, 1 one, 2/3 (inverse) source colour, 4/5 (inverse) source
// alpha, 6/7 (inverse) destination colour, 8/9 (inverse) destination alpha,
// 10 source alpha saturated.
#pragma once
#include <cstdint>

namespace qmgl {

// Words 0-6 are the blends (alpha, add, add-one, subtract, subtract-one,
// replace, replace); 7-13 the same with premultiplied alpha; 14 repeats 0.
constexpr int32_t kBlendTableSize = 15;

struct S_BLEND_TABLE {
    uint32_t words[kBlendTableSize];
};

// Writes the default table into `table` and returns it.
S_BLEND_TABLE* GetDefaultBlendTable(S_BLEND_TABLE* table);
// The effect render queue's default state words: the same record.
inline S_BLEND_TABLE* InitEffectStateWords(S_BLEND_TABLE* record)
{
    return GetDefaultBlendTable(record);
}

// A blend word re-packed so that the target's alpha keeps only its
// destination term: colour fields stay, the alpha operation becomes add, the
// alpha source factor zero, and the alpha destination factor copies the
// colour destination factor.
constexpr uint32_t ToDestinationAlphaBlend(uint32_t word)
{
    return ((word & 0xF0000u) << 4) | (word & 0xF0F0Fu);
}

// Words 0-13 of `table` become the default words 0-13, as they stand or
// re-packed by ToDestinationAlphaBlend; word 14 is the table's own.
void ResetBlendWords(S_BLEND_TABLE* table);
void ResetBlendWordsDestAlpha(S_BLEND_TABLE* table);

}  // namespace qmgl
