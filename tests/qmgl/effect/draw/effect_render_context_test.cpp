#include "qmgl/effect/draw/effect_render_context.h"

#include <gtest/gtest.h>

namespace {

// Field of a blend word: 0 colour op, 1 alpha op, 2 colour source, 3 alpha
// source, 4 colour destination, 5 alpha destination.
uint32_t Field(uint32_t word, int field)
{
    return (word >> (4 * field)) & 0xF;
}

TEST(BlendTable, SecondRowIsFirstWithSourceAlphaReplacedByOne)
{
    qmgl::S_BLEND_TABLE table;
    qmgl::GetDefaultBlendTable(&table);
    for (int i = 0; i < 7; ++i) {
        uint32_t premultiplied = table.words[i];
        for (int field : {2, 3}) {
            if (Field(premultiplied, field) == 4)
                premultiplied = (premultiplied & ~(0xFu << (4 * field))) | (1u << (4 * field));
        }
        EXPECT_EQ(table.words[7 + i], premultiplied) << "word " << i;
    }
    EXPECT_EQ(table.words[14], table.words[0]);
    EXPECT_EQ(table.words[3], 0x114422u);  // reverse subtract in both channels
}

TEST(EffectRenderContext, ConstructionFillsTheWholeDefaultTable)
{
    qmgl::CEffectRenderContext context;
    qmgl::S_BLEND_TABLE defaults;
    qmgl::GetDefaultBlendTable(&defaults);
    for (int i = 0; i < qmgl::kBlendTableSize; ++i)
        EXPECT_EQ(context.GetBlendWord(i), defaults.words[i]) << "word " << i;
    EXPECT_EQ(context.GetBlendWord(-1), 0u);
    EXPECT_EQ(context.GetBlendWord(15), 0u);
}

TEST(EffectRenderContext, DestinationAlphaResetKeepsColourAndScalesAlphaOnly)
{
    qmgl::CEffectRenderContext context;
    context.SetBlendWord(14, 0xABCDEF);
    context.ResetBlendTableDestAlpha();

    struct Case {
        int word;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 0x550400},   // alpha blend: destination alpha scaled by 1 - source alpha
        {1, 0x110400},   // additive: destination alpha unchanged
        {3, 0x110402},   // subtractive: colour op kept, alpha op add
        {5, 0x000100},   // replacing: destination alpha cleared
        {7, 0x550100},   // premultiplied alpha blend
        {13, 0x000100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(context.GetBlendWord(c.word), c.expected) << "word " << c.word;
    EXPECT_EQ(context.GetBlendWord(14), 0xABCDEFu) << "the last word is the context's own";
}

TEST(EffectRenderContext, PlainResetRestoresWordsZeroToThirteen)
{
    qmgl::CEffectRenderContext context;
    for (int i = 0; i < qmgl::kBlendTableSize; ++i)
        context.SetBlendWord(i, 0xFFFFFFFF);
    context.ResetBlendTable();
    qmgl::S_BLEND_TABLE defaults;
    qmgl::GetDefaultBlendTable(&defaults);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(context.GetBlendWord(i), defaults.words[i]) << "word " << i;
    EXPECT_EQ(context.GetBlendWord(14), 0xFFFFFFFFu);
}

}  // namespace
