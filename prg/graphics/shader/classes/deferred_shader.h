// The deferred lighting shaders that light the G-buffer, and the helpers
// every game shader class shares for matrices, texture bindings and
// vertex-stage resources.
//
// Graphics::BaseDeferredShader keeps what one lighting draw needs (up to 32
// point and 32 spot lights in view space, the flash light with its
// projection texture and shadow map, the G-buffer textures of bindings
// 128-136, the screen transforms) and uploads it before each draw, every
// value compared before it is stored. DeferredShader adds the flash-light
// variation and the view-to-shadow matrix of the frame's shadow light;
// DeferredFogShader is a DeferredShader of the fog package;
// HairWet00DeferredShader adds the hair and wetness constants.
//
// Thread rules: the render thread, like every shader.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shader.h"

namespace qmgl {
class CGraphicsDevice;
class CRenderContext;
class CShaderParameterSet;
class CShadowMapper;
class CTextureObject;
struct S_SHADER_PARAMETER_TABLE;
struct S_TEXTURE;
}  // namespace qmgl

namespace Graphics {

struct FlashLightRecord;

// True when any of the 16 floats compares unequal or unordered: a NaN is
// always a change.
bool MatrixDiffers(const Math::Matrix44& a, const Math::Matrix44& b);
// Copies `matrix` into the parameter's storage and raises its dirty bit
// when MatrixDiffers finds the stored value different; nothing otherwise,
// nor for a parameter without 64 bytes of storage. True when it changed.
bool SetMatrixParameterIfChanged(qmgl::CShaderParameterSet* set, int32_t index, const Math::Matrix44& matrix);
// out = m times the clip-to-texture mapping (row vectors): each row
// (x, y, z, w) becomes (0.5x + 0.5w, -0.5y + 0.5w, z, w). `out` may be `m`.
void MakeClipToTextureMatrix(Math::Matrix44* out, const Math::Matrix44& m);
// Binds a view (null: unbinds) to a vertex-stage resource slot; nothing is
// recorded when the device already shows that binding there.
void BindVertexResource(qmgl::CGraphicsDevice* device, uint32_t slot, const qmgl::S_TEXTURE* view);
// Puts a view (or null) into the shader's texture slot that its program
// assigns to `binding`; nothing when the program assigns none.
void WriteBindingTexture(qmgl::CShader* shader, int32_t binding, const qmgl::S_TEXTURE* view);

// True when the loaded shader file uses parameter `index` of the set.
bool IsParameterUsed(const qmgl::CShaderParameterSet* set, int32_t index);

// The render context's current view: world-to-view, view-to-projection and
// world-to-projection (row vectors). False without a context.
struct CurrentViewBlock {
    Math::Matrix44 worldToView;
    Math::Matrix44 viewToProjection;
    Math::Matrix44 worldToProjection;
};
bool ReadCurrentViewBlock(const qmgl::CRenderContext* context, CurrentViewBlock* out);

// Light arrays hold this many rows.
constexpr int32_t kDeferredMaxLights = 32;
// G-buffer textures arrive with binding numbers 128-136.
constexpr int32_t kGBufferFirstBinding = 128;
constexpr int32_t kGBufferBindings = 9;

class BaseDeferredShader : public qmgl::CShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    void Destroy() override;
    void ApplyParameters() override;
    bool InitParameters() override;
    // BindTexture: bindings 128-136 are kept here; any other goes on.
    void NotifyAccessories(int32_t binding, const void* view, void* texture) override;
    virtual bool UpdateVariation() { return true; }
    virtual void ApplyExtraParameters(qmgl::CGraphicsDevice*) {}
    virtual void ResetParameters();

    // `index` 0-31; any other is refused (false, nothing stored).
    // point: position, colour, a third vector, the parameter vector.
    bool SetPointLight(int32_t index, const Math::Vector4* pointRecord);
    // spot: position, direction, colour, a fourth vector, attenuation, cone.
    bool SetSpotLight(int32_t index, const Math::Vector4* spotRecord);
    void SetFlashLight(const FlashLightRecord& flashRecord);
    // With a target of w x h: its scales, the transposed world-to-shadow
    // texture matrix and its view. Null: identity matrix, and both the
    // projection and the shadow texture are dropped (a view of a target
    // that may be gone is never left bound).
    void SetFlashLightShadow(const qmgl::S_TEXTURE* target, const Math::Matrix44& shadowMatrix);
    void SetTileLightTexture(const qmgl::S_TEXTURE* view) { tileLightTexture = view; }
    void SetViewportSize(int32_t width, int32_t height)
    {
        viewportWidth = width;
        viewportHeight = height;
    }
    void ResetScreenTransform();

    // Written directly by the deferred shading step.
    int32_t pointLightCount = 0;
    int32_t spotLightCount = 0;
    int32_t lightPass = 0;
    int32_t flashLightFlag = 0;
    float irradiation = 1.0f;
    float rmScale = 1.0f;
    float screenScale[2] = {1.0f, 1.0f};
    float screenOffset[2] = {0.0f, 0.0f};
    uint8_t oldShading = 0;
    float forceShadow = 0.06f;
    uint8_t pointLightOld = 1;
    float pointLightShadowAttenuation = 0.3f;

    int32_t GetLightShift() const { return lightShift; }
    int32_t GetRmScaleHandle() const { return rmScaleHandle; }
    // Row `index` (taken modulo 32) of array 0 position, 1 colour, 2 parameters.
    const Math::Vector4& GetPointLightRow(int32_t array, int32_t index) const;
    // Row `index` (modulo 32) of array 0 position, 1 direction, 2 colour, 3 attenuation.
    const Math::Vector4& GetSpotLightRow(int32_t array, int32_t index) const;
    const Math::Matrix44& GetFlashLightShadowMatrix() const { return flashLightShadowMatrix; }
    const Math::Matrix44& GetFlashLightTextureMatrix() const { return flashLightTextureMatrix; }
    const Math::Vector4& GetFlashLightShadowScale() const { return flashLightShadowScale; }
    const qmgl::S_TEXTURE* GetFlashLightTexture() const { return flashLightTexture; }
    const qmgl::S_TEXTURE* GetFlashLightShadowTexture() const { return flashLightShadowTexture; }
    qmgl::CTextureObject* GetGBufferTexture(int32_t i) const
    {
        return i >= 0 && i < kGBufferBindings ? gbufferTextures[i].texture : nullptr;
    }
    // Uploads whose divisor was 0 and that kept their last value.
    uint32_t GetSkippedDivisions() const { return m_skippedDivisions; }

protected:
    int32_t ParameterIndex(int32_t k) const;
    void StoreIfChanged(int32_t k, int32_t type, const void* value);

    struct GBufferEntry {
        qmgl::CTextureObject* texture = nullptr;  // one reference
        const qmgl::S_TEXTURE* view = nullptr;
    };

    Math::Vector4 pointLightPosition[kDeferredMaxLights] = {};
    Math::Vector4 pointLightColor[kDeferredMaxLights] = {};
    Math::Vector4 pointLightAttenuation[kDeferredMaxLights] = {};
    Math::Vector4 spotLightPosition[kDeferredMaxLights] = {};
    Math::Vector4 spotLightDirection[kDeferredMaxLights] = {};
    Math::Vector4 spotLightColor[kDeferredMaxLights] = {};
    Math::Vector4 spotLightAttenuation[kDeferredMaxLights] = {};
    int32_t lightShift = 0;
    Math::Matrix44 projectionToView{};
    Math::Matrix44 projectionToWorld{};
    Math::Matrix44 viewToWorld{};
    Math::Matrix44 viewToWorldStorage{};  // what "mV2W" reads
    const qmgl::S_TEXTURE* tileLightTexture = nullptr;
    Math::Vector4 flashLightPosition{};
    Math::Vector4 flashLightDirection{};
    Math::Vector4 flashLightColor{};
    Math::Vector4 flashLightAttenuation{};
    Math::Vector4 flashLightCone{};
    Math::Matrix44 flashLightTextureMatrix{};
    Math::Matrix44 flashLightShadowMatrix{};
    // The two flash-light matrices as last uploaded: their parameters read
    // the members, which the setters write, so a change is found here.
    Math::Matrix44 m_uploadedTextureMatrix{};
    Math::Matrix44 m_uploadedShadowMatrix{};
    Math::Vector4 flashLightShadowScale{};
    Math::Vector4 flashLightShadowScale2{};
    const qmgl::S_TEXTURE* flashLightTexture = nullptr;
    const qmgl::S_TEXTURE* flashLightShadowTexture = nullptr;
    GBufferEntry gbufferTextures[kGBufferBindings];
    int32_t rmScaleHandle = -1;
    int32_t viewportWidth = 0;
    int32_t viewportHeight = 0;
    uint32_t m_skippedDivisions = 0;
};

class DeferredShader : public BaseDeferredShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    bool Begin() override { return BaseDeferredShader::Begin(); }
    void End() override { BaseDeferredShader::End(); }
    void OnStateBlockMiss() override;
    // The flash-light flag word (the first) alone tells variations apart.
    bool IsStateBlockEqual(const void* a, const void* b) const override;
    bool UpdateVariation() override;
    void ApplyExtraParameters(qmgl::CGraphicsDevice* device) override;
    void ResetParameters() override;

    // The frame's shadow light (not referenced), or null.
    qmgl::CShadowMapper* shadowLight = nullptr;
    // Written by the deferred shading step: the current view-to-projection.
    Math::Matrix44 viewToProjection{};

    const Math::Matrix44& GetViewToShadow() const { return viewToShadow; }

protected:
    Math::Matrix44 lightToView{};
    Math::Matrix44 viewToShadow{};
};

// A deferred shader of the fog package; its fog comes from the extension.
class DeferredFogShader : public DeferredShader {
};

class HairWet00DeferredShader : public BaseDeferredShader {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    void ApplyExtraParameters(qmgl::CGraphicsDevice* device) override;
    void ResetParameters() override;

    Math::Vector4 wetParam{1.0f, 1.0f, 1.0f, 0.0f};
};

}  // namespace Graphics
