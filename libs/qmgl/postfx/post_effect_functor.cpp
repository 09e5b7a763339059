#include "qmgl/postfx/post_effect_functor.h"

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_texture_table.h"

namespace qmgl {

CPostEffectFunctor::~CPostEffectFunctor()
{
    SetTextureTable(nullptr);
}

void CPostEffectFunctor::Destroy()
{
    // The memory is the instance's: only the destructor runs.
    this->~CPostEffectFunctor();
}

bool CPostEffectFunctor::Initialize(CPostEffectInstance*, CPostEffectPackage*, CPostEffectTargetPool*,
                                    CGraphicsDevice*)
{
    return true;
}

int32_t CPostEffectFunctor::Notify(CPostEffectInstance*, CPostEffectPackage*, CPostEffectTargetPool*,
                                   CGraphicsDevice*, int32_t, int32_t)
{
    return 0;
}

void CPostEffectFunctor::OnHook(int32_t) {}

void CPostEffectFunctor::SetArguments(const float*) {}

void CPostEffectFunctor::SetTextureTable(CPostEffectTextureTable* table)
{
    if (table != nullptr)
        table->AddReference();
    if (m_textureTable != nullptr)
        m_textureTable->ReleaseReference();
    m_textureTable = table;
}

bool CPostEffectFunctorDefault::Execute(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                        CPostEffectPackage* package)
{
    if (!PreRender(parameters, device, package))
        return false;
    if (!Render(parameters, device, package))
        return false;
    return PostRender(parameters, device, package);
}

bool CPostEffectFunctorDefault::PreRender(CPostEffectParameterSet*, CGraphicsDevice*, CPostEffectPackage*)
{
    return true;
}

bool CPostEffectFunctorDefault::PostRender(CPostEffectParameterSet*, CGraphicsDevice*, CPostEffectPackage*)
{
    return true;
}

void CPostEffectFunctorDefault::GetTargetSize(CGraphicsDevice* device, CPostEffectPackage* package, int32_t* width,
                                              int32_t* height) const
{
    const uint32_t pass = static_cast<uint32_t>(GetPassIndex());
    const S_QPS_PASS* record = package->GetPassRecord(pass);
    const uint32_t entry = static_cast<uint32_t>(GetEntryIndex());
    const S_QPS_ENTRY_STATE* state =
        record != nullptr && entry < record->entryCount ? package->GetEntryState(record->firstEntry + entry) : nullptr;
    const CTexture* texture = state != nullptr && state->target != kQpsNoIndex16 && GetTextureTable() != nullptr
                                  ? GetTextureTable()->FindTexture(state->target)
                                  : nullptr;
    if (texture != nullptr) {
        *width = texture->Record().width;
        *height = texture->Record().height;
        return;
    }
    *width = device != nullptr ? device->GetOutputWidth() : 0;
    *height = device != nullptr ? device->GetOutputHeight() : 0;
    package->GetScreenSize(width, height);
}

void CPostEffectFunctorDefault::SetTargets(CPostEffectParameterSet*, CGraphicsDevice* device,
                                           CPostEffectPackage* package)
{
    int32_t width = 0, height = 0;
    GetTargetSize(device, package, &width, &height);
    package->SetTargetSize(width, height);
}

bool CPostEffectFunctorDefault::Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                       CPostEffectPackage* package)
{
    if (package == nullptr ||
        !package->BeginDefaultEntry(this, static_cast<uint32_t>(GetPassIndex()), static_cast<uint32_t>(GetEntryIndex())))
        return false;
    SetTargets(parameters, device, package);
    package->ApplyParameters(parameters);
    const bool bound = package->BindTextures(GetTextureTable());
    package->SetRects(nullptr, nullptr);
    package->CommitEntry();
    package->DrawEntry();
    const bool ended = package->EndEntry();
    return bound && ended;
}

}  // namespace qmgl
