// Graphics::CCTVNoiseFilterShader: the full-screen shader of the CCTV
// screen effect (distortion and noise of a surveillance camera). The post
// effect owns the tuning values and hands them over through the setters;
// the shader stores them and uploads seven vectors and three textures
// before each draw.
//
// Thread rules: the render thread, like every shader.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shader.h"

namespace qmgl {
class CTextureObject;
struct S_SHADER_PARAMETER_TABLE;
struct S_TEXTURE;
}  // namespace qmgl

namespace Graphics {

class CCTVNoiseFilterShader : public qmgl::CShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    void ApplyParameters() override;
    bool InitParameters() override;

    void SetSmallDistortionParam(const Math::Vector4& value) { smallDistortion = value; }
    void SetMidiumDistortionParam0(const Math::Vector4& value) { mediumDistortion0 = value; }
    void SetMidiumDistortionParam1(const Math::Vector4& value) { mediumDistortion1 = value; }
    void SetWaveDistortionParam(const Math::Vector4& value) { waveDistortion = value; }
    void SetWaveOffsetParam(const Math::Vector4& value) { waveOffset = value; }
    void SetOtherParam(const Math::Vector4& value) { other = value; }
    void SetStage1Texture(const qmgl::S_TEXTURE* texture) { stage1Texture = texture; }
    void SetStage2Texture(const qmgl::S_TEXTURE* texture) { stage2Texture = texture; }
    // Not referenced: the post effect keeps the target alive while it draws.
    // Its size becomes the first two components of the texture size.
    void SetColorSource(qmgl::CTextureObject* source);

    const Math::Vector4& GetColorTextureSize() const { return colorTextureSize; }
    // Uploads of the medium distortion skipped because its x was 0.
    uint32_t GetSkippedDivisions() const { return m_skippedDivisions; }

private:
    Math::Vector4 colorTextureSize{};
    Math::Vector4 smallDistortion{0.0015f, 0, 0, 0};
    Math::Vector4 mediumDistortion0{16.0f, 0.95f, 0, 0};
    Math::Vector4 mediumDistortion1{0.005f, 0.04f, 0, 0};
    Math::Vector4 waveDistortion{};
    Math::Vector4 waveOffset{};
    Math::Vector4 other{0.75f, 2.0f, 7.0f, 0};
    qmgl::CTextureObject* colorSource = nullptr;
    const qmgl::S_TEXTURE* stage1Texture = nullptr;
    const qmgl::S_TEXTURE* stage2Texture = nullptr;
    uint32_t m_skippedDivisions = 0;
};

}  // namespace Graphics
