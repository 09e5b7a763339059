// Wind-animated vegetation. Every wind shader of a scene shares one wind
// set ("waWind", "waPhs", "animF", "osciF", "waMask", "waCycle", then a
// copy of the render context's time vector): the first shader that finds
// none among its four shared sets creates it and attaches it; later shaders
// find it there when they are handed it. Each shader derives its own sway
// constants from it: the normalised wind "waWNum", the leaf and trunk
// outputs "waLatt" and "waTatt" and the texture-space wind "waUV".
//
// CWindShader's state block is {mode, flag}; mode 0 computes the trunk only,
// mode 1 the leaves only, any other mode both. CWindShadowMapShader takes
// its mode from word 3 and must be handed the wind set (it never creates it).
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shadow/shadow_map_shader.h"

namespace qmgl {

// The shared wind table (identifies the wind set) and the per-material table.
const S_SHADER_PARAMETER_TABLE* GetWindSharedParameterTable();
const S_SHADER_PARAMETER_TABLE* GetWindParameterTable();
// The per-material table of CWindShaderEx2: the table above and "waExt".
const S_SHADER_PARAMETER_TABLE* GetWindExParameterTable();

// The time vector copy kept behind the wind set's parameters.
Math::Vector4 GetWindSetTime(const CShaderParameterSet* windSet);
// "waPhs" from the render context's time: frac(t.z / cycle) t.y + t.x / cycle,
// left alone while |waCycle| is about 0; the time is copied into the set.
void UpdateSharedWindPhase(CShaderParameterSet* windSet, const Math::Vector4& time);
// The material's wind constants from the wind set for `mode` (see above).
void ComputeWind(CShaderParameterSet* material, CShaderParameterSet* windSet, int32_t mode);

class CWindShader : public CShader {
public:
    ~CWindShader() override;
    void ApplyParameters() override;
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;
    CShaderParameterSet* GetWindSet() const { return m_windSet; }

private:
    CShaderParameterSet* m_windSet = nullptr;
};

class CWindShaderEx final : public CWindShader {
public:
    CWindShaderEx();
    int32_t BeginPasses() override;
    void ApplyParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;
    bool FollowsBlend() const { return m_followBlend != 0; }
    void SetFollowBlend(bool on) { m_followBlend = on ? 1 : 0; }

private:
    int32_t m_followBlend = 1;
};

class CWindShaderEx2 final : public CWindShader {
public:
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;
};

class CWindShadowMapShader : public CShadowMapShader {
public:
    ~CWindShadowMapShader() override;
    void ApplyParameters() override;
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;
    CShaderParameterSet* GetWindSet() const { return m_windSet; }

private:
    CShaderParameterSet* m_windSet = nullptr;
};

}  // namespace qmgl
