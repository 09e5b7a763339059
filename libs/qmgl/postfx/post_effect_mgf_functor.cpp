#include "qmgl/postfx/post_effect_mgf_functor.h"

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_functor_support.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_target_pool.h"
#include "qmgl/postfx/post_effect_texture_table.h"

namespace qmgl {
namespace {

// Pure addition of the level results.
constexpr uint32_t kGlareBlend = 0x00111100u;
constexpr uint32_t kGlare2DMode = 3;
constexpr uint32_t kFinalRecord = kGlareRecords - 1;

void Hold(CTexture* texture)
{
    if (texture != nullptr)
        texture->AddReference();
}

void Drop(CTexture*& texture)
{
    if (texture != nullptr)
        texture->ReleaseReference();
    texture = nullptr;
}

CTexture* AcquireFromPool(CPostEffectTargetPool* pool, int32_t width, int32_t height, const CTexture* like)
{
    const S_TEXTURE& record = like->Record();
    return pool->Acquire(width, height, record.EngineFormat(), record.IsSrgb(), true, 0, kPostEffectScratchKind);
}

}  // namespace

CPostEffectFunctorMGF::~CPostEffectFunctorMGF()
{
    ReleaseSteps();
}

void CPostEffectFunctorMGF::ReleaseSteps()
{
    for (S_GLARE_STEP& step : m_steps) {
        Drop(step.input);
        Drop(step.output);
    }
}

bool CPostEffectFunctorMGF::Initialize(CPostEffectInstance*, CPostEffectPackage* package, CPostEffectTargetPool* pool,
                                       CGraphicsDevice*)
{
    if (package == nullptr || pool == nullptr)
        return false;
    ReleaseSteps();
    const uint32_t pass = static_cast<uint32_t>(GetPassIndex());
    const int32_t i0 = GetEntryInputId(package, pass, static_cast<uint32_t>(GetEntryIndex()));
    const int32_t o0 = GetEntryTargetId(this, package);
    int32_t a[3], b[3];
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t entry = GetOption(k);
        a[k] = GetEntryInputId(package, pass, entry);
        const uint32_t index = package->GetEntryIndex(pass, entry);
        const S_QPS_ENTRY_STATE* state = index != UINT32_MAX ? package->GetEntryState(index) : nullptr;
        b[k] = state != nullptr && state->target != kQpsNoIndex16 ? state->target : -1;
    }
    for (uint32_t level = 0; level < kGlareLevels; ++level) {
        m_steps[4 * level + 0].inputId = i0;
        m_steps[4 * level + 0].outputId = o0;
        for (uint32_t k = 0; k < 3; ++k) {
            m_steps[4 * level + 1 + k].inputId = a[k];
            m_steps[4 * level + 1 + k].outputId = b[k];
        }
    }
    auto set = [](S_GLARE_STEP& step, CTexture* input, CTexture* output) {
        Hold(input);
        Hold(output);
        step.input = input;
        step.output = output;
    };
    set(m_steps[0], GetTableTexture(this, i0), GetTableTexture(this, o0));
    set(m_steps[1], GetTableTexture(this, a[0]), GetTableTexture(this, b[0]));
    set(m_steps[2], GetTableTexture(this, a[1]), GetTableTexture(this, b[1]));
    CTexture* like = GetTableTexture(this, b[1]);
    CTexture* levelResult = like != nullptr ? AcquireFromPool(pool, like->Record().width, like->Record().height, like)
                                            : nullptr;
    // A failed request is reported: the level's steps would draw with null textures.
    if (like != nullptr && levelResult == nullptr)
        return false;
    set(m_steps[3], GetTableTexture(this, a[2]), levelResult);
    Drop(levelResult);
    set(m_steps[kFinalRecord], nullptr, GetTableTexture(this, b[2]));

    for (uint32_t level = 1; level < kGlareLevels; ++level) {
        CTexture* p = m_steps[4 * (level - 1)].output;
        CTexture* q = m_steps[4 * (level - 1)].input;
        // A package without the own output has nothing to halve.
        if (p == nullptr)
            break;
        const int32_t w = (p->Record().width - 2) >> 1;
        const int32_t h = (p->Record().height - 2) >> 1;
        if (w <= 0 || h <= 0)
            break;
        const CTexture* shape = q != nullptr ? q : p;
        CTexture* c = AcquireFromPool(pool, w + 2, h + 2, shape);
        CTexture* e = c != nullptr ? AcquireFromPool(pool, w + 2, h + 2, c) : nullptr;
        CTexture* g = c != nullptr ? AcquireFromPool(pool, w, h, c) : nullptr;
        const bool made = c != nullptr && e != nullptr && g != nullptr;
        if (made) {
            set(m_steps[4 * level + 0], p, c);
            set(m_steps[4 * level + 1], c, e);
            set(m_steps[4 * level + 2], e, c);
            set(m_steps[4 * level + 3], c, g);
        }
        Drop(c);
        Drop(e);
        Drop(g);
        if (!made)
            return false;
    }
    return true;
}

bool CPostEffectFunctorMGF::RunStep(const S_GLARE_STEP& step, CPostEffectParameterSet* parameters,
                                    CGraphicsDevice* device, CPostEffectPackage* package)
{
    CPostEffectTextureTable* table = GetTextureTable();
    CTexture* oldInput = SwapTableTexture(table, step.inputId, step.input);
    // The same id for input and output: the output wins, and the input's old texture is what comes back.
    CTexture* oldOutput = SwapTableTexture(table, step.outputId, step.output);
    if (!Render(parameters, device, package)) {
        // The step's textures stay in the table; the references taken out are dropped.
        Drop(oldOutput);
        Drop(oldInput);
        return false;
    }
    CTexture* back = SwapTableTexture(table, step.outputId, oldOutput);
    Drop(back);
    Drop(oldOutput);
    back = SwapTableTexture(table, step.inputId, oldInput);
    Drop(back);
    Drop(oldInput);
    return true;
}

bool CPostEffectFunctorMGF::BuildPyramid(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                         CPostEffectPackage* package)
{
    for (uint32_t level = 0; level < kGlareLevels; ++level) {
        // Levels too small to build are skipped.
        if (!IsLevelBuilt(level))
            continue;
        if (!RunStep(m_steps[4 * level], parameters, device, package))
            return false;
    }
    return true;
}

bool CPostEffectFunctorMGF::FilterLevels(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                         CPostEffectPackage* package)
{
    const int32_t own = GetEntryIndex();
    for (uint32_t level = 0; level < kGlareLevels; ++level) {
        if (!IsLevelBuilt(level))
            continue;
        for (uint32_t s = 1; s <= 3; ++s) {
            SetIndices(GetPassIndex(), GetOption(s - 1));
            const bool ok = RunStep(m_steps[4 * level + s], parameters, device, package);
            if (!ok)
                return false;
        }
    }
    SetIndices(GetPassIndex(), own);
    return true;
}

bool CPostEffectFunctorMGF::Composite(CGraphicsDevice* device)
{
    CTexture* target = m_steps[kFinalRecord].output;
    CRenderTarget* view = target != nullptr ? target->GetRenderTarget(0) : nullptr;
    if (view == nullptr || !device->PushRenderTargets(&view, 1, true, 15, 0))
        return false;
    if (!device->Begin2D()) {
        device->PopRenderTargets(1);
        return false;
    }
    SetAdditive2DState(device, kGlareBlend, kGlare2DMode);
    const int32_t rect[4] = {0, 0, target->Record().width, target->Record().height};
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (uint32_t level = 0; level < kGlareLevels; ++level) {
        const CTexture* result = m_steps[4 * level + 3].output;
        if (result == nullptr)
            continue;
        device->SetPixelTexture(0, &result->Record());
        device->DrawQuadI(rect, uv, 0xFFFFFFFFu, 0.0f);
    }
    device->End2D();
    device->PopRenderTargets(1);
    return true;
}

bool CPostEffectFunctorMGF::Execute(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                    CPostEffectPackage* package)
{
    if (device == nullptr || package == nullptr)
        return false;
    return BuildPyramid(parameters, device, package) && FilterLevels(parameters, device, package) &&
           Composite(device);
}

}  // namespace qmgl
