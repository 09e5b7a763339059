// Recording of the scene, of render-target pushes and pops, and of viewports
// and scissors. The device's own target stack is the recorded stack: it is
// changed here without binding anything, and the recording context makes
// the same changes when it replays the commands.
#include <cstring>

#include "host/os/thread.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/target_stack_entry.h"

namespace qmgl {
namespace {

// Bits 0-3 colour, 4 depth, 5 stencil.
constexpr uint32_t kClearFlagBits = 0x3F;

void StoreRect(uint32_t* words, const S_RECT& rect)
{
    words[0] = static_cast<uint32_t>(rect.x);
    words[1] = static_cast<uint32_t>(rect.y);
    words[2] = static_cast<uint32_t>(rect.width);
    words[3] = static_cast<uint32_t>(rect.height);
}

}  // namespace

bool CGraphicsDevice::BeginScene(uint32_t clearFlags, uint32_t clearColour, float clearDepth, uint32_t clearStencil)
{
    if (!AdoptBoundTargets())
        return false;
    // A failed Create or resize leaves no game image: a null target must not
    // reach the recording stack or the replay.
    CRenderTarget* image = GetGameImage();
    if (image == nullptr)
        return false;
    S_TARGET_STACK_ENTRY* entry = PushTargetStack(&image, GetDepthTarget(), 1);
    if (entry == nullptr)
        return false;
    const S_RECT whole{0, 0, image->GetWidth(), image->GetHeight()};
    entry->viewports[0] = whole;
    entry->scissors[0] = whole;
    entry->viewportCount = 1;
    const uint32_t words[3] = {MakeCommand(DL_BEGIN_SCENE, (clearFlags & 0xFF) | (clearStencil & 0xFF) << 8),
                               clearColour, FloatWord(clearDepth)};
    if (!RecordCommand(words, 3)) {
        PopTargetStack();
        return false;
    }
    m_ownerThread = static_cast<int32_t>(host::os::CurrentThreadId());
    return true;
}

void CGraphicsDevice::EndScene(uint32_t popFlags)
{
    BuildStatisticsText();
    BlitToBackBuffer();
    PopTargetStack();
    // The recording context closed its counters at the end of the last
    // frame's replay; this frame's end is not recorded yet, so they are stable.
    if (CGraphicsContext* recording = GetRecordingContext()) {
        m_lastRecordedDrawCalls = recording->GetLastFrameDrawCalls();
        m_lastRecorded2DBatches = recording->GetLastFrame2DBatches();
        m_lastRecordedDispatches = recording->GetLastFrameDispatches();
    }
    EndFrameCounters();
    const uint32_t words[2] = {DL_END_SCENE, popFlags};
    RecordCommand(words, 2);
    // Every frame records its bindings anew.
    ForgetRecordedBindings();
    SubmitDisplayList(true);
}

void CGraphicsDevice::ForgetRecordedBindings()
{
    CGraphicsContext::InvalidateBindings();
    std::memset(m_recordedTextures, 0, sizeof(m_recordedTextures));
}

bool CGraphicsDevice::PushRecordedSet(CRenderTarget* const* colorTargets, CRenderTarget* depthTarget, uint32_t count,
                                      bool resetViewport, uint32_t clearFlags, uint32_t clearColour, float clearDepth,
                                      uint32_t clearStencil)
{
    S_TARGET_STACK_ENTRY* entry = PushTargetStack(colorTargets, depthTarget, count);
    if (entry == nullptr)
        return false;
    const uint32_t length = 6 + 2 * count + (resetViewport ? 0 : 8);
    uint32_t* words = ReserveCommand(length);
    if (words == nullptr) {
        PopTargetStack();
        return false;
    }
    words[0] = DL_PUSH_TARGETS;
    words[1] = count | (resetViewport ? 1u : 0u) << 8 | (clearFlags & 0xFF) << 16 | (clearStencil & 0xFF) << 24;
    words[2] = clearColour;
    words[3] = FloatWord(clearDepth);
    StorePointer(words + 4, depthTarget);
    for (uint32_t n = 0; n < count; ++n)
        StorePointer(words + 6 + 2 * n, colorTargets[n]);
    if (resetViewport) {
        const S_RECT whole{0, 0, entry->referenceTarget->GetWidth(), entry->referenceTarget->GetHeight()};
        entry->viewports[0] = whole;
        entry->scissors[0] = whole;
    } else {
        StoreRect(words + 6 + 2 * count, entry->viewports[0]);
        StoreRect(words + 10 + 2 * count, entry->scissors[0]);
    }
    entry->viewportCount = 1;
    // The new targets are written from here on: no stage may read them.
    for (uint32_t n = 0; n < count; ++n)
        UnbindFromShaderInputs(colorTargets[n]->GetTexture());
    if (depthTarget != nullptr)
        UnbindFromShaderInputs(depthTarget->GetTexture());
    InvalidateShadersAfterClear(clearFlags);
    return true;
}

bool CGraphicsDevice::PushRenderTargetSet(CRenderTarget* const* colorTargets, CRenderTarget* depthTarget,
                                          uint32_t count, bool resetViewport, uint32_t clearFlags,
                                          uint32_t clearColour, float clearDepth, uint32_t clearStencil)
{
    return PushRecordedSet(colorTargets, depthTarget, count, resetViewport, clearFlags, clearColour, clearDepth,
                           clearStencil);
}

bool CGraphicsDevice::PushRenderTargets(CRenderTarget* const* colorTargets, uint32_t count, bool resetViewport,
                                        uint32_t clearFlags, uint32_t clearColour)
{
    return PushRenderTargetsWithDepth(colorTargets, nullptr, count, resetViewport, clearFlags, clearColour, 1.0f, 0) ;
}

bool CGraphicsDevice::PushRenderTargetsWithDepth(CRenderTarget* const* colorTargets, CRenderTarget* depthTarget,
                                                 uint32_t count, bool resetViewport, uint32_t clearFlags,
                                                 uint32_t clearColour, float clearDepth, uint32_t clearStencil)
{
    if (count > kMaxColorTargets)
        return false;
    CRenderTarget* targets[kMaxColorTargets];
    for (uint32_t n = 0; n < count; ++n)
        targets[n] = colorTargets != nullptr && colorTargets[n] != nullptr ? colorTargets[n] : GetRenderTarget(n);
    return PushRecordedSet(targets, depthTarget, count, resetViewport, clearFlags, clearColour, clearDepth,
                           clearStencil);
}

bool CGraphicsDevice::PushDepthStencilTarget(CRenderTarget* depthTarget, bool resetViewport, uint32_t clearFlags,
                                             float clearDepth, uint32_t clearStencil)
{
    CRenderTarget* depth = depthTarget != nullptr ? depthTarget : CGraphicsContext::GetDepthTarget();
    return PushRecordedSet(nullptr, depth, 0, resetViewport, clearFlags, 0, clearDepth, clearStencil);
}

void CGraphicsDevice::PopRenderTargets(uint32_t popFlags)
{
    PopTargetStack();
    if (m_targetStack != nullptr && m_targetTop >= 0) {
        S_TARGET_STACK_ENTRY& top = m_targetStack[m_targetTop];
        top.viewportCount = 1;
        // The set below becomes the render targets again.
        for (int32_t n = 0; n < top.colorTargetCount; ++n)
            UnbindFromShaderInputs(top.colorTargets[n]->GetTexture());
        if (top.depthTarget != nullptr)
            UnbindFromShaderInputs(top.depthTarget->GetTexture());
    }
    const uint32_t words[2] = {DL_POP_TARGETS, popFlags};
    RecordCommand(words, 2);
}

void CGraphicsDevice::SetScissorRect(const S_RECT& rect)
{
    SetScissorRects(1, &rect);
}

void CGraphicsDevice::SetScissorRects(uint32_t count, const S_RECT* rects)
{
    if (m_targetStack == nullptr || m_targetTop < 0 || rects == nullptr || count == 0 || count > kMaxViewports)
        return;
    uint32_t* words = ReserveCommand(1 + 4 * count);
    if (words == nullptr)
        return;
    words[0] = MakeCommand(DL_SET_SCISSOR_RECTS, count);
    S_TARGET_STACK_ENTRY& entry = m_targetStack[m_targetTop];
    for (uint32_t n = 0; n < count; ++n) {
        entry.scissors[n] = rects[n];
        StoreRect(words + 1 + 4 * n, rects[n]);
    }
}

void CGraphicsDevice::SetViewportAndScissor(const S_VIEWPORT& viewport)
{
    SetViewports(1, &viewport);
}

void CGraphicsDevice::SetViewports(uint32_t count, const S_VIEWPORT* viewports)
{
    if (m_targetStack == nullptr || m_targetTop < 0 || viewports == nullptr || count == 0 || count > kMaxViewports)
        return;
    uint32_t* words = ReserveCommand(1 + 6 * count);
    if (words == nullptr)
        return;
    words[0] = MakeCommand(DL_SET_VIEWPORTS, count);
    S_TARGET_STACK_ENTRY& entry = m_targetStack[m_targetTop];
    for (uint32_t n = 0; n < count; ++n) {
        const S_VIEWPORT& v = viewports[n];
        entry.viewports[n] = entry.scissors[n] = S_RECT{v.x, v.y, v.width, v.height};
        m_viewportMinDepth[n] = v.minDepth;
        m_viewportMaxDepth[n] = v.maxDepth;
        StoreRect(words + 1 + 6 * n, entry.viewports[n]);
        words[5 + 6 * n] = FloatWord(v.minDepth);
        words[6 + 6 * n] = FloatWord(v.maxDepth);
    }
    entry.viewportCount = static_cast<int32_t>(count);
}

void CGraphicsDevice::InvalidateShadersAfterClear(uint32_t clearFlags)
{
    if ((clearFlags & kClearFlagBits) == 0 || m_targetStack == nullptr || m_targetTop < 0 || m_2dMode)
        return;
    const S_TARGET_STACK_ENTRY& entry = m_targetStack[m_targetTop];
    S_RECT area = entry.viewports[0];
    if ((m_rasterizerKey & rasterizer_key::kScissor) != 0) {
        const S_RECT& scissor = entry.scissors[0];
        const int32_t left = area.x > scissor.x ? area.x : scissor.x;
        const int32_t top = area.y > scissor.y ? area.y : scissor.y;
        const int32_t right = area.x + area.width < scissor.x + scissor.width ? area.x + area.width
                                                                               : scissor.x + scissor.width;
        const int32_t bottom = area.y + area.height < scissor.y + scissor.height ? area.y + area.height
                                                                                  : scissor.y + scissor.height;
        area = S_RECT{left, top, right - left, bottom - top};
    }
    const CRenderTarget* first = entry.referenceTarget;
    if (area.x == 0 && area.y == 0 && area.width == first->GetWidth() && area.height == first->GetHeight())
        return;
    // The context clears part of a target by drawing a quad with its 2D
    // programs: the shaders bound there are no longer known.
    m_vertexShader = nullptr;
    m_pixelShader = nullptr;
}

}  // namespace qmgl
