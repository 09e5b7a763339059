// The text quad writer on the graphics device: quad placement (line feeds,
// wraps, the clip edges), the double-byte split, re-anchored drawing, fades,
// the alpha-test parameter and the texture binding, checked on the recorded
// display list.
#include "qmgl/scl/text/text_quad_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/text/glyph_atlas.h"
#include "qmgl/scl/text/n1g_font.h"
#include "support/device/display_list_decoder.h"
#include "support/scl/n1g_writer.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;

// One drawn corner quad, decoded.
struct DrawnQuad {
    float corners[8];
    float uv[8];
    uint32_t colours[4];
};

struct WriterRig {
    devicetest::DeviceRig rig;
    CN1GFont* font = nullptr;
    CTexture* texture = nullptr;
    CGlyphAtlas* atlas = nullptr;
    CTextQuadWriter* writer = nullptr;

    explicit WriterRig(const std::vector<uint8_t>& shader = {})
    {
        EXPECT_TRUE(rig.device->CreateDisplayLists(devicetest::DispatcherDesc(1 << 16, 1000), 4));
        // 'A', 'B', 'C' and U+3000: 8 x 10 cells, advance 10, top 10 above the baseline.
        testsupport::N1GSubFont sub = testsupport::UniformSubFont(u"ABC\u3000", 8, 10, 10);
        const std::vector<uint8_t> bytes = testsupport::N1GWriter().SubFont(sub).Build();
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        font = LoadN1GFont(&stream, &rig.allocator);
        texture = rig.device->CreateTexture2D(64, 64, 1, 1, 1);
        atlas = CGlyphAtlas::Create(font, 64, &rig.allocator, 0, true);
        atlas->SetTextures(texture, nullptr, nullptr);
        writer = shader.empty() ? CTextQuadWriter::Create(16, &rig.allocator)
                                : CTextQuadWriter::CreateForDevice(rig.device, 16, &rig.allocator, shader.data(),
                                                                   shader.size());
        writer->SetDevice(rig.device);
    }
    ~WriterRig()
    {
        writer->ReleaseReference();
        atlas->ReleaseReference();
        texture->ReleaseReference();
        font->ReleaseReference();
    }
    void Write(const char16_t* text)
    {
        ASSERT_TRUE(writer->Bind(atlas, true));
        writer->WriteText(text, -1);
        writer->Unbind();
    }
    std::vector<testsupport::DecodedCommand> Recorded(const std::function<void()>& action)
    {
        const uint32_t* from = rig.device->GetWritePosition();
        action();
        return testsupport::DecodeDisplayList(from, rig.device->GetWritePosition());
    }
    std::vector<DrawnQuad> Drawn(const std::function<void()>& action)
    {
        std::vector<DrawnQuad> quads;
        for (const testsupport::DecodedCommand& command : Recorded(action)) {
            if (command.opcode != DL_QUAD_GOURAUD)
                continue;
            DrawnQuad quad;
            std::memcpy(&quad, command.payload.data(), sizeof(quad));
            quads.push_back(quad);
        }
        return quads;
    }
};

std::vector<std::pair<int32_t, int32_t>> Positions(const CTextQuadWriter& writer)
{
    std::vector<std::pair<int32_t, int32_t>> positions;
    for (uint32_t n = 0; n < writer.GetQuadCount(); ++n)
        positions.emplace_back(writer.GetQuad(n).left, writer.GetQuad(n).top);
    return positions;
}

using Positions_t = std::vector<std::pair<int32_t, int32_t>>;

TEST(TextQuadWriter, PlacesQuadsAtThePenWithBreaksAndWraps)
{
    WriterRig r;
    // A line feed makes no quad: C starts the next line at pen x 0.
    r.Write(u"AB\nC");
    EXPECT_EQ(Positions(*r.writer), (Positions_t{{0, 14}, {10, 14}, {0, 46}}));
    EXPECT_EQ(r.writer->GetPenX(), 10);

    // A wrap width of 25: C would end at 30 and goes to the next line.
    r.writer->SetLineLength(25);
    r.writer->SetOrigin(100, 5);
    r.Write(u"ABC");
    EXPECT_EQ(Positions(*r.writer), (Positions_t{{100, 19}, {110, 19}, {100, 51}}));

    // Vertical: columns run down and break to the left.
    r.writer->SetOrigin(100, 0);
    r.writer->SetDirection(kTextVertical);
    r.writer->SetLineAdvance(20);  // column length
    r.writer->SetLineLength(30);   // column width
    r.Write(u"ABC");
    EXPECT_EQ(Positions(*r.writer), (Positions_t{{76, 0}, {76, 10}, {46, 0}}));
    EXPECT_EQ(r.writer->WriteLine(u""), 30);
}

TEST(TextQuadWriter, KeepsQuadsThatTouchTheClipRectangle)
{
    struct Case {
        const char* name;
        int32_t clip[4];
        uint32_t kept;
    };
    // A spans x 0-8, y 14-24.
    const Case cases[] = {
        {"right edge on the clip's left", {8, 0, 1280, 720}, 1},
        {"right edge left of the clip", {9, 0, 1280, 720}, 0},
        {"top on the clip's bottom", {0, 0, 1280, 14}, 0},
        {"top above the clip's bottom", {0, 0, 1280, 15}, 1},
        {"bottom on the clip's top", {0, 24, 1280, 720}, 1},
        {"left on the clip's right", {0, 0, 0, 720}, 0},
    };
    for (const Case& c : cases) {
        WriterRig r;
        r.writer->SetClip(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        r.Write(u"A");
        EXPECT_EQ(r.writer->GetQuadCount(), c.kept) << c.name;
    }
}

TEST(TextQuadWriter, DoubleByteTextSplitsByTheLeadByte)
{
    WriterRig r;
    // 0x80 is one character, 0x81 0x40 another: four characters of advance 10.
    EXPECT_EQ(CTextQuadWriter::MeasureTextMultiByte(r.font, 0, false, 1.0f, "\x80" "A\x81\x40" "B", -1), 40);
    EXPECT_EQ(CTextQuadWriter::MeasureTextMultiByte(r.font, 0, false, 0.55f, "AB", -1), 10);
    // A lead byte that ends the count is one (replacement) character.
    EXPECT_EQ(CTextQuadWriter::MeasureTextMultiByte(r.font, 0, false, 1.0f, "A\x81\x40", 2), 20);
    EXPECT_EQ(CTextQuadWriter::MeasureText(r.font, 0, true, 1.0f, u"AB", -1), 20);

    ASSERT_TRUE(r.writer->Bind(r.atlas, true));
    r.writer->WriteTextMultiByte("A\x81\x40" "B", -1);  // U+3000 has a glyph too
    r.writer->WriteTextFormat("%c%d", 'C', 7);        // '7' maps to glyph 0, an empty cell
    r.writer->Unbind();
    EXPECT_EQ(Positions(*r.writer), (Positions_t{{0, 14}, {10, 14}, {20, 14}, {30, 14}, {40, 24}}));
}

TEST(TextQuadWriter, AlignedDrawingScalesPositionsAroundTheAnchor)
{
    WriterRig r;
    r.Write(u"AB");  // box x 0-18, y 14-24
    struct Case {
        int32_t alignment;
        float scale;
        float lefts[2];
        float top;
    };
    const Case cases[] = {
        // Bottom-right stays: the box [-18, 18] x [4, 24]; spacing doubles.
        {8, 2.0f, {-18.0f, 2.0f}, 4.0f},
        {5, 2.0f, {0.0f, 20.0f}, 14.0f},   // top-left stays
        {0, 1.0f, {0.0f, 10.0f}, 14.0f},   // centre, unscaled: unchanged
        {42, 1.0f, {0.0f, 10.0f}, 0.0f},   // unknown alignment: the block at 0, 0
    };
    for (const Case& c : cases) {
        const std::vector<DrawnQuad> quads =
            r.Drawn([&] { r.writer->DrawAligned(0, 2, 0, 0, c.scale, c.scale, c.alignment); });
        ASSERT_EQ(quads.size(), 2u) << c.alignment;
        for (int n = 0; n < 2; ++n) {
            EXPECT_EQ(quads[n].corners[0], c.lefts[n]) << c.alignment;
            EXPECT_EQ(quads[n].corners[2] - quads[n].corners[0], 8.0f) << "quads keep their size";
            EXPECT_EQ(quads[n].corners[1], c.top) << c.alignment;
        }
    }
    const std::vector<DrawnQuad> moved = r.Drawn([&] { r.writer->DrawAt(1, 1, 5, -3); });
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].corners[0], 15.0f);
    EXPECT_EQ(moved[0].corners[1], 11.0f);
}

TEST(TextQuadWriter, AlignedDrawingOfAFlatBlockStaysFinite)
{
    WriterRig r;
    r.Write(u"\u0001\u0002");  // unmapped: glyph 0, an empty cell, at x 0 and 10
    ASSERT_EQ(r.writer->GetQuadCount(), 2u);
    const std::vector<DrawnQuad> quads = r.Drawn([&] { r.writer->DrawAligned(0, 2, 0, 0, 2.0f, 2.0f, 0); });
    ASSERT_EQ(quads.size(), 2u);
    for (const DrawnQuad& quad : quads)
        for (float value : quad.corners)
            EXPECT_TRUE(std::isfinite(value));
    EXPECT_EQ(quads[0].corners[1], quads[1].corners[1]);
}

TEST(TextQuadWriter, FadesScaleCornerAlphasNearTheClipEdges)
{
    WriterRig r;
    r.writer->SetColours(0x80112233, 0xFF445566, 0x40778899, 0xFFAABBCC);
    r.Write(u"AB");
    // No fade: colours unchanged.
    std::vector<DrawnQuad> quads = r.Drawn([&] { r.writer->Draw(0, 2); });
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(std::vector<uint32_t>(quads[0].colours, quads[0].colours + 4),
              (std::vector<uint32_t>{0x80112233, 0xFF445566, 0x40778899, 0xFFAABBCC}));
    // A left fade of 10: x 0 gives 0, x 8 gives 0.8, x 10 and beyond 1.
    r.writer->SetFades(10, 0, 0, 0);
    quads = r.Drawn([&] { r.writer->Draw(0, 2); });
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(std::vector<uint32_t>(quads[0].colours, quads[0].colours + 4),
              (std::vector<uint32_t>{0x00112233, 0xCC445566, 0x00778899, 0xCCAABBCC}));
    EXPECT_EQ(quads[1].colours[0], 0x80112233u);
}

TEST(TextQuadWriter, ClippedQuadsCutTheirTextureCoordinates)
{
    WriterRig r;
    r.Write(u"A");  // x 0-8
    r.writer->SetClip(2, 0, 1280, 720);
    r.writer->SetClipQuads(true);
    const std::vector<DrawnQuad> quads = r.Drawn([&] { r.writer->Draw(0, 1); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].corners[0], 2.0f);
    const S_GLYPH_SLOT* slot = r.writer->GetQuad(0).slot;
    EXPECT_FLOAT_EQ(quads[0].uv[0], slot->left + (slot->right - slot->left) * 0.25f);
    EXPECT_FLOAT_EQ(quads[0].uv[2], slot->right);
    r.writer->SetClip(9, 0, 1280, 720);
    EXPECT_TRUE(r.Drawn([&] { r.writer->Draw(0, 1); }).empty());
}

TEST(TextQuadWriter, AlphaTestSetsTheParameterAndTheTextureFollowsTheUnbind)
{
    using W = testsupport::ShaderContainerWriter;
    W pixel(testsupport::ShaderKind::Pixel);
    devicetest::AddConstantBuffer(pixel, "cbText", 16, 0, {W::Float("aTest", 0)});
    WriterRig r(pixel.Build());
    ASSERT_NE(r.writer->GetAlphaTestShader(), nullptr);
    const uint32_t handle = r.writer->GetAlphaTestShader()->FindConstant("aTest");
    ASSERT_NE(handle, 0u);

    // Drawing before any unbind: no previous atlas, no texture bound, no crash.
    ASSERT_TRUE(r.writer->Bind(r.atlas, true));
    EXPECT_FALSE(r.writer->Bind(r.atlas, true));
    r.writer->WriteText(u"A", -1);
    for (const testsupport::DecodedCommand& command : r.Recorded([&] { r.writer->Draw(0, 1); }))
        EXPECT_NE(command.opcode, DL_SET_TEXTURE);
    r.writer->Unbind();

    r.writer->SetAlphaTest(true);
    const std::vector<testsupport::DecodedCommand> commands = r.Recorded([&] { r.writer->Draw(0, 1); });
    std::vector<uint32_t> opcodes;
    for (const testsupport::DecodedCommand& command : commands)
        opcodes.push_back(command.opcode);
    EXPECT_EQ(opcodes, (std::vector<uint32_t>{DL_SET_2D_PIXEL_SHADER, DL_SET_CONSTANTS_PS, DL_SET_TEXTURE,
                                              DL_QUAD_GOURAUD}));
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].argument, 5u);
    EXPECT_EQ(commands[1].argument, 1u);
    EXPECT_EQ(commands[1].payload, (std::vector<uint32_t>{handle, 0x3EE66666u}));
    EXPECT_EQ(commands[2].stage, 4);
    EXPECT_EQ(commands[2].slot, 0);
    // The same texture again: the binding is not recorded twice.
    for (const testsupport::DecodedCommand& command : r.Recorded([&] { r.writer->Draw(0, 1); }))
        EXPECT_NE(command.opcode, DL_SET_TEXTURE);
}

TEST(TextQuadWriter, AFullQuadArrayDropsFurtherCharacters)
{
    WriterRig r;
    ASSERT_TRUE(r.writer->Bind(r.atlas, true));
    for (int n = 0; n < 5; ++n)
        r.writer->WriteText(u"ABCA", -1);
    EXPECT_EQ(r.writer->GetQuadCount(), 16u);
    r.writer->Unbind();
    // Without creating, glyphs the atlas lacks give no quads.
    ASSERT_TRUE(r.writer->Bind(r.atlas, false));
    r.writer->WriteText(u"\u3000A", -1);
    EXPECT_EQ(r.writer->GetQuadCount(), 1u);
    r.writer->Unbind();
}

}  // namespace
