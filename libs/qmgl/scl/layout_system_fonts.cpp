// Font registration, job posting and the renderer hold of the layout system.
#include <atomic>

#include "qmgl/core/debug_check.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/scl/text/font_system.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/layout_system_parts.h"
#include "qmgl/scl/text/font_metrics.h"
#include "qmgl/scl/text/n1g_font.h"

namespace qmgl::scl {

namespace {

void SwapFontContext(ILayoutFontContext** slot, ILayoutFontContext* context)
{
    if (context != nullptr)
        CSafeResource::AddRef(context);
    ILayoutFontContext* old = *slot;
    *slot = context;
    if (old != nullptr)
        CSafeResource::Release(old);
}

template <class T>
void SwapFontObject(T** slot, T* object)
{
    if (object != nullptr)
        object->AddReference();
    T* old = *slot;
    *slot = object;
    if (old != nullptr)
        old->ReleaseReference();
}

}  // namespace

bool CLayoutSystem::PostJob(int32_t kind, const S_JOB_CREATE_CTX* context)
{
    CLayoutJob* job = CreateLayoutJob(m_jobInfo, kind, context);
    if (job != nullptr && m_jobQueue != nullptr && m_jobQueue->Post(job))
        return true;
    if (job != nullptr)
        job->Destroy();
    ++m_counters.nullJobs;
    return false;
}

void CLayoutSystem::RenewTextAllocator()
{
    IMemoryAllocator* old = m_subAllocators[kSubAllocatorText];
    void* oldBlock = m_subBlocks[kSubAllocatorText];
    CCriticalSectionObject* oldLock = m_subLocks[kSubAllocatorText];
    MakeSubAllocator(kSubAllocatorText, m_textAllocatorSize);
    if (m_fontSystem != nullptr)
        m_fontSystem->Init(m_subAllocators[kSubAllocatorText], m_font);
    // The text service has moved to the new allocator: the old one goes now
    // rather than staying unreachable until teardown.
    if (old != nullptr) {
        old->~IMemoryAllocator();
        m_parent->Free(old);
    }
    if (oldLock != nullptr)
        CSafeResource::Release(oldLock);
    if (oldBlock != nullptr)
        m_parent->Free(oldBlock);
}

bool CLayoutSystem::SetFontSystem(CN1GFont* font, ILayoutFontContext* context, ILayoutFontSettings* settings)
{
    SwapFontContext(&m_fontContext, context);
    SwapFontObject(&m_fontSettings, settings);
    RenewTextAllocator();
    if (m_fontReady != 0)
        return true;
    return SetFontOnly(font);
}

bool CLayoutSystem::SetFontOnly(CN1GFont* font)
{
    if (m_fontReady != 0)
        return true;
    // Fonts exist only as loaded by LoadN1GFont, which checks the face count,
    // every face offset and every glyph record against the font's size.
    if (font == nullptr)
        return false;
    SwapFontObject(&m_font, font);
    m_glyphTypeFlag = IsGlyphType2Font(font);
    if (m_fontContext != nullptr)
        m_fontContext->UseFont(font);
    if (m_fontSystem != nullptr)
        m_fontSystem->SetFont(font);
    for (uint32_t i = 0; i < m_renderers.GetCount(); ++i) {
        ILayoutRenderer* renderer = *m_renderers.At(i);
        if (renderer->HasTextDrawer())
            renderer->SetGlyphTypeFlag(m_glyphTypeFlag);
    }
    if (m_fontSettings != nullptr)
        m_glyphMetricWord = m_fontSettings->GetGlyphMetricWord();
    m_fontReady = 1;
    return true;
}

bool CLayoutSystem::SetFont(CN1GFont* font, ILayoutFontContext* context)
{
    if (m_fontReady == 0)
        return false;
    if (m_jobQueue != nullptr) {
        m_jobQueue->CancelPending(kJobTextConvertWithDraw);
        m_jobQueue->CancelPending(kJobTextDraw);
        m_jobQueue->CancelReady(kJobTextConvertWithDraw);
        m_jobQueue->CancelReady(kJobTextDraw);
    }
    S_RESET_FONTSYSTEM_JOB_CREATE_CTX reset;
    uint32_t listed = 0;
    for (uint32_t i = 0; i < m_rings.GetCount(); ++i) {
        ILayoutDisplay* ring = *m_rings.At(i);
        if (ring->GetFontContext() == nullptr)
            continue;
        if (listed == kMaxResetRings) {
            ++m_counters.unlistedRings;
            continue;
        }
        reset.rings[listed++] = ring;
    }
    reset.font = font;
    reset.fontContext = context;
    for (uint32_t i = 0; i < m_renderers.GetCount(); ++i) {
        reset.rendererIndex = (*m_renderers.At(i))->GetRendererIndex();
        PostJob(kJobResetFontSystem, &reset);
    }
    if (m_fontSystem != nullptr)
        m_fontSystem->SetFont(font);
    SwapFontObject(&m_font, font);
    if (context != nullptr)
        SwapFontContext(&m_fontContext, context);
    return true;
}

void CLayoutSystem::SetFontContextAndSettings(ILayoutFontContext* context, ILayoutFontSettings* settings)
{
    SwapFontContext(&m_fontContext, context);
    SwapFontObject(&m_fontSettings, settings);
    for (uint32_t i = 0; i < m_renderers.GetCount(); ++i) {
        ILayoutRenderer* renderer = *m_renderers.At(i);
        if (renderer->HasTextDrawer())
            renderer->SetGlyphTypeFlag(0);
    }
    RenewTextAllocator();
}

void CLayoutSystem::ClearFont()
{
    if (m_fontReady == 0)
        return;
    if (m_fontContext != nullptr)
        m_fontContext->UseFont(nullptr);
    SwapFontObject<CN1GFont>(&m_font, nullptr);
    m_fontReady = 0;
    if (m_fontSystem != nullptr)
        m_fontSystem->ReleaseFont();
}

void CLayoutSystem::GetFontSystem(CN1GFont** font, ILayoutFontContext** context,
                                  ILayoutFontSettings** settings) const
{
    const bool ready = m_fontReady != 0;
    *font = ready ? m_font : nullptr;
    *context = ready ? m_fontContext : nullptr;
    *settings = ready ? m_fontSettings : nullptr;
}

bool CLayoutSystem::SetPaneColorScale(float scale)
{
    S_SET_PANE_COLOR_SCALE_JOB_CREATE_CTX context;
    context.scale = scale;
    return PostJob(kJobSetPaneColorScale, &context);
}

void CLayoutSystem::CancelAllJobs()
{
    if (m_jobQueue == nullptr)
        return;
    m_jobQueue->CancelAllPending();
    m_jobQueue->CancelAllReady();
}

bool CLayoutSystem::HoldRenderers()
{
    if (m_renderersHeld != 0) {
        // Holding twice would wait for ever on renderers this system already holds.
        ++m_counters.refusedHolds;
        QM_DEBUG_FAIL("layout renderers held twice");
        return false;
    }
    for (uint32_t i = 0; i < m_renderers.GetCount(); ++i) {
        std::atomic<int32_t>& state = (*m_renderers.At(i))->State();
        for (;;) {
            int32_t current = ILayoutRenderer::kStateIdle;
            if (state.compare_exchange_strong(current, ILayoutRenderer::kStateHeld, std::memory_order_acq_rel))
                break;
            if (current != ILayoutRenderer::kStateDrawing) {
                // Held by someone else: nothing will give it back to us.
                QM_DEBUG_FAIL("layout renderer held elsewhere");
                break;
            }
            // A drawing renderer wakes us when it ends its draw.
            state.wait(ILayoutRenderer::kStateDrawing, std::memory_order_acquire);
        }
    }
    m_renderersHeld = 1;
    return true;
}

void CLayoutSystem::ReleaseRenderers()
{
    for (uint32_t i = 0; i < m_renderers.GetCount(); ++i) {
        std::atomic<int32_t>& state = (*m_renderers.At(i))->State();
        int32_t held = ILayoutRenderer::kStateHeld;
        state.compare_exchange_strong(held, ILayoutRenderer::kStateIdle, std::memory_order_acq_rel);
    }
    m_renderersHeld = 0;
}

}  // namespace qmgl::scl
