#include "qmgl/scl/text/text_quad_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "host/os/double_byte_text.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/text/glyph_atlas.h"
#include "qmgl/scl/text/n1g_font.h"

namespace qmgl::scl {
namespace {

constexpr S_ALLOCATION_TAG kWriterTag{kTagCategoryFont, 0};
constexpr uint64_t kQuadWriterObjectSpace = (sizeof(CTextQuadWriter) + 15) & ~uint64_t{15};
// The 2D pixel-shader slot that takes a caller's program.
constexpr uint32_t kCallerPixelShaderSlot = 5;
constexpr char16_t kQuadLineFeed = 10;

int32_t Scaled(int32_t value, float scale)
{
    return static_cast<int32_t>(static_cast<float>(value) * scale);
}

int32_t QuadRoundHalfAway(float value)
{
    return static_cast<int32_t>(std::round(value));
}

IMemoryAllocator* DefaultAllocator(IMemoryAllocator* allocator)
{
    if (allocator != nullptr)
        return allocator;
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetAllocator() : nullptr;
}

}  // namespace

void BindPixelTextureDirect(CGraphicsDevice* device, uint32_t slot, CTexture* texture)
{
    if (device != nullptr)
        device->SetPixelTexture(slot, texture != nullptr ? &texture->Record() : nullptr);
}

CTextQuadWriter* CTextQuadWriter::Create(uint32_t capacity, IMemoryAllocator* allocator)
{
    allocator = DefaultAllocator(allocator);
    if (allocator == nullptr)
        return nullptr;
    void* block = allocator->AllocateAligned(kQuadWriterObjectSpace + uint64_t{capacity} * sizeof(S_TEXT_QUAD), 16, &kWriterTag);
    if (block == nullptr)
        return nullptr;
    CTextQuadWriter* writer = new (block) CTextQuadWriter();
    writer->m_allocator = allocator;
    writer->m_capacity = capacity;
    writer->m_quads = reinterpret_cast<S_TEXT_QUAD*>(static_cast<uint8_t*>(block) + kQuadWriterObjectSpace);
    writer->SetReferenceCount(1);
    return writer;
}

CTextQuadWriter* CTextQuadWriter::CreateForDevice(CGraphicsDevice* device, uint32_t capacity,
                                                  IMemoryAllocator* allocator, const void* shaderCode,
                                                  size_t shaderSize)
{
    CTextQuadWriter* writer = Create(capacity, allocator);
    if (writer == nullptr)
        return nullptr;
    writer->m_device = device;
    if (device != nullptr && shaderCode != nullptr)
        writer->m_shader = device->CreatePixelShader(shaderCode, shaderSize);
    return writer;
}

CTextQuadWriter::~CTextQuadWriter()
{
    Unbind();
    if (m_previous != nullptr)
        m_previous->ReleaseReference();
    if (m_shader != nullptr)
        m_shader->ReleaseReference();
}

void CTextQuadWriter::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CTextQuadWriter();
    allocator->Free(this);
}

void CTextQuadWriter::SetColours(uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight)
{
    m_colours[0] = topLeft;
    m_colours[1] = topRight;
    m_colours[2] = bottomLeft;
    m_colours[3] = bottomRight;
}

void CTextQuadWriter::SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_clip[0] = left;
    m_clip[1] = top;
    m_clip[2] = right;
    m_clip[3] = bottom;
}

void CTextQuadWriter::SetFades(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom)
{
    m_fades[0] = left;
    m_fades[1] = top;
    m_fades[2] = right;
    m_fades[3] = bottom;
}

bool CTextQuadWriter::Bind(CGlyphAtlas* atlas, bool createMissingGlyphs)
{
    if (m_bound != nullptr || atlas == nullptr)
        return false;
    if (createMissingGlyphs && !atlas->Lock())
        return false;
    atlas->SelectFont(m_subFont, m_palette);
    atlas->AddReference();
    m_bound = atlas;
    m_createGlyphs = createMissingGlyphs;
    m_penX = 0;
    m_penY = 0;
    m_quadCount = 0;
    return true;
}

void CTextQuadWriter::Unbind()
{
    if (m_bound == nullptr)
        return;
    if (m_createGlyphs)
        m_bound->Unlock();
    // The bound atlas stays referenced as "previous" until the next unbind,
    // so that its texture lives while the quads are drawn.
    if (m_previous != nullptr)
        m_previous->ReleaseReference();
    m_previous = m_bound;
    m_bound = nullptr;
}

void CTextQuadWriter::LineBreak()
{
    if (m_direction == kTextVertical) {
        m_penX -= m_lineLength;
        m_penY = 0;
    } else {
        m_penY += m_lineAdvance;
        m_penX = 0;
    }
}

void CTextQuadWriter::PutChar(char16_t c)
{
    if (c == kQuadLineFeed) {
        LineBreak();
        return;
    }
    if (m_quadCount >= m_capacity || m_bound == nullptr || m_bound->GetFont() == nullptr)
        return;
    const S_N1G_GLYPH g = m_bound->GetFont()->GetGlyph(m_subFont, c);
    S_TEXT_QUAD& quad = m_quads[m_quadCount];
    if (m_direction == kTextVertical) {
        const int32_t advance = Scaled(g.verticalAdvance, m_scaleY);
        if (m_penY + advance > m_lineAdvance) {
            m_penX -= m_lineLength;
            m_penY = 0;
        }
        quad.left = m_penX + Scaled(g.verticalLeft, m_scaleX) + m_originX - m_baseline;
        quad.top = Scaled(g.verticalTop, m_scaleY) + m_originY + m_penY;
        m_penY += advance;
    } else {
        const int32_t advance = Scaled(g.advance, m_scaleX);
        if (m_penX + advance > m_lineLength) {
            m_penY += m_lineAdvance;
            m_penX = 0;
        }
        quad.left = m_penX + Scaled(g.left, m_scaleX) + m_originX;
        quad.top = m_penY + m_baseline + m_originY - Scaled(g.top, m_scaleY);
        m_penX += advance;
    }
    quad.right = quad.left + Scaled(g.width, m_scaleX);
    quad.bottom = quad.top + Scaled(g.height, m_scaleY);
    if (!(quad.top < m_clip[3] && quad.left < m_clip[2] && quad.bottom >= m_clip[1] && quad.right >= m_clip[0]))
        return;
    quad.slot = m_createGlyphs ? m_bound->GetGlyphSlot(c) : m_bound->FindGlyphSlot(c);
    if (quad.slot == nullptr)
        return;  // a full atlas leaves the quad out
    quad.depth = m_depth;
    std::memcpy(quad.colours, m_colours, sizeof(m_colours));
    ++m_quadCount;
}

void CTextQuadWriter::WriteText(const char16_t* text, int32_t count)
{
    if (text == nullptr)
        return;
    for (int64_t n = 0; (count < 0 || n < count) && text[n] != 0; ++n)
        PutChar(text[n]);
}

void CTextQuadWriter::WriteTextMultiByte(const char* text, int32_t count)
{
    if (text == nullptr)
        return;
    size_t length = 0;
    while ((count < 0 || length < static_cast<size_t>(count)) && text[length] != 0)
        ++length;
    for (size_t n = 0; n < length;) {
        char16_t unit = 0;
        n += host::os::DecodeDoubleByteChar(text + n, length - n, &unit);
        PutChar(unit);
    }
}

void CTextQuadWriter::WriteTextFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    WriteTextFormatV(format, arguments);
    va_end(arguments);
}

void CTextQuadWriter::WriteTextFormatV(const char* format, va_list arguments)
{
    if (format == nullptr)
        return;
    char buffer[kFormatBufferSize];
    if (std::vsnprintf(buffer, sizeof(buffer), format, arguments) < 0)
        return;
    WriteTextMultiByte(buffer, -1);
}

int32_t CTextQuadWriter::WriteLine(const char16_t* text)
{
    WriteText(text, -1);
    LineBreak();
    return m_direction == kTextVertical ? m_lineLength : m_lineAdvance;
}

int32_t CTextQuadWriter::WriteLineMultiByte(const char* text)
{
    WriteTextMultiByte(text, -1);
    LineBreak();
    return m_direction == kTextVertical ? m_lineLength : m_lineAdvance;
}

int32_t CTextQuadWriter::MeasureText(const CN1GFont* font, uint32_t subFont, bool vertical, float scale,
                                     const char16_t* text, int32_t count)
{
    if (font == nullptr || text == nullptr)
        return 0;
    int32_t width = 0;
    for (int64_t n = 0; (count < 0 || n < count) && text[n] != 0; ++n) {
        const S_N1G_GLYPH g = font->GetGlyph(subFont, text[n]);
        width += Scaled(vertical ? g.verticalAdvance : g.advance, scale);
    }
    return width;
}

int32_t CTextQuadWriter::MeasureTextMultiByte(const CN1GFont* font, uint32_t subFont, bool vertical, float scale,
                                              const char* text, int32_t count)
{
    if (font == nullptr || text == nullptr)
        return 0;
    size_t length = 0;
    while ((count < 0 || length < static_cast<size_t>(count)) && text[length] != 0)
        ++length;
    int32_t width = 0;
    for (size_t n = 0; n < length;) {
        char16_t unit = 0;
        n += host::os::DecodeDoubleByteChar(text + n, length - n, &unit);
        const S_N1G_GLYPH g = font->GetGlyph(subFont, unit);
        const int32_t advance = vertical ? g.verticalAdvance : g.advance;
        width += scale == 1.0f ? advance : Scaled(advance, scale);
    }
    return width;
}

CGraphicsDevice* CTextQuadWriter::Device() const
{
    return m_device != nullptr ? m_device : CGraphicsDevice::GetProcessDevice();
}

void CTextQuadWriter::BeginDraw(CGraphicsDevice* device)
{
    if (m_alphaTest && m_shader != nullptr) {
        device->Set2DPixelShader(kCallerPixelShaderSlot, m_shader);
        const uint32_t handle = m_shader->FindConstant("aTest");
        if (handle != 0) {
            uint32_t* words = device->ReserveCommand(3);
            if (words != nullptr) {
                words[0] = MakeCommand(DL_SET_CONSTANTS_PS, 1);
                words[1] = handle;
                const float value = kTextAlphaTestValue;
                std::memcpy(&words[2], &value, 4);
            }
        }
    }
    // Before the first unbind there is no filled texture: bind none.
    m_bindTexture(device, 0, m_previous != nullptr ? m_previous->GetFilledTexture() : nullptr);
}

void CTextQuadWriter::DrawQuad(CGraphicsDevice* device, const S_TEXT_QUAD& quad, int32_t left, int32_t top)
{
    float x0 = static_cast<float>(left);
    float y0 = static_cast<float>(top);
    float x1 = static_cast<float>(left + (quad.right - quad.left));
    float y1 = static_cast<float>(top + (quad.bottom - quad.top));
    float u0 = quad.slot->left, v0 = quad.slot->top, u1 = quad.slot->right, v1 = quad.slot->bottom;
    if (m_clipQuads) {
        const float cl = static_cast<float>(m_clip[0]), ct = static_cast<float>(m_clip[1]);
        const float cr = static_cast<float>(m_clip[2]), cb = static_cast<float>(m_clip[3]);
        if (x1 <= cl || x0 >= cr || y1 <= ct || y0 >= cb)
            return;
        const float du = x1 > x0 ? (u1 - u0) / (x1 - x0) : 0.0f;
        const float dv = y1 > y0 ? (v1 - v0) / (y1 - y0) : 0.0f;
        if (x0 < cl) {
            u0 += (cl - x0) * du;
            x0 = cl;
        }
        if (x1 > cr) {
            u1 -= (x1 - cr) * du;
            x1 = cr;
        }
        if (y0 < ct) {
            v0 += (ct - y0) * dv;
            y0 = ct;
        }
        if (y1 > cb) {
            v1 -= (y1 - cb) * dv;
            y1 = cb;
        }
    }
    uint32_t colours[4];
    std::memcpy(colours, quad.colours, sizeof(colours));
    if ((m_fades[0] | m_fades[1] | m_fades[2] | m_fades[3]) != 0) {
        // Factor of one coordinate against one edge: 0 outside, rising to 1
        // over the fade width inside.
        const auto inside = [](float distance, uint16_t width) {
            if (width == 0)
                return 1.0f;
            if (distance < 0.0f)
                return 0.0f;
            return distance < width ? distance / width : 1.0f;
        };
        const float xs[4] = {x0, x1, x0, x1};
        const float ys[4] = {y0, y0, y1, y1};
        for (int corner = 0; corner < 4; ++corner) {
            const float factor = inside(xs[corner] - m_clip[0], m_fades[0]) * inside(ys[corner] - m_clip[1], m_fades[1]) *
                                 inside(m_clip[2] - xs[corner], m_fades[2]) * inside(m_clip[3] - ys[corner], m_fades[3]);
            const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(colours[corner] >> 24) * factor);
            colours[corner] = (colours[corner] & 0x00FFFFFFu) | (alpha << 24);
        }
    }
    const float corners[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
    const float uv[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
    float depth;
    const uint32_t depthWord = static_cast<uint32_t>(quad.depth);
    std::memcpy(&depth, &depthWord, 4);
    device->DrawQuadGouraud(corners, uv, colours, depth);
}

void CTextQuadWriter::Draw(uint32_t first, uint32_t count)
{
    CGraphicsDevice* device = Device();
    if (device == nullptr)
        return;
    BeginDraw(device);
    for (uint64_t n = first; n < uint64_t{first} + count && n < m_quadCount; ++n)
        DrawQuad(device, m_quads[n], m_quads[n].left, m_quads[n].top);
}

void CTextQuadWriter::DrawAligned(uint32_t first, uint32_t count, int32_t offsetX, int32_t offsetY, float scaleX,
                                  float scaleY, int32_t alignment)
{
    CGraphicsDevice* device = Device();
    if (device == nullptr)
        return;
    const uint64_t end = std::min<uint64_t>(uint64_t{first} + count, m_quadCount);
    if (first >= end)
        return;
    int32_t boxLeft = m_quads[first].left, boxTop = m_quads[first].top;
    int32_t boxRight = m_quads[first].right, boxBottom = m_quads[first].bottom;
    for (uint64_t n = first; n < end; ++n) {
        boxLeft = std::min(boxLeft, m_quads[n].left);
        boxTop = std::min(boxTop, m_quads[n].top);
        boxRight = std::max(boxRight, m_quads[n].right);
        boxBottom = std::max(boxBottom, m_quads[n].bottom);
    }
    const float w = static_cast<float>(boxRight - boxLeft);
    const float h = static_cast<float>(boxBottom - boxTop);
    const float left = static_cast<float>(boxLeft), top = static_cast<float>(boxTop);
    const float right = static_cast<float>(boxRight), bottom = static_cast<float>(boxBottom);
    const float cx = left + w * 0.5f, cy = top + h * 0.5f;
    const float W = w * scaleX, H = h * scaleY;
    float x0 = 0.0f, y0 = 0.0f;
    switch (alignment) {
    case 0: x0 = cx - W / 2; y0 = cy - H / 2; break;
    case 1: x0 = left; y0 = cy - H / 2; break;
    case 2: x0 = right - W; y0 = cy - H / 2; break;
    case 3: x0 = cx - W / 2; y0 = top; break;
    case 4: x0 = cx - W / 2; y0 = bottom - H; break;
    case 5: x0 = left; y0 = top; break;
    case 6: x0 = left; y0 = bottom - H; break;
    case 7: x0 = right - W; y0 = top; break;
    case 8: x0 = right - W; y0 = bottom - H; break;
    default: break;
    }
    // A block of zero width or height keeps its offsets unscaled instead of
    // dividing by zero.
    const float fx = w != 0.0f ? W / w : 1.0f;
    const float fy = h != 0.0f ? H / h : 1.0f;
    BeginDraw(device);
    for (uint64_t n = first; n < end; ++n) {
        const S_TEXT_QUAD& quad = m_quads[n];
        const int32_t newLeft = QuadRoundHalfAway(static_cast<float>(quad.left - boxLeft) * fx + x0 + offsetX);
        const int32_t newTop = QuadRoundHalfAway(static_cast<float>(quad.top - boxTop) * fy + y0 + offsetY);
        DrawQuad(device, quad, newLeft, newTop);
    }
}

}  // namespace qmgl::scl
