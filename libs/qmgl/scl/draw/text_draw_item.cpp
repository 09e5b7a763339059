#include "qmgl/scl/draw/text_draw_item.h"

#include <cstring>
#include <new>

#include "qmgl/core/math/math_constants.h"

namespace qmgl::scl {

namespace {

constexpr uint64_t kMaxTextBlock = 0xFFFFFFF0u;

// Code units before the terminator.
int64_t TextLength(const char16_t* text)
{
    if (text == nullptr)
        return -1;
    int64_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

uint64_t TextBlockSize(uint32_t quadCount, uint32_t byteCount, int64_t textLength, bool snapshot)
{
    const uint64_t minimumBytes = snapshot ? CTextDrawItem::kSnapshotGlyphBytes : 1;
    const uint64_t quads = uint64_t{quadCount > 0 ? quadCount : 1} * ITextRunDrawItem::kGlyphQuadSize;
    // Rounded to even, so that the text behind them is aligned for its code units.
    const uint64_t bytes = ((byteCount > minimumBytes ? byteCount : minimumBytes) + 1) & ~uint64_t{1};
    const uint64_t text = textLength >= 0 ? (static_cast<uint64_t>(textLength) + 1) * sizeof(char16_t) : 0;
    return AlignBlock16(sizeof(CTextDrawItem)) + sizeof(Math::Matrix44) + quads + bytes + text;
}

}  // namespace

uint32_t CTextDrawItem::GetBlockSize(uint32_t quadCount, uint32_t byteCount, int64_t textLength, bool snapshot)
{
    const uint64_t size = AlignBlock16(TextBlockSize(quadCount, byteCount, textLength, snapshot));
    return size <= kMaxTextBlock ? static_cast<uint32_t>(size) : 0;
}

CTextDrawItem* CTextDrawItem::Lay(void* memory, uint32_t quadCount, uint32_t byteCount, const char16_t* text,
                                  bool snapshot)
{
    auto* bytes = static_cast<uint8_t*>(memory);
    auto* item = new (memory) CTextDrawItem();
    STextStyle::Init(&item->m_style);
    item->m_style.wrapMode = 0;
    item->m_style.carriedByte = 0;
    SRenderState::Init(&item->m_renderState);
    item->m_snapshot = snapshot ? 1 : 0;
    uint8_t* cursor = bytes + AlignBlock16(sizeof(CTextDrawItem));
    item->m_matrix = new (cursor) Math::Matrix44(Math::IdentityMatrix());
    cursor += sizeof(Math::Matrix44);
    const uint64_t quadBytes = uint64_t{quadCount > 0 ? quadCount : 1} * kGlyphQuadSize;
    const uint32_t minimumBytes = snapshot ? kSnapshotGlyphBytes : 1;
    const uint64_t glyphBytes = ((byteCount > minimumBytes ? byteCount : minimumBytes) + 1) & ~uint64_t{1};
    std::memset(cursor, 0, quadBytes + glyphBytes);
    item->m_glyphQuads = cursor;
    item->m_glyphBytes = cursor + quadBytes;
    cursor += quadBytes + glyphBytes;
    item->m_glyphQuadCount = quadCount;
    item->m_glyphByteCount = byteCount;
    const int64_t length = TextLength(text);
    if (length >= 0) {
        const uint64_t textBytes = (static_cast<uint64_t>(length) + 1) * sizeof(char16_t);
        std::memcpy(cursor, text, textBytes);
        item->m_text = reinterpret_cast<const char16_t*>(cursor);
    }
    return item;
}

CTextDrawItem* CTextDrawItem::Create(void* memory, uint32_t quadCount, uint32_t byteCount, const char16_t* text)
{
    if (memory == nullptr || GetBlockSize(quadCount, byteCount, TextLength(text), false) == 0)
        return nullptr;
    return Lay(memory, quadCount, byteCount, text, false);
}

uint32_t CTextDrawItem::GetSnapshotSize() const
{
    const int64_t length = m_text != nullptr && m_text[0] != 0 ? TextLength(m_text) : -1;
    return GetBlockSize(m_glyphQuadCount, m_glyphByteCount, length, true);
}

IDrawItem* CTextDrawItem::WriteSnapshot(void* memory) const
{
    if (m_snapshot != 0 || memory == nullptr)
        return nullptr;
    // The string travels only when it is not empty.
    const char16_t* text = m_text != nullptr && m_text[0] != 0 ? m_text : nullptr;
    CTextDrawItem* copy = Lay(memory, m_glyphQuadCount, m_glyphByteCount, text, true);
    *copy->m_matrix = *m_matrix;
    if (m_glyphQuadCount != 0)
        std::memcpy(copy->m_glyphQuads, m_glyphQuads, uint64_t{m_glyphQuadCount} * kGlyphQuadSize);
    if (m_glyphByteCount != 0)
        std::memcpy(copy->m_glyphBytes, m_glyphBytes, m_glyphByteCount);
    copy->m_style = m_style;
    copy->m_renderState = m_renderState;
    copy->m_percent[0] = m_percent[0];
    copy->m_percent[1] = m_percent[1];
    copy->m_maskUse = m_maskUse;
    copy->m_secondByte = m_secondByte;
    copy->m_float = m_float;
    copy->m_direct = m_direct;
    copy->SetNumber(m_maskId);
    return copy;
}

void CTextDrawItem::GetRenderState(S_NODE_RENDER_STATE* out) const
{
    m_renderState.ToNodeForm(out);
}

void CTextDrawItem::GetTextScale(int32_t out[2]) const
{
    out[0] = m_percent[0];
    out[1] = m_percent[1];
}

void CTextDrawItem::GetTextStyle(S_TEXT_STYLE* out) const
{
    m_style.ToDrawStyle(out);
    out->text = m_text;
}

void CopyTextDrawState(CTextDrawItem& from, CTextDrawItem* to)
{
    *to->GetMutableDirectText() = from.GetDirectText();
    *to->GetMutableMatrix() = *from.GetWorldMatrix();
    *to->GetMutableRenderState() = *from.GetMutableRenderState();
    *to->GetStyle() = *from.GetStyle();
    to->SetMaskUse(from.IsMasked());
    to->SetMaskId(from.GetMaskNumber());
}

}  // namespace qmgl::scl
