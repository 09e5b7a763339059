#include "qmgl/scl/text/text_renderer.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/text/glyph_atlas.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_command.h"
#include "qmgl/scl/text/text_metrics.h"
#include "qmgl/scl/text/text_quad_writer.h"
#include "qmgl/scl/text/text_style.h"

namespace qmgl::scl {
namespace {

constexpr int32_t kRightLimit = 0x7FFFF;

// The colour with its alpha byte times the opacity (truncated).
uint32_t WithOpacity(uint32_t colour, float opacity)
{
    const auto alpha = static_cast<uint32_t>(static_cast<float>(colour >> 24) * opacity) & 0xFFu;
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}

float RoundToFloat(float v)
{
    return std::round(v);
}

int32_t TruncateTextValue(float v)
{
    return static_cast<int32_t>(v);
}

// The pen's line height for a sub-font (the font's, see GetFontLineHeight),
// as an unsigned 16-bit value.
int32_t TextLineHeight(const CN1GFont* font, uint32_t subFont, float scaleY, int32_t base)
{
    if (font == nullptr)
        return 0;
    return static_cast<uint16_t>(GetFontLineHeight(font, subFont, scaleY, base));
}

}  // namespace

void GetShadowOffset(const S_TEXT_STYLE& style, int32_t* dx, int32_t* dy)
{
    *dx = static_cast<int32_t>(std::round(style.shadowOffsetX * style.scaleX));
    *dy = static_cast<int32_t>(std::round(-(style.shadowOffsetY * style.scaleY)));
}

void GetOutlineOffset(const S_TEXT_STYLE& style, int32_t index, int32_t* dx, int32_t* dy)
{
    static constexpr int32_t kDirections[8][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}, {-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    if (index < 0 || index > 7) {
        *dx = 0;
        *dy = 0;
        return;
    }
    const float weight = index < 4 ? 1.0f : 0.7171f;
    *dx = static_cast<int32_t>(
        std::round(weight * style.outlineWidth * style.scaleX * static_cast<float>(kDirections[index][0])));
    *dy = static_cast<int32_t>(
        std::round(weight * style.outlineWidth * style.scaleY * static_cast<float>(kDirections[index][1])));
}

uint32_t SetColorChannel(uint32_t colour, int32_t channel, uint8_t value)
{
    if (channel < 0 || channel > 3)
        return colour;
    const uint32_t shift = static_cast<uint32_t>(channel) * 8u;
    return (colour & ~(0xFFu << shift)) | (static_cast<uint32_t>(value) << shift);
}

float GetInlineObjectOpacity(const uint8_t* flags)
{
    // The callback is handed the flag field of its record; the opacity
    // follows it in the same record.
    float opacity;
    std::memcpy(&opacity,
                flags + (offsetof(S_TEXT_INLINE_OBJECT, opacity) - offsetof(S_TEXT_INLINE_OBJECT, flag)),
                sizeof(opacity));
    return opacity;
}

void ComputeTextBox(const int32_t* box, uint8_t alignment, float scaleX, float scaleY, int32_t* out)
{
    float left = static_cast<float>(box[0]);
    float top = static_cast<float>(box[1]);
    float right = static_cast<float>(box[2]);
    float bottom = static_cast<float>(box[3]);
    const float w = std::fabs(right - left);
    const float h = std::fabs(bottom - top);
    switch (alignment >> 4) {
    case 0: right += w * scaleX - w; break;
    case 1: {
        const float d = w * scaleX * 0.5f - w * 0.5f;
        left -= d;
        right += d;
        break;
    }
    case 2: left -= w * scaleX - w; break;
    default: break;
    }
    switch (alignment & 0x0F) {
    case 0: bottom += h * scaleY - h; break;
    case 1: {
        const float d = h * scaleY * 0.5f - h * 0.5f;
        top -= d;
        bottom += d;
        break;
    }
    case 2: top -= h * scaleY - h; break;
    default: break;
    }
    out[0] = TruncateTextValue(left);
    out[1] = TruncateTextValue(top);
    out[2] = TruncateTextValue(right);
    out[3] = TruncateTextValue(bottom);
}

CTextRenderer* CTextRenderer::Create(CGraphicsDevice* device, CTextQuadWriter* writer, IMemoryAllocator* allocator)
{
    if (allocator == nullptr)
        return nullptr;
    CAllocatorHolder* holder = CAllocatorHolder::Create(allocator, allocator);
    if (holder == nullptr)
        return nullptr;
    void* block = allocator->AllocateAligned(sizeof(CTextRenderer), alignof(CTextRenderer), &kLayoutTag);
    if (block == nullptr) {
        CAllocatorHolder::Drop(holder);
        return nullptr;
    }
    auto* renderer = new (block) CTextRenderer();
    renderer->Reset();
    renderer->m_allocator = allocator;
    renderer->m_holder = holder;
    if (writer != nullptr)
        writer->AddReference();
    renderer->m_writer = writer;
    renderer->m_device = device;
    renderer->m_positions.SetAllocator(holder);
    renderer->m_inline.SetAllocator(holder);
    renderer->m_rects.SetAllocator(holder);
    renderer->m_positions.Reserve(kPositionReserve);
    renderer->m_inline.Grow(kInlineGrowth);
    renderer->m_rects.Grow(kRectGrowth);
    return renderer;
}

CTextRenderer::~CTextRenderer()
{
    Reset();
    m_positions.Release();
    m_inline.Release();
    m_rects.Release();
    m_positions.SetAllocator(nullptr);
    m_inline.SetAllocator(nullptr);
    m_rects.SetAllocator(nullptr);
    if (m_holder != nullptr)
        CAllocatorHolder::Drop(m_holder);
}

void CTextRenderer::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CTextRenderer();
    allocator->Free(this);
}

void CTextRenderer::Reset()
{
    SetAtlas(nullptr);
    if (m_writer != nullptr)
        m_writer->ReleaseReference();
    m_writer = nullptr;
    m_requestsOpen = 0;
    m_drawing = 0;
    m_fontFlag = 0;
    m_state = S_TEXT_DRAW_STATE{};
    m_statePointer = nullptr;
    m_savedPenX = m_savedPenY = m_savedLineStartX = 0.0f;
    if (m_allocator != nullptr) {
        m_positions.Clear();
        m_inline.Clear();
        m_rects.Clear();
    }
}

void CTextRenderer::SetAtlas(CGlyphAtlas* atlas)
{
    if (atlas != nullptr)
        atlas->AddReference();
    CGlyphAtlas* old = m_atlas;
    m_atlas = atlas;
    if (old != nullptr)
        old->ReleaseReference();
}

bool CTextRenderer::BeginGlyphRequests(CGlyphAtlas* atlas)
{
    if (m_requestsOpen != 0 || m_writer == nullptr || atlas == nullptr)
        return false;
    SetAtlas(atlas);
    if (!m_atlas->Lock()) {
        SetAtlas(nullptr);
        return false;
    }
    m_requestsOpen = 1;
    return true;
}

bool CTextRenderer::RequestGlyphs(const S_TEXT_STYLE* style, const S_TEXT_COMMAND* commands, int32_t count)
{
    if (m_requestsOpen == 0 || m_writer == nullptr || m_atlas == nullptr || style == nullptr)
        return false;
    const bool hasFont = m_atlas->GetFont() != nullptr;
    uint32_t font = style->fontIndex;
    const uint32_t palette = style->paletteIndex;
    if (hasFont)
        m_atlas->SelectFont(font, palette);
    for (int32_t n = 0; n < count; ++n) {
        if (m_atlas->GetCount() >= m_atlas->GetCapacity())
            return false;
        const S_TEXT_COMMAND& command = commands[n];
        if (command.kind == kTextCharacter) {
            if (command.character.font != -1) {
                font = static_cast<uint32_t>(command.character.font);
                m_atlas->SelectFont(font, palette);
            }
            uint32_t key = 0;
            static_assert(sizeof(command.character.code) + sizeof(command.character.zero) == sizeof(key));
            key = static_cast<uint32_t>(command.character.code) | static_cast<uint32_t>(command.character.zero) << 16;
            if (m_atlas->GetGlyphSlot(key) == nullptr)
                return false;
        } else if (command.kind == kTextFont) {
            font = static_cast<uint32_t>(command.value.value);
            m_atlas->SelectFont(font, palette);
        } else if (command.kind == kTextResetFont) {
            font = style->fontIndex;
            m_atlas->SelectFont(font, palette);
        }
    }
    return true;
}

void CTextRenderer::EndGlyphRequests()
{
    if (m_writer == nullptr || m_requestsOpen == 0)
        return;
    if (m_atlas != nullptr)
        m_atlas->Unlock();
    m_requestsOpen = 0;
    SetAtlas(nullptr);
}

void CTextRenderer::SetWriterColours(const uint32_t* colours)
{
    m_writer->SetColours(colours[0], colours[1], colours[2], colours[3]);
}

int32_t CTextRenderer::SelectLineFont(int32_t font, float scaleY)
{
    const S_TEXT_STYLE* style = m_state.style;
    const uint32_t index = font < 0 ? 0u : static_cast<uint32_t>(font);
    m_writer->SetSubFont(index);
    CN1GFont* atlasFont = m_atlas != nullptr ? m_atlas->GetFont() : nullptr;
    if (atlasFont != nullptr)
        m_atlas->SelectFont(index, style->paletteIndex);
    int32_t base = style->baseSize;
    if (style->sizeScales != 0)
        base = static_cast<int32_t>(static_cast<float>(base) * scaleY);
    const int32_t height =
        atlasFont != nullptr ? TextLineHeight(atlasFont, atlasFont->ClampSubFont(index), scaleY, base) : 0;
    m_writer->SetBaseline(height - base);
    m_writer->SetLineLength(kRightLimit);
    m_writer->SetLineAdvance(height);
    return height;
}

bool CTextRenderer::Interpret()
{
    S_TEXT_DRAW_STATE& state = m_state;
    const S_TEXT_STYLE* style = state.style;
    if (m_writer == nullptr || m_atlas == nullptr || style == nullptr ||
        (state.commands == nullptr && state.count > 0))
        return false;
    const int32_t pass = state.pass;
    const bool main = pass == kTextPassMain;
    CN1GFont* font = m_atlas->GetFont();

    int32_t base = style->baseSize;
    if (style->sizeScales != 0)
        base = static_cast<int16_t>(static_cast<float>(base) * style->scaleY);
    int32_t lineHeight =
        font != nullptr ? TextLineHeight(font, font->ClampSubFont(style->fontIndex), style->scaleY, base) : 0;
    m_positions.Clear();
    m_inline.Clear();
    m_rects.Clear();
    float scaleX = style->scaleX;
    float scaleY = style->scaleY;
    m_writer->SetScale(scaleX, scaleY);
    if (!m_writer->Bind(m_atlas, false))
        return false;
    m_writer->SetClip(state.clip[0], state.clip[1], state.clip[2], state.clip[3]);
    m_writer->SetClipQuads(false);
    m_writer->SetSubFont(style->fontIndex);
    m_writer->SetPalette(style->paletteIndex);
    if (font != nullptr)
        m_atlas->SelectFont(style->fontIndex, style->paletteIndex);

    uint32_t colours[4];
    const float opacity = state.opacity;
    auto setAll = [&](uint32_t colour) {
        for (uint32_t& c : colours)
            c = WithOpacity(colour, opacity);
    };
    auto setStyle = [&](const uint32_t* source) {
        for (int n = 0; n < 4; ++n)
            colours[n] = WithOpacity(source[n], opacity);
    };
    if (pass == kTextPassShadow)
        setStyle(style->shadowColours);
    else if (pass == kTextPassOutline)
        setAll(style->outlineColour);
    else
        setStyle(style->mainColours);
    SetWriterColours(colours);
    m_writer->SetBaseline(lineHeight - base);
    m_writer->SetLineLength(kRightLimit);
    m_writer->SetLineAdvance(lineHeight);
    m_writer->SetPen(0, 0);

    int32_t currentFont = style->fontIndex;
    int32_t lineStartX = 0;
    int32_t glyphs = 0;
    float remainder = 0.0f;
    uint8_t shadowOn = style->shadowOn;
    uint8_t outlineOn = style->outlineOn;
    uint64_t objectData = 0;
    float rubyScaleX = style->rubyScaleX;
    float rubyScaleY = style->rubyScaleY;
    int32_t rubyFont = style->rubyFont;

    auto changeFont = [&](int32_t index, float sy) {
        const int32_t h = SelectLineFont(index, sy);
        lineHeight = glyphs > 0 ? (h > lineHeight ? h : lineHeight) : h;
        currentFont = index;
    };
    auto restartLine = [&](int32_t x, int32_t y) {
        m_writer->SetPen(x, y);
        lineStartX = x;
        glyphs = 0;
        remainder = 0.0f;
    };

    for (int32_t n = 0; n < state.count; ++n) {
        const S_TEXT_COMMAND& command = state.commands[n];
        switch (command.kind) {
        case kTextCharacter: {
            const bool silent = (pass == kTextPassShadow && shadowOn == 0) ||
                (pass == kTextPassOutline && outlineOn == 0);
            if (silent)
                m_writer->SetColours(0, 0, 0, 0);
            if (command.character.font != -1 && command.character.font != currentFont)
                changeFont(command.character.font, scaleY);
            const char16_t code = static_cast<char16_t>(command.character.code);
            m_writer->WriteText(&code, 1);
            float s = static_cast<float>(style->characterSpacing) * style->spacingFactor;
            if (style->spacingScales != 0)
                s *= scaleX;
            s += remainder;
            const float rounded = std::round(s);
            m_writer->SetPen(m_writer->GetPenX() + static_cast<int32_t>(rounded), m_writer->GetPenY());
            remainder = s - rounded;
            ++glyphs;
            if (silent)
                SetWriterColours(colours);
            break;
        }
        case kTextNewLine:
            m_writer->SetPen(lineStartX, m_writer->GetPenY() + lineHeight);
            glyphs = 0;
            remainder = 0.0f;
            break;
        case kTextAdvance:
            m_writer->SetPen(m_writer->GetPenX() + static_cast<uint16_t>(command.advance.width), m_writer->GetPenY());
            break;
        case kTextSetPosition: {
            const auto& p = command.position;
            int32_t x = m_writer->GetPenX();
            int32_t y = m_writer->GetPenY();
            if (p.xGiven != 0)
                x = p.relative != 0 ? x + TruncateTextValue(p.x) : TruncateTextValue(p.x);
            if (p.yGiven != 0)
                y = p.relative != 0 ? y + TruncateTextValue(p.y) : TruncateTextValue(p.y);
            x += state.origin[0];
            y += state.origin[1];
            restartLine(x, y);
            if (main)
                m_savedLineStartX = static_cast<float>(x);
            break;
        }
        case kTextPushPosition: {
            const auto& p = command.push;
            const float x = p.useCurrentX != 0 ? static_cast<float>(m_writer->GetPenX()) : p.x;
            const float y = p.useCurrentY != 0 ? static_cast<float>(m_writer->GetPenY()) : p.y;
            m_positions.Push(S_POSITION{x, y});
            break;
        }
        case kTextPopPosition: {
            // An empty stack gives (0, 0).
            S_POSITION position{0.0f, 0.0f};
            if (!m_positions.Pop(&position))
                position = {0.0f, 0.0f};
            restartLine(TruncateTextValue(position.x), TruncateTextValue(position.y));
            if (main)
                m_savedLineStartX = static_cast<float>(m_writer->GetPenX());
            break;
        }
        case kTextColour:
            if (main) {
                setAll(command.colour.colour);
                SetWriterColours(colours);
            }
            break;
        case kTextColour0:
        case kTextColour0 + 1:
        case kTextColour0 + 2:
        case kTextColour0 + 3:
            if (main) {
                colours[command.kind - kTextColour0] = WithOpacity(command.colour.colour, opacity);
                SetWriterColours(colours);
            }
            break;
        case kTextResetColour:
            if (main) {
                setStyle(style->mainColours);
                SetWriterColours(colours);
            }
            break;
        case kTextObjectValue:
            if (main)
                objectData = command.object.value;
            break;
        case kTextObjectBytes:
            // The offset and count must lie inside the byte payload.
            if (main && command.bytes.offset >= 0 && command.bytes.count >= 0 && state.bytes != nullptr &&
                static_cast<int64_t>(command.bytes.offset) + command.bytes.count <= state.byteCount)
                objectData = reinterpret_cast<uint64_t>(state.bytes + command.bytes.offset);
            break;
        case kTextInlineObject: {
            const int32_t w = command.box.width;
            const int32_t h = command.box.height;
            if (main) {
                float v = 0.0f;
                if (h != 0) {
                    if (command.box.alignment == 1)
                        v = (static_cast<float>(h) - state.cell[1]) * 0.5f;
                    else if (command.box.alignment == 2)
                        v = static_cast<float>(h) - state.cell[1];
                }
                S_TEXT_INLINE_OBJECT object{};
                object.callback = command.box.callback;
                object.user = objectData;
                object.x = RoundToFloat(static_cast<float>(state.position[0] + m_writer->GetPenX()));
                object.y = RoundToFloat(static_cast<float>(state.position[1] + m_writer->GetPenY()) - v);
                for (int k = 0; k < 4; ++k)
                    object.box[k] = state.box[k];
                object.flag = state.flag;
                object.blend = state.blend;
                object.opacity = state.opacity;
                object.option = state.option;
                for (int k = 0; k < 4; ++k)
                    object.writerValues[k] = style->writerValues[k];
                object.extra = state.extra;
                if (m_inline.GetCount() == m_inline.GetCapacity())
                    m_inline.Grow(kInlineGrowth);
                m_inline.Add(object);
            }
            m_writer->SetPen(m_writer->GetPenX() + w, m_writer->GetPenY());
            break;
        }
        case kTextOutlineColour:
            if (pass == kTextPassOutline) {
                setAll(command.colour.colour);
                SetWriterColours(colours);
            }
            break;
        case kTextShadowColour:
            if (pass == kTextPassShadow) {
                setAll(command.colour.colour);
                SetWriterColours(colours);
            }
            break;
        case kTextResetShadowColour:
            if (pass == kTextPassShadow) {
                setStyle(style->shadowColours);
                SetWriterColours(colours);
            }
            break;
        case kTextResetOutlineColour:
            if (pass == kTextPassOutline) {
                setAll(style->outlineColour);
                SetWriterColours(colours);
            }
            break;
        case kTextOutline:
            if (pass == kTextPassOutline)
                outlineOn = static_cast<uint8_t>(command.value.value);
            break;
        case kTextShadow:
            if (pass == kTextPassShadow)
                shadowOn = static_cast<uint8_t>(command.value.value);
            break;
        case kTextFont: changeFont(static_cast<uint8_t>(command.value.value), scaleY); break;
        case kTextResetFont: changeFont(style->fontIndex, scaleY); break;
        case kTextResume:
            restartLine(TruncateTextValue(m_savedPenX), TruncateTextValue(m_savedPenY));
            lineStartX = TruncateTextValue(m_savedLineStartX);
            break;
        case kTextScale:
            scaleX = command.scale.x;
            scaleY = command.scale.y;
            m_writer->SetScale(scaleX, scaleY);
            changeFont(currentFont, scaleY);
            break;
        case kTextFillRect: {
            const int32_t x = m_writer->GetPenX();
            const int32_t y = m_writer->GetPenY();
            const S_TEXT_RECT rect{x + command.rect.left, y + command.rect.top, x + command.rect.right,
                                   y + command.rect.bottom, command.rect.colour};
            if (m_rects.GetCount() == m_rects.GetCapacity())
                m_rects.Grow(kRectGrowth);
            m_rects.Add(rect);
            break;
        }
        case kTextBeginRuby: {
            m_writer->SetScale(rubyScaleX * scaleX, rubyScaleY * scaleY);
            const int32_t index = rubyFont > 0 ? rubyFont : currentFont;
            m_writer->SetSubFont(static_cast<uint32_t>(index));
            if (font != nullptr)
                m_atlas->SelectFont(static_cast<uint32_t>(index), style->paletteIndex);
            break;
        }
        case kTextEndRuby:
            m_writer->SetScale(scaleX, scaleY);
            m_writer->SetSubFont(static_cast<uint32_t>(currentFont));
            if (font != nullptr)
                m_atlas->SelectFont(static_cast<uint32_t>(currentFont), style->paletteIndex);
            break;
        case kTextRubyScale:
            rubyScaleX = command.scale.x;
            rubyScaleY = command.scale.y;
            break;
        case kTextRubyFont: rubyFont = static_cast<int16_t>(command.value.value & 0xFFFF); break;
        default: break;
        }
        if (main) {
            m_savedPenX = static_cast<float>(m_writer->GetPenX());
            m_savedPenY = static_cast<float>(m_writer->GetPenY());
        }
    }
    m_writer->Unbind();
    return true;
}

}  // namespace qmgl::scl
