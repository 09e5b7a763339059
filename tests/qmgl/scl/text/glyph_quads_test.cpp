// Glyph-quad clipping and fades, glyph keys of a text, alignment codes and
// the small conversions.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/text/glyph_quads.h"
#include "qmgl/scl/container/scl_array.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl::scl;

struct ClipCase {
    const char* name;
    int32_t rect[4];   // left, top, right, bottom of the quad
    int32_t clip[4];
    int32_t result;
    int32_t clipped[4];
    float u[2];        // left and right u after the cut
    float v[2];        // top and bottom v
};

TEST(GlyphQuads, ClipQuadCutsEachSideAndMovesTheTextureByTheCutFraction)
{
    const ClipCase cases[] = {
        {"inside", {10, 10, 20, 20}, {0, 0, 100, 100}, 1, {10, 10, 20, 20}, {0.0f, 1.0f}, {0.0f, 1.0f}},
        {"left of the clip", {-20, 10, -10, 20}, {0, 0, 100, 100}, 0, {-20, 10, -10, 20}, {0.0f, 1.0f}, {0.0f, 1.0f}},
        {"touching the left edge", {-10, 10, 0, 20}, {0, 0, 100, 100}, 0, {-10, 10, 0, 20}, {0.0f, 1.0f}, {0.0f, 1.0f}},
        {"straddling the left edge", {-25, 0, 75, 10}, {0, 0, 100, 100}, 1, {0, 0, 75, 10}, {0.25f, 1.0f}, {0.0f, 1.0f}},
        // The right cut interpolates from the u the left cut moved: 0.25 + 0.75 x (50/75).
        {"both sides", {0, 0, 100, 10}, {25, 0, 75, 100}, 1, {25, 0, 75, 10}, {0.25f, 0.75f}, {0.0f, 1.0f}},
        {"top and bottom", {0, -10, 10, 30}, {0, 0, 100, 20}, 1, {0, 0, 10, 20}, {0.0f, 1.0f}, {0.25f, 0.75f}},
    };
    for (const ClipCase& c : cases) {
        int32_t quad[8] = {c.rect[0], c.rect[1], c.rect[2], c.rect[1], c.rect[0], c.rect[3], c.rect[2], c.rect[3]};
        float uv[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
        EXPECT_EQ(ClipQuad(quad, uv, c.clip), c.result) << c.name;
        const int32_t expected[8] = {c.clipped[0], c.clipped[1], c.clipped[2], c.clipped[1],
                                     c.clipped[0], c.clipped[3], c.clipped[2], c.clipped[3]};
        EXPECT_EQ(std::vector<int32_t>(quad, quad + 8), std::vector<int32_t>(expected, expected + 8)) << c.name;
        EXPECT_FLOAT_EQ(uv[0], c.u[0]) << c.name;
        EXPECT_FLOAT_EQ(uv[4], c.u[0]) << c.name;
        EXPECT_FLOAT_EQ(uv[2], c.u[1]) << c.name;
        EXPECT_FLOAT_EQ(uv[6], c.u[1]) << c.name;
        EXPECT_FLOAT_EQ(uv[1], c.v[0]) << c.name;
        EXPECT_FLOAT_EQ(uv[5], c.v[1]) << c.name;
    }
}

TEST(GlyphQuads, EdgeFadesScaleTheCornerAlpha)
{
    const int32_t quad[8] = {0, 0, 100, 0, 0, 50, 100, 50};
    const int32_t rect[4] = {0, 0, 100, 100};
    uint32_t colours[4] = {0xFF112233u, 0xFF112233u, 0x80112233u, 0xFF112233u};
    ApplyEdgeFades(colours, quad, rect, 0, 0, 0, 0);
    EXPECT_EQ(colours[0], 0xFF112233u);
    EXPECT_EQ(colours[2], 0x80112233u);

    // Left fade 10: the left corners lie on the edge (factor 0). Bottom fade
    // 100 from y 100: the bottom corners (y 50) are half inside.
    ApplyEdgeFades(colours, quad, rect, 10, 0, 0, 100);
    EXPECT_EQ(colours[0], 0x00112233u);
    EXPECT_EQ(colours[1], 0xFF112233u);  // top right: y 0 lies 100 inside
    EXPECT_EQ(colours[2], 0x00112233u);
    EXPECT_EQ(colours[3], 0x7F112233u);  // 255 x 0.5, truncated
}

std::vector<S_GLYPH_KEY> Keys(const char16_t* text)
{
    testsupport::RecordingAllocator heap;
    CAllocatorHolder* holder = CAllocatorHolder::Create(&heap, &heap);
    std::vector<S_GLYPH_KEY> out;
    {
        prvt::S_SCL_ARRAY_EX<S_GLYPH_KEY> keys;
        EXPECT_TRUE(keys.SetAllocator(holder));
        EXPECT_TRUE(CollectTextGlyphKeys(&keys, text, 3, 4));
        for (uint32_t i = 0; i < keys.GetCount(); ++i)
            out.push_back(*keys.At(i));
        keys.Release();
    }
    CAllocatorHolder::Drop(holder);
    return out;
}

TEST(GlyphQuads, GlyphKeysSkipMarkupAndRepeats)
{
    EXPECT_EQ(Keys(u"^^"), (std::vector<S_GLYPH_KEY>{{u'^', 3, 4}}));
    EXPECT_EQ(Keys(u"a^C1~arg~b"), (std::vector<S_GLYPH_KEY>{{u'a', 3, 4}, {u'b', 3, 4}}));
    EXPECT_EQ(Keys(u"^C1~~x"), (std::vector<S_GLYPH_KEY>{{u'x', 3, 4}}));
    EXPECT_EQ(Keys(u"aaa\r\na"), (std::vector<S_GLYPH_KEY>{{u'a', 3, 4}}));
    // A '^' or an open argument at the end stops at the terminator.
    EXPECT_TRUE(Keys(u"^").empty());
    EXPECT_TRUE(Keys(u"^C").empty());
    EXPECT_EQ(Keys(u"z^C1~open"), (std::vector<S_GLYPH_KEY>{{u'z', 3, 4}}));
}

TEST(GlyphQuads, AlignmentCodesRoundTripAndConversions)
{
    const uint8_t codes[9] = {0x00, 0x01, 0x02, 0x10, 0x11, 0x12, 0x20, 0x21, 0x22};
    for (uint8_t code : codes)
        EXPECT_EQ(AnchorToAlignment(AlignmentToAnchor(code)), code) << int{code};
    EXPECT_EQ(AlignmentToAnchor(0x11), 0);
    EXPECT_EQ(AlignmentToAnchor(0x00), 5);
    EXPECT_EQ(AlignmentToAnchor(0x21), 2);
    EXPECT_EQ(AlignmentToAnchor(0x33), 0);
    EXPECT_EQ(AnchorToAlignment(9), 0x11);

    EXPECT_EQ(SetColourByte(0x11223344u, 0, 0xAA), 0x112233AAu);
    EXPECT_EQ(SetColourByte(0x11223344u, 3, 0xAA), 0xAA223344u);
    EXPECT_EQ(SetColourByte(0x11223344u, 4, 0xAA), 0x11223344u);

    const int32_t pixel[2] = {100, 50};
    int32_t centred[2];
    ToCentredCoordinates(centred, 641, 481, pixel);
    EXPECT_EQ(centred[0], 100 - 320);
    EXPECT_EQ(centred[1], 240 - 50);

    const float unit[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    const float flipped[8] = {0, 1, 1, 1, 0, 0, 1, 0};
    EXPECT_EQ(ClassifyTextureQuad(unit), 2);
    EXPECT_EQ(ClassifyTextureQuad(flipped), 3);
}

}  // namespace
