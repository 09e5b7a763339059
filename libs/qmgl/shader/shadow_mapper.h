// The base of every shadow mapper, as far as a receiving shader reaches it:
// the shadow textures it samples and the constants it writes into the
// shader's render context before the shader draws.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CShader;
struct S_TEXTURE;

// Views (and shadow textures) a mapper keeps.
constexpr uint32_t kShadowMapperViews = 4;

class CShadowMapper : public CResource {
public:
    // Writes the mapper's receiver constants into the shader's render
    // context; called by the shader's Begin when its render state samples
    // shadows and the current light view holds this mapper.
    virtual void ApplyReceiverConstants(CShader* shader);
    void Destroy() override {}

    // The target of view j (null beyond the views or when unset).
    const S_TEXTURE* GetShadowTexture(uint32_t view) const
    {
        return view < kShadowMapperViews ? m_shadowTextures[view] : nullptr;
    }
    const S_TEXTURE* GetJitterTexture() const { return m_jitterTexture; }
    void SetShadowTexture(uint32_t view, const S_TEXTURE* texture)
    {
        if (view < kShadowMapperViews)
            m_shadowTextures[view] = texture;
    }
    void SetJitterTexture(const S_TEXTURE* texture) { m_jitterTexture = texture; }

protected:
    const S_TEXTURE* m_shadowTextures[kShadowMapperViews] = {};
    const S_TEXTURE* m_jitterTexture = nullptr;
};

}  // namespace qmgl
