// The text renderer on a device-backed glyph atlas: a two-sub-font font
// ('a'-'e' and U+3042; sub-font 1 taller), its atlas and quad writer, a
// style with distinct colours per pass, and a command list to run.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/text/glyph_atlas.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_command.h"
#include "qmgl/scl/text/text_quad_writer.h"
#include "qmgl/scl/text/text_renderer.h"
#include "qmgl/scl/text/text_style.h"
#include "support/scl/n1g_writer.h"

namespace texttest {

using namespace qmgl;
using namespace qmgl::scl;

struct RendererRig {
    devicetest::DeviceRig rig;
    CN1GFont* font = nullptr;
    CTexture* texture = nullptr;
    CGlyphAtlas* atlas = nullptr;
    CTextQuadWriter* writer = nullptr;
    CTextRenderer* renderer = nullptr;
    S_TEXT_STYLE style{};
    std::vector<S_TEXT_COMMAND> commands;

    RendererRig()
    {
        EXPECT_TRUE(rig.device->CreateDisplayLists(devicetest::DispatcherDesc(1 << 16, 1000), 4));
        // Sub-font 0: 'a'-'e' 8 x 16 cells of advance 10 and U+3042 16 x 16;
        // sub-font 1: the same letters 8 x 24, advance 20, U+3042 16 x 24.
        testsupport::N1GSubFont small = testsupport::UniformSubFont(u"abcde\u3042", 8, 16, 10);
        testsupport::N1GSubFont tall = testsupport::UniformSubFont(u"abcde\u3042", 8, 24, 20);
        const std::vector<uint8_t> bytes = testsupport::N1GWriter().SubFont(small).SubFont(tall).Build();
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        font = LoadN1GFont(&stream, &rig.allocator);
        texture = rig.device->CreateTexture2D(128, 128, 1, 1, 1);
        atlas = CGlyphAtlas::Create(font, 64, &rig.allocator, 0, true);
        atlas->SetTextures(texture, nullptr, nullptr);
        writer = CTextQuadWriter::Create(64, &rig.allocator);
        writer->SetDevice(rig.device);
        renderer = CTextRenderer::Create(rig.device, writer, &rig.allocator);
        renderer->AddReference();
        for (uint32_t& colour : style.mainColours)
            colour = 0xFF0000FFu;
        for (uint32_t& colour : style.shadowColours)
            colour = 0x80000000u;
        style.outlineColour = 0xFF00FF00u;
        style.scaleX = style.scaleY = 1.0f;
        style.rubyScaleX = style.rubyScaleY = 0.5f;
        style.spacingFactor = 1.0f;
        style.rubyFont = -1;
    }
    ~RendererRig()
    {
        renderer->ReleaseReference();
        writer->ReleaseReference();
        atlas->ReleaseReference();
        texture->ReleaseReference();
        font->ReleaseReference();
    }
    void Chars(const char16_t* text, int32_t font = -1)
    {
        for (; *text != 0; ++text)
            commands.push_back(MakeCharacterCommand(*text, font));
    }
    void Add(const S_TEXT_COMMAND& command) { commands.push_back(command); }
    // A zero-width inline object: records the pen (main pass only).
    void Probe()
    {
        S_TEXT_COMMAND command = MakeTextCommand(kTextInlineObject);
        commands.push_back(command);
    }
    // A zero-size rectangle: records the pen in every pass.
    void RectProbe()
    {
        S_TEXT_COMMAND command = MakeTextCommand(kTextFillRect);
        command.rect.colour = 0xFFFFFFFFu;
        commands.push_back(command);
    }
    bool Run(int32_t pass, const uint8_t* bytes = nullptr, int32_t byteCount = 0)
    {
        EXPECT_TRUE(renderer->BeginGlyphRequests(atlas));
        EXPECT_TRUE(renderer->RequestGlyphs(&style, commands.data(), static_cast<int32_t>(commands.size())));
        renderer->EndGlyphRequests();
        renderer->SetAtlas(atlas);
        S_TEXT_DRAW_STATE& state = renderer->GetDrawState();
        state = S_TEXT_DRAW_STATE{};
        state.pass = pass;
        state.style = &style;
        state.commands = commands.data();
        state.count = static_cast<int32_t>(commands.size());
        state.bytes = bytes;
        state.byteCount = byteCount;
        state.clip[0] = state.clip[1] = -(1 << 30);
        state.clip[2] = state.clip[3] = (1 << 30) - 1;
        state.cell[0] = 16.0f;
        state.cell[1] = 16.0f;
        const bool ok = renderer->Interpret();
        renderer->SetAtlas(nullptr);
        return ok;
    }
    std::vector<std::pair<float, float>> Probes() const
    {
        std::vector<std::pair<float, float>> pens;
        const IVector<S_TEXT_INLINE_OBJECT>& objects = renderer->GetInlineObjects();
        for (uint32_t n = 0; n < objects.GetCount(); ++n)
            pens.emplace_back(objects.At(n)->x, objects.At(n)->y);
        return pens;
    }
    std::vector<std::pair<int32_t, int32_t>> RectPens() const
    {
        std::vector<std::pair<int32_t, int32_t>> pens;
        const IVector<S_TEXT_RECT>& rects = renderer->GetRects();
        for (uint32_t n = 0; n < rects.GetCount(); ++n)
            pens.emplace_back(rects.At(n)->left, rects.At(n)->top);
        return pens;
    }
    std::vector<uint32_t> QuadColours() const
    {
        std::vector<uint32_t> colours;
        for (uint32_t n = 0; n < writer->GetQuadCount(); ++n)
            colours.push_back(writer->GetQuad(n).colours[0]);
        return colours;
    }
};

}  // namespace texttest
