// The glyph atlas on the GPU stand-in: pixels read back from the texture for
// each encoding, shelf packing and its limits, the per-character search
// trees and the texture ring.
#include "qmgl/scl/text/glyph_atlas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/text/n1g_font.h"
#include "support/scl/n1g_writer.h"

namespace {

using namespace qmgl::scl;
using testsupport::N1GGlyph;
using testsupport::N1GSubFont;
using testsupport::N1GWriter;

constexpr uint32_t kFill = 0xA5A5A5A5u;  // what the texture holds before the atlas writes

struct AtlasRig {
    devicetest::DeviceRig rig;
    std::vector<qmgl::CTexture*> textures;
    CN1GFont* font = nullptr;

    qmgl::CTexture* Texture(int32_t width, int32_t height)
    {
        qmgl::CTexture* texture = rig.device->CreateTexture2D(width, height, 1, 1, 1);
        EXPECT_NE(texture, nullptr);
        uint8_t* bytes = nullptr;
        const uint32_t pitch = texture->LockSurface(&bytes, 0, 1);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                std::memcpy(bytes + y * pitch + 4 * x, &kFill, 4);
        texture->UnlockSurface(0);
        textures.push_back(texture);
        return texture;
    }
    CN1GFont* Font(const N1GWriter& writer)
    {
        const std::vector<uint8_t> bytes = writer.Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        font = LoadN1GFont(&stream, &rig.allocator);
        EXPECT_NE(font, nullptr);
        return font;
    }
    // Pixels of the texture, row by row.
    std::vector<std::vector<uint32_t>> Pixels(qmgl::CTexture* texture)
    {
        uint8_t* bytes = nullptr;
        const uint32_t pitch = texture->LockSurface(&bytes, 0, 0);
        std::vector<std::vector<uint32_t>> rows(texture->Record().height,
                                                std::vector<uint32_t>(texture->Record().width));
        for (size_t y = 0; y < rows.size(); ++y)
            std::memcpy(rows[y].data(), bytes + y * pitch, 4 * rows[y].size());
        texture->UnlockSurface(0);
        return rows;
    }
    ~AtlasRig()
    {
        for (qmgl::CTexture* texture : textures)
            texture->ReleaseReference();
        if (font != nullptr)
            font->ReleaseReference();
    }
};

N1GGlyph Glyph(uint8_t encoding, uint8_t width, uint8_t height, std::vector<uint8_t> bitmap)
{
    N1GGlyph glyph;
    glyph.encoding = encoding;
    glyph.width = width;
    glyph.height = height;
    glyph.bitmap = std::move(bitmap);
    return glyph;
}

const std::vector<uint32_t> kPalette = {0, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005};

TEST(GlyphAtlas, RasterisesEachEncodingInsideItsCell)
{
    N1GSubFont sub;
    sub.glyphs.push_back(N1GGlyph{});
    // 'a': nibbles, width 3 (the low nibble of each row's second byte is spare).
    sub.glyphs.push_back(Glyph(0, 3, 2, {0x12, 0x3F, 0x45, 0x1F}));
    // 'b': a run of 16 across the end of its 10-pixel first row, then 4 of entry 5.
    sub.glyphs.push_back(Glyph(1, 10, 2, {0xF3, 0x35}));
    // 'c': bytes.
    sub.glyphs.push_back(Glyph(2, 2, 1, {0x10, 0xFE}));
    sub.map[u'a'] = 1;
    sub.map[u'b'] = 2;
    sub.map[u'c'] = 3;

    AtlasRig r;
    CN1GFont* font = r.Font(N1GWriter().Palette(kPalette).SubFont(sub));
    qmgl::CTexture* texture = r.Texture(16, 16);
    CGlyphAtlas* atlas = CGlyphAtlas::Create(font, 8, &r.rig.allocator, 1, true);
    ASSERT_NE(atlas, nullptr);
    atlas->SetTextures(texture, nullptr, nullptr);
    ASSERT_TRUE(atlas->Lock());
    EXPECT_FALSE(atlas->Lock());
    const S_GLYPH_SLOT* a = atlas->GetGlyphSlot(u'a');
    const S_GLYPH_SLOT* b = atlas->GetGlyphSlot(u'b');  // 5 + 10 <= 16: same row
    const S_GLYPH_SLOT* c = atlas->GetGlyphSlot(u'c');  // 16 + 2 > 16: a new row at x = border
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    EXPECT_EQ(atlas->GetGlyphSlot(u'a'), a);
    atlas->Unlock();

    EXPECT_FLOAT_EQ(a->left, 1.0f / 16);
    EXPECT_FLOAT_EQ(a->top, 1.0f / 16);
    EXPECT_FLOAT_EQ(a->right, 4.0f / 16);
    EXPECT_FLOAT_EQ(a->bottom, 3.0f / 16);
    EXPECT_FLOAT_EQ(b->left, 5.0f / 16);
    EXPECT_FLOAT_EQ(b->top, 1.0f / 16);
    // The new row starts at the first row's bottom plus the border.
    EXPECT_FLOAT_EQ(c->left, 1.0f / 16);
    EXPECT_FLOAT_EQ(c->top, 4.0f / 16);

    const auto px = r.Pixels(texture);
    const uint32_t P1 = kPalette[1], P2 = kPalette[2], P3 = kPalette[3], P4 = kPalette[4], P5 = kPalette[5];
    // Cells with a zeroed border of one pixel around them; nothing else written.
    EXPECT_EQ(px[1], (std::vector<uint32_t>{0, P1, P2, P3, 0, P3, P3, P3, P3, P3, P3, P3, P3, P3, P3, 0}));
    EXPECT_EQ(px[2], (std::vector<uint32_t>{0, P4, P5, P1, 0, P3, P3, P3, P3, P3, P3, P5, P5, P5, P5, 0}));
    for (const size_t y : {size_t{0}, size_t{3}}) {  // the border rows above and below
        std::vector<uint32_t> border(16, 0);
        border[0] = kFill;
        EXPECT_EQ(px[y], border) << y;
    }
    // Bytes go into all four channels.
    EXPECT_EQ((std::vector<uint32_t>(px[4].begin(), px[4].begin() + 5)),
              (std::vector<uint32_t>{0, 0x10101010u, 0xFEFEFEFEu, 0, kFill}));
    EXPECT_EQ(px[5][1], 0u);
    EXPECT_EQ(px[6][1], kFill);
    atlas->ReleaseReference();
}

TEST(GlyphAtlas, WithoutAPaletteEntriesAreAGreyRamp)
{
    N1GSubFont sub;
    sub.glyphs.push_back(Glyph(0, 2, 1, {0x0F}));
    sub.glyphs.push_back(Glyph(1, 2, 1, {0x17}));
    sub.map[u'r'] = 1;
    for (const bool withPalette : {false, true}) {
        AtlasRig r;
        N1GWriter writer;
        std::vector<uint32_t> palette;
        for (uint32_t i = 0; i < 16; ++i)
            palette.push_back(0xFF000000u | i);
        if (withPalette)
            writer.Palette(palette);
        CN1GFont* font = r.Font(writer.SubFont(sub));
        qmgl::CTexture* texture = r.Texture(8, 4);
        CGlyphAtlas* atlas = CGlyphAtlas::Create(font, 4, &r.rig.allocator, 0, true);
        atlas->SetTextures(texture, nullptr, nullptr);
        // Palette 3 does not exist either way.
        atlas->SelectFont(0, withPalette ? 0 : 3);
        ASSERT_TRUE(atlas->Lock());
        ASSERT_NE(atlas->GetGlyphSlot(u'x'), nullptr);
        ASSERT_NE(atlas->GetGlyphSlot(u'r'), nullptr);
        atlas->Unlock();
        const auto px = r.Pixels(texture);
        const std::vector<uint32_t> drawn{px[0][0], px[0][1], px[0][2], px[0][3]};
        if (withPalette)
            EXPECT_EQ(drawn, (std::vector<uint32_t>{0xFF000000, 0xFF00000F, 0xFF000007, 0xFF000007}));
        else
            EXPECT_EQ(drawn, (std::vector<uint32_t>{0, 0xFFFFFFFF, 0x77777777, 0x77777777}));
        atlas->ReleaseReference();
    }
}

TEST(GlyphAtlas, RefusesWhatDoesNotFit)
{
    N1GSubFont sub;
    sub.glyphs.push_back(testsupport::SolidGlyph(1, 1, 1));
    sub.glyphs.push_back(testsupport::SolidGlyph(20, 1, 1));
    sub.glyphs.push_back(testsupport::SolidGlyph(12, 7, 1));
    sub.map[u'W'] = 1;
    sub.map[u'T'] = 2;
    AtlasRig r;
    CN1GFont* font = r.Font(N1GWriter().SubFont(sub));
    qmgl::CTexture* texture = r.Texture(16, 16);
    EXPECT_EQ(CGlyphAtlas::Create(font, 65536, &r.rig.allocator, 0, true), nullptr);
    CGlyphAtlas* atlas = CGlyphAtlas::Create(font, 1024, &r.rig.allocator, 2, true);
    atlas->SetTextures(texture, nullptr, nullptr);
    EXPECT_EQ(atlas->GetGlyphSlot(u'x'), nullptr);  // not locked
    ASSERT_TRUE(atlas->Lock());
    // Wider than the texture: refused before anything is written.
    EXPECT_EQ(atlas->GetGlyphSlot(u'W'), nullptr);
    EXPECT_EQ(atlas->GetCount(), 0u);
    // The cursor did not move either; a second cell needs a new row, whose
    // bottom (11 + 7) passes the texture's height: refused.
    const S_GLYPH_SLOT* first = atlas->GetGlyphSlot(u'T');
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->left, 2.0f / 16);
    EXPECT_EQ(atlas->GetGlyphSlot(u'T' | 0x10000u), nullptr);
    EXPECT_EQ(atlas->GetCount(), 1u);
    atlas->Unlock();
    atlas->ReleaseReference();
}

TEST(GlyphAtlas, SlotCapacityAndOneTreePerCharacter)
{
    AtlasRig r;
    N1GSubFont sub;
    sub.glyphs.push_back(testsupport::SolidGlyph(1, 1, 1));
    CN1GFont* font = r.Font(N1GWriter().SubFont(sub));
    qmgl::CTexture* texture = r.Texture(64, 64);
    CGlyphAtlas* atlas = CGlyphAtlas::Create(font, 1024, &r.rig.allocator, 0, true);
    atlas->SetTextures(texture, nullptr, nullptr);
    ASSERT_TRUE(atlas->Lock());
    // Keys of one character with different upper halves, in mixed order.
    const uint32_t keys[] = {0x50041, 0x10041, 0x90041, 0x30041, 0x70041, 0x41};
    std::vector<const S_GLYPH_SLOT*> slots;
    for (uint32_t key : keys)
        slots.push_back(atlas->GetGlyphSlot(key));
    for (size_t n = 0; n < slots.size(); ++n) {
        ASSERT_NE(slots[n], nullptr);
        EXPECT_EQ(slots[n]->key, keys[n]);
        EXPECT_EQ(atlas->FindGlyphSlot(keys[n]), slots[n]);
    }
    EXPECT_EQ(atlas->FindGlyphSlot(0x20041), nullptr);
    EXPECT_EQ(atlas->FindGlyphSlot(0x42), nullptr);
    for (uint32_t key = 0x100; atlas->GetCount() < 1024; ++key)
        ASSERT_NE(atlas->GetGlyphSlot(key), nullptr);
    EXPECT_EQ(atlas->GetGlyphSlot(0x20041), nullptr);  // the 1,025th distinct key
    EXPECT_NE(atlas->GetGlyphSlot(0x41), nullptr);     // known keys still answer
    atlas->Unlock();
    atlas->ReleaseReference();
}

TEST(GlyphAtlas, RotationModeFillsTheRingInTurnAndStartsEmpty)
{
    AtlasRig r;
    N1GSubFont sub;
    sub.glyphs.push_back(testsupport::SolidGlyph(1, 1, 1));
    CN1GFont* font = r.Font(N1GWriter().SubFont(sub));
    qmgl::CTexture* first = r.Texture(8, 8);
    qmgl::CTexture* second = r.Texture(8, 8);
    qmgl::CTexture* third = r.Texture(8, 8);
    CGlyphAtlas* atlas = CGlyphAtlas::Create(font, 16, &r.rig.allocator, 1, false);
    atlas->SetTextures(first, second, third);
    EXPECT_EQ(first->GetReferenceCount(), 2);

    std::vector<qmgl::CTexture*> filled;
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_TRUE(atlas->Lock());
        EXPECT_EQ(atlas->GetCount(), 0u);
        EXPECT_EQ(atlas->FindGlyphSlot(u'q'), nullptr);  // last pass's slot is gone
        ASSERT_NE(atlas->GetGlyphSlot(u'q'), nullptr);
        filled.push_back(atlas->GetCurrentTexture());
        atlas->Unlock();
        EXPECT_EQ(atlas->GetLastTexture(), filled.back());
    }
    EXPECT_EQ(filled, (std::vector<qmgl::CTexture*>{first, third, second, first}));
    atlas->ReleaseReference();
    EXPECT_EQ(first->GetReferenceCount(), 1);
    EXPECT_EQ(second->GetReferenceCount(), 1);
    EXPECT_EQ(third->GetReferenceCount(), 1);
}

}  // namespace
