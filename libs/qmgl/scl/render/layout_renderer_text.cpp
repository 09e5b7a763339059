// Text records of the layout renderer: acceptance (sources, limits, the
// glyph check), the passes of a record (shadow, outline, main) and the
// offscreen pass that draws text boxes' texts into their target.
#include <cstdint>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/draw/draw_item_proxy.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/render/layout_list_renderer.h"
#include "qmgl/scl/render/layout_text_drawer.h"
#include "qmgl/scl/pane/pane_records.h"

namespace qmgl::scl {

namespace {

// The 2D target-constant selection of glyph runs.
constexpr uint32_t kGlyphRunTargetSelection = 3;

// The offscreen target is cleared to transparent black.
constexpr uint32_t kOffscreenClearFlags = 15;
constexpr uint32_t kOffscreenClearColour = 0;

uint32_t PassFlags(const S_LAYOUT_TEXT_RECORD& record)
{
    return (record.style.shadowOn != 0 ? kTextFlagShadow : 0u) | (record.style.outlineOn != 0 ? kTextFlagOutline : 0u);
}

// A record as a list keeps it: its two words cleared, its text copied.
S_LAYOUT_TEXT_RECORD KeptRecord(const S_LAYOUT_TEXT_RECORD& record)
{
    S_LAYOUT_TEXT_RECORD kept = record;
    kept.words[0] = kept.words[1] = 0;
    kept.textCopy = record.text;
    kept.lengthCopy = record.length;
    return kept;
}

}  // namespace

void CLayoutListRenderer::SetOffscreenTextTarget(CTextureObject* target)
{
    if (target != nullptr)
        target->AddReference();
    if (m_offscreenTarget != nullptr)
        m_offscreenTarget->ReleaseReference();
    m_offscreenTarget = target;
}

bool CLayoutListRenderer::CreateOffscreenTextTarget(int32_t width, int32_t height)
{
    constexpr int32_t kOffscreenTextFormat = 1;
    if (m_device == nullptr || width <= 0 || height <= 0)
        return false;
    CTexture* target = m_device->CreateRenderTarget(width, height, 1, kOffscreenTextFormat, 0, false);
    if (target == nullptr)
        return false;
    SetOffscreenTextTarget(target);
    target->ReleaseReference();
    return true;
}

bool CLayoutListRenderer::OpenGlyphUpload()
{
    if (m_textDrawer == nullptr || !m_textDrawer->OpenGlyphUpload(m_defaultFontContext))
        return false;
    m_glyphUploadOpen = 1;
    return true;
}

void CLayoutListRenderer::CloseGlyphUpload()
{
    if (m_textDrawer != nullptr)
        m_textDrawer->CloseGlyphUpload();
    m_glyphUploadOpen = 0;
}

bool CLayoutListRenderer::EnsureGlyphs(const S_TEXT_STYLE* style, const uint8_t* text, uint32_t length)
{
    if (m_textDrawer == nullptr)
        return false;
    if (m_glyphUploadOpen == 0) {
        ILayoutFontContext* context = m_currentFontContext != nullptr ? m_currentFontContext : m_defaultFontContext;
        if (!m_textDrawer->OpenGlyphUpload(context))
            return false;
        m_glyphUploadOpen = 1;
    }
    return m_textDrawer->EnsureGlyphs(style, text, length);
}

bool CLayoutListRenderer::CheckTextRecord(const S_LAYOUT_TEXT_RECORD& record, bool check)
{
    if (record.sources[0] == nullptr)
        return false;
    if (record.style.shadowOn != 0 && record.sources[1] == nullptr)
        return false;
    if (record.style.outlineOn != 0 && record.sources[2] == nullptr)
        return false;
    return !check || m_glyphCheck == 0 || EnsureGlyphs(&record.style, record.text, record.length);
}

bool CLayoutListRenderer::AddTextRecord(const S_LAYOUT_TEXT_RECORD& record)
{
    return AddTextRecordCopy(record, false, false, true);
}

bool CLayoutListRenderer::AddTextRecordCopy(const S_LAYOUT_TEXT_RECORD& record, bool offscreen, bool validateOnly,
                                            bool check)
{
    if (offscreen)
        return AddOffscreenTextRecord(record, validateOnly, check);
    const uint32_t count = m_textRecords.GetCount();
    if (count >= m_textRecords.GetCapacity())
        return false;
    if (m_textRecordLimit > 0 && count >= static_cast<uint32_t>(m_textRecordLimit))
        return false;
    if (!CheckTextRecord(record, check))
        return false;
    if (validateOnly)
        return true;
    return m_textRecords.Add(KeptRecord(record));
}

void CLayoutListRenderer::PrepareDrawList(CLayoutDrawList* list)
{
    if (list == nullptr)
        return;
    m_currentFontContext = m_defaultFontContext;
    CheckListTextRecords(list);
    PrepareDrawItems(list, true, true);
}

bool CLayoutListRenderer::AddOffscreenTextRecord(const S_LAYOUT_TEXT_RECORD& record, bool validateOnly, bool check)
{
    if (m_offscreenRecords.GetCount() >= m_offscreenRecords.GetCapacity())
        return false;
    if (!CheckTextRecord(record, check))
        return false;
    if (validateOnly)
        return true;
    return m_offscreenRecords.Add(KeptRecord(record));
}

// Shadow, outline and main pass in that order, each when the style has it;
// false as soon as one fails.
bool CLayoutListRenderer::RunTextPasses(const S_LAYOUT_TEXT_RECORD& record, uint32_t flags, bool offscreen)
{
    const int32_t passes[3] = {kTextPassShadow, kTextPassOutline, kTextPassMain};
    const int32_t sourceOf[3] = {1, 2, 0};
    for (int32_t n = 0; n < 3; ++n) {
        if ((n == 0 && record.style.shadowOn == 0) || (n == 1 && record.style.outlineOn == 0))
            continue;
        S_TEXT_PASS pass;
        pass.pass = passes[n];
        pass.flags = flags;
        pass.fontContext = m_currentFontContext;
        pass.source = record.sources[sourceOf[n]];
        pass.x = record.positions[sourceOf[n]][0];
        pass.y = record.positions[sourceOf[n]][1];
        pass.selector = static_cast<uint8_t>(record.selector & 0xFF);
        pass.style = &record.style;
        pass.text = record.text;
        pass.length = record.length;
        pass.byteOption = record.byteOption;
        pass.lastPass = n == 2;
        pass.intOption = record.intOption;
        for (int32_t k = 0; k < 4; ++k)
            pass.region[k] = record.regions[sourceOf[n]][k];
        if (!m_textDrawer->DrawPass(pass, offscreen))
            return false;
    }
    return true;
}

bool CLayoutListRenderer::GenerateTextRecord(const S_LAYOUT_TEXT_RECORD& record)
{
    return m_textDrawer != nullptr && RunTextPasses(record, PassFlags(record), false);
}

void CLayoutListRenderer::GenerateTextRecords()
{
    // A record that fails stays undrawn; the others go on.
    for (uint32_t i = 0; i < m_textRecords.GetCount(); ++i)
        GenerateTextRecord(*m_textRecords.At(i));
    m_textRecords.Clear();
}

namespace {

// A line of a draw list's text run as a text record: every pass starts at
// the line's position.
S_LAYOUT_TEXT_RECORD RecordOfLine(const S_TEXT_RUN_RECORD& line)
{
    S_LAYOUT_TEXT_RECORD record{};
    record.sources[0] = line.mainSource;
    record.sources[1] = line.shadowSource;
    record.sources[2] = line.outlineSource;
    for (auto& position : record.positions) {
        position[0] = static_cast<int32_t>(line.positions[0]);
        position[1] = static_cast<int32_t>(line.positions[1]);
    }
    record.selector = line.selector;
    record.style = line.style;
    record.text = line.text;
    record.length = line.length;
    record.textCopy = line.text;
    record.lengthCopy = line.length;
    record.byteOption = line.byteOption;
    record.intOption = line.intOption;
    return record;
}

}  // namespace

// The draw list's text lines that lack a source their style asks for, or
// whose glyphs cannot be cached, are dropped before the walk.
void CLayoutListRenderer::CheckListTextRecords(CLayoutDrawList* list)
{
    for (uint32_t i = 0; i < list->GetTextRecordCount(); ++i) {
        const S_TEXT_RUN_RECORD* line = list->GetTextRecord(i);
        if (line->mainSource != nullptr && !CheckTextRecord(RecordOfLine(*line), true))
            list->DropTextRecord(i);
    }
}

void CLayoutListRenderer::GenerateListTextRecords(CLayoutDrawList* list)
{
    if (m_textDrawer == nullptr)
        return;
    for (uint32_t i = 0; i < list->GetTextRecordCount(); ++i) {
        const S_LAYOUT_TEXT_RECORD record = RecordOfLine(*list->GetTextRecord(i));
        // Dropped lines, and (without the check) lines missing a source.
        if (CheckTextRecord(record, false))
            RunTextPasses(record, PassFlags(record), false);
    }
}

bool CLayoutListRenderer::DrawOffscreenText()
{
    if (m_offscreenRecords.GetCount() == 0 || m_offscreenTarget == nullptr || m_textDrawer == nullptr)
        return false;
    CRenderTarget* target = m_offscreenTarget->GetRenderTarget(0);
    if (target == nullptr || !m_device->PushRenderTargets(&target, 1, true, kOffscreenClearFlags, kOffscreenClearColour))
        return false;
    if (!m_device->Begin2D()) {
        m_device->PopRenderTargets(1);
        return false;
    }
    // A record whose pass fails leaves its part of the target as it was.
    for (uint32_t i = 0; i < m_offscreenRecords.GetCount(); ++i) {
        const S_LAYOUT_TEXT_RECORD& record = *m_offscreenRecords.At(i);
        RunTextPasses(record, PassFlags(record) | kTextFlagOffscreen, true);
    }
    m_device->End2D();
    m_device->PopRenderTargets(1);
    return true;
}

// The offscreen texts of a text box that draws from the offscreen text
// target: its text, and when that is taken its second showing, placed by
// the second text's position relative to the style's origin. Each pass
// starts where the box says: the main pass in its main region, the shadow
// and outline passes in their own regions when it holds them; each is cut
// at its region's edges, the second showing too (moved, not its region).
void CLayoutListRenderer::PrepareTextBox(const ITextBoxDrawItem& box, bool validateOnly, bool check)
{
    S_TEXT_BOX_TEXT text{};
    if (!box.DrawsFromTextTarget() || !box.GetOffscreenText(0, &text))
        return;
    S_LAYOUT_TEXT_RECORD record{};
    for (uint32_t n = 0; n < 3; ++n) {
        record.sources[n] = text.sources[n];
        record.positions[n][0] = static_cast<int32_t>(text.place[n][0]);
        record.positions[n][1] = static_cast<int32_t>(text.place[n][1]);
        // Each pass stays in its region: the area beside it holds other texts.
        record.regions[n][0] = record.positions[n][0];
        record.regions[n][1] = record.positions[n][1];
        record.regions[n][2] = record.positions[n][0] + text.size[0];
        record.regions[n][3] = record.positions[n][1] + text.size[1];
    }
    record.style = text.style;
    record.text = text.text;
    record.length = text.length;
    if (!AddOffscreenTextRecord(record, validateOnly, check))
        return;
    S_TEXT_BOX_TEXT second{};
    if (!box.GetOffscreenText(1, &second))
        return;
    const float dx = second.position[0] - second.style.originX;
    const float dy = second.position[1] - second.style.originY;
    for (uint32_t n = 0; n < 3; ++n) {
        record.sources[n] = second.sources[n];
        record.positions[n][0] = static_cast<int32_t>(second.place[n][0] + dx);
        record.positions[n][1] = static_cast<int32_t>(second.place[n][1] + dy);
        record.regions[n][0] = static_cast<int32_t>(second.place[n][0]);
        record.regions[n][1] = static_cast<int32_t>(second.place[n][1]);
        record.regions[n][2] = record.regions[n][0] + second.size[0];
        record.regions[n][3] = record.regions[n][1] + second.size[1];
    }
    record.style = second.style;
    record.text = second.text;
    record.length = second.length;
    AddOffscreenTextRecord(record, validateOnly, check);
}

// Before anything is drawn: text boxes queue their offscreen texts, glyph
// runs check their glyphs. A failure is remembered by the drawer and does
// not stop the walk.
void CLayoutListRenderer::PrepareDrawItems(CLayoutDrawList* list, bool validateOnly, bool check)
{
    for (uint32_t i = 0; i < list->GetNodeCount(); ++i) {
        IDrawItem* item = list->GetNode(i)->item;
        if (item->GetDrawKind() == kDrawKindQuad) {
            const IQuadDrawItem* quad = item->AsQuad();
            const ITextBoxDrawItem* box = quad != nullptr && quad->GetQuadKind() == kQuadText ? quad->AsTextBox()
                                                                                              : nullptr;
            if (box != nullptr)
                PrepareTextBox(*box, validateOnly, check);
            continue;
        }
        if (item->GetDrawKind() != kDrawKindText || !check)
            continue;
        // Draw kind 2 is the text-run item.
        const auto* run = static_cast<const ITextRunDrawItem*>(item);
        S_TEXT_STYLE style{};
        run->GetTextStyle(&style);
        EnsureGlyphs(&style, run->GetGlyphQuads(), run->GetGlyphQuadCount());
    }
}

int32_t CLayoutListRenderer::DrawGlyphRunNodes(CLayoutDrawList* list, uint32_t* cursor)
{
    if (!m_device->Begin2D())
        return 0;
    ApplyMask(list->GetNode(*cursor)->item);
    const uint32_t count = list->GetNodeCount();
    int32_t drawn = 0;
    while (*cursor < count) {
        const IDrawItem* item = list->GetNode(*cursor)->item;
        if (item->GetDrawKind() != kDrawKindText)
            break;
        const auto* run = static_cast<const ITextRunDrawItem*>(item);
        ReapplySavedStates();
        S_TEXT_STYLE style{};
        run->GetTextStyle(&style);
        S_NODE_RENDER_STATE state{};
        run->GetRenderState(&state);
        if (m_device->GetRecorded2DPixelShaderIndex() != kGlyphRunTargetSelection)
            m_device->Set2DPixelShader(kGlyphRunTargetSelection, nullptr);
        RecordState(MakeCommand(DL_SET_BLEND_ENABLE, 0x0100));
        RecordState(MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), state.blendWord);
        RecordState(MakeCommand(DL_SET_ALPHA_FUNCTION, uint32_t{state.compare} | uint32_t{state.byte5} << 8));
        S_TEXT_RUN text;
        text.fontContext = m_currentFontContext;
        text.style = &style;
        text.quads = run->GetGlyphQuads();
        text.quadCount = run->GetGlyphQuadCount();
        text.bytes = run->GetGlyphBytes();
        text.byteCount = run->GetGlyphByteCount();
        run->GetTextScale(text.offset);
        if (const Math::Matrix44* world = run->GetWorldMatrix()) {
            text.x = static_cast<int32_t>(world->r[3].x);
            text.y = static_cast<int32_t>(world->r[3].y);
            text.z = world->r[3].z;
            text.w = world->r[3].w;
        }
        text.blendWord = state.blendWord;
        text.alpha = static_cast<float>(state.alpha) / 255.0f;
        text.secondByte = run->GetSecondByte();
        text.textFloat = run->GetTextFloat();
        text.direct = run->GetDirectRun();
        if (m_textDrawer != nullptr)
            m_textDrawer->DrawRun(text);
        ++*cursor;
        ++drawn;
    }
    m_device->End2D();
    return drawn;
}

}  // namespace qmgl::scl
