// The render targets of instances: sizes from the package's size records,
// textures from the render-target pool, and the functors' notifications.
#include <cmath>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_instance.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/postfx/post_effect_system.h"
#include "qmgl/postfx/post_effect_target_pool.h"
#include "qmgl/postfx/post_effect_texture_table.h"

namespace qmgl {
namespace {

// Texture sizes the device makes at most; a size record that scales past
// it (or below one texel) names no texture.
constexpr double kMaxTargetSide = 16384.0;

// One side: scaled from the screen when the scale is positive, else the
// base (or the screen when the base is 0). False when out of range.
bool TargetSide(uint32_t base, float scale, int32_t screen, int32_t* side)
{
    double value;
    if (scale > 0.0f)
        value = std::trunc(static_cast<double>(static_cast<float>(screen) * scale + static_cast<float>(base)));
    else
        value = base != 0 ? static_cast<double>(base) : static_cast<double>(screen);
    if (!(value >= 1.0 && value <= kMaxTargetSide))
        return false;
    *side = static_cast<int32_t>(value);
    return true;
}

}  // namespace

void CPostEffectSystem::SetTargetPool(CPostEffectTargetPool* pool)
{
    if (pool != nullptr)
        pool->AddReference();
    if (m_pool != nullptr)
        m_pool->ReleaseReference();
    m_pool = pool;
}

void CPostEffectSystem::BeginTargetUse()
{
    if (m_pool != nullptr)
        m_pool->BeginUse();
}

void CPostEffectSystem::EndTargetUse()
{
    if (m_pool != nullptr)
        m_pool->EndUse();
}

CTexture* CPostEffectSystem::AcquireTargetSized(CPostEffectInstance* instance, uint32_t index, int32_t width,
                                                int32_t height)
{
    if (instance == nullptr || m_pool == nullptr)
        return nullptr;
    const CPostEffectPackage* package = instance->GetPackage();
    const S_QPS_RENDER_TARGET* target = package->GetRenderTargetRecord(index);
    S_POST_EFFECT_TARGET_SIZE size;
    if (target == nullptr || !package->GetRenderTargetSize(index, &size))
        return nullptr;
    int32_t w = 0, h = 0;
    if (!TargetSide(size.baseWidth, size.widthScale, width, &w) ||
        !TargetSide(size.baseHeight, size.heightScale, height, &h))
        return nullptr;
    // The record's byte 22 switches the creation option off; byte 21 is the plain texture's flag.
    const S_QPS_SIZE* sizes = package->GetSizeRecord(target->sizeIndex);
    const bool option = sizes->optionSwitch == 0;
    return m_pool->Acquire(w, h, static_cast<int32_t>(size.format), option, sizes->renderTarget != 0,
                           sizes->textureFlag, target->kind);
}

CTexture* CPostEffectSystem::AcquireTarget(CPostEffectInstance* instance, uint32_t index)
{
    if (instance == nullptr)
        return nullptr;
    int32_t width = m_device->GetOutputWidth();
    int32_t height = m_device->GetOutputHeight();
    instance->GetPackage()->GetScreenSize(&width, &height);
    return AcquireTargetSized(instance, index, width, height);
}

bool CPostEffectSystem::SetUpTargets(CPostEffectInstance* instance)
{
    if (instance == nullptr || m_pool == nullptr)
        return false;
    m_pool->BeginUse();
    CPostEffectPackage* package = instance->GetPackage();
    CPostEffectTextureTable* table = instance->GetTextureTable();
    for (uint32_t i = 0; i < package->GetRenderTargetCount(); ++i) {
        const S_QPS_RENDER_TARGET* target = package->GetRenderTargetRecord(i);
        if (target->kind == kPostEffectPrivateKind || target->kind == kQpsInputTargetKind)
            continue;
        CTexture* texture = AcquireTarget(instance, i);
        if (texture == nullptr)
            return false;
        const char* semantic = target->semanticHash != 0 ? package->GetText(target->semantic) : nullptr;
        table->SetTexture(static_cast<int32_t>(i), package->GetText(target->name), semantic, texture);
        texture->ReleaseReference();
    }
    bool initialized = true;
    instance->ForEachFunctor([&](CPostEffectFunctor* functor) {
        if (initialized)
            initialized = functor->Initialize(instance, package, m_pool, m_device);
    });
    if (!initialized)
        return false;
    m_pool->EndUse();
    return true;
}

bool CPostEffectSystem::SetUpInstance(CPostEffectInstance* instance, CPostEffectParameterSet* parameters)
{
    if (instance == nullptr || parameters == nullptr || parameters->GetInstance() != instance)
        return false;
    return SetUpTargets(instance) && parameters->AcquirePrivateTargets();
}

bool CPostEffectSystem::ReacquireTargets(CPostEffectInstance* instance, int32_t width, int32_t height)
{
    if (instance == nullptr)
        return false;
    CPostEffectPackage* package = instance->GetPackage();
    package->SetSizeOverride(width, height);
    bool all = true;
    for (uint32_t i = 0; i < package->GetRenderTargetCount(); ++i) {
        const S_QPS_RENDER_TARGET* target = package->GetRenderTargetRecord(i);
        if (target->kind == kPostEffectPrivateKind || target->kind == kQpsInputTargetKind)
            continue;
        CTexture* texture = AcquireTargetSized(instance, i, width, height);
        if (texture == nullptr) {
            all = false;
            continue;
        }
        const char* semantic = target->semanticHash != 0 ? package->GetText(target->semantic) : nullptr;
        instance->GetTextureTable()->SetTexture(static_cast<int32_t>(i), package->GetText(target->name), semantic,
                                                texture);
        texture->ReleaseReference();
    }
    return all;
}

int32_t CPostEffectSystem::SumNotify(CPostEffectInstance* instance)
{
    int32_t sum = 0;
    if (instance != nullptr) {
        instance->ForEachFunctor([&](CPostEffectFunctor* functor) {
            sum += functor->Notify(instance, instance->GetPackage(), m_pool, m_device, 0, 0);
        });
    }
    return sum;
}

bool CPostEffectSystem::AllNotifyZero(CPostEffectInstance* instance, int32_t argument, int32_t value)
{
    bool all = true;
    if (instance != nullptr) {
        instance->ForEachFunctor([&](CPostEffectFunctor* functor) {
            if (functor->Notify(instance, instance->GetPackage(), m_pool, m_device, argument, value) != 0)
                all = false;
        });
    }
    return all;
}

int32_t CPostEffectSystem::Resize(CPostEffectInstance* instance, int32_t argument, int32_t width, int32_t height,
                                  int32_t value)
{
    if (argument == 0)
        return SumNotify(instance);
    BeginTargetUse();
    ReacquireTargets(instance, width, height);
    if (instance != nullptr) {
        instance->ForEachFunctor([&](CPostEffectFunctor* functor) {
            functor->Notify(instance, instance->GetPackage(), m_pool, m_device, argument, value);
        });
    }
    EndTargetUse();
    return 0;
}

bool CPostEffectSystem::PushTargetsChecked(CTexture* const* outputs, uint32_t count, bool setViewport,
                                           uint32_t clearFlags, uint32_t clearColour)
{
    if (outputs == nullptr || count == 0 || count > kPostEffectMaxOutputs)
        return false;
    CRenderTarget* views[kPostEffectMaxOutputs] = {};
    for (uint32_t n = 0; n < count; ++n) {
        // Only textures made as render targets can be drawn into.
        views[n] = outputs[n] != nullptr ? outputs[n]->GetRenderTarget(0) : nullptr;
        if (views[n] == nullptr)
            return false;
    }
    return m_device->PushRenderTargets(views, count, setViewport, clearFlags, clearColour);
}

}  // namespace qmgl
