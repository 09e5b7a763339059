#include "qmgl/scl/draw/text_box_draw_item.h"

#include <cstring>
#include <new>

#include "qmgl/scl/pane/pane.h"

namespace qmgl::scl {

namespace {

// Snapshots larger than this keep no glyphs: the draw list's arena is far
// smaller, and the size must fit the 32-bit answer.
constexpr uint64_t kMaxTextSnapshotBytes = 0x7FFFFFF0u;

// The counts a snapshot keeps and where its arrays lie in its block.
struct STextSnapshotLayout {
    uint32_t quadCount;
    uint32_t byteCount;
    uint64_t textLength;  // code units before the terminator; 0 without text
    bool hasText;
    uint64_t quadsAt;
    uint64_t bytesAt;
    uint64_t textAt;
    uint64_t size;
};

uint64_t CountTextUnits(const char16_t* text)
{
    uint64_t length = 0;
    if (text != nullptr)
        while (text[length] != 0)
            ++length;
    return length;
}

STextSnapshotLayout LayOutTextQuad(uint32_t quadCount, uint32_t byteCount, const char16_t* text, uint64_t fixedSize)
{
    STextSnapshotLayout layout{};
    layout.textLength = CountTextUnits(text);
    layout.hasText = layout.textLength != 0;
    for (int pass = 0; pass < 2; ++pass) {
        layout.quadCount = quadCount;
        layout.byteCount = byteCount;
        const uint64_t quads = quadCount > 0 ? quadCount : 1;
        const uint64_t bytes = byteCount > CTextQuadItemSnapshot::kMinGlyphBytes
                                   ? byteCount
                                   : CTextQuadItemSnapshot::kMinGlyphBytes;
        layout.quadsAt = AlignBlock16(fixedSize) + sizeof(Math::Matrix44);
        layout.bytesAt = layout.quadsAt + quads * ITextQuadDrawItem::kGlyphQuadSize;
        layout.textAt = (layout.bytesAt + bytes + 1) & ~uint64_t{1};
        const uint64_t textBytes = layout.hasText ? (layout.textLength + 1) * sizeof(char16_t) : 0;
        layout.size = AlignBlock16(layout.textAt + textBytes);
        if (layout.size <= kMaxTextSnapshotBytes)
            return layout;
        // Too large: keep the answers and drop the glyphs.
        quadCount = 0;
        byteCount = 0;
    }
    layout.size = 0;
    return layout;
}

// The glyph counts a snapshot takes: only while the item has glyphs.
void TextQuadGlyphCounts(const ITextQuadDrawItem& source, uint32_t* quads, uint32_t* bytes)
{
    const bool glyphs = source.HasGlyphs();
    *quads = glyphs && source.GetGlyphQuads() != nullptr ? source.GetGlyphQuadCount() : 0;
    *bytes = glyphs && source.GetGlyphBytes() != nullptr ? source.GetGlyphByteCount() : 0;
}

const char16_t* TextQuadSourceText(const ITextQuadDrawItem& source)
{
    S_TEXT_STYLE style{};
    source.GetTextStyle(&style);
    return style.text;
}

STextSnapshotLayout LayOutTextQuadFor(const ITextQuadDrawItem& source, uint64_t fixedSize)
{
    uint32_t quads = 0;
    uint32_t bytes = 0;
    TextQuadGlyphCounts(source, &quads, &bytes);
    return LayOutTextQuad(quads, bytes, TextQuadSourceText(source), fixedSize);
}

}  // namespace

// ---- the pane-bound item ----

bool CTextBoxItem::DrawsFromTextTarget() const
{
    return (m_source.GetPane()->GetFlags() & kPaneTextBoxGlyphs) != 0;
}

void CTextBoxItem::GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const
{
    *out = S_DRAW_TEXTURE_REF{};
    if (index != 0)
        return;
    // Without glyph bytes the box shows its main render texture, which is
    // what its snapshot keeps as its one texture.
    if (GetGlyphByteCount() == 0 || GetGlyphBytes() == nullptr) {
        out->texture = GetMainTexture();
        return;
    }
    m_source.GetTexture(0, out);
}

void CTextBoxItem::GetTextureScale(float out[2]) const
{
    out[0] = 1.0f;
    out[1] = 1.0f;
}

int32_t CTextBoxItem::GetQuadKind() const
{
    if (m_source.GetPane()->GetKindCode() != m_drawingKind)
        return kQuadNotDrawable;
    // A node drawing from the shared area whose region was given back (a
    // later quad of the same draw was refused) would show the whole area.
    if (DrawsFromTextTarget() && !m_box->HoldsRegion(m_layer))
        return kQuadNotDrawable;
    return kQuadText;
}

bool CTextBoxItem::GetStyleSwitch() const
{
    const STextStyle* style = m_box->GetDrawStyle();
    return DrawsFromTextTarget() && style != nullptr && style->shadowOn != 0;
}

int32_t CTextBoxItem::GetStyleMode() const
{
    const STextStyle* style = m_box->GetDrawStyle();
    if (!DrawsFromTextTarget() || style == nullptr || style->outlineOn == 0)
        return 0;
    return style->shadowOn != 0 ? 2 : 1;
}

void CTextBoxItem::GetTextStyle(S_TEXT_STYLE* out) const
{
    STextStyle fresh{};
    const STextStyle* style = m_box->GetDrawStyle();
    if (style == nullptr)
        style = STextStyle::Init(&fresh);
    style->ToDrawStyle(out);
    out->text = m_box->GetCurrentText();
    // The writer values drive a moving text only.
    if (!(m_box->HasScroller() && m_box->IsScrollerMoving()))
        std::memset(out->writerValues, 0, sizeof(out->writerValues));
}

void CTextBoxItem::GetTextureRegion(uint32_t index, S_TEXT_TEXTURE_REGION* out) const
{
    *out = S_TEXT_TEXTURE_REGION{};
    if (index < kRegionCount)
        m_box->GetTextureRegion(index, out);
}

bool CTextBoxItem::IsScrolledOutside() const
{
    return m_box->HasScroller() && m_box->IsScrolledOutside();
}

void CTextBoxItem::GetScrollOffset(float out[2]) const
{
    out[0] = 0.0f;
    out[1] = 0.0f;
    if (IsScrolledOutside())
        m_box->GetScrollOffset(out);
}

uint32_t CTextBoxItem::GetGlyphQuadCount() const
{
    const S_GLYPH_BUFFER buffer = m_box->GetGlyphBuffer();
    return buffer.quads != nullptr ? buffer.quadCount : 0;
}

uint32_t CTextBoxItem::GetGlyphByteCount() const
{
    const S_GLYPH_BUFFER buffer = m_box->GetGlyphBuffer();
    return buffer.bytes != nullptr ? buffer.byteCount : 0;
}

void CTextBoxItem::GetPaneSize(int32_t out[2]) const
{
    out[0] = m_source.GetPane()->GetWidth();
    out[1] = m_source.GetPane()->GetHeight();
}

IDrawItem* CTextBoxItem::WriteSnapshot(void* memory) const
{
    return CTextQuadItemSnapshot::Write(memory, *this);
}

uint32_t CTextBoxItem::GetSnapshotSize() const
{
    return CTextQuadItemSnapshot::GetSize(*this);
}

// ---- the snapshot ----

uint32_t CTextQuadItemSnapshot::GetSize(const ITextQuadDrawItem& source)
{
    return static_cast<uint32_t>(LayOutTextQuadFor(source, sizeof(CTextQuadItemSnapshot)).size);
}

CTextQuadItemSnapshot* CTextQuadItemSnapshot::Write(void* memory, const ITextQuadDrawItem& source)
{
    if (memory == nullptr || GetSize(source) == 0)
        return nullptr;
    return new (memory) CTextQuadItemSnapshot(source, memory);
}

CTextQuadItemSnapshot::CTextQuadItemSnapshot(const ITextQuadDrawItem& source, void* memory)
    : CQuadValuesSnapshot<ITextQuadDrawItem>(
          source, reinterpret_cast<Math::Matrix44*>(static_cast<uint8_t*>(memory) +
                                                    AlignBlock16(sizeof(CTextQuadItemSnapshot))))
{
    const STextSnapshotLayout layout = LayOutTextQuadFor(source, sizeof(CTextQuadItemSnapshot));
    uint8_t* block = static_cast<uint8_t*>(memory);
    m_size = static_cast<uint32_t>(layout.size);

    m_textTextures[0] = source.GetMainTexture();
    m_textTextures[1] = source.GetFirstPartTexture();
    m_textTextures[2] = source.GetSecondPartTexture();
    m_textFlag = source.DrawsFromTextTarget() ? 1 : 0;
    source.GetPartLayout(m_partLayout);
    m_externalTexture = source.HasExternalTexture() ? 1 : 0;
    m_styleSwitch = source.GetStyleSwitch() ? 1 : 0;
    m_styleMode = source.GetStyleMode();
    source.GetTextStyle(&m_style);
    for (uint32_t i = 0; i < kRegionCount; ++i)
        source.GetTextureRegion(i, &m_regions[i]);
    // The shared-area texts: their sources (the text drawer's) are copied
    // so that the snapshot does not point into the source.
    m_offscreenCount = 0;
    std::memset(m_offscreen, 0, sizeof(m_offscreen));
    while (m_offscreenCount < 2 && source.GetOffscreenText(m_offscreenCount, &m_offscreen[m_offscreenCount])) {
        S_TEXT_BOX_TEXT& kept = m_offscreen[m_offscreenCount];
        for (uint32_t n = 0; n < 3; ++n) {
            m_offscreenSources[m_offscreenCount][n] =
                kept.sources[n] != nullptr ? *static_cast<const S_TEXT_SOURCE*>(kept.sources[n]) : S_TEXT_SOURCE{};
            if (kept.sources[n] != nullptr)
                kept.sources[n] = &m_offscreenSources[m_offscreenCount][n];
        }
        ++m_offscreenCount;
    }
    m_hasGlyphs = source.HasGlyphs() ? 1 : 0;
    m_scrolledOutside = source.IsScrolledOutside() ? 1 : 0;
    source.GetScrollOffset(m_scrollOffset);
    source.GetPaneSize(m_paneSize);

    // The arrays and the string behind the fixed part and the matrix.
    uint8_t* quads = block + layout.quadsAt;
    uint8_t* bytes = block + layout.bytesAt;
    std::memset(quads, 0, layout.textAt - layout.quadsAt);
    if (layout.quadCount != 0)
        std::memcpy(quads, source.GetGlyphQuads(), uint64_t{layout.quadCount} * kGlyphQuadSize);
    if (layout.byteCount != 0)
        std::memcpy(bytes, source.GetGlyphBytes(), layout.byteCount);
    m_glyphQuads = quads;
    m_glyphBytes = bytes;
    m_glyphQuadCount = layout.quadCount;
    m_glyphByteCount = layout.byteCount;
    m_text = nullptr;
    if (layout.hasText) {
        auto* text = reinterpret_cast<char16_t*>(block + layout.textAt);
        std::memcpy(text, m_style.text, (layout.textLength + 1) * sizeof(char16_t));
        m_text = text;
    }
    m_style.text = m_text;
    for (uint32_t i = 0; i < m_offscreenCount; ++i)
        m_offscreen[i].style.text = m_text;
}

bool CTextQuadItemSnapshot::GetOffscreenText(uint32_t index, S_TEXT_BOX_TEXT* out) const
{
    if (index >= m_offscreenCount)
        return false;
    *out = m_offscreen[index];
    return true;
}

void CTextQuadItemSnapshot::GetPartLayout(float out[4]) const
{
    std::memcpy(out, m_partLayout, sizeof(m_partLayout));
}

void CTextQuadItemSnapshot::GetTextStyle(S_TEXT_STYLE* out) const { *out = m_style; }

void CTextQuadItemSnapshot::GetTextureRegion(uint32_t index, S_TEXT_TEXTURE_REGION* out) const
{
    *out = index < kRegionCount ? m_regions[index] : S_TEXT_TEXTURE_REGION{};
}

void CTextQuadItemSnapshot::GetScrollOffset(float out[2]) const
{
    out[0] = m_scrollOffset[0];
    out[1] = m_scrollOffset[1];
}

void CTextQuadItemSnapshot::GetPaneSize(int32_t out[2]) const
{
    out[0] = m_paneSize[0];
    out[1] = m_paneSize[1];
}

}  // namespace qmgl::scl
