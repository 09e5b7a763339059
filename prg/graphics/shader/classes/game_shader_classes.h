// The game's shader classes in outline: each has its final name, its base
// and its parameter range record (the count of parameters it adds behind
// its base's), so that shaders of every class can be created from shader
// files and sized correctly. Their drawing behaviour is added class by
// class; until then a class draws as its base does. Parameter names here
// are placeholders of the form "<tag>_<k>" where the class's own are not
// yet given.
//
// Thread rules: the render thread, like every shader.
#pragma once
#include <cstdint>

#include "graphics/shader/classes/cctv_noise_filter_shader.h"
#include "graphics/shader/classes/cloth_wet_shader.h"
#include "graphics/shader/classes/constant_color_shader.h"
#include "graphics/shader/classes/deferred_shader.h"
#include "graphics/shader/classes/ghost_shaders.h"
#include "graphics/shader/classes/hair_skin_wet_shaders.h"
#include "graphics/shader/classes/mirror_rain_tear_shaders.h"
#include "graphics/shader/classes/screen_space_shaders.h"
#include "graphics/shader/classes/tiled_light_cull_shader.h"
#include "graphics/shader/classes/water_surface_shader.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/shader/effect_shader.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/classes/small_shader_classes.h"

namespace qmgl {
class CTextureObject;
struct S_SHADER_PARAMETER_TABLE;
struct S_TEXTURE;
}

namespace Graphics {

// The deferred lighting shaders (BaseDeferredShader, DeferredShader,
// DeferredFogShader, HairWet00DeferredShader) live in deferred_shader.h,
// the full-screen step shaders in screen_space_shaders.h, the light-cull
// shader in tiled_light_cull_shader.h, the mirror, rain and tear shaders in
// mirror_rain_tear_shaders.h, the water surface in water_surface_shader.h,
// the hair and wet skin shaders in hair_skin_wet_shaders.h, wet cloth in
// cloth_wet_shader.h, the CCTV filter in cctv_noise_filter_shader.h,
// constant colour in constant_color_shader.h.

// The game's effects: the effect shader with the frame's projection-to-world
// matrix "mP2W" (parameter 22), one matrix shared by every instance and
// stored transposed, ready for upload. Initialising an instance resets it
// to identity until the frame sets it again.
class Tarq5EffectShader : public qmgl::CQMGLEffectShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();
    // Stores the transpose of `projectionToWorld` for every instance.
    static void SetProjectionToWorld(const Math::Matrix44& projectionToWorld);
    static const Math::Matrix44& GetProjectionToWorld();

    void ApplyParameters() override;
    bool InitParameters() override;

private:
    // The shared matrix's change count this instance last uploaded: its
    // parameter reads the shared storage, so a change raises no dirty bit
    // by itself.
    uint32_t m_seenGeneration = 0;
};

// The contact shadow's full-screen shader (contact_shadow_shader.cpp):
// pass 0 turns the contact-shadow depth map into a screen-space shadow,
// passes 1 and 2 blur it, pass 3 multiplies it into the scene. Parameters 0,
// 1, 2 (matrices) and 8 (blur weights) read the fields below by pointer.
class ContactShadowShader : public qmgl::CShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    bool InitParameters() override;
    void ApplyParameters() override;

    // Stage 1 = the depth map; its texel constants; the world-to-map matrix
    // (clip space to texture space, v down, transposed) and the map's
    // projection-to-world (inverse, transposed) of view-projection `m`.
    void SetShadowMap(qmgl::CTextureObject* target, const Math::Matrix44& m);
    // Stage 2 = the source (null: none); with a source its 1 / width and
    // 1 / height go to the source size's x and y.
    void SetSourceTexture(qmgl::CTextureObject* source);
    // The four weights of texel offsets 1, 2, 3 and 0, exp(-o^2 / (2 s^2))
    // normalised. Sigma 0 (or one whose weights do not add up to a positive
    // number) would divide by zero: the weights and sigma keep their last
    // values and the skip is counted.
    void SetBlurSigma(float sigma);
    uint32_t GetSkippedDivisions() const { return m_skippedDivisions; }

    // Written directly by the contact-shadow step.
    const qmgl::S_TEXTURE* stageTextures[4] = {};
    float shadowAlpha = 1.0f;
    Math::Vector4 lightDirection{0.0f, -1.0f, 0.0f, 0.0f};

    // Read back by tests and the step.
    Math::Matrix44 projectionToWorld{};
    Math::Matrix44 worldToContactShadow{};
    Math::Matrix44 contactShadowProjectionToWorld{};
    Math::Vector4 texelConstants1{};
    Math::Vector4 texelConstants2{};
    Math::Vector4 sourceTextureSize{};
    float blurWeights[4] = {};
    float blurSigma = 4.0f;

private:
    uint32_t m_skippedDivisions = 0;
};

// A shader that draws nothing of its own.
class DummyShader : public qmgl::CShader {
};

}  // namespace Graphics
