#include "qmgl/postfx/post_effect_basic_functors.h"

#include <cstring>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/postfx/post_effect_texture_table.h"

namespace qmgl {
namespace {

// Outputs the MRT functor draws into at most.
constexpr int32_t kMaxMrtTargets = 4;
// Lens-flare ghosts: scale of the target around its centre (negative
// mirrors) and the quad's colour, alpha in the top byte.
struct S_GHOST {
    float scale;
    uint32_t colour;
};
constexpr S_GHOST kGhosts[] = {
    {0.7f, 0xFFFF6060u},    {0.4f, 0xFF60FF60u},   {0.325f, 0xFF6060FFu},  {0.25f, 0xFFFF6060u},
    {0.13f, 0xFF60FF60u},   {0.1f, 0xFF6060FFu},   {-0.7f, 0x80FF6060u},   {-0.4f, 0x8060FF60u},
    {-0.325f, 0x806060FFu}, {-0.25f, 0x80FF6060u}, {-0.13f, 0x8060FF60u},  {-0.1f, 0x806060FFu},
    {-6.0f, 0x60FFA4A4u},
};
// Source alpha, one, add for colour and alpha.
constexpr uint32_t kLensFlareBlend = 0x00114400u;
// The device's 2D program that draws a texture times the quad colour.
constexpr uint32_t kTextured2DMode = 3;
// Border addressing in u and v, so ghosts show nothing outside the image.
constexpr uint16_t kBorderAddressUV = 0x000F;

// Reads a value of at least `bytes` bytes by name; false when absent or short.
bool ReadFloats(const CPostEffectParameterSet* parameters, const char* name, float* out, uint32_t count)
{
    uint32_t size = 0, type = 0, elements = 0;
    const void* value = parameters->GetValueByName(name, &size, &type, &elements);
    if (value == nullptr || size < 4 * count)
        return false;
    std::memcpy(out, value, 4 * count);
    return true;
}

// The default sequence up to the rectangles; false when the begin failed.
bool BeginDefault(CPostEffectFunctorDefault* functor, CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                  CPostEffectPackage* package, bool* bound)
{
    if (package == nullptr ||
        !package->BeginDefaultEntry(functor, static_cast<uint32_t>(functor->GetPassIndex()),
                                    static_cast<uint32_t>(functor->GetEntryIndex())))
        return false;
    functor->SetTargets(parameters, device, package);
    package->ApplyParameters(parameters);
    *bound = package->BindTextures(functor->GetTextureTable());
    package->SetRects(nullptr, nullptr);
    return true;
}

bool FinishDefault(CPostEffectPackage* package, bool bound)
{
    package->CommitEntry();
    package->DrawEntry();
    const bool ended = package->EndEntry();
    return bound && ended;
}

}  // namespace

// --- Once ----------------------------------------------------------------------------------

bool CPostEffectFunctorOnce::PreRender(CPostEffectParameterSet*, CGraphicsDevice*, CPostEffectPackage*)
{
    return m_done == 0;
}

bool CPostEffectFunctorOnce::PostRender(CPostEffectParameterSet*, CGraphicsDevice*, CPostEffectPackage*)
{
    m_done = 1;
    return true;
}

void CPostEffectFunctorOnce::OnHook(int32_t)
{
    m_done = 0;
}

// --- SwitchTex -----------------------------------------------------------------------------

void CPostEffectFunctorSwitchTex::SetArguments(const float* arguments)
{
    m_indexA = TruncateArgument(arguments[0]);
    m_indexB = TruncateArgument(arguments[1]);
}

bool CPostEffectFunctorSwitchTex::PostRender(CPostEffectParameterSet* parameters, CGraphicsDevice*,
                                             CPostEffectPackage*)
{
    if (parameters == nullptr)
        return true;
    S_POST_EFFECT_PRIVATE_TARGET* a = nullptr;
    S_POST_EFFECT_PRIVATE_TARGET* b = nullptr;
    for (uint32_t n = 0; n < parameters->GetPrivateTargetCount(); ++n) {
        S_POST_EFFECT_PRIVATE_TARGET* target = parameters->GetPrivateTarget(n);
        if (a == nullptr && target->index == m_indexA)
            a = target;
        else if (b == nullptr && target->index == m_indexB)
            b = target;
    }
    if (a != nullptr && b != nullptr) {
        a->index = m_indexB;
        b->index = m_indexA;
    }
    return true;
}

// --- MRT -----------------------------------------------------------------------------------

void CPostEffectFunctorMRT::SetArguments(const float* arguments)
{
    int32_t count = TruncateArgument(arguments[0]);
    // The file's count is clamped to the ids and masks the functor holds.
    if (count < 1)
        count = 1;
    if (count > kMaxMrtTargets)
        count = kMaxMrtTargets;
    m_targetCount = count;
    for (int32_t i = 0; i + 1 < count; ++i)
        m_extraTargetIds[i] = TruncateArgument(arguments[i + 1]);
}

bool CPostEffectFunctorMRT::PreRender(CPostEffectParameterSet*, CGraphicsDevice* device, CPostEffectPackage*)
{
    if (m_targetCount < 1 || m_targetCount > kMaxMrtTargets)
        return false;
    for (int32_t j = 0; j < m_targetCount; ++j)
        m_savedMasks[j] = GetTargetWriteFlags(device, static_cast<uint32_t>(j));
    for (int32_t j = 1; j < m_targetCount; ++j)
        SetTargetWriteFlags(device, static_cast<uint32_t>(j), m_savedMasks[0]);
    return true;
}

bool CPostEffectFunctorMRT::Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                   CPostEffectPackage* package)
{
    if (package == nullptr)
        return false;
    CTexture* outputs[kMaxMrtTargets] = {};
    outputs[0] = GetTableTexture(this, GetEntryTargetId(this, package));
    for (int32_t i = 1; i < m_targetCount; ++i)
        outputs[i] = GetTableTexture(this, m_extraTargetIds[i - 1]);
    if (!package->BeginEntry(this, static_cast<uint32_t>(GetPassIndex()), static_cast<uint32_t>(GetEntryIndex()),
                             outputs, static_cast<uint32_t>(m_targetCount), true))
        return false;
    SetTargets(parameters, device, package);
    package->ApplyParameters(parameters);
    const bool bound = package->BindTextures(GetTextureTable());
    package->SetRects(nullptr, nullptr);
    return FinishDefault(package, bound);
}

bool CPostEffectFunctorMRT::PostRender(CPostEffectParameterSet*, CGraphicsDevice* device, CPostEffectPackage*)
{
    for (int32_t j = 1; j < m_targetCount; ++j)
        SetTargetWriteFlags(device, static_cast<uint32_t>(j), m_savedMasks[j]);
    return true;
}

// --- colour functors -----------------------------------------------------------------------

bool CPostEffectFunctorBrightnessAndContrast::Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                                     CPostEffectPackage* package)
{
    bool bound = false;
    if (!BeginDefault(this, parameters, device, package, &bound))
        return false;
    float b[3], c[3], a[3];
    if (parameters != nullptr && ReadFloats(parameters, "cBrightness", b, 3) &&
        ReadFloats(parameters, "cContrast", c, 3) && ReadFloats(parameters, "cAverage", a, 3)) {
        float scale[3], offset[3];
        for (int k = 0; k < 3; ++k) {
            if (c[k] > 0.0f) {
                scale[k] = 1.0f / (1.0f - c[k]);
                offset[k] = (b[k] - c[k] * a[k]) / (1.0f - c[k]);
            } else {
                scale[k] = 1.0f - c[k];
                offset[k] = a[k] * c[k] + b[k];
            }
        }
        parameters->SetParameter("ccSc", scale, sizeof(scale));
        parameters->SetParameter("ccOff", offset, sizeof(offset));
    }
    return FinishDefault(package, bound);
}

bool CPostEffectFunctorImabeBasedColorCorrect::Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                                      CPostEffectPackage* package)
{
    bool bound = false;
    if (!BeginDefault(this, parameters, device, package, &bound))
        return false;
    float nearFar[2];
    if (parameters != nullptr && ReadFloats(parameters, "NearFar", nearFar, 2)) {
        const float n = nearFar[0], f = nearFar[1];
        const float z2w[4] = {f, f * n / (f - n), n - f, -(n / (f - n))};
        parameters->SetParameter("z2w", z2w, sizeof(z2w));
    }
    return FinishDefault(package, bound);
}

// --- lens flare ----------------------------------------------------------------------------

void CPostEffectFunctorRenderLensFlare::SetArguments(const float* arguments)
{
    m_sourceId = TruncateArgument(arguments[0]);
}

bool CPostEffectFunctorRenderLensFlare::Execute(CPostEffectParameterSet*, CGraphicsDevice* device,
                                                CPostEffectPackage* package)
{
    if (device == nullptr || package == nullptr)
        return false;
    CTexture* source = GetTableTexture(this, m_sourceId);
    CTexture* output = GetTableTexture(this, GetEntryTargetId(this, package));
    CRenderTarget* view = output != nullptr ? output->GetRenderTarget(0) : nullptr;
    if (view == nullptr || !device->PushRenderTargets(&view, 1, true, 15, 0))
        return false;
    if (source != nullptr)
        source->Record().sampler0 |= kBorderAddressUV;
    if (!device->Begin2D()) {
        device->PopRenderTargets(1);
        return false;
    }
    SetAdditive2DState(device, kLensFlareBlend, kTextured2DMode);
    device->SetPixelTexture(0, source != nullptr ? &source->Record() : nullptr);
    const float u = static_cast<float>(output->Record().width) / 2.0f;
    const float v = static_cast<float>(output->Record().height) / 2.0f;
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (const S_GHOST& ghost : kGhosts) {
        const float position[4] = {u - ghost.scale * u, v - ghost.scale * v, u + ghost.scale * u,
                                   v + ghost.scale * v};
        device->DrawQuad(position, uv, ghost.colour, 0.0f);
    }
    device->End2D();
    device->PopRenderTargets(1);
    return true;
}

}  // namespace qmgl
