// Graphics::TiledLightCullShader feeds the light-culling step, which reduces
// the depth copy to per-tile depth ranges and writes for each 16 x 16-pixel
// tile which of up to 32 point lights, 32 spot lights and the flash light
// touch it. The shader carries the lights in view space with their ranges,
// the screen and input sizes, the tile size and the view matrices.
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

struct FlashLightRecord;

class TiledLightCullShader : public qmgl::CShader {
public:
    static constexpr int32_t kMaxLights = 32;

    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange();

    void Destroy() override;
    void ApplyParameters() override;
    bool InitParameters() override;
    virtual void ResetParameters();

    void SetInputTexture(const qmgl::S_TEXTURE* view);
    void SetSecondInputTexture(const qmgl::S_TEXTURE* view);
    void SetViewportSize(int32_t width, int32_t height)
    {
        viewportWidth = width;
        viewportHeight = height;
    }
    void ResetScreenTransform();
    void SetFrameBufferSize(int32_t width, int32_t height);
    void SetTileSize(int32_t width, int32_t height);
    // `index` 0-31; any other is refused (false, nothing stored). A point
    // record: position, colour, a third vector, (scale, range, ...).
    bool SetPointLight(const Math::Vector4* pointRecord, int32_t index);
    // A spot record: position, direction, colour, a fourth vector,
    // (x, far, ...), (x, y, cone angle, ...).
    bool SetSpotLight(const Math::Vector4* spotRecord, int32_t index);
    void SetFlashLight(const FlashLightRecord& flashRecord);

    // Written directly by the light-culling step.
    int32_t inputWidth = 0;
    int32_t inputHeight = 0;
    int32_t pointLightCount = 0;
    int32_t spotLightCount = 0;
    float screenScale[2] = {1.0f, 1.0f};
    float screenOffset[2] = {0.0f, 0.0f};

    const Math::Vector4& GetPointLight(int32_t i) const { return pointLights[i & (kMaxLights - 1)]; }
    const Math::Vector4& GetSpotLightPosition(int32_t i) const { return spotLightPositions[i & (kMaxLights - 1)]; }
    const Math::Vector4& GetSpotLightDirection(int32_t i) const { return spotLightDirections[i & (kMaxLights - 1)]; }
    const Math::Vector4& GetFrameBufferSize() const { return frameBufferSize; }
    int32_t GetViewportWidth() const { return viewportWidth; }
    int32_t GetViewportHeight() const { return viewportHeight; }
    const Math::Vector4& GetFlashLightPosition() const { return flashLightPosition; }
    const Math::Vector4& GetFlashLightDirection() const { return flashLightDirection; }
    // Uploads whose divisor was 0 and that kept their last value.
    uint32_t GetSkippedDivisions() const { return m_skippedDivisions; }

private:
    int32_t Index(int32_t k) const;

    Math::Matrix44 viewToProjection{};
    Math::Matrix44 projectionToView{};
    Math::Vector4 pointLights[kMaxLights] = {};
    Math::Vector4 spotLightPositions[kMaxLights] = {};
    Math::Vector4 spotLightDirections[kMaxLights] = {};
    Math::Vector4 flashLightPosition{};
    Math::Vector4 flashLightDirection{};
    Math::Vector4 depthRange{};
    Math::Vector4 frameBufferSize{1280.0f, 720.0f, 0.0f, 0.0f};
    int32_t viewportWidth = 0;
    int32_t viewportHeight = 0;
    uint32_t m_skippedDivisions = 0;
};

}  // namespace Graphics
