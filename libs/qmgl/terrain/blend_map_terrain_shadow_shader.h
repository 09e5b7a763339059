// The terrain's shadow shader: a shadow-map shader (or another shader
// class T) with the terrain renderer interface as its second base, so that
// CTerrainData::DrawShadow can walk a caster list with it. Of what a draw
// tells it, it keeps only the patch's "scale" and morph plane ("gMrpRng"),
// its two own parameters (kBlendMapTerrainShadowParameters).
//
// Thread rules: the render thread only, like every shader.
#pragma once

#include "qmgl/shader/render_context.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_map_shader.h"
#include "qmgl/terrain/terrain_records.h"
#include "qmgl/terrain/terrain_renderer.h"

namespace qmgl {

// "scale" and "gMrpRng", with the colour shader's descriptors.
extern const S_SHADER_PARAMETER_TABLE kBlendMapTerrainShadowParameters;

template <class T>
class CBlendMapTerrainShadowMapShaderBase : public T, public ITerrainRenderer {
public:
    // The own parameters the creation lays out (shader_creation.h).
    static const S_SHADER_PARAMETER_TABLE* GetParameterRange() { return &kBlendMapTerrainShadowParameters; }

    void SetPatch(const S_TERRAIN_PATCH_PARAM& parameters, const Math::Matrix44& world, float drawConstant,
                  float) override
    {
        if (this->GetRenderContext() != nullptr)
            this->GetRenderContext()->SetObjectTransform(world);
        const float scale[4] = {drawConstant, parameters.values[0], drawConstant, parameters.values[1]};
        SetOwn(0, scale);
    }
    void SetMorph(const Math::Vector4& plane, uint32_t) override
    {
        const float value[4] = {plane.x, plane.y, plane.z, plane.w};
        SetOwn(1, value);
    }

private:
    void SetOwn(int32_t index, const float* value)
    {
        CShaderParameterSet* set = this->GetOwnSet();
        if (set != nullptr && index < set->GetParameterCount())
            set->SetFloatVector(index, kParameterFloat4, value);
    }
};

using CBlendMapTerrainShadowMapShader = CBlendMapTerrainShadowMapShaderBase<CShadowMapShader>;

}  // namespace qmgl
