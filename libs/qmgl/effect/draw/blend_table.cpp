#include "qmgl/effect/draw/blend_table.h"

namespace qmgl {
namespace {

constexpr S_BLEND_TABLE kDefaultBlendTable = {{
    0x554400,  // alpha blend
    0x114400,  // add, weighted by source alpha
    0x111100,  // add
    0x114422,  // reverse subtract, weighted by source alpha
    0x111122,  // reverse subtract
    0x001100,  // replace
    0x001100,  // replace
    0x551100,  // premultiplied alpha blend
    0x111100,  // premultiplied add
    0x111100,  // add
    0x111122,  // premultiplied reverse subtract
    0x111122,  // reverse subtract
    0x001100,  // replace
    0x001100,  // replace
    0x554400,  // alpha blend
}};

}  // namespace

S_BLEND_TABLE* GetDefaultBlendTable(S_BLEND_TABLE* table)
{
    *table = kDefaultBlendTable;
    return table;
}

namespace {

// The two rows of seven; the last word is the table's own.
constexpr int32_t kResetWordCount = 14;

}  // namespace

void ResetBlendWords(S_BLEND_TABLE* table)
{
    if (table == nullptr)
        return;
    S_BLEND_TABLE defaults;
    GetDefaultBlendTable(&defaults);
    for (int32_t i = 0; i < kResetWordCount; ++i)
        table->words[i] = defaults.words[i];
}

void ResetBlendWordsDestAlpha(S_BLEND_TABLE* table)
{
    if (table == nullptr)
        return;
    S_BLEND_TABLE defaults;
    GetDefaultBlendTable(&defaults);
    for (int32_t i = 0; i < kResetWordCount; ++i)
        table->words[i] = ToDestinationAlphaBlend(defaults.words[i]);
}

}  // namespace qmgl
