// Graphics::ShaderExtensionState: the one frame-wide holder of what every
// extended shader (ShaderExtension<T>) adds to its own parameters: the
// frame's fog and the player's flash light with its shadow map. The frame
// flow sets the fog and clears the flash light when drawing starts, the
// shadow pass sets the flash light and its shadow map, and each extended
// shader copies the values before every draw (set-if-different, so an
// unchanged frame re-uploads nothing). The two matrices are not copied per
// shader: each extended shader's matrix parameters read the state's copy.
//
// Thread rules: the render thread only; no lock.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CShader;
class CTextureSet;
struct S_SHADER_PARAMETER_DESC;
struct S_TEXTURE;
}  // namespace qmgl

namespace Graphics {

// The fields of the flash-light record an extended shader reads.
struct FlashLightRecord {
    Math::Vector4 position;
    Math::Vector4 direction;
    Math::Vector4 colour;
    Math::Vector4 attenuation;
    Math::Vector4 coneCosines;
    Math::Matrix44 projection;
    // The projected (cookie) textures and the entry the light shows; no
    // list, no cookie.
    const qmgl::CTextureSet* cookies = nullptr;
    int32_t cookieIndex = 0;
};

// The fields of the frame's fog an extended shader reads. Mode 0 is no fog.
struct ShaderFogRecord {
    int32_t mode = 0;  // 0-3
    float start = 0.0f;
    float end = 0.0f;
    Math::Vector4 heightFogColour;
    float heightFog[2] = {};
};

class ShaderExtensionState {
public:
    static const qmgl::S_SHADER_PARAMETER_DESC* GetParameterTable();
    static bool Begin() { return true; }
    static void End() {}
    // Both matrices become identity and the shader's parameters first+8 and
    // first+9 read them from now on.
    static bool InitParameters(qmgl::CShader* shader, int32_t first);
    // `seenMatrices` is the caller's record of the matrices' change count:
    // the matrix parameters read the state's storage, so a change raises
    // their dirty bits only through it (null: no such record).
    static void ApplyParameters(qmgl::CShader* shader, int32_t first, uint32_t* seenMatrices = nullptr);

    // With a record its projection becomes the texture matrix; null: identity.
    static void SetFlashLight(const FlashLightRecord* light);
    // With a target of w x h: the size and offset constants and the
    // view-projection mapped to shadow-map texture space; null: the
    // world-to-shadow matrix becomes identity, the constants stay.
    static void SetFlashLightShadowMap(const qmgl::S_TEXTURE* target, const Math::Matrix44& viewProjection);
    // No shadow map bound; the world-to-shadow matrix becomes `matrix`.
    static void SetShadowMatrix(const Math::Matrix44& matrix);
    static void SetFog(const ShaderFogRecord* fog);
    static void ClearFog() { SetFog(nullptr); }
    static const ShaderFogRecord* GetFog();

    static const FlashLightRecord* GetFlashLight();
    static const Math::Matrix44& GetTextureMatrix();
    static const Math::Matrix44& GetWorldToShadow();
    static const Math::Vector4& GetShadowSize();
    static const Math::Vector4& GetShadowOffset();
};

}  // namespace Graphics
