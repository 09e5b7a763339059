// What the layout renderer needs of the layout shader while it walks a draw
// list: the camera and target size of the draw, the mode presets, the pass
// bracket, the constant rows of the instance matrices, the overlay (capture
// groups), the texture binding of a draw and the parameter upload. The
// layout shader implements it; tests use a stand-in that logs.
//
// Constant rows: instance i of a batch occupies rows 4 + 3i to 6 + 3i, each
// row a column of the node's world matrix (m0c m1c m2c m3c).
//
// Thread rules: called on the render thread, inside one draw.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {
struct S_CAMERA;
}

namespace qmgl::scl {

// Which preset a draw selects (the shader's SetMode0With, SetMode0 ... SetMode6).
enum LayoutShaderMode : int32_t {
    kLayoutModeQuad = 0,         // SetMode0With(flag, instanced)
    kLayoutModeMesh = 1,         // SetMode0
    kLayoutModeBlur = 2,         // SetMode1(inside a capture group)
    kLayoutModeEffect = 3,       // SetMode3
    kLayoutModeAntialias = 4,    // SetMode4
    kLayoutModeRadialBlur = 5,   // SetMode5
    kLayoutModeDepthOfField = 6, // SetMode6
};

// The first constant row of instance 0, and rows per instance.
constexpr uint32_t kLayoutInstanceFirstRow = 4;
constexpr uint32_t kLayoutInstanceRows = 3;

// The textures of one draw: their indices in a texture table and their
// shader slots (0, 1, 2 in order).
struct S_LAYOUT_TEXTURE_BINDING {
    int16_t count = 0;
    int16_t tableIndex[3] = {};
    int16_t slot[3] = {};
};

class ILayoutDrawShader : public CResource {
public:
    // The camera of the draw, bound to the shader's render context.
    virtual void BindCamera(const S_CAMERA* camera) = 0;
    virtual void SetTargetSize(int32_t width, int32_t height) = 0;
    // Sets the render context's colour scale to (1, 1, 1, 1) when it is not.
    virtual void ResetColorScale() = 0;
    virtual void SelectMode(int32_t mode, bool first, bool second) = 0;
    // The pass bracket; Begin false: nothing is drawn.
    virtual bool Begin() = 0;
    virtual bool BeginPass(uint32_t pass) = 0;
    virtual void EndPass() = 0;
    virtual void End() = 0;
    // The alpha of the next draws (0..1).
    virtual void SetGlobalAlpha(float alpha) = 0;
    // Instancing on for `count` instances, or off (count 0).
    virtual void SetInstancing(uint32_t count) = 0;
    // `count` rows beginning at `firstRow` (see above).
    virtual void WriteConstantRows(uint32_t firstRow, const Math::Vector4* rows, uint32_t count) = 0;
    // Saturation, gamma and the vertex-format gains of a material.
    virtual void SetMaterial(float saturation, float gamma, const float gains[3]) = 0;
    virtual void SetViewProjection(const Math::Matrix44& viewProjection) = 0;
    // The capture target and its clip rectangle {left, top, right, bottom}.
    virtual void SetOverlay(const void* target, const int32_t clip[4], bool subArea) = 0;
    // The draw's textures out of `table` (`tableCount` entries; null: none).
    virtual void SetTextures(const S_LAYOUT_TEXTURE_BINDING& binding, const void* const* table,
                             uint32_t tableCount) = 0;
    virtual void ApplyParameters() = 0;
    // The two-pass blur of a rectangle (pixels): its Gaussian sigma, the
    // region flag and the texel scale; the shader's own target size holds.
    virtual void SetBlur(const int32_t rect[4], float sigma, bool regionFlag, float texelScale) = 0;
    // Texture slot 0 of a blur pass: the captured source (pass 0) or the
    // work texture the first pass drew into (pass 1).
    virtual void BindBlurTexture(bool work) = 0;
    // An object the shader's accessories take (kind 128: the depth-of-field
    // texture view `data` owned by `object`).
    virtual void NotifyAccessory(int32_t kind, const void* data, void* object) = 0;
    // A screen filter: its source texture, pixel rectangle and the values
    // of its mode (antialiasing constants, radial blur pair, or the focal
    // depth followed by the four depth-of-field depths).
    virtual void SetFilter(int32_t mode, const void* source, const int32_t rect[4], const float* values,
                           uint32_t count) = 0;
};

}  // namespace qmgl::scl
