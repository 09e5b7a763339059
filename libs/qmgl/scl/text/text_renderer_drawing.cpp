// The text renderer's draw entry points: a text node in the layout's pass,
// a text into a render target, a text at a position; each runs the
// background, shadow, outline and main passes its style and pass mask ask
// for over one command list.
#include <cmath>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/layout_usage.h"
#include "qmgl/scl/shader/device_render_state.h"
#include "qmgl/scl/text/glyph_atlas.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_metrics.h"
#include "qmgl/scl/text/text_quad_writer.h"
#include "qmgl/scl/text/text_renderer.h"
#include "qmgl/scl/text/text_style.h"

namespace qmgl::scl {
namespace {

// No clipping: the widest rectangle the writer takes.
constexpr int32_t kUnclippedLow = static_cast<int32_t>(0xC0000000u);
constexpr int32_t kUnclippedHigh = 0x3FFFFFFF;
// 2D pixel programs: plain colour (rectangles) and glyphs.
constexpr uint32_t k2DRectProgram = 0;
constexpr uint32_t k2DGlyphProgram = 3;
constexpr uint32_t kTextAllTargets = 0xFF;
constexpr uint32_t kBlendOnTarget0 = 0x0100;
constexpr uint32_t kGlyphAlphaFunction = 4;
constexpr uint32_t kClearColourTargets = 15;
constexpr uint32_t kTextPopTargets = 1;
constexpr float kTextRectUv[4] = {0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace

void CTextRenderer::RecordWord(uint32_t word)
{
    if (m_device != nullptr)
        m_device->RecordStateCommand(&word, 1);
}

void CTextRenderer::RecordWord(uint32_t word, uint32_t payload)
{
    const uint32_t words[2] = {word, payload};
    if (m_device != nullptr)
        m_device->RecordStateCommand(words, 2);
}

bool CTextRenderer::BindAtlas(CGlyphAtlas* atlas)
{
    if (m_writer != nullptr && m_writer->Bind(atlas, false))
        m_writer->Unbind();
    return true;
}

void CTextRenderer::StartDraw(CGlyphAtlas* atlas, const S_TEXT_STYLE* style, const S_TEXT_SOURCE& text)
{
    m_state = S_TEXT_DRAW_STATE{};
    m_state.style = style;
    m_state.commands = text.commands;
    m_state.count = text.count;
    m_state.bytes = text.bytes;
    m_state.byteCount = text.byteCount;
    SetAtlas(atlas);
    CN1GFont* font = atlas != nullptr ? atlas->GetFont() : nullptr;
    if (font != nullptr && style != nullptr) {
        const S_CELL_SIZE cell =
            GetReferenceCellSize(font, font->ClampSubFont(style->fontIndex), style->scaleX, style->scaleY);
        m_state.cell[0] = cell.width;
        m_state.cell[1] = cell.height;
    }
    m_statePointer = &m_state;
}

void CTextRenderer::FinishDraw()
{
    SetAtlas(nullptr);
    m_statePointer = nullptr;
    m_drawing = 0;
}

bool CTextRenderer::DrawTextPane(uint32_t passMask, CGlyphAtlas* atlas, const S_TEXT_STYLE* style,
                                 const S_TEXT_SOURCE& text, int32_t width, int32_t height, int32_t x, int32_t y,
                                 float scaleX, float scaleY, int32_t blendWord, float opacity, uint8_t option,
                                 float extra)
{
    if (m_writer == nullptr || style == nullptr)
        return false;
    const int32_t area[4] = {x, y, x + width, y + height};
    int32_t box[4];
    ComputeTextBox(area, style->alignment, scaleX, scaleY, box);
    StartDraw(atlas, style, text);
    m_state.option = option;
    m_state.extra = extra;
    m_drawing = 1;
    m_state.clip[0] = kUnclippedLow;
    m_state.clip[1] = kUnclippedLow;
    m_state.clip[2] = kUnclippedHigh;
    m_state.clip[3] = kUnclippedHigh;
    for (int32_t n = 0; n < 4; ++n)
        m_state.box[n] = box[n];
    m_state.position[0] = x;
    m_state.position[1] = y;
    m_state.scale[0] = scaleX;
    m_state.scale[1] = scaleY;
    m_state.opacity = opacity;
    m_state.flag = 1;
    m_state.blend = blendWord;

    bool result = false;
    m_state.pass = kTextPassBackground;
    if (Interpret() && DrawBackgroundRects(false, x, y)) {
        result = true;
        const struct {
            bool wanted;
            int32_t pass;
        } passes[3] = {{style->shadowOn != 0 && (passMask & kTextMaskShadow) != 0, kTextPassShadow},
                       {style->outlineOn != 0 && (passMask & kTextMaskOutline) != 0, kTextPassOutline},
                       {(passMask & kTextMaskMain) != 0, kTextPassMain}};
        for (const auto& p : passes) {
            if (!p.wanted)
                continue;
            m_state.pass = p.pass;
            if (!DrawPass(false, true, false)) {
                result = false;
                break;
            }
        }
    }
    FinishDraw();
    return result;
}

bool CTextRenderer::RunPasses(uint32_t passMask, uint32_t objectFlags, bool alternateBlend)
{
    const S_TEXT_STYLE* style = m_state.style;
    if (style->shadowOn != 0 && (passMask & kTextMaskShadow) != 0) {
        m_state.pass = kTextPassShadow;
        if (!DrawPass(false, false, alternateBlend))
            return false;
        CountTextUsage(TextUsage::kShadowPasses);
    }
    if (style->outlineOn != 0 && (passMask & kTextMaskOutline) != 0) {
        m_state.pass = kTextPassOutline;
        if (!DrawPass(false, false, alternateBlend))
            return false;
        CountTextUsage(TextUsage::kOutlinePasses);
    }
    if ((passMask & kTextMaskMain) != 0) {
        m_state.pass = kTextPassMain;
        return DrawPass((objectFlags & kTextObjectNoRects) == 0, false, alternateBlend);
    }
    return true;
}

bool CTextRenderer::DrawTextToTarget(uint32_t passMask, CGlyphAtlas* atlas, CTextureObject* target, int32_t x,
                                     int32_t y, bool clearTarget, const S_TEXT_STYLE* style,
                                     const S_TEXT_SOURCE& text, uint32_t objectFlags, bool alternateBlend,
                                     bool clearColourOn, uint32_t clearColour)
{
    if (m_writer == nullptr || style == nullptr || target == nullptr)
        return false;
    StartDraw(atlas, style, text);
    m_state.position[0] = x;
    m_state.position[1] = y;
    m_state.target = target;
    m_state.flag = 1;
    m_state.blend = static_cast<int32_t>(kTextBlendWord);
    const int32_t w = target->Record().width;
    const int32_t h = target->Record().height;
    const int32_t whole[4] = {0, 0, w, h};
    for (int32_t n = 0; n < 4; ++n)
        m_state.clip[n] = m_state.box[n] = whole[n];
    if (!BeginTarget(target, clearTarget)) {
        FinishDraw();
        return false;
    }
    if (alternateBlend && clearColourOn)
        RecordTargetClear(m_device, kClearColourTargets, clearColour, 0.0f);
    const bool result = RunPasses(passMask, objectFlags, alternateBlend);
    EndTarget();
    FinishDraw();
    return result;
}

bool CTextRenderer::DrawTextAt(uint32_t passMask, CGlyphAtlas* atlas, int32_t width, int32_t height, int32_t x,
                               int32_t y, int32_t originX, int32_t originY, const S_TEXT_STYLE* style,
                               const S_TEXT_SOURCE& text, uint32_t objectFlags)
{
    const int32_t clip[4] = {0, 0, width, height};
    const int32_t box[4] = {x, y, x + width, y + height};
    return DrawTextClipped(passMask, atlas, clip, box, originX, originY, style, text, objectFlags);
}

bool CTextRenderer::DrawTextInBox(uint32_t passMask, CGlyphAtlas* atlas, const int32_t box[4], int32_t originX,
                                  int32_t originY, const S_TEXT_STYLE* style, const S_TEXT_SOURCE& text,
                                  uint32_t objectFlags)
{
    return DrawTextClipped(passMask, atlas, box, box, originX, originY, style, text, objectFlags);
}

bool CTextRenderer::DrawTextClipped(uint32_t passMask, CGlyphAtlas* atlas, const int32_t clip[4],
                                    const int32_t box[4], int32_t originX, int32_t originY,
                                    const S_TEXT_STYLE* style, const S_TEXT_SOURCE& text, uint32_t objectFlags)
{
    if (m_writer == nullptr || style == nullptr)
        return false;
    StartDraw(atlas, style, text);
    m_drawing = 1;
    m_state.flag = 1;
    m_state.blend = static_cast<int32_t>(kTextBlendWord);
    for (int32_t n = 0; n < 4; ++n) {
        m_state.clip[n] = clip[n];
        m_state.box[n] = box[n];
    }
    m_state.origin[0] = originX;
    m_state.origin[1] = originY;
    const bool result = RunPasses(passMask, objectFlags, false);
    FinishDraw();
    return result;
}

bool CTextRenderer::BeginTarget(CTextureObject* target, bool clear)
{
    CRenderTarget* colour = target != nullptr ? target->GetRenderTarget(0) : nullptr;
    if (colour == nullptr || m_device == nullptr)
        return false;
    if (!m_device->PushRenderTargets(&colour, 1, true, clear ? kClearColourTargets : 0, 0))
        return false;
    m_device->Begin2D();
    m_target = target;
    m_drawing = 1;
    return true;
}

void CTextRenderer::EndTarget()
{
    if (m_target == nullptr)
        return;
    m_device->End2D();
    m_device->PopRenderTargets(kTextPopTargets);
    m_target = nullptr;
    m_drawing = 0;
}

bool CTextRenderer::DrawPass(bool rectanglesAfter, bool keepState, bool alternateBlend)
{
    if (!Interpret())
        return false;
    const S_TEXT_STYLE* style = m_state.style;
    const int32_t alignment = GetAlignmentCode(style->alignment);
    const int32_t* box = m_state.box;
    m_writer->SetClip(box[0], box[1], box[2], box[3]);
    m_writer->SetClipQuads(true);
    m_writer->SetExtraValues(style->writerValues);
    const int32_t x = m_state.position[0];
    const int32_t y = m_state.position[1];
    const float sx = m_state.scale[0];
    const float sy = m_state.scale[1];
    bool drawn = true;
    if (m_state.pass == kTextPassShadow && keepState) {
        int32_t dx = 0;
        int32_t dy = 0;
        GetShadowOffset(*style, &dx, &dy);
        m_writer->SetClip(box[0] + dx, box[1] - dy, box[2] + dx, box[3] - dy);
        drawn = DrawShadow();
    } else if (m_state.pass == kTextPassOutline) {
        if (keepState) {
            drawn = DrawOutline();
        } else {
            for (int32_t i = 0; i < 8 && drawn; ++i) {
                int32_t dx = 0;
                int32_t dy = 0;
                GetOutlineOffset(*style, i, &dx, &dy);
                drawn = DrawOnce(x + dx, y + dy, sx, sy, alignment, false, alternateBlend);
            }
        }
    } else {
        drawn = DrawOnce(x, y, sx, sy, alignment, keepState, alternateBlend);
        if (drawn && rectanglesAfter && !keepState)
            DrawBackgroundRects(alternateBlend, 0, 0);
    }
    if (!drawn)
        return false;
    for (uint32_t i = 0; i < m_inline.GetCount(); ++i) {
        S_TEXT_INLINE_OBJECT& object = *m_inline.At(i);
        if (object.callback == 0)
            continue;
        const auto callback = reinterpret_cast<TextInlineObjectCallback>(object.callback);
        callback(m_device, object.user, &object.x, object.box, &object.flag);
    }
    return true;
}

void CTextRenderer::WriterDraw(int32_t x, int32_t y, float scaleX, float scaleY, int32_t alignment)
{
    m_writer->SetFontFlag(m_fontFlag);
    m_writer->DrawAligned(0, m_writer->GetQuadCount(), x, y, scaleX, scaleY, alignment);
}

bool CTextRenderer::DrawOnce(int32_t x, int32_t y, float scaleX, float scaleY, int32_t alignment, bool keepState,
                             bool alternateBlend)
{
    if (m_writer == nullptr || m_device == nullptr)
        return false;
    // Each state word is recorded only when the device's recorded value differs.
    m_device->Set2DPixelShader(k2DGlyphProgram, nullptr);
    if (!keepState) {
        if (alternateBlend) {
            RecordWord(MakeCommand(DL_SET_BLEND_FUNCTION, kTextAllTargets), kTextAlternateBlendWord);
            RecordWord(MakeCommand(DL_SET_BLEND_ENABLE, kBlendOnTarget0));
        } else {
            RecordWord(MakeCommand(DL_SET_BLEND_FUNCTION, kTextAllTargets), kTextBlendWord);
            RecordWord(MakeCommand(DL_SET_BLEND_ENABLE, kBlendOnTarget0));
            RecordWord(MakeCommand(DL_SET_ALPHA_TEST, 1));
            m_device->SetReferencePair(kGlyphAlphaFunction, 0);
        }
    }
    WriterDraw(x, y, scaleX, scaleY, alignment);
    return true;
}

bool CTextRenderer::DrawShadow()
{
    if (m_writer == nullptr || m_device == nullptr)
        return false;
    m_device->Set2DPixelShader(k2DGlyphProgram, nullptr);
    int32_t dx = 0;
    int32_t dy = 0;
    GetShadowOffset(*m_state.style, &dx, &dy);
    WriterDraw(m_state.position[0] + dx, m_state.position[1] - dy, m_state.scale[0], m_state.scale[1],
               GetAlignmentCode(m_state.style->alignment));
    return true;
}

bool CTextRenderer::DrawOutline()
{
    if (m_writer == nullptr || m_device == nullptr)
        return false;
    m_device->Set2DPixelShader(k2DGlyphProgram, nullptr);
    if (m_state.style->outlineSuppressed != 0)
        return true;
    const int32_t alignment = GetAlignmentCode(m_state.style->alignment);
    for (int32_t i = 0; i < 8; ++i) {
        int32_t dx = 0;
        int32_t dy = 0;
        GetOutlineOffset(*m_state.style, i, &dx, &dy);
        WriterDraw(m_state.position[0] + dx, m_state.position[1] - dy, m_state.scale[0], m_state.scale[1],
                   alignment);
    }
    return true;
}

bool CTextRenderer::DrawBackgroundRects(bool alternateBlend, int32_t dx, int32_t dy)
{
    if (m_device == nullptr)
        return true;
    // Set even without rectangles, so the state after the background pass
    // does not depend on the text.
    m_device->Set2DPixelShader(k2DRectProgram, nullptr);
    RecordWord(MakeCommand(DL_SET_BLEND_FUNCTION, kTextAllTargets),
               alternateBlend ? kTextAlternateRectBlendWord : kTextRectBlendWord);
    const int32_t* box = m_state.box;
    for (uint32_t i = 0; i < m_rects.GetCount(); ++i) {
        S_TEXT_RECT& rect = *m_rects.At(i);
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
        if (!(rect.top < box[3] && rect.bottom > box[1] && rect.left < box[2] && rect.right > box[0]))
            continue;
        const int32_t left = rect.left < box[0] ? box[0] : rect.left;
        const int32_t right = rect.right > box[2] ? box[2] : rect.right;
        const auto alpha = static_cast<uint32_t>(static_cast<float>(rect.colour >> 24) * m_state.opacity) & 0xFFu;
        const uint32_t colour = (rect.colour & 0x00FFFFFFu) | alpha << 24;
        const int32_t quad[4] = {left, rect.top, right, rect.bottom};
        m_device->DrawQuadI(quad, kTextRectUv, colour, 0.0f);
    }
    return true;
}

}  // namespace qmgl::scl
