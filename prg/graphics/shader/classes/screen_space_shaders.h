// The shaders of the full-screen steps: merging render targets, the screen
// settings (gamma) of the 2D pass, and the shrink step of the effect pass.
// Each writes its textures into the slots its program assigns to the
// bindings 128-130 and uploads its few constants before every draw.
//
// Thread rules: the render thread, like every shader.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shader.h"

namespace qmgl {
struct S_SHADER_PARAMETER_TABLE;
}

namespace Graphics {

// Merges render targets: pass 2 reads the bound colour target and tells its
// program the target's size; the other passes read up to two sources.
class MargeRenderTargetShader : public qmgl::CShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    bool Begin() override { return CShader::Begin(); }
    void ApplyParameters() override;
    bool InitParameters() override;

    const qmgl::S_TEXTURE* sourceTexture0 = nullptr;
    const qmgl::S_TEXTURE* sourceTexture1 = nullptr;

private:
    // The current colour target seen as a texture, for pass 2.
    qmgl::S_TEXTURE m_targetTexture{};
};

// The gamma shader of the 2D pass: a colour scale from the display
// settings, a clear colour, a gamma value and the depth texture's size.
class ScreenConfigShader : public qmgl::CShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    bool Begin() override { return CShader::Begin(); }
    void ApplyParameters() override;
    bool InitParameters() override;

    Math::Vector4 clearColor{};
    const qmgl::S_TEXTURE* screenTexture = nullptr;
    const qmgl::S_TEXTURE* depthTexture = nullptr;
    float gamma = 0.0f;
    // x + y is the colour scale.
    float displayVector[4] = {1.0f, 0.0f, 1.0f, 0.0f};

    const Math::Vector4* GetColorConversion() const { return colorConversion; }
    const Math::Vector4& GetDepthInfo() const { return depthInfo; }

private:
    void ComputeColorConversion();

    Math::Vector4 colorConversion[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    Math::Vector4 depthInfo{};
};

// Reads one texture with one texture-coordinate offset vector.
class ShrinkBlendShader : public qmgl::CShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    void ApplyParameters() override;
    bool InitParameters() override;

    const qmgl::S_TEXTURE* shrinkSource = nullptr;
    Math::Vector4 texcoordOffset{};
    // Which blend pass is applied: 0 shrink buffer 0 into 1, 1 back into 0.
    int32_t passValue = 0;
};

}  // namespace Graphics
