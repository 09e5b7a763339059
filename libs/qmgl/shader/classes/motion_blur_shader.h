// The velocity (motion-blur) pass shader and the eye-highlight shader.
//
// CMotionBlurShader feeds the previous frame's joint matrices ("mPrevL2W",
// three rows per joint), the previous view-projection and the current and
// previous views to its vertex programs, draws exactly one pass with blend
// enable of target 0 on and the blend word 0x551100 on every target (both
// put back by EndPasses), and binds its blur texture to pixel slot 0. Its
// state block's word 0 is the sample count, 1-8.
//
// CTwinkleEyeShader hands the draw camera's rolled view to "mTwinkleW2V"
// and turns the owner's "spMax" into the pixel limit "prvSpMax" (0 means
// no limit: the largest finite float).
//
// Thread rules: the render thread. BeginPasses and EndPasses pair.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

class CTextureObject;
struct S_CAMERA;

const S_SHADER_PARAMETER_TABLE* GetMotionBlurParameterTable();
const S_SHADER_PARAMETER_TABLE* GetTwinkleEyeParameterTable();

// The fixed blend word of the velocity pass and the joints its own array holds.
constexpr uint32_t kMotionBlurBlendWord = 0x551100;
constexpr uint32_t kMotionBlurJointRows = 1536;
constexpr int32_t kMotionBlurMaxSamples = 8;

class CMotionBlurShader : public CShader {
public:
    CMotionBlurShader();
    void Destroy() override;
    int32_t BeginPasses() override;
    void EndPasses() override;
    void ApplyParameters() override;
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;

    // A reference on the new texture, whose sampling word becomes
    // (word & 0x3F0) | 0x1400; the previous one is released.
    void SetBlurTexture(CTextureObject* texture);
    CTextureObject* GetBlurTexture() const { return m_blurTexture; }
    // Clamped to 1-8 into word 0 of the pending block; nothing without one.
    void SetSampleCount(int32_t count);
    // Word 0 of the current block; 0 without one.
    int32_t GetSampleCount() const;
    void SetCameras(const S_CAMERA& current, const S_CAMERA& previous);
    // Binds the caller's 3 x joints rows in place of the shader's own area.
    void SetPreviousJointMatrices(const Math::Vector4* rows, uint32_t joints);

private:
    CTextureObject* m_blurTexture = nullptr;
    Math::Vector4 m_jointRows[kMotionBlurJointRows];
    Math::Matrix44 m_previousViewProjection{};
    Math::Matrix44 m_currentView{};
    Math::Matrix44 m_previousView{};
    int8_t m_savedBlendEnable = 0;
    uint32_t m_savedBlendWord = 0;
};

class CTwinkleEyeShader : public CShader {
public:
    void ApplyParameters() override;
    bool InitParameters() override;
    const Math::Matrix44& GetViewMatrix() const { return m_view; }

private:
    Math::Matrix44 m_view{};
};

}  // namespace qmgl
