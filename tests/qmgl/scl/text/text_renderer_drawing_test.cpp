// The text renderer's draw entry points on a recording device: which passes
// a style and a pass mask draw (counted glyph quads), the background
// rectangles cut to the box, the target bracket of a text drawn into a
// texture, inline objects called after the main pass, a golden trace; and
// the layout renderer's text drawer over it.
#include "qmgl/scl/text/text_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/layout_system_parts.h"
#include "qmgl/scl/render/layout_text_drawer_adapter.h"
#include "qmgl/scl/draw/text_draw_item.h"
#include "support/recording_allocator.h"
#include "support/device/display_list_decoder.h"
#include "text_renderer_rig.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;
using testsupport::DecodedCommand;

struct TextRendererDrawingDrawRig : texttest::RendererRig {
    TextRendererDrawingDrawRig()
    {
        Chars(u"abc");
        EXPECT_TRUE(renderer->BeginGlyphRequests(atlas));
        EXPECT_TRUE(renderer->RequestGlyphs(&style, commands.data(), static_cast<int32_t>(commands.size())));
        renderer->EndGlyphRequests();
    }
    // A rectangle from the pen to (pen x + right, pen y + bottom).
    void Rect(uint16_t right, uint16_t bottom, uint32_t colour)
    {
        S_TEXT_COMMAND command = MakeTextCommand(kTextFillRect);
        command.rect.right = right;
        command.rect.bottom = bottom;
        command.rect.colour = colour;
        Add(command);
    }
    S_TEXT_SOURCE Source() const
    {
        S_TEXT_SOURCE text;
        text.commands = commands.data();
        text.count = static_cast<int32_t>(commands.size());
        return text;
    }
    std::vector<DecodedCommand> Recorded(const std::function<void()>& action)
    {
        const uint32_t* from = rig.device->GetWritePosition();
        action();
        return testsupport::DecodeDisplayList(from, rig.device->GetWritePosition());
    }
    bool Pane(uint32_t mask)
    {
        return renderer->DrawTextPane(mask, atlas, &style, Source(), 200, 40, 10, 20, 1.0f, 1.0f, 0, 1.0f, 1, 1.0f);
    }
};

float FloatOf(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

std::string Hex(uint32_t word)
{
    char text[9];
    std::snprintf(text, sizeof(text), "%08x", word);
    return text;
}

size_t TextRendererDrawingCount(const std::vector<DecodedCommand>& commands, uint32_t opcode)
{
    size_t n = 0;
    for (const DecodedCommand& c : commands)
        n += c.opcode == opcode ? 1 : 0;
    return n;
}

TEST(TextRendererDrawing, PassesFollowTheStyleAndTheMask)
{
    // A pane draws its rectangles in the background pass, before the glyphs;
    // DrawTextAt (own state) only after the main pass's glyphs.
    struct Case {
        const char* name;
        bool ownState;
        uint8_t shadow, outline;
        int32_t suppressed;
        uint32_t mask;
        size_t glyphQuads;
        size_t rects;
    } cases[] = {
        {"main only: the rectangles and the main pass", false, 0, 0, 0, 7, 3, 1},
        {"shadow and outline", false, 1, 1, 0, 7, 3 + 24 + 3, 1},
        {"outline suppressed", false, 1, 1, 1, 7, 3 + 3, 1},
        {"mask without main", false, 1, 1, 0, 3, 3 + 24, 1},
        {"mask without shadow", false, 1, 0, 0, 6, 3, 1},
        {"own state: the outline loop ignores the suppression", true, 1, 1, 1, 7, 3 + 24 + 3, 1},
        {"own state without main: no rectangles", true, 1, 1, 0, 3, 3 + 24, 0},
    };
    for (const Case& c : cases) {
        TextRendererDrawingDrawRig r;
        r.Rect(10, 30, 0xFF404040u);
        r.style.shadowOn = c.shadow;
        r.style.outlineOn = c.outline;
        r.style.outlineWidth = 1.0f;
        r.style.outlineSuppressed = c.suppressed;
        bool ok = false;
        const auto commands = r.Recorded([&] {
            ok = c.ownState ? r.renderer->DrawTextAt(c.mask, r.atlas, 200, 40, 0, 0, 0, 0, &r.style, r.Source(), 0)
                            : r.Pane(c.mask);
        });
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(TextRendererDrawingCount(commands, DL_QUAD_GOURAUD), c.glyphQuads) << c.name;
        EXPECT_EQ(TextRendererDrawingCount(commands, DL_QUAD), c.rects) << c.name;
        EXPECT_FALSE(r.renderer->IsDrawing()) << c.name;
    }
}

// The writer is handed the renderer's font flag before its draws and the
// style's four writer values before each pass.
TEST(TextRendererDrawing, WriterGetsTheFontFlagAndTheWriterValues)
{
    for (bool pane : {true, false}) {
        SCOPED_TRACE(pane ? "pane" : "at a position");
        TextRendererDrawingDrawRig r;
        const uint8_t values[4] = {1, 2, 3, 4};
        std::memcpy(r.style.writerValues, values, 4);
        r.renderer->SetFontFlag(1);
        ASSERT_TRUE(pane ? r.Pane(7)
                         : r.renderer->DrawTextAt(7, r.atlas, 200, 40, 0, 0, 0, 0, &r.style, r.Source(), 0));
        EXPECT_EQ(r.writer->GetFontFlag(), 1);
        EXPECT_EQ(std::vector<uint8_t>(r.writer->GetExtraValues(), r.writer->GetExtraValues() + 4),
                  std::vector<uint8_t>(values, values + 4));
    }
}

TEST(TextRendererDrawing, RectanglesAreCutToTheBoxSidesOnly)
{
    TextRendererDrawingDrawRig r;
    // The pane's box is (10, 20)-(210, 60); the pen starts at the text's origin.
    auto rect = [&](int32_t l, int32_t t, int32_t rr, int32_t b) {
        S_TEXT_COMMAND command = MakeTextCommand(kTextFillRect);
        command.rect.left = l;
        command.rect.top = t;
        command.rect.right = rr;
        command.rect.bottom = b;
        command.rect.colour = 0x80FFFFFFu;
        r.Add(command);
    };
    r.commands.clear();
    rect(0, 0, 250, 10);    // past the right side: cut at 210
    rect(0, 0, 20, 100);    // past the bottom: drawn whole
    rect(300, 0, 400, 10);  // wholly to the right: skipped
    bool ok = false;
    const auto commands = r.Recorded([&] {
        ok = r.renderer->DrawTextPane(4, r.atlas, &r.style, r.Source(), 200, 40, 10, 20, 1.0f, 1.0f, 0, 0.5f, 1, 1.0f);
    });
    ASSERT_TRUE(ok);
    std::vector<std::vector<float>> quads;
    for (const DecodedCommand& c : commands) {
        if (c.opcode != DL_QUAD)
            continue;
        std::vector<float> v(5);
        std::memcpy(v.data(), c.payload.data(), 4 * sizeof(float));
        v[4] = static_cast<float>(c.payload[8] >> 24);
        quads.push_back(v);
    }
    const std::vector<std::vector<float>> expected = {{10, 20, 210, 30, 64}, {10, 20, 30, 120, 64}};
    EXPECT_EQ(quads, expected) << "moved by the position; alpha 128 x opacity 0.5";

    // The moved rectangles are stored back: each call moves them again.
    const int32_t before = r.renderer->GetRects().At(0)->left;
    r.renderer->DrawBackgroundRects(false, 5, 0);
    r.renderer->DrawBackgroundRects(false, 5, 0);
    EXPECT_EQ(r.renderer->GetRects().At(0)->left, before + 10);
}

int g_textRendererDrawingCalls = 0;
uint64_t g_user = 0;
void TextRendererDrawingCountCall(CGraphicsDevice*, uint64_t user, const float*, const int32_t*, const uint8_t*)
{
    ++g_textRendererDrawingCalls;
    g_user = user;
}

TEST(TextRendererDrawing, TargetBracketClearAndInlineObjects)
{
    TextRendererDrawingDrawRig r;
    S_TEXT_COMMAND value = MakeTextCommand(kTextObjectValue);
    value.object.value = 42;
    r.Add(value);
    S_TEXT_COMMAND box = MakeTextCommand(kTextInlineObject);
    box.box.callback = reinterpret_cast<uint64_t>(&TextRendererDrawingCountCall);
    r.Add(box);
    CTexture* target = r.rig.device->CreateRenderTarget(64, 32, 1, 0, 0, false);
    ASSERT_NE(target, nullptr);
    g_textRendererDrawingCalls = 0;
    bool ok = false;
    const auto commands = r.Recorded([&] {
        ok = r.renderer->DrawTextToTarget(7, r.atlas, target, 0, 0, true, &r.style, r.Source(), 0, true, true,
                                          0xFF102030u);
    });
    EXPECT_TRUE(ok);
    std::vector<uint32_t> bracket;
    for (const DecodedCommand& c : commands)
        if (c.opcode == DL_PUSH_TARGETS || c.opcode == DL_POP_TARGETS || c.opcode == DL_BEGIN_2D ||
            c.opcode == DL_END_2D || c.opcode == DL_CLEAR)
            bracket.push_back(c.opcode);
    EXPECT_EQ(bracket, (std::vector<uint32_t>{DL_PUSH_TARGETS, DL_BEGIN_2D, DL_CLEAR, DL_END_2D, DL_POP_TARGETS}));
    // The clear: all four flags, the clear colour and depth 0.
    const auto clears = testsupport::CommandsWithOpcode(commands, DL_CLEAR);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].argument & 0xFF, 15u);
    EXPECT_EQ(clears[0].payload, (std::vector<uint32_t>{0xFF102030u, FloatWord(0.0f)}));
    bool alternate = false;
    for (const DecodedCommand& c : commands)
        if (c.opcode == DL_SET_BLEND_FUNCTION && !c.payload.empty() && c.payload[0] == kTextAlternateBlendWord)
            alternate = true;
    EXPECT_TRUE(alternate);
    EXPECT_EQ(g_textRendererDrawingCalls, 1) << "after the main pass";
    EXPECT_EQ(g_user, 42u);
    EXPECT_EQ(TextRendererDrawingCount(commands, DL_QUAD_GOURAUD), 3u);

    // Without a target nothing is pushed and the draw fails.
    EXPECT_FALSE(r.renderer->DrawTextToTarget(7, r.atlas, nullptr, 0, 0, true, &r.style, r.Source(), 0, false,
                                              false, 0));
    target->ReleaseReference();
}

// The device-state words of the own-state passes, as names: each is
// recorded only when the device's recorded value differs, so a second
// identical draw records only what the first one's rectangles changed back.
std::vector<std::string> StateWords(const std::vector<DecodedCommand>& commands)
{
    std::vector<std::string> words;
    for (const DecodedCommand& c : commands) {
        switch (c.opcode) {
        case DL_SET_2D_PIXEL_SHADER: words.push_back("program " + std::to_string(c.argument)); break;
        case DL_SET_BLEND_FUNCTION: words.push_back("blend " + Hex(c.payload[0])); break;
        case DL_SET_BLEND_ENABLE: words.push_back("blend on " + Hex(c.argument)); break;
        case DL_SET_ALPHA_TEST: words.push_back("alpha test " + std::to_string(c.argument)); break;
        case DL_SET_ALPHA_FUNCTION: words.push_back("alpha function " + Hex(c.argument)); break;
        case DL_QUAD: words.push_back("rect"); break;
        default: break;
        }
    }
    return words;
}

TEST(TextRendererDrawing, OwnStatePassesRecordOnlyTheStateThatChanged)
{
    using Words = std::vector<std::string>;
    struct Case {
        const char* name;
        bool target;  // DrawTextToTarget with the alternate blend, else DrawTextAt
        uint32_t objectFlags;
        Words first;
        Words second;
    };
    const Case cases[] = {
        {"at a position",
         false,
         0,
         {"program 3", "blend 00551100", "alpha test 1", "alpha function 00000004", "program 0", "blend 00554400",
          "rect"},
         {"program 3", "blend 00551100", "program 0", "blend 00554400", "rect"}},
        {"object flag bit 1: no rectangles", false, 2, {"program 3", "blend 00551100", "alpha test 1",
                                                         "alpha function 00000004"}, {}},
        {"into a target, alternate blend",
         true,
         0,
         {"program 3", "blend 00150400", "program 0", "blend 00181900", "rect"},
         {"program 3", "blend 00150400", "program 0", "blend 00181900", "rect"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextRendererDrawingDrawRig r;
        r.Rect(20, 10, 0xFF404040u);
        r.style.shadowOn = 1;
        r.style.outlineOn = 1;
        r.style.outlineWidth = 1.0f;
        CTexture* target = r.rig.device->CreateRenderTarget(64, 32, 1, 0, 0, false);
        ASSERT_NE(target, nullptr);
        // The overlay defaults: blending of target 0 on, alpha test off, function 4 with reference 100.
        r.rig.device->ResetRenderState();
        auto draw = [&] {
            if (c.target)
                EXPECT_TRUE(r.renderer->DrawTextToTarget(7, r.atlas, target, 0, 0, false, &r.style, r.Source(),
                                                         c.objectFlags, true, false, 0));
            else
                EXPECT_TRUE(r.renderer->DrawTextAt(7, r.atlas, 64, 32, 0, 0, 0, 0, &r.style, r.Source(),
                                                   c.objectFlags));
        };
        const auto first = r.Recorded(draw);
        EXPECT_EQ(StateWords(first), c.first);
        // The own-state shadow draws in place; the outline eight times.
        EXPECT_EQ(TextRendererDrawingCount(first, DL_QUAD_GOURAUD), 3u + 24u + 3u);
        EXPECT_EQ(StateWords(r.Recorded(draw)), c.second);
        target->ReleaseReference();
    }
}

void MarkObject(CGraphicsDevice* device, uint64_t, const float* position, const int32_t*, const uint8_t*)
{
    const int32_t quad[4] = {static_cast<int32_t>(position[0]), static_cast<int32_t>(position[1]),
                             static_cast<int32_t>(position[0]) + 1, static_cast<int32_t>(position[1]) + 1};
    const float uv[4] = {};
    device->DrawQuadI(quad, uv, 0xFF00FF00u, 0.0f);
}

// One text with every part: a background rectangle, a shadow, an outline,
// the main glyphs and an inline object, drawn as a pane; the trace names
// each command and the glyph quads' first corner.
TEST(TextRendererDrawing, GoldenTraceOfAFullText)
{
    TextRendererDrawingDrawRig r;
    r.commands.clear();
    r.Rect(40, 16, 0xFF202020u);
    r.Chars(u"ab");
    S_TEXT_COMMAND object = MakeTextCommand(kTextInlineObject);
    object.box.callback = reinterpret_cast<uint64_t>(&MarkObject);
    object.box.width = 8;
    r.Add(object);
    r.style.shadowOn = 1;
    r.style.shadowOffsetX = 2.0f;
    r.style.shadowOffsetY = 2.0f;
    r.style.outlineOn = 1;
    r.style.outlineWidth = 1.0f;
    r.rig.device->ResetRenderState();
    const auto commands = r.Recorded([&] {
        EXPECT_TRUE(
            r.renderer->DrawTextPane(7, r.atlas, &r.style, r.Source(), 100, 20, 10, 20, 1.0f, 1.0f, 0, 1.0f, 1, 1.0f));
    });
    std::vector<std::string> trace;
    for (const DecodedCommand& c : commands) {
        std::string line;
        switch (c.opcode) {
        case DL_QUAD:
            line = "rect " + std::to_string(static_cast<int>(FloatOf(c.payload[0]))) + "," +
                   std::to_string(static_cast<int>(FloatOf(c.payload[1]))) + " " + Hex(c.payload[8]);
            break;
        case DL_QUAD_GOURAUD:
            line = "glyph " + std::to_string(static_cast<int>(FloatOf(c.payload[0]))) + "," +
                   std::to_string(static_cast<int>(FloatOf(c.payload[1]))) + " " + Hex(c.payload[16]);
            break;
        case DL_SET_2D_PIXEL_SHADER: line = "program " + std::to_string(c.argument); break;
        case DL_SET_BLEND_FUNCTION: line = "blend " + Hex(c.payload[0]); break;
        case DL_SET_TEXTURE:
            line = "texture stage " + std::to_string(c.stage) + " slot " + std::to_string(c.slot);
            break;
        default: line = "command " + std::to_string(c.opcode) + " " + Hex(c.argument); break;
        }
        trace.push_back(line);
    }
    // Every command the draw recorded, in order. The rectangle first, with
    // its blend (already the device's: not recorded again); the glyph
    // program and the atlas texture once for all glyph passes (the pane
    // keeps the caller's blend and alpha test); the shadow moved by (2, 2)
    // under its own clip; the outline's eight offsets clipped to the box (a
    // glyph moved left or up is cut at its edge); the main glyphs; the
    // object at the pen after them.
    const std::vector<std::string> golden = {
        // background
        "program 0", "rect 10,20 ff202020",
        // shadow
        "program 3", "texture stage 4 slot 0", "glyph 12,22 80000000", "glyph 22,22 80000000",
        // outline
        "glyph 10,20 ff00ff00", "glyph 19,20 ff00ff00", "glyph 11,20 ff00ff00", "glyph 21,20 ff00ff00",
        "glyph 10,20 ff00ff00", "glyph 20,20 ff00ff00", "glyph 10,21 ff00ff00", "glyph 20,21 ff00ff00",
        "glyph 10,20 ff00ff00", "glyph 19,20 ff00ff00", "glyph 10,21 ff00ff00", "glyph 19,21 ff00ff00",
        "glyph 11,20 ff00ff00", "glyph 21,20 ff00ff00", "glyph 11,21 ff00ff00", "glyph 21,21 ff00ff00",
        // main, then the inline object
        "glyph 10,20 ff0000ff", "glyph 20,20 ff0000ff", "rect 30,20 ff00ff00",
    };
    EXPECT_EQ(trace, golden);
}

TEST(LayoutTextDrawer, GlyphUploadPassesAndRunsGoThroughTheRenderer)
{
    TextRendererDrawingDrawRig r;
    testsupport::RecordingAllocator heap;
    CLayoutTextDrawer* drawer = CLayoutTextDrawer::Create(&heap, r.renderer, r.atlas);
    ASSERT_NE(drawer, nullptr);
    drawer->AddReference();
    EXPECT_EQ(r.renderer->GetReferenceCount(), 2);

    const auto* bytes = reinterpret_cast<const uint8_t*>(r.commands.data());
    ASSERT_TRUE(drawer->OpenGlyphUpload(nullptr));
    EXPECT_TRUE(drawer->EnsureGlyphs(&r.style, bytes, static_cast<uint32_t>(r.commands.size())));
    EXPECT_FALSE(drawer->EnsureGlyphs(&r.style, bytes + 1, 1)) << "not a command list";
    drawer->CloseGlyphUpload();

    r.style.shadowOn = 1;
    r.style.outlineOn = 1;
    const S_TEXT_SOURCE source = r.Source();
    struct Case {
        int32_t pass;
        const void* source;
        bool ok;
        size_t quads;
    } cases[] = {
        {kTextPassShadow, &source, true, 3},
        {kTextPassOutline, &source, true, 24},
        {kTextPassMain, &source, true, 3},
        {kTextPassMain, nullptr, false, 0},
        {kTextPassGlyphRun, &source, false, 0},
    };
    for (const Case& c : cases) {
        S_TEXT_PASS pass;
        pass.pass = c.pass;
        pass.source = c.source;
        pass.style = &r.style;
        pass.x = 4;
        pass.y = 8;
        bool ok = false;
        const auto commands = r.Recorded([&] { ok = drawer->DrawPass(pass, false); });
        EXPECT_EQ(ok, c.ok) << "pass " << c.pass;
        if (c.pass != kTextPassGlyphRun && c.source != nullptr) {
            EXPECT_EQ(commands.front().opcode, DL_BEGIN_2D) << "pass " << c.pass << ": in its own 2D bracket";
            EXPECT_EQ(commands.back().opcode, DL_END_2D) << "pass " << c.pass;
        }
        EXPECT_EQ(TextRendererDrawingCount(commands, DL_QUAD_GOURAUD), c.quads) << "pass " << c.pass;
    }

    S_TEXT_RUN run;
    run.style = &r.style;
    run.quads = bytes;
    run.quadCount = static_cast<uint32_t>(r.commands.size());
    run.alpha = 1.0f;
    bool ok = false;
    const auto commands = r.Recorded([&] { ok = drawer->DrawRun(run); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextRendererDrawingCount(commands, DL_QUAD_GOURAUD), 3u + 24u + 3u) << "a run draws every pass of its style";

    drawer->SetGlyphType(1);
    EXPECT_EQ(r.renderer->GetFontFlag(), 1);
    drawer->ReleaseReference();
    EXPECT_EQ(r.renderer->GetReferenceCount(), 1);
    EXPECT_EQ(heap.LiveCount(), 0);
}

// A text handed over directly draws its own commands in its box, at its
// placement, with its scales and option, exactly as the text renderer's
// pane drawing does with those values; a broken one draws nothing.
TEST(LayoutTextDrawer, ADirectRunDrawsItsCommandsInItsBoxAtItsPlacement)
{
    TextRendererDrawingDrawRig r;
    testsupport::RecordingAllocator heap;
    CLayoutTextDrawer* drawer = CLayoutTextDrawer::Create(&heap, r.renderer, r.atlas);
    ASSERT_NE(drawer, nullptr);
    drawer->AddReference();
    r.style.shadowOn = 1;
    S_DIRECT_TEXT direct;
    direct.boxWidth = 200;
    direct.boxHeight = 40;
    direct.placement[0] = 10.0f;
    direct.placement[1] = 20.0f;
    direct.placement[2] = 1.5f;
    direct.placement[3] = 0.5f;
    direct.option = 1;
    direct.commands = r.commands.data();
    direct.commandCount = static_cast<uint32_t>(r.commands.size());
    S_TEXT_RUN run;
    run.style = &r.style;
    run.direct = &direct;  // no glyph quads: the direct text is drawn
    run.x = 500;           // the matrix position gives way to the placement
    run.blendWord = 0x551100u;
    run.alpha = 0.5f;
    run.textFloat = 1.0f;
    bool ok = false;
    const auto viaRun = r.Recorded([&] { ok = drawer->DrawRun(run); });
    ASSERT_TRUE(ok);
    const auto viaPane = r.Recorded([&] {
        ok = r.renderer->DrawTextPane(7, r.atlas, &r.style, r.Source(), 200, 40, 10, 20, 1.5f, 0.5f, 0x551100, 0.5f,
                                      1, 1.0f);
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(TextRendererDrawingCount(viaRun, DL_QUAD_GOURAUD), 6u) << "shadow and main pass";
    // The same glyph quads, in place and colour (the device state around
    // them is left to what the cache already holds).
    const auto quads = [](const std::vector<DecodedCommand>& commands) {
        std::vector<std::vector<uint32_t>> out;
        for (const DecodedCommand& c : commands)
            if (c.opcode == DL_QUAD_GOURAUD || c.opcode == DL_QUAD)
                out.push_back(c.payload);
        return out;
    };
    EXPECT_EQ(quads(viaRun), quads(viaPane));

    struct Case {
        const char* name;
        void (*spoil)(S_DIRECT_TEXT*);
    } broken[] = {
        {"commands missing", [](S_DIRECT_TEXT* d) { d->commands = nullptr; }},
        {"bytes missing", [](S_DIRECT_TEXT* d) { d->byteCount = 4; }},
        {"count past 32 bits", [](S_DIRECT_TEXT* d) { d->commandCount = 0x80000000u; }},
        {"placement not a number", [](S_DIRECT_TEXT* d) { d->placement[0] = std::nanf(""); }},
        {"placement out of range", [](S_DIRECT_TEXT* d) { d->placement[1] = 1e30f; }},
    };
    for (const Case& c : broken) {
        S_DIRECT_TEXT spoilt = direct;
        c.spoil(&spoilt);
        run.direct = &spoilt;
        const auto commands = r.Recorded([&] { ok = drawer->DrawRun(run); });
        EXPECT_FALSE(ok) << c.name;
        EXPECT_TRUE(commands.empty()) << c.name;
    }
    drawer->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

// An offscreen pass with a region (a text box's part of the shared text
// area): its text starts at the pass position and stays inside the region,
// cut at the edges, whatever the pass and however far it is moved (the
// second showing of a scrolled text starts left of it).
TEST(LayoutTextDrawer, AnOffscreenPassStaysInsideItsRegion)
{
    TextRendererDrawingDrawRig r;
    r.commands.clear();
    r.Add(MakePositionCommand(0.0f, 0.0f, true, true, false));
    r.Chars(u"abcde");  // 8 wide every 10 pixels: 0 to 48
    ASSERT_TRUE(r.renderer->BeginGlyphRequests(r.atlas));
    ASSERT_TRUE(r.renderer->RequestGlyphs(&r.style, r.commands.data(), static_cast<int32_t>(r.commands.size())));
    r.renderer->EndGlyphRequests();
    r.style.outlineOn = 1;
    r.style.outlineWidth = 2.0f;
    testsupport::RecordingAllocator heap;
    CLayoutTextDrawer* drawer = CLayoutTextDrawer::Create(&heap, r.renderer, r.atlas);
    ASSERT_NE(drawer, nullptr);
    drawer->AddReference();
    const S_TEXT_SOURCE source = r.Source();
    constexpr float kLeft = 100.0f, kTop = 50.0f, kRight = 130.0f, kBottom = 90.0f;
    struct Case {
        const char* name;
        int32_t pass;
        int32_t x;
        std::vector<float> lefts;  // of the glyph quads; empty: not checked
    } cases[] = {
        {"at the region's corner: what passes its right edge is cut", kTextPassMain, 100, {100, 110, 120}},
        {"moved left of the region: cut at its left edge", kTextPassMain, 85, {100, 105, 115, 125}},
        {"the outline around the text is cut too", kTextPassOutline, 100, {}},
        {"the shadow pass likewise", kTextPassShadow, 100, {100, 110, 120}},
    };
    for (const Case& c : cases) {
        S_TEXT_PASS pass;
        pass.pass = c.pass;
        pass.source = &source;
        pass.style = &r.style;
        pass.x = c.x;
        pass.y = static_cast<int32_t>(kTop);
        const int32_t region[4] = {static_cast<int32_t>(kLeft), static_cast<int32_t>(kTop),
                                   static_cast<int32_t>(kRight), static_cast<int32_t>(kBottom)};
        std::copy(region, region + 4, pass.region);
        bool ok = false;
        const auto commands = r.Recorded([&] { ok = drawer->DrawPass(pass, true); });
        EXPECT_TRUE(ok) << c.name;
        std::vector<float> lefts;
        for (const DecodedCommand& command : commands) {
            if (command.opcode != DL_QUAD_GOURAUD)
                continue;
            const float x0 = FloatOf(command.payload[0]), y0 = FloatOf(command.payload[1]);
            const float x1 = FloatOf(command.payload[6]), y1 = FloatOf(command.payload[7]);
            EXPECT_TRUE(x0 >= kLeft && x1 <= kRight && y0 >= kTop && y1 <= kBottom)
                << c.name << ": quad " << x0 << "," << y0 << " " << x1 << "," << y1;
            lefts.push_back(x0);
        }
        EXPECT_FALSE(lefts.empty()) << c.name << ": the text is drawn in its region";
        if (!c.lefts.empty()) {
            EXPECT_EQ(lefts, c.lefts) << c.name;
        }
    }
    drawer->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

// A text job's text through the drawer: each pass into its own target,
// pushed and popped, cleared only when the request asks; no main target,
// no drawing.
TEST(LayoutTextDrawer, QueuedTextsDrawEachPassIntoItsTarget)
{
    TextRendererDrawingDrawRig r;
    testsupport::RecordingAllocator heap;
    CLayoutTextDrawer* drawer = CLayoutTextDrawer::Create(&heap, r.renderer, r.atlas);
    ASSERT_NE(drawer, nullptr);
    drawer->AddReference();
    CTexture* main = r.rig.device->CreateRenderTarget(64, 32, 1, 0, 0, false);
    CTexture* shadow = r.rig.device->CreateRenderTarget(64, 32, 1, 0, 0, false);
    CTexture* outline = r.rig.device->CreateRenderTarget(64, 32, 1, 0, 0, false);
    ASSERT_TRUE(main != nullptr && shadow != nullptr && outline != nullptr);
    r.style.shadowOn = 1;
    r.style.outlineOn = 1;

    struct Case {
        const char* name;
        CResource* targets[3];
        uint8_t option;
        bool ok;
        size_t pushes;
        size_t clears;
        size_t quads;
    } cases[] = {
        {"main only, cleared", {main, nullptr, nullptr}, 1, true, 1, 1, 3},
        {"main only, drawn over", {main, nullptr, nullptr}, 0, true, 1, 0, 3},
        {"every pass into its target", {main, shadow, outline}, 1, true, 3, 3, 3 + 3 + 24},
        {"no main target", {nullptr, shadow, nullptr}, 1, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        S_TEXT_QUEUE_REQUEST request;
        for (int n = 0; n < 3; ++n)
            request.targets[n] = c.targets[n];
        request.option = c.option;
        request.style = &r.style;
        request.commands = r.commands.data();
        request.count = static_cast<int32_t>(r.commands.size());
        bool ok = !c.ok;
        const auto commands = r.Recorded([&] { ok = drawer->DrawToTargets(request); });
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(TextRendererDrawingCount(commands, DL_PUSH_TARGETS), c.pushes) << c.name;
        EXPECT_EQ(TextRendererDrawingCount(commands, DL_POP_TARGETS), c.pushes) << c.name;
        // A cleared target is pushed with clear flags (bits 16-23 of the push word).
        size_t clears = 0;
        for (const DecodedCommand& command : commands)
            if (command.opcode == DL_PUSH_TARGETS && !command.payload.empty() && (command.payload[0] >> 16 & 0xFF) != 0)
                ++clears;
        EXPECT_EQ(clears, c.clears) << c.name;
        EXPECT_EQ(TextRendererDrawingCount(commands, DL_QUAD_GOURAUD), c.quads) << c.name;
    }
    main->ReleaseReference();
    shadow->ReleaseReference();
    outline->ReleaseReference();
    drawer->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
