// Graphics::CTarq5WaterSuf00Shader: the surface of stage water. It projects
// the water into screen texture space, offsets refraction and reflection
// lookups by amplitudes damped towards the screen edges, applies colour
// matrices to both, fogs what lies under the surface from the material's
// fog colour and distances, and picks its variation (three option words)
// in Begin from which of its input textures are set.
//
// Thread rules: the render thread, like every shader.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shader.h"

namespace qmgl {
struct S_SHADER_PARAMETER_TABLE;
struct S_TEXTURE;
}  // namespace qmgl

namespace Graphics {

class CTarq5WaterSuf00Shader : public qmgl::CShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    void Destroy() override;
    // Fails without beginning when no state block has the wanted words.
    bool Begin() override;
    void End() override { CShader::End(); }
    int32_t BeginPasses() override { return CShader::BeginPasses(); }
    void EndPasses() override { CShader::EndPasses(); }
    bool BeginPass(int32_t pass) override { return CShader::BeginPass(pass); }
    void EndPass() override { CShader::EndPass(); }
    void ApplyParameters() override;
    bool InitParameters() override;
    void OnStateBlockMiss() override;
    // The three option words alone tell blocks apart.
    bool IsStateBlockEqual(const void* a, const void* b) const override;

    void ResetTextureTransform();
    // `viewProjection` scaled and offset into screen texture space, transposed.
    void SetWorldToTexture(const Math::Matrix44& viewProjection);
    // Only with a reflection texture: the clip-to-texture mapping,
    // transposed, its third row replaced by its fourth.
    void SetWorldToEye(const Math::Matrix44& viewProjection);
    void SetViewDepthParam(const Math::Vector4& value) { viewDepthParam = value; }
    void SetReflectColorMatrix(const Math::Matrix44& matrix);
    void SetRefractColorMatrix(const Math::Matrix44& matrix);

    // Written directly by the water surface hook; bound at bindings 128-131.
    const qmgl::S_TEXTURE* rippleTexture = nullptr;
    const qmgl::S_TEXTURE* linearDepthTexture = nullptr;
    const qmgl::S_TEXTURE* refractionTexture = nullptr;
    const qmgl::S_TEXTURE* reflectionTexture = nullptr;

    const Math::Matrix44& GetWorldToTexture() const { return worldToTexture; }
    const Math::Matrix44& GetWorldToEye() const { return worldToEye; }

private:
    void ResetMembers();

    Math::Matrix44 worldToTexture{};
    Math::Matrix44 worldToEye{};
    Math::Vector4 viewDepthParam{1, 1, 1, 1};
    Math::Matrix44 refractColorMatrix{};
    Math::Matrix44 reflectColorMatrix{};
    float amplitudeX = 1.0f;
    float amplitudeZ = 1.0f;
    Math::Vector4 textureScale{0.5f, -0.5f, 1, 1};
    Math::Vector4 textureOffset{0.5f, 0.5f, 0, 0};
    float refractAmplitude = 1.0f;
    float reflectAmplitude = 1.0f;
    float reflectColorAmplitude = 1.0f;
    float aspectRatio = 16.0f / 9.0f;
    // What the four array parameters read.
    Math::Vector4 m_worldToTextureRows[4] = {};
    Math::Vector4 m_worldToEyeRows[3] = {};
    Math::Vector4 m_refractColorRows[3] = {};
    Math::Vector4 m_reflectColorRows[3] = {};
};

}  // namespace Graphics
