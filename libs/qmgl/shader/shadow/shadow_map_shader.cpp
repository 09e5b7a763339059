#include "qmgl/shader/shadow/shadow_map_shader.h"

#include <cstring>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shadow/active_shadow_mapper.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace qmgl {
namespace {

constexpr uint32_t kAlphaTestWord = 0;
constexpr uint32_t kFormatClassWord = 1;
constexpr uint32_t kViewKindWord = 2;
constexpr uint32_t kViewKindShift = 7;
constexpr uint32_t kViewKindMask = 7;

bool AlphaTestSwitchOn(const CGraphicsDevice& device)
{
    return (device.GetBlendKey() >> blend_key::kEnable & 1) != 0;
}

}  // namespace

CShadowMapShader::CShadowMapShader()
{
    SetFlags(GetFlags() | kShaderPackedTextures);
}

void CShadowMapShader::Destroy()
{
    CShadowMapper* mapper = m_mapper;
    m_mapper = nullptr;
    CShader::Destroy();
    if (mapper != nullptr)
        mapper->ReleaseReference();
}

void CShadowMapShader::SetShadowMapper(CShadowMapper* mapper)
{
    if (mapper != nullptr)
        mapper->AddReference();
    m_mapper = mapper;
}

int32_t CShadowMapShader::FindSharedSlot(const CShaderParameterSet* set) const
{
    if (set == nullptr)
        return -1;
    for (uint32_t n = 0; n < kShaderSharedSets; ++n) {
        if (GetSharedSet(n) == set)
            return static_cast<int32_t>(n);
    }
    return -1;
}

void CShadowMapShader::LeaveRenderContext()
{
    CRenderContext* context = GetRenderContext();
    if (context->GetCurrentShader() != this)
        return;
    context->BindShader(nullptr, nullptr, 0);
    context->SetVertexProgram(nullptr);
    context->SetHullProgram(nullptr);
    context->SetDomainProgram(nullptr);
    context->SetGeometryProgram(nullptr);
    context->SetComputeProgram(nullptr);
    context->SetPixelProgram(nullptr);
}

void CShadowMapShader::SwapMapper(CShadowMapper* mapper, bool counted)
{
    CShaderParameterSet* oldSettings = m_mapper != nullptr ? m_mapper->GetSettings() : nullptr;
    if (counted) {
        if (mapper != nullptr)
            mapper->AddReference();
        if (m_mapper != nullptr)
            m_mapper->ReleaseReference();
    }
    m_mapper = mapper;
    if (mapper == nullptr) {
        if (!counted)
            ReplaceSharedSet(0, nullptr);
        return;
    }
    const int32_t slot = FindSharedSlot(oldSettings);
    if (slot < 0)
        return;
    ReplaceSharedSet(static_cast<uint32_t>(slot), mapper->GetSettings());
    LeaveRenderContext();
}

void CShadowMapShader::ReplaceShadowMapper(CShadowMapper* mapper)
{
    if (mapper != m_mapper)
        SwapMapper(mapper, true);
}

void CShadowMapShader::ReplaceShadowMapperNoReference(CShadowMapper* mapper)
{
    if (mapper != m_mapper)
        SwapMapper(mapper, false);
}

bool CShadowMapShader::Begin()
{
    CShadowMapper* active = GetActiveShadowMapper();
    if (active == nullptr)
        return false;
    SetPendingStateWord(*this, kFormatClassWord, active->GetTargetFormatClass());
    int32_t swapped = -1;
    CShaderParameterSet* ownSettings = m_mapper != nullptr ? m_mapper->GetSettings() : nullptr;
    if (m_mapper != active) {
        swapped = FindSharedSlot(ownSettings);
        if (swapped >= 0) {
            ReplaceSharedSet(static_cast<uint32_t>(swapped), active->GetSettings());
            LeaveRenderContext();
        }
    }
    CShaderParameterSet* sets[kExternalSets] = {GetOwnSet(), GetSharedSet(0), GetSharedSet(1), GetSharedSet(2),
                                                GetSharedSet(3)};
    GetRenderContext()->BindShader(this, sets, GetFile() != nullptr ? GetFile()->GetHeader().parameterMask : 0);
    // The render context keeps the active mapper's set; the shader gets its own back.
    if (swapped >= 0)
        ReplaceSharedSet(static_cast<uint32_t>(swapped), ownSettings);
    if (BindPassPrograms(0))
        return true;
    GetRenderContext()->BindShader(nullptr, nullptr, 0);
    return false;
}

int32_t CShadowMapShader::BeginPasses()
{
    CGraphicsDevice* device = GetDevice();
    const bool on = AlphaTestSwitchOn(*device);
    SetPendingStateWord(*this, kAlphaTestWord, on ? 1 : 0);
    if (on) {
        const uint32_t word = MakeCommand(DL_SET_BLEND_ENABLE, 0u);
        device->RecordStateCommand(&word, 1);
    }
    return CShader::BeginPasses();
}

void CShadowMapShader::ApplyParameters()
{
    const S_TEXTURE_SET_DESC& desc = GetTextureSet();
    CTextureSet* textures = GetBoundTextures();
    if (desc.elementCount != 0 && textures != nullptr) {
        const S_TEXTURE* first = textures->GetTexture(desc.elements[0].resourceIndex);
        if (first != nullptr)
            SetPendingStateWord(*this, kViewKindWord,
                                static_cast<int32_t>(first->packed >> kViewKindShift & kViewKindMask));
    }
    RefreshStateBlockIfDirty();
    if (GetStateWord(*this, false, kAlphaTestWord) != 0)
        ApplyResources();
    if ((GetFlags() & kShaderChoosePrograms) != 0)
        BindPassPrograms(GetCurrentPass() > 0 ? GetCurrentPass() : 0);
    GetRenderContext()->ApplyParameters();
}

bool CShadowMapShader::InitParameters()
{
    return CShader::InitParameters() && GetFile() != nullptr &&
           GetFile()->GetHeader().contentVersion >= kShadowMapMinContentVersion;
}

bool CShadowMapShader::IsStateBlockEqual(const void* a, const void* b) const
{
    auto word = [this](const void* block, uint32_t i) { return ReadStateBlockWord(*this, block, i); };
    return CShader::IsStateBlockEqual(a, b) && (word(a, 0) != 0) == (word(b, 0) != 0) && word(a, 1) == word(b, 1) &&
           (word(a, 0) == 0 || word(a, 2) == word(b, 2));
}

}  // namespace qmgl
