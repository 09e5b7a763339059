// The two ghost shaders. CTarq5Ghost00Shader is the model shader of ghost
// characters: it holds the ghost values of the model being drawn (written
// by its per-object hook before each draw) and turns them, with the view's
// world-to-view matrix, into its parameters. GhostEffectShader is the
// effect shader of the ghost effects: it always draws one fixed pass, binds
// an extra texture, and draws every particle batch with DrawGhostBatch.
//
// Thread rules: the render thread, like every shader; no locks.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/shader/effect_shader.h"
#include "qmgl/shader/shader.h"

namespace qmgl {
class CEffectDrawContext;
struct S_EFFECT_DRAW_BATCH;
struct S_SHADER_PARAMETER_TABLE;
struct S_TEXTURE;
}  // namespace qmgl

namespace Graphics {

// Parameters of the ghost model shader, from the first index of its level.
enum GhostParameter : int32_t {
    kGhostParam = 0,          // "vGhostParam": colour xyz, texture-blend weight
    kGhostTexBlendCoef = 1,   // "fGhostTexBlendCoef": the package's value, read only
    kGhostTexBlendRate = 2,   // "fGhostTexBlendRate": the package's value, unused
    kGhostWorldToView = 3,    // "mW2V": the transposed world-to-view matrix
    kGhostDepth = 4,          // "vGhostDepth"
    kGhostAlpha = 5,          // "vGhostAlpha"
};

class CTarq5Ghost00Shader : public qmgl::CShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    // Puts the member values back, then the framework's Destroy.
    void Destroy() override;
    // Each vector is stored (and marked dirty) only when it changed; the
    // matrix only when the loaded file uses "mW2V".
    void ApplyParameters() override;
    bool InitParameters() override;

    // Written before each draw: x the ghost operator's first value, y the
    // model's transparency, z 0, w the texture-blend weight.
    Math::Vector4 ghostColor{0.0f, 1.0f / 255.0f, 0.0f, 0.0f};
    Math::Vector4 ghostDepth{0.0f, 1.0f, 2.0f, 0.0f};
    Math::Vector4 ghostAlpha{1.0f, 1.0f, 1.0f, 1.0f};
    // The storage "mW2V" reads.
    Math::Matrix44 worldToView{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

private:
    void ResetMembers();
};

// The texture binding of the ghost effect's extra texture.
constexpr int32_t kGhostTextureBinding = 135;

class GhostEffectShader : public qmgl::CQMGLEffectShader {
public:
    // Whatever routine the base chose, every batch draws with DrawGhostBatch.
    void DrawBatch(qmgl::CEffectDrawContext* context, const qmgl::S_EFFECT_DRAW_BATCH* batch) override;

    void Destroy() override { CQMGLEffectShader::Destroy(); }
    bool Begin() override { return CQMGLEffectShader::Begin(); }
    // Begins pass `passIndex`, whatever pass is asked for.
    bool BeginPass(int32_t pass) override;
    // Programs bound again, `ghostTexture` at binding 135, then the base's.
    void ApplyParameters() override;
    // The base's; on success no texture and pass 1.
    bool InitParameters() override;

    const qmgl::S_TEXTURE* ghostTexture = nullptr;
    int32_t passIndex = 1;
};

// One particle batch of the ghost effects, on the shader's device (the draw
// context's without one): depth test and write on, the
// batch's texture (the draw context's white texture when the index is past
// the set) in pixel slot 0, then an indirect draw (flag bit 0) or a plain
// draw of the batch's vertices (halved with flag bit 3).
void DrawGhostBatch(qmgl::CShader* shader, qmgl::CEffectDrawContext* context, const qmgl::S_EFFECT_DRAW_BATCH* batch);

}  // namespace Graphics
