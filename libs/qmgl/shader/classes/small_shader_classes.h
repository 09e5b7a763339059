// Small engine shader classes: the plain standard and constant-colour
// shaders, a second-specular material, a pulsing material, a sparkle
// material and a normal-distribution material in two variants.
//
// CPulseShader: "g_fAmplitude" = params.x + params.y sin(frac(t1 x 3600 +
// t0) x pulse x pi), with its own sine polynomial; with the override flag
// on, Begin sets the cull mode to the state value and End puts it back.
// CTwinkleShader follows the camera's view matrix into "mTwinkleW2V" and
// derives "prvSpMax" from "spMax" (0 means no limit).
// CNdfShader / CNdfPassShader: state block {ndf, pass flag, word 2, word 3,
// word 4}; with several blocks, "NDFNum" becomes the block's ndf while an
// input is registered for code 129, and the pass flag follows whether one
// is registered for code 130. The pass variant first runs the pass-state
// override on words 3 (blend) and 4 (flag).
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

const S_SHADER_PARAMETER_TABLE* GetSecondSpecularParameterTable();
const S_SHADER_PARAMETER_TABLE* GetPulseParameterTable();
const S_SHADER_PARAMETER_TABLE* GetTwinkleParameterTable();
const S_SHADER_PARAMETER_TABLE* GetNdfParameterTable();

// Binding ids whose registration drives the NDF block.
constexpr int32_t kNdfInputCode = 129;
constexpr int32_t kNdfPassInputCode = 130;
constexpr float kNoSparkleLimit = 3.4028235e38f;

// sin(x) for any x, reduced to [0, pi/2]: a degree-5 Taylor polynomial
// below 0.6683185 and the degree-6 cosine polynomial of (pi/2 - x) above.
float PulseSine(float x);

class CStandardShader : public CShader {};
class CConstantColorShader : public CShader {};

class CSecondSpecularShader : public CShader {
public:
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;
    void SetBlockValue(bool on);
};

class CPulseShader : public CShader {
public:
    bool Begin() override;
    void End() override;
    void ApplyParameters() override;
    bool InitParameters() override;

    // The two time values (the phase uses t1 x 3600 + t0), written by the owner.
    float m_time0 = 0.0f;
    float m_time1 = 0.0f;
    int32_t m_overrideState = 0;
    int32_t m_stateValue = 0;
    int32_t m_savedState = 0;
};

class CTwinkleShader : public CShader {
public:
    void ApplyParameters() override;
    bool InitParameters() override;
    void SetRGBScale(float scale);
    void SetAlphaScale(float scale);
    const Math::Matrix44& GetWorldToView() const { return m_worldToView; }

private:
    Math::Matrix44 m_worldToView;
};

class CNdfShader : public CShader {
public:
    void ApplyParameters() override;
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;
    // "NDFNum" and the pending block's ndf.
    void SetNdf(int32_t ndf);
    void SetPassFlag(bool on);
    const float* GetNormalScales() const { return m_normalScales[0]; }

protected:
    // The block from the inputs registered for codes 129 and 130.
    void FollowRegisteredInputs();

private:
    float m_normalScales[4][3] = {};
};

class CNdfPassShader : public CNdfShader {
public:
    void ApplyParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;
};

}  // namespace qmgl
