// The constants and variant switches of the layout shader: the table of its
// 24 named constants (register = row), and the arithmetic its setters and
// its parameter upload apply (Gaussian weights, blur region, interpolation
// colours, gamma, radial blur, blend modes, mode presets). The shader class
// keeps the state; these functions compute what it uploads, so that every
// rule can be checked without a device.
//
// Thread rules: none (pure functions and a constant table).
#pragma once
#include <cstdint>

namespace qmgl::scl {

// Declaration word: bits 0-7 class code, 8-15 value type (1-4 float vector
// of that many components, 5 int32), 16-23 array count (0 stands for one).
struct S_LAYOUT_SHADER_CONSTANT {
    const char* name;
    uint32_t declaration;
};

enum LayoutShaderRegister : int32_t {
    kLayoutBlend1Colour = 0,
    kLayoutBlend1Alpha = 1,
    kLayoutBlend2Colour = 2,
    kLayoutBlend2Alpha = 3,
    kLayoutWhiteColour = 4,
    kLayoutBlackColour = 5,
    kLayoutIndirectScale = 6,
    kLayoutSaturation = 7,
    kLayoutGaussianWeight = 8,
    kLayoutPerPixelH = 9,
    kLayoutPerPixelV = 10,
    kLayoutGamma = 11,
    kLayoutContrast = 12,
    kLayoutDistortionFrequency = 13,
    kLayoutDistortionAmplitude = 14,
    kLayoutDistortionSpeed = 15,
    kLayoutEffectStrength = 16,
    kLayoutEffectTime = 17,
    kLayoutFxaaSize = 18,
    kLayoutFxaaParams = 19,
    kLayoutBlurRegion = 20,
    kLayoutRadialBlur = 21,
    kLayoutFocalDepth = 22,
    kLayoutDepthOfField = 23,
    kLayoutConstantCount = 24,
};

constexpr uint32_t LayoutConstantType(uint32_t declaration) { return (declaration >> 8) & 0xFF; }
constexpr uint32_t LayoutConstantCount(uint32_t declaration)
{
    const uint32_t count = (declaration >> 16) & 0xFF;
    return count == 0 ? 1 : count;
}

// The table and its row count.
const S_LAYOUT_SHADER_CONSTANT* GetLayoutShaderConstants(uint32_t* count);

// The seven variant switches s0, s4, ..., s24 of the state block.
struct S_LAYOUT_SHADER_SWITCHES {
    int32_t s0 = 0;
    int32_t s4 = 0;
    int32_t s8 = 0;   // texture 1 uses colour blend mode 13
    int32_t s12 = 0;  // texture 1's colour blend mode is 10 or more
    int32_t s16 = 0;  // texture 2's colour blend mode is 10 or more
    int32_t s20 = 0;  // colour interpolation in use
    int32_t s24 = 0;
};

// Mode presets: each sets the mode's s0, s4 and s24 and clears s8-s20.
// Modes 0-6; `a`/`b` are SetMode0With's values, `flag` SetMode1's. The mode,
// or -1 (switches unchanged) for a mode without a preset.
int32_t ApplyLayoutModePreset(int32_t mode, int32_t a, int32_t b, int32_t flag, S_LAYOUT_SHADER_SWITCHES* switches);

// One texture's blend modes (signed bytes).
struct S_LAYOUT_BLEND_MODES {
    int8_t colour;
    int8_t alpha;
};
// The blend-mode rule: texture 1 with colour mode 13 sets only s8 (the
// registers and texture 2 untouched); otherwise registers 0-1 and s12 from
// texture 1, registers 2-3 and s16 from texture 2. `registers` are 0-3.
void ApplyLayoutBlendModes(const S_LAYOUT_BLEND_MODES* texture1, const S_LAYOUT_BLEND_MODES* texture2,
                           int32_t registers[4], S_LAYOUT_SHADER_SWITCHES* switches);

// The ten weights of GaussianWeight for a sigma: w_i = exp(-(2i+1)^2 / (2 b)),
// b = sigma^2 / 100, divided so that w0 + 2(w1 + ... + w9) = 1. A sigma
// without spread (0, or one that gives no finite weights) keeps only w0 = 1.
void ComputeLayoutGaussianWeights(float sigma, float weights[10]);

// The blur region of a rectangle (x0, y0, x1, y1) in target pixels: moved
// inwards by 1.5 source texels, normalised, and clamped to [0, 1]. A target
// or source without size gives the whole target (0, 0, 1, 1).
void ComputeLayoutBlurRegion(const int32_t rectangle[4], int32_t targetWidth, int32_t targetHeight,
                             uint32_t sourceWidth, float region[4]);

// Gamma values below this are taken as 1.0.
constexpr float kLayoutMinimumGamma = 0.0011920929f;
float NormaliseLayoutGamma(float gamma);

// The interpolation colours of packed 0xBBGGRR words (byte 0 is x): a colour
// in use (black: not all 0; white: not all 1) is raised to gamma (unless 1),
// squared, and gets w = 1; a colour not in use keeps its channels and w = 0.
// Returns s20: whether either is in use.
bool ConvertLayoutColours(uint32_t white, uint32_t black, float gamma, float whiteOut[4], float blackOut[4]);

// RadialBlurParams: (a, 1 / ((a + 1) a / 2), b); 0 for the middle value
// when a makes that quotient meaningless (a = 0 or a = -1).
void ComputeLayoutRadialBlur(float a, float b, float out[3]);

}  // namespace qmgl::scl
