// The text item: its block (glyph storage never empty, more in a snapshot),
// the copy a snapshot takes, and that a snapshot makes no further snapshot.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "qmgl/scl/draw/text_draw_item.h"
#include "support/aligned_buffer.h"

namespace {

using namespace qmgl::scl;
using testsupport::AlignedBuffer;

TEST(TextDrawItem, SnapshotCopiesTheTextAndGlyphsAndStopsThere)
{
    const char16_t text[] = u"ab\x0001c";
    AlignedBuffer block(CTextDrawItem::GetBlockSize(2, 3, 4, false), 16);
    CTextDrawItem* item = CTextDrawItem::Create(block.data(), 2, 3, text);
    ASSERT_NE(nullptr, item);
    EXPECT_FALSE(item->HasTextures());
    EXPECT_EQ(kDrawKindText, item->GetDrawKind());
    EXPECT_EQ(nullptr, item->AsTextured());
    for (uint32_t i = 0; i < 2 * ITextRunDrawItem::kGlyphQuadSize; ++i)
        item->GetGlyphQuadStorage()[i] = static_cast<uint8_t>(i);
    item->GetGlyphByteStorage()[2] = 9;
    item->GetMutableMatrix()->r[3].x = 12.0f;
    item->GetMutableRenderState()->alpha = 51;
    item->SetTextScale(80, 120);
    item->SetTextFloat(0.5f);
    item->SetMaskUse(true);
    item->SetNumber(3);
    item->SetSecondByte(7);
    item->GetStyle()->alignment = 0x22;

    AlignedBuffer copyBlock(item->GetSnapshotSize(), 16);
    IDrawItem* written = item->WriteSnapshot(copyBlock.data());
    ASSERT_NE(nullptr, written);
    auto* copy = static_cast<CTextDrawItem*>(written);
    item->GetGlyphQuadStorage()[5] = 0xEE;  // later edits stay with the item
    item->SetNumber(8);

    EXPECT_TRUE(copy->IsSnapshot());
    EXPECT_EQ(2u, copy->GetGlyphQuadCount());
    EXPECT_EQ(3u, copy->GetGlyphByteCount());
    EXPECT_EQ(5u, copy->GetGlyphQuads()[5]);
    EXPECT_EQ(39u, copy->GetGlyphQuads()[39]);
    EXPECT_EQ(9u, copy->GetGlyphBytes()[2]);
    EXPECT_EQ(12.0f, copy->GetWorldMatrix()->r[3].x);
    EXPECT_NE(item->GetWorldMatrix(), copy->GetWorldMatrix());
    EXPECT_NEAR(0.2f, copy->GetAlphaScale(), 1e-6f);
    int32_t percent[2] = {};
    copy->GetTextScale(percent);
    EXPECT_EQ(80, percent[0]);
    EXPECT_EQ(120, percent[1]);
    EXPECT_EQ(0.5f, copy->GetTextFloat());
    EXPECT_TRUE(copy->IsMasked());
    EXPECT_EQ(3, copy->GetMaskNumber());
    EXPECT_EQ(7, copy->GetSecondByte());
    S_TEXT_STYLE style{};
    copy->GetTextStyle(&style);
    EXPECT_EQ(0x22, style.alignment);
    ASSERT_NE(nullptr, style.text);
    EXPECT_NE(text, style.text);
    EXPECT_EQ(0, std::memcmp(text, style.text, sizeof(text)));  // control codes included

    // A snapshot of a snapshot: none.
    AlignedBuffer again(copy->GetSnapshotSize(), 16);
    EXPECT_EQ(nullptr, copy->WriteSnapshot(again.data()));
}

TEST(TextDrawItem, EmptyGlyphsStillHaveRoom)
{
    const uint32_t fixed = CTextDrawItem::GetBlockSize(0, 0, -1, false);
    // One glyph quad and four glyph bytes in a snapshot of an item without glyphs.
    EXPECT_EQ(CTextDrawItem::GetBlockSize(1, 4, -1, false), CTextDrawItem::GetBlockSize(0, 0, -1, true));
    EXPECT_GE(fixed, CTextDrawItem::GetBlockSize(1, 1, -1, false));
    AlignedBuffer block(fixed, 16);
    CTextDrawItem* item = CTextDrawItem::Create(block.data(), 0, 0, nullptr);
    ASSERT_NE(nullptr, item);
    EXPECT_NE(nullptr, item->GetGlyphQuads());
    EXPECT_EQ(0u, item->GetGlyphQuadCount());
    EXPECT_EQ(nullptr, item->GetText());
    EXPECT_EQ(CTextDrawItem::GetBlockSize(0, 0, -1, true), item->GetSnapshotSize());
    AlignedBuffer copyBlock(item->GetSnapshotSize(), 16);
    auto* copy = static_cast<CTextDrawItem*>(item->WriteSnapshot(copyBlock.data()));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(0u, copy->GetGlyphByteCount());
    EXPECT_EQ(nullptr, copy->GetText());
    const uint8_t zeros[4] = {};
    EXPECT_EQ(0, std::memcmp(zeros, copy->GetGlyphBytes(), 4));  // the four bytes exist

    // Defaults: full alpha, 100 per cent both ways, mask id -1, second byte 1.
    EXPECT_EQ(1.0f, item->GetAlphaScale());
    int32_t percent[2] = {};
    item->GetTextScale(percent);
    EXPECT_EQ(100, percent[1]);
    EXPECT_EQ(-1, item->GetMaskNumber());
    EXPECT_FALSE(item->IsMasked());
    EXPECT_EQ(1, item->GetSecondByte());

    // An empty string does not travel into the snapshot.
    AlignedBuffer emptyBlock(CTextDrawItem::GetBlockSize(0, 0, 0, false), 16);
    CTextDrawItem* empty = CTextDrawItem::Create(emptyBlock.data(), 0, 0, u"");
    ASSERT_NE(nullptr, empty->GetText());
    AlignedBuffer emptyCopy(empty->GetSnapshotSize(), 16);
    EXPECT_EQ(nullptr, static_cast<CTextDrawItem*>(empty->WriteSnapshot(emptyCopy.data()))->GetText());
}

}  // namespace
