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

#include "graphics/cctv_noise_filter_shader.h"
#include "graphics/cloth_wet_shader.h"
#include "graphics/constant_color_shader.h"
#include "graphics/deferred_shader.h"
#include "graphics/hair_skin_wet_shaders.h"
#include "graphics/mirror_rain_tear_shaders.h"
#include "graphics/screen_space_shaders.h"
#include "graphics/tiled_light_cull_shader.h"
#include "graphics/water_surface_shader.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/effect_shader.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/small_shader_classes.h"

namespace qmgl {
struct S_SHADER_PARAMETER_TABLE;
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

// Ghosts.
class CTarq5Ghost00Shader : public qmgl::CShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();
};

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

// Ghost effects.
class GhostEffectShader : public qmgl::CQMGLEffectShader {
};

// Contact shadows.
class ContactShadowShader : public qmgl::CShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();
};

// A shader that draws nothing of its own.
class DummyShader : public qmgl::CShader {
};

}  // namespace Graphics
