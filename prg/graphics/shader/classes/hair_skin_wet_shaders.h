// Three character shaders: hair with a fixed specular colour and shift
// (CTarq5HairShader), hair with a wet specular layer that follows the
// character's wetness (HairWet00Shader), and skin with rain drops whose
// shadow colour scale and bias derive from the drop colour
// (CTarq5SkinWet00Shader). The per-object hooks copy a character's wet
// values in before each draw.
//
// Thread rules: the render thread, like every shader.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shader.h"

namespace qmgl {
struct S_SHADER_PARAMETER_TABLE;
}

namespace Graphics {

class CTarq5HairShader : public qmgl::CShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    void End() override { CShader::End(); }
    void ApplyParameters() override { CShader::ApplyParameters(); }
    bool InitParameters() override;
};

class HairWet00Shader : public qmgl::CShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    void End() override { CShader::End(); }
    void ApplyParameters() override;
    bool InitParameters() override;

    void SetWetColor(float r, float g, float b);
    void SetWetRate(float rate);

    bool IsWetDirty() const { return wetDirty; }

private:
    float wetColor[3] = {1.0f, 1.0f, 1.0f};
    float wetRate = 0.0f;
    bool wetDirty = true;
};

class CTarq5SkinWet00Shader : public qmgl::CShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    void Destroy() override;
    bool Begin() override { return CShader::Begin(); }
    void End() override { CShader::End(); }
    int32_t BeginPasses() override { return CShader::BeginPasses(); }
    void EndPasses() override { CShader::EndPasses(); }
    bool BeginPass(int32_t pass) override { return CShader::BeginPass(pass); }
    void EndPass() override { CShader::EndPass(); }
    void ApplyParameters() override;
    bool InitParameters() override;

    // Written directly by the per-object hook.
    Math::Vector4 dropColor{};    // w is not read
    Math::Vector4 dropFresnel{};  // specular Fresnel in x, y, z; rough in w
    Math::Vector4 dropSpecularColor{1, 1, 1, 1};
    float dropSpecularDecay = 128.0f;
    float dropWetRate = 0.0f;
    float dropShadowDensity = 1.0f;

private:
    void ResetMembers();
};

}  // namespace Graphics
