// Graphics::CTarq5Water00ShaderExtension<T>: the game's layer over the
// engine's water shaders (T is CCalmWaterShader, CCalmWaterShader2 or
// CStreamWaterShader): screen-position-to-texture mapping, view-space
// reconstruction from depth, the water height, an interaction value and
// three edge-damping ramps, plus a depth copy and a ripple texture bound at
// extra sampler slots 4 and 5. The water view set-up feeds it once per
// drawn water model; ApplyParameters turns the stored values into nine
// constants, each stored only when it changed.
//
// Water variant (the first five words of the pending state block): 0 the
// reflection source (0 material texture, 3 reflection object, 5 none), 1
// refraction (2 with object and depth texture), 2 always 4, 3 the
// reflection colour scale flag, 4 the ripple flag.
//
// The behaviour lives in non-template functions over the water base; the
// template only forwards to them.
//
// Thread rules: the render thread. The interaction override is one plain
// global shared by every water shader.
#pragma once
#include <cstdint>

#include "graphics/shader/parameter_range.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/classes/water_shader.h"

namespace qmgl {
class CTextureObject;
class CTextureSet;
struct S_TEXTURE;
}  // namespace qmgl

namespace Graphics {

constexpr uint32_t kWaterExtensionParameterCount = 9;
const qmgl::S_SHADER_PARAMETER_DESC* GetWaterExtensionParameters();

// The extension's own values, with the reset values.
struct WaterExtensionData {
    const qmgl::S_TEXTURE* depthTexture = nullptr;   // extra slot 4
    const qmgl::S_TEXTURE* rippleTexture = nullptr;  // extra slot 5
    float interaction[2] = {1.0f, 1.0f};
    // scale x, offset x, scale y, offset y
    float screenToTexture[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    float refractionAmplitude = 1.0f;
    float reflectionAmplitude = 1.0f;
    float reflectionColorDamping = 1.0f;
    float aspect = 16.0f / 9.0f;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    Math::Vector4 viewDepthParam{1, 1, 1, 1};
    Math::Vector4 viewXYFromUV{1, 1, 1, 1};
    Math::Vector4 viewXYFromUVOpt{0, 0, 0, 0};
    Math::Vector4 waterHeight{0, 1, 0, 0};
    // Uploads skipped because the screen size was 0 (the last values stay).
    uint32_t skippedDivisions = 0;
};

// The edge ramp for the damping start a and end b: (A, D, -0.5A, -0.5D)
// with A = -1 / (0.5 - a), or -2^32 when |0.5 - a| <= 2^-32; D from b alike.
Math::Vector4 ComputeAmpDampParam(float a, float b);
// ((2 / P00, -2 / P11, -1 / P00, 1 / P11), (P23, P33, 0, 0)) of a projection.
void BuildViewXYFromUVParams(const Math::Matrix44& projection, Math::Vector4* xy, Math::Vector4* option);
// The shared interaction override (negative: off).
void SetWaterInteractionOverride(float value);
float GetWaterInteractionOverride();

// The functions behind the template; `shader` is the water base of the
// shader that owns `data`.
namespace water_extension {
void Reset(WaterExtensionData* data);
void SetWaterHeightFromMatrix(WaterExtensionData* data, const Math::Matrix44& matrix);
void SetRippleTexture(qmgl::CWaterShaderBase* shader, WaterExtensionData* data, const qmgl::S_TEXTURE* texture);
void SetRefraction(qmgl::CWaterShaderBase* shader, WaterExtensionData* data, qmgl::CTextureObject* refraction,
                   qmgl::CTextureObject* depthTarget);
void SetReflection(qmgl::CWaterShaderBase* shader, qmgl::CTextureObject* reflection);
void SetReflectionFromTextureSet(qmgl::CWaterShaderBase* shader, qmgl::CTextureSet* set, int32_t index);
bool Init(qmgl::CWaterShaderBase* shader, WaterExtensionData* data);
// Steps 1-4 of the upload before T's own.
void Apply(qmgl::CWaterShaderBase* shader, WaterExtensionData* data, int32_t firstIndex);
void UpdateParameters(qmgl::CWaterShaderBase* shader, WaterExtensionData* data, int32_t firstIndex,
                      int32_t extraBase);
bool IsStateBlockEqual(const qmgl::CWaterShaderBase& shader, const void* a, const void* b);
}  // namespace water_extension

template <class T>
class CTarq5Water00ShaderExtension : public T {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange()
    {
        static qmgl::S_SHADER_PARAMETER_TABLE range{};
        return LinkParameterRange(&range, qmgl::ClassParameterTable<T>(), kWaterExtensionParameterCount,
                                  GetWaterExtensionParameters());
    }
    // The index of "vSP2T", behind T's parameters.
    static int32_t FirstWaterParameter()
    {
        return static_cast<int32_t>(qmgl::ClassParameterCount(qmgl::ClassParameterTable<T>()));
    }

    CTarq5Water00ShaderExtension() { ResetWaterData(); }

    void ApplyParameters() override
    {
        water_extension::Apply(this, &m_water, FirstWaterParameter());
        T::ApplyParameters();
    }
    bool InitParameters() override
    {
        if (!T::InitParameters())
            return false;
        return water_extension::Init(this, &m_water);
    }
    bool IsStateBlockEqual(const void* a, const void* b) const override
    {
        return water_extension::IsStateBlockEqual(*this, a, b);
    }

    void ResetWaterData() { water_extension::Reset(&m_water); }
    void SetRippleTexture(const qmgl::S_TEXTURE* texture) { water_extension::SetRippleTexture(this, &m_water, texture); }
    // One reference on `refraction`; the depth target's texture part is bound.
    void SetRefraction(qmgl::CTextureObject* refraction, qmgl::CTextureObject* depthTarget)
    {
        water_extension::SetRefraction(this, &m_water, refraction, depthTarget);
    }
    // One reference on `reflection` (may be null); its texture is reflected.
    void SetReflection(qmgl::CTextureObject* reflection) { water_extension::SetReflection(this, reflection); }
    void SetReflectionFromTextureSet(qmgl::CTextureSet* set, int32_t index)
    {
        water_extension::SetReflectionFromTextureSet(this, set, index);
    }
    void SetScreenSize(int32_t width, int32_t height)
    {
        m_water.screenWidth = width;
        m_water.screenHeight = height;
    }
    void ResetScreenToTextureScale()
    {
        m_water.screenToTexture[0] = 1.0f;
        m_water.screenToTexture[2] = 1.0f;
    }
    void SetViewDepthParam(const Math::Vector4& value) { m_water.viewDepthParam = value; }
    void SetViewXYFromUVParams(const Math::Vector4& xy, const Math::Vector4& option)
    {
        m_water.viewXYFromUV = xy;
        m_water.viewXYFromUVOpt = option;
    }
    void SetWaterHeightFromMatrix(const Math::Matrix44& matrix)
    {
        water_extension::SetWaterHeightFromMatrix(&m_water, matrix);
    }
    static void SetInteractionOverride(float value) { SetWaterInteractionOverride(value); }
    void UpdateWaterParameters(int32_t firstIndex, int32_t extraBase)
    {
        water_extension::UpdateParameters(this, &m_water, firstIndex, extraBase);
    }

    WaterExtensionData& WaterData() { return m_water; }
    const WaterExtensionData& WaterData() const { return m_water; }

private:
    WaterExtensionData m_water;
};

}  // namespace Graphics
