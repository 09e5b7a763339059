// A shader that draws its objects into an off-screen source texture in its
// first pass and, when that pass ends, blurs the source with a separable
// Gaussian filter into the destination through an intermediate texture,
// drawing a full-screen quad. Each colour channel has its own variance
// ("gbDis" x, y, z; w takes the widest), so one blur gives up to three
// widths at once.
//
// Passes: BeginPasses answers 2; pass 0 draws into the source (file pass
// 0); pass 1 is file pass 3. EndPass of pass 0 runs the horizontal (file
// pass 1, source -> intermediate) and vertical (file pass 2, intermediate
// -> destination) blurs and puts back every device state it changed.
//
// State block: {tap count 1-7, flag, blend}; CGaussianBlurShaderEx adds
// {word 3, blend 2, flag 2}, the last two driven by the pass-state override; the tap count is clamped
// wherever the block is read, so a file's value never indexes past the
// eight weight and offset rows.
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

class CTextureObject;
class CVertexBuffer;
class CVertexFormat;

const S_SHADER_PARAMETER_TABLE* GetGaussianBlurParameterTable();

constexpr int32_t kGaussianMaxTaps = 7;
constexpr uint32_t kGaussianRows = 8;

// Weights of `taps` (1-7) taps at distance 1 .. taps per channel, row 0 the
// centre, normalised so that centre + 2 x the rest is 1; channel 3 uses the
// largest of the three variances. A variance of about 0 keeps the centre.
void ComputeGaussianWeights(const float variance[3], int32_t taps, int32_t sourceWidth, bool flat,
                            Math::Vector4 weights[kGaussianRows]);
// Horizontal and vertical tap offsets (x, y pairs) for a source of w x h.
void ComputeGaussianOffsets(int32_t width, int32_t height, bool flat, float horizontal[kGaussianRows][2],
                            float vertical[kGaussianRows][2]);

class CGaussianBlurShader : public CShader {
public:
    CGaussianBlurShader();
    void Destroy() override;
    int32_t BeginPasses() override;
    bool BeginPass(int32_t pass) override;
    void EndPass() override;
    void ApplyParameters() override;
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;

    // False when the intermediate equals the source or the destination.
    bool SetTargets(CTextureObject* source, CTextureObject* intermediate, CTextureObject* destination);
    void SetTapCount(int32_t taps);
    void SetFlag(bool on);
    void SetBlend(int32_t blend);
    void SetFlatMode(bool flat);
    // The current block's words (0 without one); the tap count clamped to 1-7.
    int32_t GetTapCount() const;
    bool GetFlag() const;
    int32_t GetBlend() const;
    const Math::Vector4* GetWeights() const { return m_weights; }

private:
    struct SavedStates {
        bool depthWrite, depthTest, blendEnable, alphaTest;
        uint32_t cull;
        uint32_t writeMask;  // bits 0-3: red, green, blue, alpha of target 0
    };
    void UpdateWeights();
    SavedStates CurrentStates() const;
    void ApplyStates(const SavedStates& states);
    bool BlurPass(int32_t filePass, CTextureObject* target, CTextureObject* input, const float (*offsets)[2]);

    CTextureObject* m_source = nullptr;
    CTextureObject* m_intermediate = nullptr;
    CTextureObject* m_destination = nullptr;
    uint8_t m_flat = 0;
    int32_t m_cachedWidth = 0;
    int32_t m_cachedHeight = 0;
    Math::Vector4 m_weights[kGaussianRows] = {};
    float m_horizontal[kGaussianRows][2] = {};
    float m_vertical[kGaussianRows][2] = {};
    CVertexFormat* m_quadFormat = nullptr;
    CVertexBuffer* m_quadBuffer = nullptr;
    SavedStates m_saved{};
};

// The blur with a second blend and flag pair that follow the element bound
// for id 3 (the pass-state override) before the blur's own parameters.
class CGaussianBlurShaderEx : public CGaussianBlurShader {
public:
    void ApplyParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;
};

}  // namespace qmgl
