// The text renderer's command interpreter on a device-backed glyph atlas:
// pen movement (spacing with its carried remainder, line breaks and their
// heights, moves, pushes and pops), colours per pass, inline objects and
// rectangles, the checks on byte commands; glyph requests; the text box.
#include "qmgl/scl/text/text_renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/text/glyph_atlas.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_command.h"
#include "qmgl/scl/text/text_metrics.h"
#include "qmgl/scl/text/text_quad_writer.h"
#include "qmgl/scl/text/text_style.h"
#include "support/scl/n1g_writer.h"
#include "text_renderer_rig.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;


using Pens = std::vector<std::pair<float, float>>;

TEST(TextInterpreter, SpacingCarriesItsRemainderAndRestartsPerLine)
{
    texttest::RendererRig r;
    r.style.characterSpacing = 1;
    r.style.spacingFactor = 0.5f;
    for (const char16_t* c : {u"a", u"b", u"c", u"d"}) {
        r.Chars(c);
        r.Probe();
    }
    r.Add(MakeTextCommand(kTextNewLine));
    for (const char16_t* c : {u"a", u"b"}) {
        r.Chars(c);
        r.Probe();
    }
    ASSERT_TRUE(r.Run(kTextPassMain));
    // Advance 10 plus 1, 0, 1, 0; the next line starts without a remainder.
    const Pens expected = {{11, 0}, {21, 0}, {32, 0}, {42, 0}, {11, 16}, {21, 16}};
    EXPECT_EQ(r.Probes(), expected);
    EXPECT_EQ(r.renderer->GetSavedPenX(), 21.0f);
    EXPECT_EQ(r.renderer->GetSavedPenY(), 16.0f);
    EXPECT_EQ(r.writer->GetQuadCount(), 6u);
}

TEST(TextInterpreter, LineHeightFollowsTheSubFontsOfTheLine)
{
    struct Case {
        const char* name;
        bool fontBeforeFirstGlyph;
        int32_t fontKind;  // 0: character with a font index, 21: sub-font command
        int32_t height;
    };
    const Case cases[] = {
        {"a taller font inside a line raises the height", false, kTextCharacter, 24},
        {"a taller sub-font inside a line raises the height", false, kTextFont, 24},
        {"a font before the first glyph replaces the height", true, kTextFont, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        texttest::RendererRig r;
        if (c.fontBeforeFirstGlyph) {
            r.Add(MakeValueCommand(kTextFont, 1));
            r.Chars(u"a", -1);
        } else {
            r.Chars(u"a", -1);
            if (c.fontKind == kTextFont) {
                r.Add(MakeValueCommand(kTextFont, 1));
                r.Chars(u"b", -1);
            } else {
                r.Chars(u"b", 1);
            }
        }
        r.Add(MakeTextCommand(kTextNewLine));
        r.Probe();
        ASSERT_TRUE(r.Run(kTextPassMain));
        ASSERT_EQ(r.Probes().size(), 1u);
        EXPECT_EQ(r.Probes()[0].second, static_cast<float>(c.height));
    }
    // A lower font after a taller one keeps the taller height; font -1 keeps the
    // current font.
    texttest::RendererRig r;
    r.Chars(u"a", 1);
    r.Chars(u"b", 0);
    r.Chars(u"c", -1);
    r.Probe();
    r.Add(MakeTextCommand(kTextNewLine));
    r.Probe();
    ASSERT_TRUE(r.Run(kTextPassMain));
    const Pens expected = {{40, 0}, {0, 24}};  // 20 + 10 + 10 across; the line is 24 high
    EXPECT_EQ(r.Probes(), expected);
}

// A font without the reference character U+3042 takes its line height from
// 'M', in the pen's steps and for every caller that asks the font (the
// text layout places its lines by that figure).
TEST(TextInterpreter, LineHeightFallsBackToTheLetterM)
{
    texttest::RendererRig r;
    const std::vector<uint8_t> bytes =
        testsupport::N1GWriter().SubFont(testsupport::UniformSubFont(u"aM", 8, 20, 10)).Build();
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    CN1GFont* latin = LoadN1GFont(&stream, &r.rig.allocator);
    ASSERT_NE(latin, nullptr);
    CGlyphAtlas* atlas = CGlyphAtlas::Create(latin, 8, &r.rig.allocator, 0, true);
    atlas->SetTextures(r.texture, nullptr, nullptr);
    std::swap(r.atlas, atlas);
    r.style.baseSize = 3;
    r.Chars(u"a");
    r.Add(MakeTextCommand(kTextNewLine));
    r.Probe();
    const bool ok = r.Run(kTextPassMain);
    std::swap(r.atlas, atlas);
    atlas->ReleaseReference();
    ASSERT_TRUE(ok);
    EXPECT_EQ(r.Probes(), (Pens{{0, 23}})) << "the height of 'M' plus the base size";
    EXPECT_EQ(GetFontLineHeight(latin, 0, 1.0f, 3), 23) << "the figure the pen steps by";
    EXPECT_EQ(GetFontLineHeight(latin, 0, 1.5f, 2), 32) << "scaled, then the spacing added";
    EXPECT_EQ(GetFontLineHeight(r.font, 0, 1.0f, 3), 19) << "a font with U+3042 keeps its height";
    latin->ReleaseReference();
}

TEST(TextInterpreter, MovesPushesAndPops)
{
    texttest::RendererRig r;
    r.Add(MakePositionCommand(5.7f, 7.9f, true, true, false));
    r.Probe();  // (5, 7)
    r.Add(MakePositionCommand(3.0f, 0.0f, true, false, true));
    r.Probe();                                         // (8, 7)
    r.Add(MakePushCommand(0.0f, 30.0f, true, false));  // push (8, 30)
    r.Chars(u"ab");
    r.Add(MakeTextCommand(kTextPopPosition));
    r.Probe();                                 // (8, 30)
    r.Add(MakeTextCommand(kTextPopPosition));  // empty: (0, 0)
    r.Probe();
    r.Chars(u"a");
    r.Add(MakeTextCommand(kTextNewLine));  // back to line start 0
    r.Probe();
    ASSERT_TRUE(r.Run(kTextPassMain));
    const Pens expected = {{5, 7}, {8, 7}, {8, 30}, {0, 0}, {0, 16}};
    EXPECT_EQ(r.Probes(), expected);
}

TEST(TextInterpreter, OriginIsAddedByMovesEvenWithoutCoordinates)
{
    texttest::RendererRig s;
    s.Chars(u"a");
    s.Add(MakePositionCommand(0.0f, 0.0f, false, false, false));
    s.RectProbe();
    s.renderer->SetAtlas(s.atlas);
    S_TEXT_DRAW_STATE& st = s.renderer->GetDrawState();
    st = S_TEXT_DRAW_STATE{};
    st.pass = kTextPassShadow;
    st.style = &s.style;
    st.commands = s.commands.data();
    st.count = static_cast<int32_t>(s.commands.size());
    st.origin[0] = 100;
    st.origin[1] = 50;
    ASSERT_TRUE(s.renderer->Interpret());
    s.renderer->SetAtlas(nullptr);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{110, 50}};
    EXPECT_EQ(s.RectPens(), expected);
}

TEST(TextInterpreter, ColourKindsActOnlyInTheirPass)
{
    const uint32_t red = 0xFF0000FFu;
    const uint32_t set = 0xFF123456u;
    struct Case {
        const char* name;
        int32_t kind;
        int32_t pass;
        uint32_t colour;  // of the glyph after the command
    };
    const Case cases[] = {
        {"kind 6 in the main pass", kTextColour, kTextPassMain, set},
        {"kind 6 ignored in the shadow pass", kTextColour, kTextPassShadow, 0x80000000u},
        {"kind 6 ignored in the outline pass", kTextColour, kTextPassOutline, 0xFF00FF00u},
        {"kind 7 sets the first corner", kTextColour0, kTextPassMain, set},
        {"kind 15 in the outline pass", kTextOutlineColour, kTextPassOutline, set},
        {"kind 15 ignored in the main pass", kTextOutlineColour, kTextPassMain, red},
        {"kind 15 ignored in the shadow pass", kTextOutlineColour, kTextPassShadow, 0x80000000u},
        {"kind 16 in the shadow pass", kTextShadowColour, kTextPassShadow, set},
        {"kind 16 ignored in the outline pass", kTextShadowColour, kTextPassOutline, 0xFF00FF00u},
        {"kind 16 ignored in the main pass", kTextShadowColour, kTextPassMain, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        texttest::RendererRig r;
        r.style.shadowOn = r.style.outlineOn = 1;
        r.Add(MakeColourCommand(c.kind, set));
        r.Chars(u"a");
        ASSERT_TRUE(r.Run(c.pass));
        ASSERT_EQ(r.QuadColours().size(), 1u);
        EXPECT_EQ(r.QuadColours()[0], c.colour);
    }
    // Resets: 17 in the shadow pass, 18 in the outline pass, 11 in the main pass.
    for (auto [reset, setter, pass, colour] :
         {std::tuple{kTextResetShadowColour, kTextShadowColour, kTextPassShadow, 0x80000000u},
          std::tuple{kTextResetOutlineColour, kTextOutlineColour, kTextPassOutline, 0xFF00FF00u},
          std::tuple{kTextResetColour, kTextColour, kTextPassMain, red}}) {
        texttest::RendererRig r;
        r.style.shadowOn = r.style.outlineOn = 1;
        r.Add(MakeColourCommand(setter, set));
        r.Add(MakeTextCommand(reset));
        r.Chars(u"a");
        ASSERT_TRUE(r.Run(pass));
        ASSERT_EQ(r.QuadColours().size(), 1u);
        EXPECT_EQ(r.QuadColours()[0], colour);
    }
    // Opacity scales every alpha; a switched-off shadow draws its glyph in colour
    // 0.
    {
        texttest::RendererRig r;
        r.style.shadowOn = 1;
        r.Chars(u"a");
        r.Add(MakeValueCommand(kTextShadow, 0));
        r.Chars(u"b");
        ASSERT_TRUE(r.Run(kTextPassShadow));
        const std::vector<uint32_t> expected = {0x80000000u, 0u};
        EXPECT_EQ(r.QuadColours(), expected);
    }

    // The switches start at the style's shadow and outline bytes and each
    // kind acts only in its own pass.
    struct Switch {
        const char* name;
        uint8_t styleOn;
        int32_t kind;  // -1: none
        int32_t value;
        int32_t pass;
        uint32_t colour;
    };
    const Switch switches[] = {
        {"outline off in the style", 0, -1, 0, kTextPassOutline, 0u},
        {"kind 19 turns the outline back on", 0, kTextOutline, 1, kTextPassOutline, 0xFF00FF00u},
        {"kind 19 ignored in the shadow pass", 1, kTextOutline, 0, kTextPassShadow, 0x80000000u},
        {"shadow off in the style", 0, -1, 0, kTextPassShadow, 0u},
        {"kind 20 ignored in the outline pass", 1, kTextShadow, 0, kTextPassOutline, 0xFF00FF00u},
    };
    for (const Switch& c : switches) {
        SCOPED_TRACE(c.name);
        texttest::RendererRig rig;
        rig.style.shadowOn = rig.style.outlineOn = c.styleOn;
        if (c.kind >= 0)
            rig.Add(MakeValueCommand(c.kind, c.value));
        rig.Chars(u"a");
        ASSERT_TRUE(rig.Run(c.pass));
        EXPECT_EQ(rig.QuadColours(), std::vector<uint32_t>{c.colour});
    }
}

TEST(TextInterpreter, InlineObjectsAndByteCommands)
{
    {
        texttest::RendererRig r;
        const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        S_TEXT_COMMAND value = MakeTextCommand(kTextObjectValue);
        value.object.value = 77;
        r.Add(value);
        S_TEXT_COMMAND box = MakeTextCommand(kTextInlineObject);
        box.box.callback = 0x1234;
        box.box.width = 20;
        box.box.height = 0;
        box.box.alignment = 2;
        r.Add(box);  // height 0: no shift
        S_TEXT_COMMAND inside = MakeTextCommand(kTextObjectBytes);
        inside.bytes.offset = 4;
        inside.bytes.count = 4;
        r.Add(inside);
        box.box.height = 24;
        box.box.alignment = 1;
        r.Add(box);  // centred: (24 - 16) x 0.5 up
        S_TEXT_COMMAND outside = MakeTextCommand(kTextObjectBytes);
        outside.bytes.offset = 6;
        outside.bytes.count = 4;  // past the 8 bytes: skipped
        r.Add(outside);
        box.box.alignment = 2;
        r.Add(box);  // bottom: 24 - 16 up
        S_TEXT_COMMAND negative = MakeTextCommand(kTextObjectBytes);
        negative.bytes.offset = -4;
        negative.bytes.count = 2;
        r.Add(negative);
        r.Add(box);
        ASSERT_TRUE(r.Run(kTextPassMain, bytes, 8));
        const IVector<S_TEXT_INLINE_OBJECT>& objects = r.renderer->GetInlineObjects();
        ASSERT_EQ(objects.GetCount(), 4u);
        EXPECT_EQ(objects.At(0)->user, 77u);
        EXPECT_EQ(objects.At(0)->callback, 0x1234u);
        EXPECT_EQ(objects.At(0)->x, 0.0f);
        EXPECT_EQ(objects.At(0)->y, 0.0f);
        EXPECT_EQ(objects.At(1)->user, reinterpret_cast<uint64_t>(bytes + 4));
        EXPECT_EQ(objects.At(1)->x, 20.0f);
        EXPECT_EQ(objects.At(1)->y, -4.0f);
        EXPECT_EQ(objects.At(2)->user, reinterpret_cast<uint64_t>(bytes + 4));
        EXPECT_EQ(objects.At(2)->y, -8.0f);
        EXPECT_EQ(objects.At(3)->user, reinterpret_cast<uint64_t>(bytes + 4));
    }

    // Outside the main pass an inline object only advances the pen.
    texttest::RendererRig s;
    S_TEXT_COMMAND box = MakeTextCommand(kTextInlineObject);
    box.box.width = 20;
    box.box.height = 24;
    s.Add(box);
    s.RectProbe();
    ASSERT_TRUE(s.Run(kTextPassOutline));
    EXPECT_EQ(s.renderer->GetInlineObjects().GetCount(), 0u);
    const std::vector<std::pair<int32_t, int32_t>> pens = {{20, 0}};
    EXPECT_EQ(s.RectPens(), pens);
}

TEST(TextInterpreter, ResumeContinuesFromTheLastMainPass)
{
    texttest::RendererRig r;
    r.Chars(u"abc");
    ASSERT_TRUE(r.Run(kTextPassMain));
    EXPECT_EQ(r.renderer->GetSavedPenX(), 30.0f);
    texttest::RendererRig& again = r;
    again.commands.clear();
    again.Add(MakeTextCommand(kTextResume));
    again.Probe();
    ASSERT_TRUE(again.Run(kTextPassMain));
    const Pens expected = {{30, 0}};
    EXPECT_EQ(again.Probes(), expected);
}

TEST(TextInterpreter, FailsWhenTheWriterIsAlreadyBound)
{
    texttest::RendererRig r;
    r.Chars(u"a");
    ASSERT_TRUE(r.writer->Bind(r.atlas, false));
    r.renderer->SetAtlas(r.atlas);
    S_TEXT_DRAW_STATE& state = r.renderer->GetDrawState();
    state.style = &r.style;
    state.commands = r.commands.data();
    state.count = 1;
    EXPECT_FALSE(r.renderer->Interpret());
    r.writer->Unbind();
    // A count without a command list is refused too.
    state.commands = nullptr;
    EXPECT_FALSE(r.renderer->Interpret());
    r.renderer->SetAtlas(nullptr);
}

TEST(TextRenderer, GlyphRequestsFailWhenTheAtlasIsFull)
{
    texttest::RendererRig r;
    CGlyphAtlas* small = CGlyphAtlas::Create(r.font, 2, &r.rig.allocator, 0, true);
    small->SetTextures(r.texture, nullptr, nullptr);
    r.Chars(u"aba");
    ASSERT_TRUE(r.renderer->BeginGlyphRequests(small));
    EXPECT_FALSE(r.renderer->BeginGlyphRequests(small));  // already open
    EXPECT_TRUE(r.renderer->RequestGlyphs(&r.style, r.commands.data(), 2));
    // Full: even a glyph it has fails once the slots are used up.
    EXPECT_FALSE(r.renderer->RequestGlyphs(&r.style, r.commands.data() + 2, 1));
    r.commands.clear();
    r.Chars(u"c");
    EXPECT_FALSE(r.renderer->RequestGlyphs(&r.style, r.commands.data(), 1));
    r.renderer->EndGlyphRequests();
    EXPECT_FALSE(small->IsLocked());
    small->ReleaseReference();
}

TEST(TextRenderer, ComputeTextBoxGrowsFromTheAnchor)
{
    struct Case {
        uint8_t alignment;
        int32_t expected[4];
    };
    // Box {10, 20, 110, 70} (100 x 50) at scale 2 x 1.5.
    const Case cases[] = {
        {0x00, {10, 20, 210, 95}}, {0x10, {-40, 20, 160, 95}}, {0x20, {-90, 20, 110, 95}}, {0x01, {10, 7, 210, 82}},
        {0x02, {10, -5, 210, 70}}, {0x11, {-40, 7, 160, 82}},  {0x33, {10, 20, 110, 70}},  {0x22, {-90, -5, 110, 70}},
    };
    const int32_t box[4] = {10, 20, 110, 70};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        int32_t out[4];
        ComputeTextBox(box, c.alignment, 2.0f, 1.5f, out);
        EXPECT_EQ(std::vector<int32_t>(out, out + 4), std::vector<int32_t>(c.expected, c.expected + 4));
    }
}

TEST(TextRenderer, ShadowAndOutlineOffsetsAndColourChannels)
{
    S_TEXT_STYLE style{};
    style.scaleX = 2.0f;
    style.scaleY = 1.5f;
    style.shadowOffsetX = 1.25f;  // 2.5 -> 3
    style.shadowOffsetY = 1.0f;   // -1.5 -> -2
    int32_t dx = 0;
    int32_t dy = 0;
    GetShadowOffset(style, &dx, &dy);
    EXPECT_EQ(dx, 3);
    EXPECT_EQ(dy, -2);
    style.outlineWidth = 3.0f;
    const int32_t expected[8][2] = {{-6, 0}, {6, 0}, {0, 5}, {0, -5}, {-4, 3}, {-4, -3}, {4, 3}, {4, -3}};
    for (int32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        GetOutlineOffset(style, i, &dx, &dy);
        EXPECT_EQ(dx, expected[i][0]);
        EXPECT_EQ(dy, expected[i][1]);
    }
    EXPECT_EQ(SetColorChannel(0x11223344u, 0, 0xAA), 0x112233AAu);
    EXPECT_EQ(SetColorChannel(0x11223344u, 3, 0xAA), 0xAA223344u);
    EXPECT_EQ(SetColorChannel(0x11223344u, 4, 0xAA), 0x11223344u);
}

}  // namespace
