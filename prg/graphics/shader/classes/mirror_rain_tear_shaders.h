// Three shader classes with behaviour of their own around passes and
// resources: the mirror (the mirror pass's image and camera, one
// process-wide state that the passes set), the rain (a holder of the rain
// parameters the environment's rain drawing fills, with up to 60
// exclusion-area matrices) and the tears (alpha blending in pass 0,
// additive in pass 1, the previous blend mode restored at the end).
//
// Thread rules: the render thread, like every shader; the mirror state is
// written and read there only, without a lock.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shader.h"

namespace qmgl {
struct S_SHADER_PARAMETER_TABLE;
struct S_TEXTURE;
}  // namespace qmgl

namespace Graphics {

class MirrorShader : public qmgl::CShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    // The process-wide mirror state, shared by every mirror shader.
    static void SetMirrorPass(int32_t pass);
    static void SetMirrorTexture(const qmgl::S_TEXTURE* view);
    static void SetMirrorSecondTexture(const qmgl::S_TEXTURE* view);
    static void SetMirrorViewProjection(const Math::Matrix44& viewProjection);
    static int32_t GetMirrorPass();
    static const qmgl::S_TEXTURE* GetMirrorTexture();

    // One pass, without re-matching the state block.
    int32_t BeginPasses() override { return 1; }
    // Begins the mirror pass whatever pass is asked for.
    bool BeginPass(int32_t pass) override;
    void ApplyParameters() override;
    // Clears the mirror texture for every mirror shader first.
    bool InitParameters() override;

    const Math::Vector4* GetMirrorMatrix() const { return mirrorMatrix; }

private:
    // Rows u, v and w of the projective texture coordinate (row 3 spare).
    Math::Vector4 mirrorMatrix[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

class CTarq5RainShader : public qmgl::CShader {
public:
    static constexpr int32_t kMaxExclusiveAreas = 60;

    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    bool Begin() override { return CShader::Begin(); }
    void Destroy() override { CShader::Destroy(); }
    void End() override;
    void ApplyParameters() override;
    bool InitParameters() override;

    // False, with nothing changed, once 60 matrices are held.
    bool AddExclusiveMatrix(const Math::Matrix44& area);
    void ClearExclusiveMatrices() { exclusiveCount = 0; }
    // Unbinds vertex-stage resource slots 8, 9, 11 and 12 where the device
    // shows a binding, and clears the texture slots of bindings 128-132,
    // 134 and 135.
    void UnbindRainResources();

    int32_t GetExclusiveCount() const { return exclusiveCount; }

    // Written directly by the environment's rain drawing.
    float lineWidth = 1.0f;
    Math::Vector4 rainConstantColor{1, 1, 1, 1};
    Math::Vector4 rainMaterialColor{1, 1, 1, 1};
    Math::Vector4 splashConstantColor{1, 1, 1, 1};
    Math::Vector4 splashMaterialColor{1, 1, 1, 1};
    Math::Matrix44 rainWorldToTexture{};
    // The camera record's value that goes with rainWorldToTexture; the rain
    // programs have no parameter of their own for it, so it is held only.
    float rainCameraValue = 0.0f;
    Math::Vector4 depthTextureSize{};
    Math::Vector4 rainDirection{0, -1, 0, 0};
    float splashLife = 4.0f;
    Math::Vector4 splashDistanceFade{100, 200, 0, 0};
    float splashDensity = 1.0f;
    int32_t splashCount = 0;
    Math::Vector4 rippleParam{1, 0, 0, 1};
    Math::Vector4 rippleParam2{0, 1, 0, 0};
    Math::Vector4 rippleGenerateParam{};
    const qmgl::S_TEXTURE* rainTexture128 = nullptr;
    const qmgl::S_TEXTURE* rainTexture129 = nullptr;
    const qmgl::S_TEXTURE* rainResource8 = nullptr;
    const qmgl::S_TEXTURE* rainResource9 = nullptr;
    const qmgl::S_TEXTURE* rainResource11 = nullptr;
    const qmgl::S_TEXTURE* rainResource12 = nullptr;

private:
    void ResetMembers();

    int32_t exclusiveCount = 0;
    Math::Matrix44 exclusiveMatrices[kMaxExclusiveAreas] = {};
    Math::Matrix44 rainProjectionToWorld{};
    Math::Matrix44 rainWorldToView{};
    // What the three matrix parameters read: the members are compared with
    // these, so a member the rain drawing rewrote is sent when it changed.
    Math::Matrix44 m_uploadWorldToTexture{};
    Math::Matrix44 m_uploadProjectionToWorld{};
    Math::Matrix44 m_uploadWorldToView{};
};

// How many passes the tear shaders have begun since the program started, by
// the blend each sets: pass 0 alpha blended, pass 1 additive (the run's frame
// figures print them). Counted on the render thread, read at any time.
struct TearShaderPasses {
    uint64_t alphaBlended = 0;
    uint64_t additive = 0;
};
TearShaderPasses GetTearShaderPasses();

class TearShader : public qmgl::CShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    bool Begin() override;
    void End() override;
    bool BeginPass(int32_t pass) override;
    void EndPass() override { CShader::EndPass(); }

    uint32_t GetSavedBlendMode() const { return savedBlendMode; }

private:
    uint32_t savedBlendMode = 0;
};

}  // namespace Graphics
