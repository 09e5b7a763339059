#include "qmgl/scl/render/layout_text_drawer_adapter.h"

#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout_system_parts.h"
#include "qmgl/scl/text/glyph_atlas.h"
#include "qmgl/scl/text/text_command.h"
#include "qmgl/scl/text/text_renderer.h"
#include "qmgl/scl/text/text_style.h"
#include "qmgl/scl/draw/text_draw_item.h"

namespace qmgl::scl {

namespace {

// A byte run as a command list: null when it is not aligned for the records.
const S_TEXT_COMMAND* AsCommands(const uint8_t* bytes)
{
    return bytes != nullptr && reinterpret_cast<uintptr_t>(bytes) % alignof(S_TEXT_COMMAND) == 0
               ? reinterpret_cast<const S_TEXT_COMMAND*>(bytes)
               : nullptr;
}

uint32_t TextPassMaskOf(int32_t pass)
{
    switch (pass) {
    case kTextPassShadow: return kTextMaskShadow;
    case kTextPassOutline: return kTextMaskOutline;
    case kTextPassMain: return kTextMaskMain;
    default: return 0;
    }
}

}  // namespace

CLayoutTextDrawer* CLayoutTextDrawer::Create(IMemoryAllocator* allocator, CTextRenderer* renderer,
                                             CGlyphAtlas* atlas)
{
    if (allocator == nullptr || renderer == nullptr)
        return nullptr;
    void* memory =
        allocator->AllocateAlignedCleared(sizeof(CLayoutTextDrawer), alignof(CLayoutTextDrawer), &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    return new (memory) CLayoutTextDrawer(allocator, renderer, atlas);
}

CLayoutTextDrawer::CLayoutTextDrawer(IMemoryAllocator* allocator, CTextRenderer* renderer, CGlyphAtlas* atlas)
    : m_allocator(allocator), m_renderer(renderer), m_atlas(atlas)
{
    SetReferenceCount(0);
    m_renderer->AddReference();
    if (m_atlas != nullptr)
        m_atlas->AddReference();
}

CLayoutTextDrawer::~CLayoutTextDrawer()
{
    SetFontContext(nullptr);
    m_renderer->ReleaseReference();
    if (m_atlas != nullptr)
        m_atlas->ReleaseReference();
}

void CLayoutTextDrawer::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CLayoutTextDrawer();
    allocator->Free(this);
}

bool CLayoutTextDrawer::OpenGlyphUpload(ILayoutFontContext* fontContext)
{
    if (fontContext != nullptr && fontContext != m_fontContext)
        SetFontContext(fontContext);
    return m_atlas != nullptr && m_renderer->BeginGlyphRequests(m_atlas);
}

void CLayoutTextDrawer::CloseGlyphUpload() { m_renderer->EndGlyphRequests(); }

bool CLayoutTextDrawer::EnsureGlyphs(const S_TEXT_STYLE* style, const uint8_t* text, uint32_t length)
{
    const S_TEXT_COMMAND* commands = AsCommands(text);
    if (style == nullptr || (commands == nullptr && length != 0) || length > INT32_MAX)
        return false;
    return m_renderer->RequestGlyphs(style, commands, static_cast<int32_t>(length));
}

void CLayoutTextDrawer::SetGlyphType(uint8_t flag) { m_renderer->SetFontFlag(flag); }

void CLayoutTextDrawer::SetFontContext(ILayoutFontContext* fontContext)
{
    if (fontContext != nullptr)
        CSafeResource::AddRef(fontContext);
    if (m_fontContext != nullptr)
        CSafeResource::Release(m_fontContext);
    m_fontContext = fontContext;
}

bool CLayoutTextDrawer::DrawPass(const S_TEXT_PASS& pass, bool offscreen)
{
    const uint32_t mask = TextPassMaskOf(pass.pass);
    const auto* source = static_cast<const S_TEXT_SOURCE*>(pass.source);
    if (mask == 0 || source == nullptr || pass.style == nullptr)
        return false;
    // One pass of the record: the style's other passes are the record's
    // other sources, drawn by their own calls.
    S_TEXT_STYLE style = *pass.style;
    style.shadowOn = mask == kTextMaskShadow ? 1 : 0;
    style.outlineOn = mask == kTextMaskOutline ? 1 : 0;
    // Rectangles belong to the main pass only.
    const uint32_t objectFlags = mask == kTextMaskMain ? 0u : kTextObjectNoRects;
    // The offscreen pass runs inside the renderer's 2D bracket; a record
    // generated before the walk gets its own.
    CGraphicsDevice* device = offscreen ? nullptr : m_renderer->GetDevice();
    if (device != nullptr)
        device->Begin2D();
    // An offscreen pass with a region starts there and is cut at its edges:
    // the area's other regions belong to other texts.
    const int32_t* region = pass.region;
    const bool inRegion = offscreen && region[2] > region[0] && region[3] > region[1];
    const bool drawn = inRegion ? m_renderer->DrawTextInBox(mask, m_atlas, region, pass.x, pass.y, &style, *source,
                                                            objectFlags)
                                : m_renderer->DrawTextAt(mask, m_atlas, kOpenBox, kOpenBox, pass.x, pass.y, 0, 0,
                                                         &style, *source, objectFlags);
    if (device != nullptr)
        device->End2D();
    return drawn;
}

bool CLayoutTextDrawer::DrawToTargets(const S_TEXT_QUEUE_REQUEST& request)
{
    if (request.targets[0] == nullptr || request.style == nullptr ||
        (request.commands == nullptr && request.count != 0) || request.count < 0 || request.byteCount < 0)
        return false;
    S_TEXT_SOURCE text;
    text.commands = request.commands;
    text.count = request.count;
    text.bytes = request.bytes;
    text.byteCount = request.byteCount;
    // The job's glyphs are cached first (a job runs before the walk opens
    // its own upload); those the atlas cannot take are left out.
    if (m_atlas != nullptr && text.count > 0 && m_renderer->BeginGlyphRequests(m_atlas)) {
        (void)m_renderer->RequestGlyphs(request.style, text.commands, text.count);
        m_renderer->EndGlyphRequests();
    }
    // Main, shadow and outline: each pass into its own target.
    const uint32_t masks[3] = {kTextMaskMain, kTextMaskShadow, kTextMaskOutline};
    bool drawn = true;
    for (int n = 0; n < 3; ++n) {
        auto* target = static_cast<CTextureObject*>(request.targets[n]);
        if (target == nullptr)
            continue;
        S_TEXT_STYLE style = *request.style;
        style.shadowOn = n == 1 ? 1 : 0;
        style.outlineOn = n == 2 ? 1 : 0;
        const uint32_t objectFlags = n == 0 ? 0u : kTextObjectNoRects;
        if (!m_renderer->DrawTextToTarget(masks[n], m_atlas, target, 0, 0, request.option != 0, &style, text,
                                          objectFlags, false, false, 0))
            drawn = false;
    }
    return drawn;
}

bool CLayoutTextDrawer::DrawDirectRun(const S_TEXT_RUN& run)
{
    const S_DIRECT_TEXT& direct = *run.direct;
    if ((direct.commands == nullptr && direct.commandCount != 0) || direct.commandCount > INT32_MAX ||
        (direct.bytes == nullptr && direct.byteCount != 0) || direct.byteCount > INT32_MAX)
        return false;
    // A placement outside the integer range cannot be drawn.
    for (int n = 0; n < 2; ++n)
        if (!(direct.placement[n] > -kOpenBox && direct.placement[n] < kOpenBox))
            return false;
    S_TEXT_SOURCE text;
    text.commands = direct.commands;
    text.count = static_cast<int32_t>(direct.commandCount);
    text.bytes = direct.bytes;
    text.byteCount = static_cast<int32_t>(direct.byteCount);
    return m_renderer->DrawTextPane(kTextMaskShadow | kTextMaskOutline | kTextMaskMain, m_atlas, run.style, text,
                                    direct.boxWidth, direct.boxHeight, static_cast<int32_t>(direct.placement[0]),
                                    static_cast<int32_t>(direct.placement[1]), direct.placement[2],
                                    direct.placement[3], static_cast<int32_t>(run.blendWord), run.alpha,
                                    direct.option, run.textFloat);
}

bool CLayoutTextDrawer::DrawRun(const S_TEXT_RUN& run)
{
    if (run.direct != nullptr && run.style != nullptr)
        return DrawDirectRun(run);
    const S_TEXT_COMMAND* commands = AsCommands(run.quads);
    if (run.style == nullptr || (commands == nullptr && run.quadCount != 0) || run.quadCount > INT32_MAX ||
        run.byteCount > INT32_MAX)
        return false;
    S_TEXT_SOURCE text;
    text.commands = commands;
    text.count = static_cast<int32_t>(run.quadCount);
    text.bytes = run.bytes;
    text.byteCount = static_cast<int32_t>(run.byteCount);
    return m_renderer->DrawTextPane(kTextMaskShadow | kTextMaskOutline | kTextMaskMain, m_atlas, run.style, text,
                                    kOpenBox, kOpenBox, run.x, run.y, 1.0f, 1.0f,
                                    static_cast<int32_t>(run.blendWord), run.alpha, run.secondByte, run.textFloat);
}

}  // namespace qmgl::scl
