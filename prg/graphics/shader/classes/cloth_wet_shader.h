// Graphics::CTarq5ClothWet01Shader: cloth that can be wet and show a cursed
// colour, with up to three material layers (dry, wet, cursed). Before each
// draw it turns the wet rate, the cursed rate and the cursed colour rate
// into five blend constants and selects its layer variant (the first three
// state-block words) from three material flags.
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

class CTarq5ClothWet01Shader : public qmgl::CShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    void Destroy() override { CShader::Destroy(); }
    bool Begin() override { return CShader::Begin(); }
    void End() override { CShader::End(); }
    int32_t BeginPasses() override { return CShader::BeginPasses(); }
    void EndPasses() override { CShader::EndPasses(); }
    bool BeginPass(int32_t pass) override { return CShader::BeginPass(pass); }
    void EndPass() override { CShader::EndPass(); }
    void ApplyParameters() override;
    bool InitParameters() override;
    void OnStateBlockMiss() override;
    // The three layer words alone tell blocks apart.
    bool IsStateBlockEqual(const void* a, const void* b) const override;

    // Written by the per-object binder from the drawn model's wet values.
    float wetRate = 0.0f;             // 0 dry, 1 fully wet
    float cursedRate = 0.0f;          // share of the wet layer in the cursed colour
    Math::Vector4 cursedColorRate{};  // x, y, z set; w stays 0
};

}  // namespace Graphics
