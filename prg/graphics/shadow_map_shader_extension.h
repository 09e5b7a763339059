// Graphics::CTarq5ShadowMapShader<S>: the game's shadow-map shaders over the
// engine's (S = qmgl::CShadowMapShader or qmgl::CTreeShadowMapShader), with
// two parameters behind S's and a per-object transparency that starts at 1.0.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "graphics/parameter_range.h"
#include "qmgl/shader/shader_creation.h"

namespace Graphics {

constexpr uint32_t kShadowMapExtensionParameterCount = 2;
const qmgl::S_SHADER_PARAMETER_DESC* GetShadowMapExtensionParameters();

template <class S>
class CTarq5ShadowMapShader : public S {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange()
    {
        static qmgl::S_SHADER_PARAMETER_TABLE range{};
        return LinkParameterRange(&range, qmgl::ClassParameterTable<S>(), kShadowMapExtensionParameterCount,
                                  GetShadowMapExtensionParameters());
    }
    float GetTransparency() const { return m_transparency; }
    void SetTransparency(float value) { m_transparency = value; }

protected:
    float m_transparency = 1.0f;
};

}  // namespace Graphics
