// The text box's drawing side: measuring, the per-update state, size
// changes, and the ways a draw shows the text (laid out and handed over
// directly, or rendered by a job into the render targets; the shared text
// area is text_box_pane_shared.cpp).
#include <cstring>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/text/font_system.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/layout_system_jobs.h"
#include "qmgl/scl/layout_usage.h"
#include "qmgl/scl/text/text_layout_engine.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "qmgl/scl/text/text_command_array_sink.h"
#include "qmgl/scl/draw/text_draw_item.h"
#include "qmgl/scl/pane/text/text_scroller.h"

namespace qmgl::scl {

namespace {

constexpr uint64_t kDirectRecordAlignment = 16;
constexpr uint32_t kDirectByteReserve = 64;

// The measuring parameters of a pane style, as the text jobs build them.
void MeasureParamFromStyle(const S_TEXT_STYLE& style, S_TEXT_PARAM* param)
{
    TextParamFromStyle(style, param);
    if (style.spacingScales != 0)
        param->charSpacing = static_cast<int16_t>(static_cast<float>(style.characterSpacing) * style.scaleX);
    if (style.sizeScales != 0)
        param->lineSpacing = static_cast<int16_t>(static_cast<float>(style.baseSize) * style.scaleY);
}

}  // namespace

bool CTextBoxPane::MeasureText()
{
    if ((m_slots.GetFlags() & kFlagMeasured) != 0)
        return true;
    m_measured[0] = m_measured[1] = 0;
    m_measuredLines = 0;
    const char16_t* text = GetCurrentText();
    if (text != nullptr && text[0] != 0) {
        if (m_services.fonts == nullptr)
            return false;
        S_TEXT_STYLE style{};
        m_style.ToDrawStyle(&style);
        S_TEXT_PARAM param;
        MeasureParamFromStyle(style, &param);
        S_TEXT_MEASURE measure{0, 0, 0};
        // Glyphs drawn directly are laid out at the text scale.
        const bool direct = DrawsGlyphs();
        if (!m_services.fonts->Measure(&measure, text, param, GetWidth(), GetHeight(), direct, m_textScale))
            return false;
        m_measured[0] = measure.width;
        m_measured[1] = measure.height;
        m_measuredLines = measure.lineCount;
    }
    m_slots.SetFlags(kFlagMeasured, true);
    return true;
}

void CTextBoxPane::Update(const Math::Vector4* viewPoint, float step)
{
    CPane::Update(viewPoint, step);
    if (m_scroller != nullptr && m_scroller->Update(step) > 0)
        m_slots.SetFlags(kFlagChanged, true);
    if ((m_slots.GetFlags() & kFlagFitPending) != 0) {
        RunFitRule();
        m_slots.SetFlags(kFlagFitPending, false);
    }
    if (IsSharedAreaOn()) {
        const bool shared = WantsSharedArea();
        if (shared != ((GetFlags() & kFlagSharedArea) != 0)) {
            SetFlags(kFlagSharedArea, shared);
            m_regionMask = 0;
            std::memset(m_regions, 0, sizeof(m_regions));
            // Drawn the other way now: laid out and measured anew.
            m_slots.SetFlags(kFlagChanged, true);
            m_slots.SetFlags(kFlagMeasured, false);
        }
    }
    UpdateTextScale();
}

bool CTextBoxPane::DrawsGlyphs() const
{
    if (IsSharedAreaOn())
        return (GetFlags() & kFlagSharedArea) == 0;
    return (m_slots.GetFlags() & kFlagNoTargets) != 0;
}

void CTextBoxPane::RunFitRule()
{
    if (m_fit == nullptr || m_scroller == nullptr)
        return;
    MeasureText();
    if (m_measured[0] - GetWidth() < m_fit->threshold) {
        m_style.textMode = m_fit->fitMode;
        m_scroller->Stop();
        m_style.originX = 0.0f;
        m_style.originY = 0.0f;
    } else {
        m_style.textMode = 0;
        // Both are refused while it runs; it is begun again afresh below.
        m_scroller->SetDirection(0);
        m_scroller->SetLoop(1);
        m_scroller->Stop();
        m_scroller->SetPhase(1);
    }
    // The style changed: the text is laid out or rendered again.
    m_slots.SetFlags(kFlagChanged, true);
    CountTextUsage(TextUsage::kFitOrScrollChecks);
}

void CTextBoxPane::UpdateTextScale()
{
    if (m_services.system == nullptr)
        return;
    const S_LAYOUT_VIEW* view = m_services.system->GetView(0);
    const int32_t screen = m_services.system->GetScreenHeight();
    const float scale = view != nullptr && view->height > 0 && screen > 0
                            ? static_cast<float>(screen) / static_cast<float>(view->height)
                            : 1.0f;
    if (scale != m_textScale) {
        m_textScale = scale;
        m_slots.SetFlags(kFlagMeasured, false);
        m_slots.SetFlags(kFlagChanged, true);
    }
}

void CTextBoxPane::ReleaseTargets()
{
    const S_JOB_CREATE_INFO none{};
    m_targets.Release(m_services.queue, m_services.jobs != nullptr ? *m_services.jobs : none);
}

void CTextBoxPane::OnSizeChanged()
{
    const CTexture* main = m_targets.Get(0);
    const bool ownTargets =
        (m_slots.GetFlags() & kFlagNoTargets) == 0 && !IsSharedAreaOn() && m_externalTexture == nullptr;
    if (ownTargets && main != nullptr &&
        (main->Record().width != GetWidth() || main->Record().height != GetHeight())) {
        const S_JOB_CREATE_INFO none{};
        // A failed re-creation leaves no targets: the next draws try again.
        m_targets.Resize(m_device, m_services.queue, m_services.jobs != nullptr ? *m_services.jobs : none,
                         GetWidth(), GetHeight());
        if (const char16_t* shown = m_slots.GetSlot(m_slots.GetShownIndex()))
            SetText(shown, -1);
    }
    m_slots.SetFlags(kFlagChanged, true);
    // The text is laid out in the box: a new box is a new measurement.
    m_slots.SetFlags(kFlagMeasured, false);
    if (m_scroller != nullptr)
        RestartScroller(true);
    if (m_extent != nullptr) {
        m_extent->paneSize[0] = GetWidth();
        m_extent->paneSize[1] = GetHeight();
        StoreExtent();
    }
}

void CTextBoxPane::Resize(int16_t width, int16_t height)
{
    SetSize(width, height);
    OnSizeChanged();
}

void CTextBoxPane::GetJobStyle(S_TEXT_STYLE* out, const char16_t* text) const
{
    m_style.ToDrawStyle(out);
    out->text = text;
    if (!IsScrollerMoving())
        std::memset(out->writerValues, 0, sizeof(out->writerValues));
}

bool CTextBoxPane::Draw(CLayoutRenderer* context, bool /*flag*/)
{
    if (!BeginDraw())
        return true;
    const char16_t* shown = m_slots.TakeShownText();
    if (shown == nullptr)
        return true;
    bool drawn = false;
    if (m_externalTexture != nullptr)
        drawn = DrawThroughTargets(context, shown);
    else if (DrawsGlyphs())
        return DrawDirect(context, shown);
    else if (IsSharedAreaOn())
        drawn = DrawThroughSharedArea(context, shown);
    else
        drawn = DrawThroughTargets(context, shown);
    if (drawn)
        m_slots.SetFlags(kFlagChanged, false);
    // A refusal only leaves the text marked changed for the next draw.
    return true;
}

bool CTextBoxPane::PostRenderJobs(const char16_t* text)
{
    if (m_services.queue == nullptr || m_services.jobs == nullptr)
        return false;
    S_TEXT_STYLE style{};
    GetJobStyle(&style, text);
    float entry[2] = {0.0f, 0.0f};
    const bool outside = IsScrolledOutside();
    if (outside)
        m_scroller->GetScrollOffset(entry);
    CTexture* targets[3] = {m_targets.Get(0), m_targets.Get(1), m_targets.Get(2)};
    if (m_externalTexture != nullptr) {
        targets[0] = m_externalTexture;
        targets[1] = targets[2] = nullptr;
    }
    return PostTextRenderJobs(m_services.queue, *m_services.jobs, m_services.fonts, style, text,
                              outside ? entry : nullptr, targets);
}

bool CTextBoxPane::DrawThroughTargets(CLayoutRenderer* context, const char16_t* text)
{
    // Targets that failed to be re-created are tried again at every draw;
    // until then nothing is shown and the text stays marked changed.
    if (m_externalTexture == nullptr && m_targets.IsAbsent()) {
        if (!m_targets.Create(m_device, GetWidth(), GetHeight(), m_wantLayers[0], m_wantLayers[1]))
            return false;
        m_slots.SetFlags(kFlagChanged, true);
    }
    bool ok = true;
    if ((m_slots.GetFlags() & kFlagChanged) != 0)
        ok = PostRenderJobs(text);
    PlaceMainQuad(nullptr);
    // With an external texture the text only renders into that texture.
    if (m_externalTexture == nullptr)
        ok = context != nullptr && context->AddQuad(&m_mainQuad, &m_item, (GetFlags() & kPaneFactoryMode) != 0,
                                                    nullptr) &&
             ok;
    return ok;
}

CTextDrawItem* CTextBoxPane::AllocateDirectRecord() const
{
    const uint32_t size = CTextDrawItem::GetBlockSize(0, 0, -1, false);
    void* block = size != 0 ? GetObjectMemory()->AllocateAligned(size, kDirectRecordAlignment, &kLayoutTag) : nullptr;
    return block != nullptr ? CTextDrawItem::Create(block, 0, 0, nullptr) : nullptr;
}

void CTextBoxPane::FreeDirectRecord(CTextDrawItem** record) const
{
    if (*record == nullptr)
        return;
    (*record)->~CTextDrawItem();
    GetObjectMemory()->Free(*record);
    *record = nullptr;
}

bool CTextBoxPane::MakeDirectRecord()
{
    if (m_record != nullptr)
        return true;
    m_record = AllocateDirectRecord();
    if (m_record == nullptr)
        return false;
    m_commands.Grow(CTextCommandArraySink::kGrowth);
    m_bytes.Grow(kDirectByteReserve);
    return true;
}

void CTextBoxPane::DestroyDirectRecord()
{
    FreeDirectRecord(&m_entryRecord);
    FreeDirectRecord(&m_record);
}

bool CTextBoxPane::LayOutText(const char16_t* text, bool direct)
{
    if (m_services.fonts == nullptr)
        return false;
    m_commands.Clear();
    m_bytes.Clear();
    S_TEXT_STYLE style{};
    GetJobStyle(&style, text);
    CTextCommandArraySink sink(&m_commands);
    S_TEXT_OUTPUT output;
    output.list = &sink;
    output.payload = &m_bytes;
    // Glyphs drawn directly are laid out at the text scale; a region of the
    // shared area has the pane's own size.
    const float scale = direct ? m_textScale : 1.0f;
    const int32_t width = static_cast<int32_t>(static_cast<float>(GetWidth()) * scale);
    const int32_t height = static_cast<int32_t>(static_cast<float>(GetHeight()) * scale);
    if (!m_services.fonts->ConvertText(output, &style, text, width, height, direct, scale) || sink.Failed())
        return false;
    m_fitted[0] = style.scaleX;
    m_fitted[1] = style.scaleY;
    m_fitted[2] = style.spacingFactor;
    return true;
}

void CTextBoxPane::CopyDirectRecord(CTextDrawItem& from, CTextDrawItem* to) { CopyTextDrawState(from, to); }

void CTextBoxPane::FillDirectRecord()
{
    S_DIRECT_TEXT* direct = m_record->GetMutableDirectText();
    PlaceDirectText(*this, direct);
    direct->boxWidth = static_cast<int32_t>(static_cast<float>(GetWidth()) * m_textScale);
    direct->boxHeight = static_cast<int32_t>(static_cast<float>(GetHeight()) * m_textScale);
    for (int32_t corner = 0; corner < kCorners; ++corner)
        direct->colours[corner] = m_colours[corner];
    direct->commands = m_commands.GetCount() != 0 ? m_commands.At(0) : nullptr;
    direct->commandCount = m_commands.GetCount();
    direct->bytes = m_bytes.GetCount() != 0 ? m_bytes.At(0) : nullptr;
    direct->byteCount = m_bytes.GetCount();
    *m_record->GetMutableMatrix() = *GetWorldMatrix();
    m_record->GetMutableRenderState()->alpha = GetEffectiveAlpha();
    STextStyle* style = m_record->GetStyle();
    *style = m_style;
    style->scaleX = m_fitted[0] * m_textScale;
    style->scaleY = m_fitted[1] * m_textScale;
    style->spacingFactor = m_fitted[2];
    if (!IsScrollerMoving())
        std::memset(style->writerValues, 0, sizeof(style->writerValues));
    m_record->SetMaskUse((GetMaskWord() & 0x2) != 0);
    m_record->SetMaskId(GetMaskId());
}

bool CTextBoxPane::DrawDirect(CLayoutRenderer* context, const char16_t* text)
{
    // Without the font system there is nothing to lay out: nothing is drawn.
    if (m_services.fonts == nullptr)
        return true;
    if (context == nullptr || !MakeDirectRecord())
        return false;
    if ((m_slots.GetFlags() & kFlagChanged) != 0) {
        if (!LayOutText(text, true))
            return false;
        m_slots.SetFlags(kFlagChanged, false);
    }
    FillDirectRecord();
    if (!context->AddQuad(nullptr, m_record, false, nullptr))
        return false;
    if (!IsScrolledOutside())
        return true;
    // The text re-entering behind itself, moved to its entry position. It
    // is a record of its own: a renderer may keep the item, not a copy.
    if (m_entryRecord == nullptr && (m_entryRecord = AllocateDirectRecord()) == nullptr)
        return false;
    float entry[2];
    m_scroller->GetScrollOffset(entry);
    CopyDirectRecord(*m_record, m_entryRecord);
    float* placement = m_entryRecord->GetMutableDirectText()->placement;
    placement[0] += entry[0] - m_style.originX;
    placement[1] += entry[1] - m_style.originY;
    return context->AddQuad(nullptr, m_entryRecord, false, nullptr);
}

}  // namespace qmgl::scl
