#include "graphics/postfx/cctv_filter_pass.h"

#include <cstring>

#include "graphics/shader/classes/cctv_noise_filter_shader.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/renderer.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/draw/primitive_mesh.h"
#include "qmx/math/random.h"

namespace Graphics {
namespace {

// One channel of 16 bits.
constexpr int32_t kCctvNoiseFormat = 23;
// Lock for writing the whole surface.
constexpr int32_t kWriteLock = 1;
// Sampler word: filter bits 10-15 and the u and v addressing codes (0 wraps).
constexpr uint16_t kFilterBits = 0xFC00;
constexpr uint16_t kUvAddressBits = 0x000F;
constexpr uint32_t kPassClearColour = 0xFF000000u;
// The scale of a noise step: 65537 / 2^32, exact in single precision.
constexpr float kNoiseScale = 65537.0f / 4294967296.0f;

void ReleaseFilterTexture(qmgl::CTexture*& texture)
{
    qmgl::CTexture* held = texture;
    texture = nullptr;
    if (held != nullptr)
        held->ReleaseReference();
}

// One target, the viewport kept, nothing cleared.
bool PushPassTarget(Renderer* renderer, qmgl::CTexture* texture)
{
    if (!renderer->CanDraw() || texture == nullptr)
        return false;
    qmgl::CRenderTarget* target = texture->GetRenderTarget(0);
    return target != nullptr && renderer->GetDevice()->PushRenderTargetSet(&target, nullptr, 1, false, 0,
                                                                           kPassClearColour, 1.0f, 0);
}

}  // namespace

uint16_t CctvNoiseTexel(uint32_t state)
{
    const float value = static_cast<float>(state >> 16) * kNoiseScale * 65536.0f;
    return static_cast<uint16_t>(static_cast<uint32_t>(value));
}

CCTVFilterPass::CCTVFilterPass(Renderer* renderer)
{
    MakeNoise(renderer);
    m_vectors[1] = Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    m_vectors[5] = Math::Vector4{0.75f, 2.0f, 7.0f, 0.0f};
}

CCTVFilterPass::~CCTVFilterPass()
{
    ReleaseFilterTexture(m_noise);
}

void CCTVFilterPass::MakeNoise(Renderer* renderer)
{
    qmgl::CGraphicsDevice* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    qmgl::CTexture* made = device != nullptr ? device->CreateTexture2D(kCctvNoiseTexels, 1, 1, kCctvNoiseFormat, 0)
                                             : nullptr;
    ReleaseFilterTexture(m_noise);
    m_noise = made;
    if (made == nullptr)
        return;
    qmgl::S_TEXTURE& record = made->Record();
    record.sampler0 = static_cast<uint16_t>(record.sampler0 & ~(kFilterBits | kUvAddressBits));
    uint8_t* bytes = nullptr;
    const uint32_t pitch = made->LockSurface(&bytes, 0, kWriteLock);
    if (bytes == nullptr)
        return;
    const uint32_t texels = pitch / 2 < kCctvNoiseTexels ? pitch / 2 : kCctvNoiseTexels;
    for (uint32_t i = 0; i < texels; ++i) {
        const uint16_t texel = CctvNoiseTexel(qmx::math::RandomStep());
        std::memcpy(bytes + 2 * i, &texel, sizeof(texel));
    }
    made->UnlockSurface(0);
}

void CCTVFilterPass::SetVector(uint32_t index, const Math::Vector4& value)
{
    if (index < kCctvVectorCount)
        m_vectors[index] = value;
}

void CCTVFilterPass::SetVectors12(const Math::Vector4& v1, const Math::Vector4& v2)
{
    m_vectors[1] = v1;
    m_vectors[2] = v2;
}

void CCTVFilterPass::Draw(Renderer* renderer, RenderFrame* frame)
{
    m_drawnPasses = 0;
    if (renderer == nullptr || frame == nullptr || !renderer->CanDraw())
        return;
    qmgl::CGraphicsDevice* device = renderer->GetDevice();
    SetTargetBlendEnable(device, 0, false);
    SetAlphaTest(device, false);
    SetDepthWrite(device, false);
    SetDepthTest(device, false);

    // The frame's shader slot holds the shader manager's CCTV noise filter.
    auto* shader = static_cast<CCTVNoiseFilterShader*>(frame->shaders[kNoiseFilterShader]);
    if (shader != nullptr) {
        shader->SetSmallDistortionParam(m_vectors[0]);
        shader->SetMidiumDistortionParam0(m_vectors[1]);
        shader->SetMidiumDistortionParam1(m_vectors[2]);
        shader->SetWaveDistortionParam(m_vectors[3]);
        shader->SetWaveOffsetParam(m_vectors[4]);
        shader->SetOtherParam(m_vectors[5]);
        shader->SetStage1Texture(m_noise != nullptr ? &m_noise->Record() : nullptr);
        qmgl::CTexture* second = renderer->GetCctvWorkTarget(1);
        shader->SetStage2Texture(second != nullptr ? &second->Record() : nullptr);
    }

    qmgl::CTexture* const targets[kCctvPassCount] = {renderer->GetCctvWorkTarget(0), renderer->GetCctvWorkTarget(1),
                                                     renderer->GetCctvWorkTarget(2), renderer->GetColorTarget()};
    qmgl::CTexture* const sources[kCctvPassCount] = {renderer->GetColorTarget(), renderer->GetCctvWorkTarget(0),
                                                     renderer->GetCctvWorkTarget(0), renderer->GetCctvWorkTarget(2)};
    qmgl::CQuadMesh* quad = renderer->GetFullScreenQuad();
    // The filter's draws are counted under their own marker, apart from the
    // post effects before them.
    renderer->BeginMarker("CCTV Noise Filter");
    for (int32_t pass = 0; pass < kCctvPassCount; ++pass) {
        if (!PushPassTarget(renderer, targets[pass]))
            continue;
        // The render context carries the frame's view; without it nothing is shaded.
        if (renderer->GetRenderContext() != nullptr && shader != nullptr && shader->Begin()) {
            if (shader->BeginPasses() > pass && shader->BeginPass(pass)) {
                shader->SetColorSource(sources[pass]);
                shader->ApplyParameters();
                if (quad != nullptr)
                    quad->Draw();
                ++m_drawnPasses;
                shader->EndPass();
            }
            shader->EndPasses();
            shader->End();
        }
        renderer->PopTarget();
    }
    renderer->EndMarker();
}

}  // namespace Graphics
