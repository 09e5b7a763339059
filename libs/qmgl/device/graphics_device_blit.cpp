// The end of the frame's picture: the off-screen game image drawn onto the
// back buffer (aspect kept, black bars, gamma), rebuilding the back buffer
// in place with another colour space, and the output's gamma ramp.

#include "host/gpu/context/context.h"
#include "host/gpu/display/output.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/display/swap_chain.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/blit_geometry.h"
#include "qmgl/device/builtin_2d_shaders.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/frame_targets.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"

namespace qmgl {
namespace {

// The whole texture of a quad.
constexpr float kWholeTexture[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr uint32_t kBarColour = 0x00000000u;
constexpr uint32_t kPictureColour = 0xFFFFFFFFu;
// Blending and alpha test of target 0 off for the blit.
constexpr uint32_t kBlendOffTarget0 = 0x0000000Bu;
constexpr uint32_t kAlphaTestOff = 0x00000017u;
// The off-screen image's sampler: its texture record's default (clamp, linear, one level).
constexpr uint64_t kImageSamplerKey = kDefaultSamplerWord0 | static_cast<uint64_t>(kDefaultSamplerWord1) << 16;


}  // namespace

void CGraphicsDevice::ReleaseBlitSource()
{
    // A later view may be made at the same address: the recorded binding
    // must not take it for the one already recorded.
    if (m_blitSourceView != nullptr && m_blitSourceView == GetRecordedPixelView0())
        ForgetRecordedOverlayTexture();
    if (m_blitSourceView != nullptr)
        m_blitSourceView->Release();
    m_blitSourceView = nullptr;
    m_blitSourceTarget = nullptr;
}

void CGraphicsDevice::BlitToBackBuffer()
{
    CRenderTarget* image = m_offscreenTarget;
    if (image == nullptr || m_colorTarget == m_backBufferTarget || m_backBufferTarget == nullptr)
        return;
    if (m_blitSourceTarget != image) {
        ReleaseBlitSource();
        m_blitSourceView = CreateShaderViewFmt(image->GetTexture(), image->GetEngineFormat(), image->IsSrgb(), 1,
                                               false);
        if (m_blitSourceView == nullptr)
            return;
        m_blitSourceTarget = image;
    }
    CRenderTarget* backBuffer = m_backBufferTarget;
    if (!PushRenderTargetSet(&backBuffer, nullptr, 1, true, 0, 0, 1.0f, 0))
        return;
    if (Begin2D()) {
        RecordStateCommand(&kBlendOffTarget0, 1);
        RecordStateCommand(&kAlphaTestOff, 1);

        const S_BLIT_GEOMETRY geometry = ComputeBlitGeometry(m_displayDesc.width, m_displayDesc.height,
                                                             m_displaySettings.width, m_displaySettings.height);
        if (geometry.valid) {
            if (m_drawBars) {
                Set2DPixelShader(0, nullptr);
                for (const S_BLIT_RECT& bar : geometry.bars) {
                    const float position[4] = {static_cast<float>(bar.left), static_cast<float>(bar.top),
                                               static_cast<float>(bar.right), static_cast<float>(bar.bottom)};
                    DrawQuad(position, kWholeTexture, kBarColour, 0.0f);
                }
            }
            CPixelProgram* gamma = m_2dPixelShaders[k2DGammaPixelShaderSlot];
            Set2DPixelShader(k2DCallerPixelShaderSlot, gamma);
            const uint32_t handle = gamma != nullptr ? gamma->FindConstant("gamma") : 0;
            if (handle != 0) {
                const uint32_t words[3] = {MakeCommand(DL_SET_CONSTANTS_PS, 1), handle,
                                           FloatWord(GetBlitGammaConstant(m_displaySettings.windowed, m_gamma))};
                RecordCommand(words, 3);
            }
            RecordOverlayPixelTexture(m_blitSourceView, kImageSamplerKey, image->GetTexture());
            const float picture[4] = {geometry.left, geometry.top, geometry.right, geometry.bottom};
            DrawQuad(picture, kWholeTexture, kPictureColour, 0.0f);
        }
        End2D();
    }
    PopRenderTargets(0);
}

bool CGraphicsDevice::WaitForIdleBeforeResize(bool srgbChanges)
{
    if (srgbChanges) {
        const uint32_t marker = PlaceListMarker();
        if (marker != 0)
            WaitListMarker(marker);
    }
    const uint64_t fence = IssueFence();
    if (fence != 0)
        return WaitFence(fence);
    // No fence to wait on (none configured, or the frame's all used): the
    // commands recorded so far, and the command lists made of them, still
    // name the targets released next. They are handed over and executed.
    const uint32_t marker = PlaceListMarker();
    SubmitDisplayList(true);
    ExecuteFrameCommandLists(GetFenceCount(), false, nullptr);
    return marker == 0 || WaitListMarker(marker);
}

bool CGraphicsDevice::ResizeBackBuffer(int32_t srgb)
{
    const bool wantSrgb = srgb != 0;
    if (m_swapChain == nullptr)
        return false;
    WaitForIdleBeforeResize(m_colorTarget == nullptr || m_colorTarget->IsSrgb() != wantSrgb);
    // The idle waits above end at their limit: a job still replaying would
    // read the recording context's bindings and the targets released below.
    WaitForDisplayLists();

    // The contexts' binding shadows hold views without a reference, and a
    // new list re-issues them: none may still name the view released here.
    if (m_blitSourceTarget != nullptr) {
        const host::gpu::Resource* shown = m_blitSourceTarget->GetTexture();
        for (CGraphicsContext* context = this; context != nullptr; context = context->GetNextContext())
            context->UnbindTexture(shown);
        if (m_recordingContext != nullptr)
            m_recordingContext->UnbindTexture(shown);
    }
    ReleaseBlitSource();
    // A popped last set stays bound on the device context, and the swap chain
    // does not resize a buffer that is still bound anywhere.
    if (m_hostContext != nullptr)
        m_hostContext->SetRenderTargets(0, nullptr, nullptr);
    for (CRenderTarget** target : {&m_colorTarget, &m_offscreenTarget, &m_backBufferTarget}) {
        if (*target != nullptr)
            (*target)->ReleaseReference();
        *target = nullptr;
    }

    const int32_t width = m_displaySettings.width > 0 ? m_displaySettings.width : m_displayDesc.width;
    const int32_t height = m_displaySettings.height > 0 ? m_displaySettings.height : m_displayDesc.height;
    const S_TEXTURE_FORMATS formats = FrameFormatsOf(*this, m_displayDesc.colorFormat);
    int32_t result = m_swapChain->ResizeBuffers(static_cast<uint32_t>(m_displayDesc.bufferCount),
                                                static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                                wantSrgb ? formats.srgbTarget : formats.linearTarget,
                                                m_displaySettings.swapChainFlags);
    if (result < 0) {
        ReportError(result);
        return false;
    }
    host::gpu::Texture2D* buffer = nullptr;
    result = m_swapChain->GetBuffer(0, &buffer);
    if (result < 0) {
        ReportError(result);
        return false;
    }
    m_backBufferTarget = WrapTextureAsFrameTarget(*this, width, height, m_displayDesc.colorFormat,
                                                  m_displayDesc.multisampleIndex, wantSrgb, buffer);
    buffer->Release();
    if (m_backBufferTarget == nullptr)
        return false;

    CRenderTarget* image = m_backBufferTarget;
    if (m_displayDesc.width != width || m_displayDesc.height != height || m_displaySettings.forceOffscreenImage) {
        m_offscreenTarget = CreateFrameRenderTarget(*this, m_displayDesc.width, m_displayDesc.height,
                                                    m_displayDesc.colorFormat, m_displayDesc.multisampleIndex,
                                                    wantSrgb);
        if (m_offscreenTarget == nullptr)
            return false;
        image = m_offscreenTarget;
    }
    image->AddReference();
    m_colorTarget = image;
    m_displayDesc.srgb = wantSrgb ? 1 : 0;
    return true;
}

bool CGraphicsDevice::SetGammaRamp(float gamma)
{
    m_gamma = gamma;
    if (m_swapChain == nullptr)
        return false;
    host::gpu::Output* output = nullptr;
    int32_t result = m_swapChain->GetContainingOutput(&output);
    if (result < 0 || output == nullptr) {
        ReportError(result);
        return false;
    }
    host::gpu::GammaControlCapabilities capabilities;
    result = output->GetGammaControlCapabilities(&capabilities);
    bool done = result >= 0;
    if (done) {
        host::gpu::GammaControl control;
        const uint32_t count = capabilities.controlPointCount < host::gpu::kMaxGammaControlPoints
                                   ? capabilities.controlPointCount
                                   : host::gpu::kMaxGammaControlPoints;
        float points[host::gpu::kMaxGammaControlPoints];
        FillGammaRamp(gamma, count, points);
        for (uint32_t i = 0; i < count; ++i)
            control.curve[i] = host::gpu::RgbFloat{points[i], points[i], points[i]};
        result = output->SetGammaControl(control);
        done = result >= 0;
    }
    if (!done)
        ReportError(result);
    output->Release();
    return done;
}

}  // namespace qmgl
