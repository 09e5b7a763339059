// The resource step of ApplyParameters: textures assigned to sampler slots
// (in order, through the binding table, and the shadow textures), the
// texture-coordinate indices, and the texture command of every slot whose
// texture or sampler changed against the device's cache.
#include <cstring>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/light_view.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_resource_slots.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace qmgl {

const S_TEXTURE* UnassignedResourceSlot()
{
    static const S_TEXTURE s_unassigned{};
    return &s_unassigned;
}

void CShader::ApplyResources()
{
    if ((m_flags & kShaderAssignTextures) != 0) {
        const int32_t stages = (m_flags & kShaderPackedTextures) != 0
                                   ? AssignPackedTextures(m_textureSet, m_boundTextures, m_texIdx, m_resourceSlots)
                                   : AssignTexturesInOrder(m_textureSet, m_boundTextures, m_texIdx, m_resourceSlots);
        m_assignedStageCount = static_cast<uint32_t>(stages > 0 ? stages : 0);
        m_flags = (m_flags & ~kShaderAssignTextures) | kShaderSendTexIdx;
    }
    if ((m_flags & kShaderOptionsChanged) != 0)
        RefreshProgramOptions();
    RefreshStreamBindings();
    if ((m_flags & kShaderSamplerLayout) != 0) {
        const S_LIGHT_VIEW* view = m_context->GetLightView();
        const auto* mapper = view != nullptr ? static_cast<const CShadowMapper*>(view->shadowMapper) : nullptr;
        if (mapper != nullptr) {
            AssignShadowTextures(mapper, m_resourceSlots);
            m_flags &= ~kShaderSamplerLayout;
        }
    }
    if ((m_flags & kShaderSendTexIdx) != 0)
        UploadTextureIndices();
    for (uint32_t slot = 0; slot < kShaderTextureSlots; ++slot) {
        if (m_resourceSlots[slot] != UnassignedResourceSlot())
            m_device->SetStageTexture(kStagePixel, slot, m_resourceSlots[slot]);
    }
}

void CShader::RefreshStreamBindings()
{
    if ((m_flags & kShaderBindingsRebuilt) != 0 && m_bindingTable.unregistered == 0)
        AssignBoundTextures();
    m_flags &= ~kShaderBindingsRebuilt;
}

void CShader::AssignShadowTextures(const CShadowMapper* mapper, const S_TEXTURE** slots)
{
    if (mapper == nullptr || m_firstShadowSampler < 0)
        return;
    const int32_t first = m_firstShadowSampler;
    for (int32_t j = 0; j < m_shadowSamplerCount; ++j) {
        if (first + j < static_cast<int32_t>(kShaderSamplerNames))
            slots[first + j] = mapper->GetShadowTexture(static_cast<uint32_t>(j));
    }
    const int32_t jitter = first + m_shadowSamplerCount;
    if ((m_renderState.shadowWord & 4) != 0 && jitter < static_cast<int32_t>(kShaderSamplerNames))
        slots[jitter] = mapper->GetJitterTexture();
}

void CShader::UploadTextureIndices()
{
    if ((m_textureLayout.flags & 0x208) != 0) {
        const int32_t constants = m_bindingTable.constantCount < static_cast<int32_t>(kShaderTexIdxSlots)
                                      ? m_bindingTable.constantCount
                                      : static_cast<int32_t>(kShaderTexIdxSlots);
        uint32_t n = static_cast<uint32_t>(constants > 0 ? constants : 0);
        n = n > m_assignedStageCount ? n : m_assignedStageCount;
        n = n < kShaderTexIdxSlots ? n : kShaderTexIdxSlots;
        float* sent = &m_context->Storage().texIdx[0].x;
        bool differs = false;
        for (uint32_t i = 0; i < n; ++i)
            differs = differs || sent[i] != m_texIdx[i];
        if (differs) {
            m_context->GetSet(kSetSelectable)->MarkDirtyRange(kTexIdx, 0, 2);
            std::memcpy(sent, m_texIdx, sizeof(m_texIdx));
        }
    }
    m_flags &= ~kShaderSendTexIdx;
}

}  // namespace qmgl
