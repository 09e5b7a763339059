// The draw context: creation, the two kinds of draw, the shader slots and
// the light-set switch. Model binding is in draw_context_binding.cpp.
#include "qmgl/model/draw/draw_context.h"

#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/name_hash.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/light_set.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace qmgl {
namespace {

constexpr S_ALLOCATION_TAG kDrawContextTag{7, 0};
// Light-set modes in bits 25-31 of the in-use word.
constexpr uint32_t kLightSetModeShift = 25;
constexpr uint32_t kReplacingMode = 0;
constexpr uint32_t kAdditiveMode = 1;
constexpr intptr_t kShadowViewDraw = -1;
// SetShaderName hashes at most this many characters.
constexpr uint32_t kSlotNameCharacters = 33;

uint32_t DrawLightSetMode(const CLightSet* set)
{
    return set->GetInUse() >> kLightSetModeShift;
}

bool IsShaderSlot(int32_t slot)
{
    return slot >= 0 && slot < kDrawContextSlots;
}

void ReleaseSlotShader(CShader*& shader)
{
    if (shader != nullptr)
        shader->ReleaseReference();
    shader = nullptr;
}

// The new reference comes first, so that storing the shader already held
// never frees it.
void ReplaceSlotShader(CShader*& holder, CShader* shader)
{
    if (shader != nullptr)
        shader->AddReference();
    CShader* old = holder;
    holder = shader;
    if (old != nullptr)
        old->ReleaseReference();
}

}  // namespace

CDrawContext* CDrawContext::Create(CGraphicsDevice* device, IMemoryAllocator* allocator)
{
    if (allocator == nullptr)
        allocator = GetEngineContext() != nullptr ? GetEngineContext()->GetAllocator() : nullptr;
    if (allocator == nullptr || device == nullptr)
        return nullptr;
    void* block = allocator->AllocateAlignedCleared(sizeof(CDrawContext), alignof(CDrawContext), &kDrawContextTag);
    if (block == nullptr)
        return nullptr;
    auto* context = new (block) CDrawContext;
    CSafeResource::AddRef(device);
    context->m_device = device;
    context->m_allocator = allocator;
    context->m_lightView.camera = &context->m_camera;
    context->m_referenceCount = 1;
    return context;
}

void CDrawContext::Destroy()
{
    // The render context outlives draw contexts: it must not keep pointing
    // at this one's light view.
    if (CRenderContext* context = CRenderContext::AcquireCurrent()) {
        context->ForgetView(&m_lightView);
        CSafeResource::Release(context);
    }
    // A context destroyed inside a draw gives back what the draw holds too.
    if (m_shadowView != nullptr) {
        m_shadowView->ReleaseReference();
        ReleaseSlotShader(m_table1[kExplicitShaderEntry]);
    }
    ReleaseSlotShader(m_table1[kOverrideShaderEntry]);
    if (m_baseLightSet != nullptr)
        m_baseLightSet->ReleaseReference();
    if (m_renderContext != nullptr)
        CSafeResource::Release(m_renderContext);
    if (m_shadowMapper != nullptr)
        m_shadowMapper->ReleaseReference();
    for (int32_t slot = 0; slot < kDrawContextSlots; ++slot) {
        ReleaseSlotShader(m_table1[slot]);
        ReleaseSlotShader(m_table2[slot]);
    }
    if (m_device != nullptr)
        CSafeResource::Release(m_device);
    IMemoryAllocator* allocator = m_allocator;
    this->~CDrawContext();
    allocator->Free(this);
}

bool CDrawContext::BeginDraw(const S_CAMERA& camera, const SFogBlock* fog, CLightSet* lightSet)
{
    if (m_baseLightSet != nullptr || lightSet == nullptr || lightSet->GetInUse() >= kLightSetAdditiveMode)
        return false;
    CRenderContext* context = CRenderContext::AcquireCurrent();
    if (context == nullptr)
        return false;
    context->RaiseChangeFlags();
    m_renderContext = context;
    lightSet->AddReference();
    std::memcpy(static_cast<void*>(&m_camera), &camera, sizeof(S_CAMERA));
    lightSet->GetLightViewScaled(&m_lightView);
    m_lightView.camera = &m_camera;
    m_lightView.shadowMapper = m_shadowMapper;
    if (fog != nullptr)
        SFogBlock::Copy(&m_lightView.fog, fog);
    else
        m_lightView.fog.kind = 0;
    m_baseLightSet = lightSet;
    m_currentLightSet = lightSet;
    if (m_lightView.scales[0] != nullptr)
        context->SetViewWithScales(&m_lightView);
    else
        context->SetView(&m_lightView);
    m_selectionMode = 1;
    m_selectionSlot = 0;
    if (m_shadowMapper != nullptr)
        m_shadowMapper->UpdateTargetFlags();
    return true;
}

void CDrawContext::EndDraw()
{
    EndPendingShader();
    if (m_currentLightSet != nullptr && DrawLightSetMode(m_currentLightSet) == kAdditiveMode && m_renderContext != nullptr)
        m_currentLightSet->RemoveAdditive(&m_lightView, m_renderContext, m_baseLightSet);
    m_currentLightSet = nullptr;
    if (m_baseLightSet != nullptr)
        m_baseLightSet->ReleaseReference();
    m_baseLightSet = nullptr;
    if (m_renderContext != nullptr)
        CSafeResource::Release(m_renderContext);
    m_renderContext = nullptr;
    if (m_shadowMapper != nullptr)
        m_shadowMapper->ClearTargetMarks();
    m_fogSuppressed = 0;
    m_selectionMode = 1;
    m_selectionSlot = 0;
}

bool CDrawContext::BeginCameraDraw(CShadowMapper* view, CShader* shader, uint32_t pass, int32_t slot)
{
    if (m_shadowView != nullptr || view == nullptr)
        return false;
    CRenderContext* context = m_renderContext != nullptr ? m_renderContext : CRenderContext::AcquireCurrent();
    if (context != nullptr && context->GetLightView() != &m_lightView) {
        std::memcpy(static_cast<void*>(&m_camera), &view->m_viewCamera, sizeof(S_CAMERA));
        context->SetView(&m_lightView);
    }
    if (context != nullptr && context != m_renderContext)
        CSafeResource::Release(context);
    if (view->m_drawBeginCount == 0 && !view->BeginView(m_device, pass))
        return false;
    ++view->m_drawBeginCount;
    if (view->m_viewHolder != nullptr)
        *view->m_viewHolder = view;
    view->AddReference();
    m_shadowView = view;
    if (shader != nullptr) {
        shader->AddReference();
        m_selectionMode = 0;
        m_selectionSlot = kExplicitShaderEntry;
        m_table1[kExplicitShaderEntry] = shader;
    } else {
        m_selectionMode = 1;
        m_selectionSlot = slot;
    }
    m_drawObject = kShadowViewDraw;
    m_cameraDrawFlags[0] = m_cameraDrawFlags[1] = 1;
    return true;
}

void CDrawContext::EndCameraDraw()
{
    if (m_shadowView == nullptr)
        return;
    EndPendingShader();
    CShadowMapper* view = m_shadowView;
    if (--view->m_drawBeginCount <= 0) {
        view->m_drawBeginCount = 0;
        view->EndView(m_device);
        if (view->m_viewHolder != nullptr)
            *view->m_viewHolder = nullptr;
    }
    view->ReleaseReference();
    m_shadowView = nullptr;
    ReleaseSlotShader(m_table1[kExplicitShaderEntry]);
    m_drawObject = 0;
    m_cameraDrawFlags[0] = m_cameraDrawFlags[1] = 0;
    m_selectionMode = 1;
    m_selectionSlot = 0;
}

bool CDrawContext::BeginShaderOverride(CShader* shader)
{
    if (m_baseLightSet == nullptr || shader == nullptr || m_table1[kOverrideShaderEntry] != nullptr)
        return false;
    shader->AddReference();
    m_table1[kOverrideShaderEntry] = shader;
    m_selectionMode = 0;
    m_selectionSlot = kExplicitShaderEntry;
    m_table1[kExplicitShaderEntry] = shader;
    return true;
}

void CDrawContext::EndShaderOverride()
{
    EndPendingShader();
    if (m_table1[kOverrideShaderEntry] == nullptr)
        return;
    m_selectionMode = 1;
    m_selectionSlot = 0;
    m_table1[kExplicitShaderEntry] = nullptr;  // the override entry holds the reference
    ReleaseSlotShader(m_table1[kOverrideShaderEntry]);
}

void CDrawContext::EndPendingShader()
{
    CShader*& pending = m_table1[kPendingShaderEntry];
    if (pending != nullptr)
        pending->End();
    pending = nullptr;
}

bool CDrawContext::BeginMeshShader(CShader* shader)
{
    CShader*& pending = m_table1[kPendingShaderEntry];
    if (shader == pending)
        return shader != nullptr;
    EndPendingShader();
    if (shader == nullptr || !shader->Begin())
        return false;
    pending = shader;
    return true;
}

CShader* CDrawContext::SelectShader(int32_t meshSlot, int32_t base, bool secondTable) const
{
    int64_t index = m_selectionSlot;
    if (m_selectionMode != 0) {
        // An unbound mesh (slot -1) or a base that carries the slot past the
        // table draws nothing rather than reading another entry.
        const int64_t slot = static_cast<int64_t>(meshSlot) + base;
        if (meshSlot < 0 || slot < 0 || slot >= kDrawContextSlots)
            return nullptr;
        index += static_cast<int64_t>(m_selectionMode) * slot;
    }
    const int64_t limit = secondTable ? kDrawContextSlots : kExplicitShaderEntry + 1;
    if (index < 0 || index >= limit)
        return nullptr;
    return secondTable ? m_table2[index] : m_table1[index];
}

void CDrawContext::SetShader(int32_t slot, CShader* shader)
{
    if (!IsShaderSlot(slot))
        return;
    EndPendingShader();
    ReplaceSlotShader(m_table1[slot], shader);
}

void CDrawContext::SetShader2(int32_t slot, CShader* shader)
{
    if (IsShaderSlot(slot))
        ReplaceSlotShader(m_table2[slot], shader);
}

void CDrawContext::SetShaderName(int32_t slot, const char* name)
{
    if (IsShaderSlot(slot))
        m_names[slot] = HashName(name, kSlotNameCharacters);
}

void CDrawContext::SetShaderNameHash(int32_t slot, uint32_t hash)
{
    if (IsShaderSlot(slot))
        m_names[slot] = hash;
}

int32_t CDrawContext::FindShaderSlot(uint32_t hash) const
{
    for (int32_t slot = 0; slot < kDrawContextSlots; ++slot) {
        if (m_names[slot] == hash)
            return slot;
    }
    return -1;
}

CShader* CDrawContext::GetShader(int32_t slot) const
{
    return IsShaderSlot(slot) ? m_table1[slot] : nullptr;
}

CShader* CDrawContext::GetShader2(int32_t slot) const
{
    return IsShaderSlot(slot) ? m_table2[slot] : nullptr;
}

uint32_t CDrawContext::GetShaderNameHash(int32_t slot) const
{
    return IsShaderSlot(slot) ? m_names[slot] : 0;
}

void CDrawContext::CopyShaders(const CDrawContext* source)
{
    if (source == nullptr || source == this)
        return;
    for (int32_t slot = 0; slot < kDrawContextSlots; ++slot) {
        EndPendingShader();
        ReplaceSlotShader(m_table1[slot], source->m_table1[slot]);
    }
    SetShadowMapper(source->m_shadowMapper);
    std::memcpy(m_names, source->m_names, sizeof(m_names));
}

void CDrawContext::SetShadowMapper(CShadowMapper* mapper)
{
    if (mapper != nullptr)
        mapper->AddReference();
    if (m_shadowMapper != nullptr)
        m_shadowMapper->ReleaseReference();
    m_shadowMapper = mapper;
    m_lightView.shadowMapper = mapper;
}

void CDrawContext::SwitchLightSet(CLightSet* next)
{
    CLightSet* current = m_currentLightSet;
    if (next == nullptr || next == current || m_renderContext == nullptr || current == nullptr)
        return;
    CLightSet* base = m_baseLightSet;
    const uint32_t mode = DrawLightSetMode(next);
    if (mode == kReplacingMode) {
        if (DrawLightSetMode(current) == kAdditiveMode) {
            current->RemoveAdditive(&m_lightView, m_renderContext, base);
            current = base;
            m_currentLightSet = base;
            if (base == next)
                return;
        }
        next->ApplyReplacing(&m_lightView, m_renderContext, current);
        m_currentLightSet = next;
    } else if (mode == kAdditiveMode) {
        if (DrawLightSetMode(current) == kReplacingMode && current != base)
            base->ApplyReplacing(&m_lightView, m_renderContext, current);
        else if (DrawLightSetMode(current) == kAdditiveMode)
            current->RemoveAdditive(&m_lightView, m_renderContext, base);
        next->ApplyAdditive(&m_lightView, m_renderContext);
        m_currentLightSet = next;
    }
}

bool CDrawContext::SetObjectLightSet(CLightSet* lightSet, bool begin)
{
    if (m_drawObject == kShadowViewDraw || m_baseLightSet == nullptr)
        return false;
    m_drawObject = 0;
    SwitchLightSet(lightSet != nullptr ? lightSet : m_baseLightSet);
    m_drawObject = reinterpret_cast<intptr_t>(lightSet);
    SFogBlock& fog = m_lightView.fog;
    if (fog.kind == 0)
        return true;
    // Scattering kinds keep their fog and turn off two terms; the others
    // draw with a black fog colour.
    const bool scattering = fog.kind == 4 || fog.kind == 7;
    if (begin && m_fogSuppressed == 0) {
        if (scattering) {
            std::memcpy(m_fogSave, &fog.p3, sizeof(float));
            std::memcpy(m_fogSave + 4, &fog.p4, sizeof(float));
            fog.p3 = fog.p4 = 0.0f;
        } else {
            std::memcpy(m_fogSave, &fog.colour, sizeof(fog.colour));
            fog.colour = Math::Vector4{};
        }
        m_fogSuppressed = 1;
    } else if (!begin && m_fogSuppressed != 0) {
        if (scattering) {
            std::memcpy(&fog.p3, m_fogSave, sizeof(float));
            std::memcpy(&fog.p4, m_fogSave + 4, sizeof(float));
        } else {
            std::memcpy(&fog.colour, m_fogSave, sizeof(fog.colour));
        }
        m_fogSuppressed = 0;
    }
    if (m_renderContext != nullptr)
        m_renderContext->SetView(&m_lightView);
    return true;
}

void CDrawContext::SetMissingShaderCallback(MissingShaderCallback callback, void* user)
{
    m_missingShader = callback;
    m_missingShaderUser = user;
}

}  // namespace qmgl
