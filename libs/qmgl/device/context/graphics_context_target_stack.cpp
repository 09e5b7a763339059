// The render-target stack of a context: push, pop and bind target sets, and
// the viewports and scissor rectangles that the top set owns.
#include <cstring>

#include "host/gpu/context/context.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/target_stack_entry.h"

namespace qmgl {
namespace {

host::gpu::ShaderStage HostShaderStage(uint32_t stage)
{
    return static_cast<host::gpu::ShaderStage>(stage);
}

bool SameShape(const CRenderTarget& a, const CRenderTarget& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetSliceCount() == b.GetSliceCount() &&
           a.GetSampleIndex() == b.GetSampleIndex();
}

template <class ViewType>
ViewType* TargetView(const CRenderTarget* target, host::gpu::ObjectKind kind)
{
    if (target == nullptr || target->GetTargetView() == nullptr || target->GetTargetView()->GetKind() != kind)
        return nullptr;
    return static_cast<ViewType*>(target->GetTargetView());
}

}  // namespace

S_TARGET_STACK_ENTRY* CGraphicsContext::PushTargetStack(CRenderTarget* const* colorTargets, CRenderTarget* depthTarget,
                                                        uint32_t count)
{
    if (m_targetStack == nullptr || m_targetTop >= m_targetCapacity - 1 || count > kMaxColorTargets)
        return nullptr;
    if (count > 0 && colorTargets == nullptr)
        return nullptr;
    for (uint32_t n = 0; n < count; ++n) {
        if (colorTargets[n] == nullptr || !SameShape(*colorTargets[n], *colorTargets[0]))
            return nullptr;
    }
    if (count > 0 && depthTarget != nullptr && !SameShape(*depthTarget, *colorTargets[0]))
        return nullptr;
    CRenderTarget* reference = count > 0 ? colorTargets[0] : depthTarget;
    // A set with no target at all has nothing to take its viewport from.
    if (reference == nullptr)
        return nullptr;
    S_TARGET_STACK_ENTRY& entry = m_targetStack[++m_targetTop];
    std::memset(&entry, 0, sizeof(entry));
    entry.colorTargetCount = static_cast<int32_t>(count);
    entry.viewportCount = 1;
    entry.depthTarget = depthTarget;
    for (uint32_t n = 0; n < count; ++n)
        entry.colorTargets[n] = colorTargets[n];
    entry.referenceTarget = reference;
    if (m_immediate) {
        entry.scissors = reference->GetScissorStore();
        entry.viewports = reference->GetViewportStore();
    } else {
        const S_RECT whole{0, 0, reference->GetWidth(), reference->GetHeight()};
        entry.localScissors[0] = whole;
        entry.localViewports[0] = whole;
        entry.scissors = entry.localScissors;
        entry.viewports = entry.localViewports;
    }
    return &entry;
}

void CGraphicsContext::PopTargetStack()
{
    if (m_targetStack == nullptr || m_targetTop < 0)
        return;
    std::memset(&m_targetStack[m_targetTop], 0, sizeof(S_TARGET_STACK_ENTRY));
    --m_targetTop;
}

void CGraphicsContext::BindTargets()
{
    if (m_targetStack == nullptr || m_targetTop < 0)
        return;
    const S_TARGET_STACK_ENTRY& entry = m_targetStack[m_targetTop];
    // A target may not be read while it is written: take it out of every
    // shader-resource slot first.
    CRenderTarget* targets[kMaxColorTargets + 1];
    uint32_t targetCount = 0;
    for (int32_t n = 0; n < entry.colorTargetCount; ++n)
        targets[targetCount++] = entry.colorTargets[n];
    if (entry.depthTarget != nullptr)
        targets[targetCount++] = entry.depthTarget;
    for (uint32_t stage = 0; stage < kShaderStages; ++stage) {
        for (uint32_t slot = 0; slot < kSamplerSlots; ++slot) {
            host::gpu::ShaderResourceView* view = m_stages[stage].views[slot];
            if (view == nullptr)
                continue;
            for (uint32_t n = 0; n < targetCount; ++n) {
                if (view->ResourcePointer() != targets[n]->GetTexture())
                    continue;
                SetShaderResourceView(stage, slot, nullptr);
                m_stages[stage].samplerKeys[slot] = kUnusedSamplerKey;
                if (m_hostContext != nullptr)
                    m_hostContext->SetSamplers(HostShaderStage(stage), slot, 1, &m_defaultSampler);
                break;
            }
        }
    }
    host::gpu::RenderTargetView* views[kMaxColorTargets] = {};
    for (int32_t n = 0; n < entry.colorTargetCount; ++n)
        views[n] = TargetView<host::gpu::RenderTargetView>(entry.colorTargets[n], host::gpu::ObjectKind::RenderTargetView);
    auto* depth = TargetView<host::gpu::DepthStencilView>(entry.depthTarget, host::gpu::ObjectKind::DepthStencilView);
    const auto count = static_cast<uint32_t>(entry.colorTargetCount);
    bool uavs = false;
    for (uint32_t slot = count; slot < kUavSlots; ++slot)
        uavs = uavs || m_pixelUavs[slot] != nullptr;
    if (m_hostContext != nullptr && uavs)
        m_hostContext->SetRenderTargetsAndUnorderedAccessViews(count, views, depth, count, kUavSlots - count,
                                                               m_pixelUavs + count, nullptr);
    else if (m_hostContext != nullptr)
        m_hostContext->SetRenderTargets(count, views, depth);
    m_targetsMultisampled = entry.referenceTarget->GetSampleIndex() != 0;
    const uint64_t multisample = m_targetsMultisampled && m_multisampleSwitch ? rasterizer_key::kMultisample : 0;
    m_rasterizerKey = (m_rasterizerKey & ~rasterizer_key::kMultisample) | multisample;
    m_dirty |= kDirtyRasterizer;
}

void CGraphicsContext::ApplyViewports()
{
    if (m_targetStack == nullptr || m_targetTop < 0)
        return;
    const S_TARGET_STACK_ENTRY& entry = m_targetStack[m_targetTop];
    const uint32_t count = static_cast<uint32_t>(entry.viewportCount);
    host::gpu::Viewport viewports[kMaxViewports];
    host::gpu::Rect rects[kMaxViewports];
    for (uint32_t n = 0; n < count; ++n) {
        const S_RECT& v = entry.viewports[n];
        viewports[n] = host::gpu::Viewport{static_cast<float>(v.x), static_cast<float>(v.y),
                                           static_cast<float>(v.width), static_cast<float>(v.height),
                                           m_viewportMinDepth[n], m_viewportMaxDepth[n]};
        const S_RECT& s = entry.scissors[n];
        rects[n] = host::gpu::Rect{s.x, s.y, s.x + s.width, s.y + s.height};
    }
    m_viewportSize[0] = static_cast<float>(entry.viewports[0].width);
    m_viewportSize[1] = static_cast<float>(entry.viewports[0].height);
    if (m_geometryShader != nullptr) {
        const float inverseSize[2] = {m_viewportSize[0] != 0.0f ? 1.0f / m_viewportSize[0] : 0.0f,
                                      m_viewportSize[1] != 0.0f ? 1.0f / m_viewportSize[1] : 0.0f};
        WriteBytes(kStageGeometry, m_geometryShader->GetPointScaleHandle(), inverseSize, sizeof(inverseSize));
    }
    ApplyViewportConstants();
    if (m_hostContext != nullptr) {
        m_hostContext->SetViewports(count, viewports);
        m_hostContext->SetScissorRects(count, rects);
    }
}

void CGraphicsContext::ApplyScissors()
{
    if (m_targetStack == nullptr || m_targetTop < 0 || m_hostContext == nullptr)
        return;
    const S_TARGET_STACK_ENTRY& entry = m_targetStack[m_targetTop];
    host::gpu::Rect rects[kMaxViewports];
    for (int32_t n = 0; n < entry.viewportCount; ++n) {
        const S_RECT& s = entry.scissors[n];
        rects[n] = host::gpu::Rect{s.x, s.y, s.x + s.width, s.y + s.height};
    }
    m_hostContext->SetScissorRects(static_cast<uint32_t>(entry.viewportCount), rects);
}

bool CGraphicsContext::PushTargetSet(CRenderTarget* const* colorTargets, CRenderTarget* depthTarget, uint32_t count,
                                     bool resetViewport)
{
    S_TARGET_STACK_ENTRY* entry = PushTargetStack(colorTargets, depthTarget, count);
    if (entry == nullptr)
        return false;
    BindTargets();
    if (m_depthBiasEnable)
        SetDepthTargetFormat(depthTarget != nullptr ? depthTarget->GetEngineFormat() : kNoDepthTarget);
    if (resetViewport) {
        const S_RECT whole{0, 0, entry->referenceTarget->GetWidth(), entry->referenceTarget->GetHeight()};
        entry->viewports[0] = whole;
        entry->scissors[0] = whole;
        entry->viewportCount = 1;
    }
    ApplyViewports();
    return true;
}

void CGraphicsContext::SetPixelUav(uint32_t slot, host::gpu::UnorderedAccessView* view)
{
    if (slot >= kUavSlots || m_pixelUavs[slot] == view)
        return;
    FlushBatch();
    m_pixelUavs[slot] = view;
    BindTargets();
}

bool CGraphicsContext::PushTargets(CRenderTarget* const* colorTargets, uint32_t count, bool resetViewport)
{
    if (count > kMaxColorTargets)
        return false;
    CRenderTarget* targets[kMaxColorTargets];
    for (uint32_t n = 0; n < count; ++n)
        targets[n] = colorTargets != nullptr && colorTargets[n] != nullptr ? colorTargets[n] : GetRenderTarget(n);
    return PushTargetSet(targets, nullptr, count, resetViewport);
}

bool CGraphicsContext::PushTargetsWithDepth(CRenderTarget* const* colorTargets, CRenderTarget* depthTarget,
                                            uint32_t count, bool resetViewport)
{
    if (count > kMaxColorTargets)
        return false;
    CRenderTarget* targets[kMaxColorTargets];
    for (uint32_t n = 0; n < count; ++n)
        targets[n] = colorTargets != nullptr && colorTargets[n] != nullptr ? colorTargets[n] : GetRenderTarget(n);
    return PushTargetSet(targets, depthTarget != nullptr ? depthTarget : GetDepthTarget(), count, resetViewport);
}

bool CGraphicsContext::PushDepthTarget(CRenderTarget* depthTarget, bool resetViewport)
{
    return PushTargetSet(nullptr, depthTarget != nullptr ? depthTarget : GetDepthTarget(), 0, resetViewport);
}

void CGraphicsContext::PopTargets(uint32_t flags)
{
    if (m_targetStack == nullptr || m_targetTop < 0)
        return;
    const S_TARGET_STACK_ENTRY& top = m_targetStack[m_targetTop];
    CRenderTarget* depth = top.depthTarget;
    if ((flags & kPopCopyDepth) != 0 && depth != nullptr && depth->GetCopyTexture() != nullptr &&
        m_hostContext != nullptr) {
        // Every slice of an array target is brought up to date, not only the first.
        const uint32_t mips = depth->GetTexture()->GetMipLevels();
        const auto slices = static_cast<uint32_t>(depth->GetSliceCount());
        for (uint32_t slice = 0; slice < slices; ++slice) {
            const uint32_t subresource = slice * mips + depth->GetSubresource();
            m_hostContext->CopySubresourceRegion(depth->GetCopyTexture(), subresource, 0, 0, 0, depth->GetTexture(),
                                                 subresource, nullptr);
        }
    }
    PopTargetStack();
    if (m_targetTop < 0)
        return;
    BindTargets();
    m_targetStack[m_targetTop].viewportCount = 1;
    ApplyViewports();
}

void CGraphicsContext::SetViewports(uint32_t count, const S_VIEWPORT* viewports)
{
    if (m_targetStack == nullptr || m_targetTop < 0 || viewports == nullptr || count == 0 || count > kMaxViewports)
        return;
    S_TARGET_STACK_ENTRY& entry = m_targetStack[m_targetTop];
    for (uint32_t n = 0; n < count; ++n) {
        // Each viewport's scissor rectangle starts as the viewport itself.
        entry.viewports[n] = S_RECT{viewports[n].x, viewports[n].y, viewports[n].width, viewports[n].height};
        entry.scissors[n] = entry.viewports[n];
        m_viewportMinDepth[n] = viewports[n].minDepth;
        m_viewportMaxDepth[n] = viewports[n].maxDepth;
    }
    entry.viewportCount = static_cast<int32_t>(count);
    ApplyViewports();
}

void CGraphicsContext::SetScissorRect(const S_RECT& rect)
{
    if (m_targetStack == nullptr || m_targetTop < 0)
        return;
    m_targetStack[m_targetTop].scissors[0] = rect;
    ApplyScissors();
}

void CGraphicsContext::SetScissorRects(uint32_t count, const S_RECT* rects)
{
    if (m_targetStack == nullptr || m_targetTop < 0 || rects == nullptr || count > kMaxViewports)
        return;
    S_TARGET_STACK_ENTRY& entry = m_targetStack[m_targetTop];
    for (uint32_t n = 0; n < count; ++n)
        entry.scissors[n] = rects[n];
    ApplyScissors();
}

CRenderTarget* CGraphicsContext::GetRenderTarget(uint32_t index) const
{
    if (m_targetStack == nullptr || m_targetTop < 0)
        return nullptr;
    const S_TARGET_STACK_ENTRY& entry = m_targetStack[m_targetTop];
    return index < static_cast<uint32_t>(entry.colorTargetCount) ? entry.colorTargets[index] : nullptr;
}

uint32_t CGraphicsContext::GetRenderTargetCount() const
{
    return m_targetStack != nullptr && m_targetTop >= 0
               ? static_cast<uint32_t>(m_targetStack[m_targetTop].colorTargetCount)
               : 0;
}

CRenderTarget* CGraphicsContext::GetDepthTarget() const
{
    return m_targetStack != nullptr && m_targetTop >= 0 ? m_targetStack[m_targetTop].depthTarget : nullptr;
}

S_RECT CGraphicsContext::GetScissorRect(uint32_t index) const
{
    if (m_targetStack == nullptr || m_targetTop < 0 || index >= kMaxViewports)
        return S_RECT{0, 0, 0, 0};
    return m_targetStack[m_targetTop].scissors[index];
}

S_VIEWPORT CGraphicsContext::GetViewport(uint32_t index) const
{
    if (m_targetStack == nullptr || m_targetTop < 0 || index >= kMaxViewports)
        return S_VIEWPORT{0, 0, 0, 0, 0.0f, 0.0f};
    const S_RECT& v = m_targetStack[m_targetTop].viewports[index];
    return S_VIEWPORT{v.width, v.height, v.x, v.y, m_viewportMinDepth[index], m_viewportMaxDepth[index]};
}

uint32_t CGraphicsContext::GetViewportCount() const
{
    return m_targetStack != nullptr && m_targetTop >= 0 ? static_cast<uint32_t>(m_targetStack[m_targetTop].viewportCount)
                                                        : 0;
}

}  // namespace qmgl
