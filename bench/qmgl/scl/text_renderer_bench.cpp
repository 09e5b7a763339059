// The text renderer drawing one pane text of 2,000 glyphs (20 lines of 100)
// per frame with its shadow and outline passes, against the same text with
// the main pass only, in the same run. Counters per frame: the display-list
// words ("words") and, from the second of two identical frames, the state
// commands that set a value the device had already recorded
// ("redundantStateWords", which must be 0).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../device/device_bench_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/free_list_allocator.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/text/glyph_atlas.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_command.h"
#include "qmgl/scl/text/text_quad_writer.h"
#include "qmgl/scl/text/text_renderer.h"
#include "qmgl/scl/text/text_style.h"
#include "support/scl/n1g_writer.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;

constexpr int32_t kLines = 20;
constexpr int32_t kGlyphsPerLine = 100;
constexpr int32_t kGlyphs = kLines * kGlyphsPerLine;

struct TextBench {
    static constexpr uint64_t kArenaBytes = 16 << 20;
    devicebench::BenchDevice rig;
    CGraphicsContext* recording = nullptr;
    void* arenaMemory = nullptr;
    CMemoryAllocator arena;
    CN1GFont* font = nullptr;
    CTexture* texture = nullptr;
    CGlyphAtlas* atlas = nullptr;
    CTextQuadWriter* writer = nullptr;
    CTextRenderer* renderer = nullptr;
    S_TEXT_STYLE style{};
    std::vector<S_TEXT_COMMAND> commands;
    bool ready = false;

    TextBench()
    {
        recording = rig.BeginRecording(1 << 22);
        rig.device->ResetRenderState();

        arenaMemory = std::malloc(kArenaBytes);
        arena.Initialize(arenaMemory, kArenaBytes, 4, 4, 16);
        const std::u16string letters = u"abcdefghijklmnopqrstuvwxyz";
        const std::vector<uint8_t> bytes =
            testsupport::N1GWriter().SubFont(testsupport::UniformSubFont(letters + u"\u3042", 8, 16, 10)).Build();
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        font = LoadN1GFont(&stream, &arena);
        texture = rig.device->CreateTexture2D(128, 128, 1, 1, 1);
        if (font == nullptr || texture == nullptr)
            return;
        atlas = CGlyphAtlas::Create(font, 64, &arena, 0, true);
        writer = CTextQuadWriter::Create(kGlyphs + 16, &arena);
        if (atlas == nullptr || writer == nullptr)
            return;
        atlas->SetTextures(texture, nullptr, nullptr);
        writer->SetDevice(rig.device);
        renderer = CTextRenderer::Create(rig.device, writer, &arena);
        if (renderer == nullptr)
            return;
        renderer->AddReference();

        for (int32_t line = 0; line < kLines; ++line) {
            for (int32_t n = 0; n < kGlyphsPerLine; ++n)
                commands.push_back(MakeCharacterCommand(letters[static_cast<size_t>(line + n) % letters.size()], -1));
            commands.push_back(MakeTextCommand(kTextNewLine));
        }
        for (uint32_t& colour : style.mainColours)
            colour = 0xFFFFFFFFu;
        for (uint32_t& colour : style.shadowColours)
            colour = 0x80000000u;
        style.outlineColour = 0xFF000000u;
        style.scaleX = style.scaleY = 1.0f;
        style.spacingFactor = 1.0f;
        style.rubyFont = -1;
        style.rubyScaleX = style.rubyScaleY = 0.5f;
        style.shadowOn = 1;
        style.shadowOffsetX = 2.0f;
        style.shadowOffsetY = 2.0f;
        style.outlineOn = 1;
        style.outlineWidth = 1.0f;
        ready = renderer->BeginGlyphRequests(atlas) &&
            renderer->RequestGlyphs(&style, commands.data(), static_cast<int32_t>(commands.size()));
        renderer->EndGlyphRequests();
    }
    ~TextBench()
    {
        if (renderer != nullptr)
            renderer->ReleaseReference();
        if (writer != nullptr)
            writer->ReleaseReference();
        if (atlas != nullptr)
            atlas->ReleaseReference();
        if (texture != nullptr)
            texture->ReleaseReference();
        if (font != nullptr)
            font->ReleaseReference();
        rig.EndRecording(recording);
        std::free(arenaMemory);
    }

    // One frame's text: the words it recorded, 0 when the draw failed.
    size_t Frame(uint32_t passMask)
    {
        S_TEXT_SOURCE text;
        text.commands = commands.data();
        text.count = static_cast<int32_t>(commands.size());
        const uint32_t* from = rig.device->GetWritePosition();
        if (!renderer->DrawTextPane(passMask, atlas, &style, text, 1200, 400, 20, 20, 1.0f, 1.0f, 0, 1.0f, 1, 1.0f))
            return 0;
        return static_cast<size_t>(rig.device->GetWritePosition() - from);
    }
};

// State commands in [from, to) that set what the last command of the same
// kind (opcode and target argument) already set; `last` carries across
// frames. The glyph quads go to `glyphs`.
uint32_t CountRedundantStateWords(const uint32_t* from, const uint32_t* to,
                                  std::map<uint32_t, std::vector<uint32_t>>* last, uint32_t* glyphs)
{
    uint32_t redundant = 0;
    *glyphs = 0;
    for (const uint32_t* p = from; p < to;) {
        const size_t length = DisplayListCommandLength(p, static_cast<size_t>(to - p));
        if (length == 0)
            break;
        const uint32_t opcode = CommandOpcode(*p);
        *glyphs += opcode == DL_QUAD_GOURAUD ? 1 : 0;
        uint32_t key = 0;
        std::vector<uint32_t> value(p, p + length);
        bool state = true;
        switch (opcode) {
        case DL_SET_BLEND_FUNCTION:
        case DL_SET_TEXTURE: key = *p; break;  // per target mask, per stage and slot
        case DL_SET_2D_PIXEL_SHADER:
        case DL_SET_BLEND_ENABLE:
        case DL_SET_ALPHA_TEST:
        case DL_SET_ALPHA_FUNCTION: key = opcode; break;
        default: state = false; break;
        }
        if (state) {
            auto found = last->find(key);
            if (found != last->end() && found->second == value)
                ++redundant;
            (*last)[key] = std::move(value);
        }
        p += length;
    }
    return redundant;
}

void RunTextFrames(benchmark::State& state, uint32_t passMask, uint32_t drawsPerGlyph)
{
    TextBench bench;
    if (!bench.ready) {
        state.SkipWithError("the text could not be set up");
        return;
    }
    // Two identical frames: the second must record no state word the device
    // already had.
    std::map<uint32_t, std::vector<uint32_t>> last;
    const uint32_t* from = bench.rig.device->GetWritePosition();
    const size_t firstWords = bench.Frame(passMask);
    uint32_t glyphs = 0;
    CountRedundantStateWords(from, bench.rig.device->GetWritePosition(), &last, &glyphs);
    bench.rig.device->BeginDisplayList(0);
    from = bench.rig.device->GetWritePosition();
    const size_t words = bench.Frame(passMask);
    const uint32_t redundant = CountRedundantStateWords(from, bench.rig.device->GetWritePosition(), &last, &glyphs);
    if (firstWords == 0 || words == 0 || glyphs != kGlyphs * drawsPerGlyph) {
        state.SkipWithError("the draw failed");
        return;
    }
    bench.rig.device->BeginDisplayList(0);
    for (auto _ : state) {
        const size_t recorded = bench.Frame(passMask);
        if (recorded != words) {
            state.SkipWithError("a frame recorded a different stream");
            break;
        }
        bench.rig.device->BeginDisplayList(0);
    }
    state.counters["words"] = static_cast<double>(words);
    state.counters["redundantStateWords"] = redundant;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kGlyphs);
}

void BM_TextPaneShadowOutlineMain(benchmark::State& state)
{
    // The shadow once, the outline eight times, the main glyphs once.
    RunTextFrames(state, kTextMaskShadow | kTextMaskOutline | kTextMaskMain, 10);
}
BENCHMARK(BM_TextPaneShadowOutlineMain)->Unit(benchmark::kMicrosecond);

// The reference: the same text, the main pass only.
void BM_TextPaneMainOnly(benchmark::State& state)
{
    RunTextFrames(state, kTextMaskMain, 1);
}
BENCHMARK(BM_TextPaneMainOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
