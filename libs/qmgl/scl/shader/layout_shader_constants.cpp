#include "qmgl/scl/shader/layout_shader_constants.h"

#include <cmath>

namespace qmgl::scl {

namespace {

constexpr uint32_t Declare(uint32_t classCode, uint32_t type, uint32_t count)
{
    return classCode | (type << 8) | (count << 16);
}

// Value types of the declaration words.
constexpr uint32_t kFloat1 = 1;
constexpr uint32_t kFloat2 = 2;
constexpr uint32_t kFloat3 = 3;
constexpr uint32_t kFloat4 = 4;
constexpr uint32_t kInt = 5;

constexpr S_LAYOUT_SHADER_CONSTANT kConstants[kLayoutConstantCount] = {
    {"BlendTexture1BlendModeOfColor", Declare(0x02, kInt, 1)},
    {"BlendTexture1BlendModeOfAlpha", Declare(0x02, kInt, 1)},
    {"BlendTexture2BlendModeOfColor", Declare(0x02, kInt, 1)},
    {"BlendTexture2BlendModeOfAlpha", Declare(0x02, kInt, 1)},
    {"WhiteColorInterpolationRGBA", Declare(0x02, kFloat4, 1)},
    {"BlackColorInterpolationRGBA", Declare(0x02, kFloat4, 1)},
    {"ScaleForCalcOfIndirectTexture", Declare(0x02, kFloat2, 1)},
    {"SaturationScale", Declare(0x02, kFloat1, 1)},
    {"GaussianWeight", Declare(0x02, kFloat1, 10)},
    {"PerPixelH", Declare(0x02, kFloat1, 1)},
    {"PerPixelV", Declare(0x02, kFloat1, 1)},
    {"Gamma", Declare(0x03, kFloat1, 1)},
    {"ContrastValuesOfTexture", Declare(0x02, kInt, 3)},
    {"DistortionFrequency", Declare(0x02, kFloat1, 1)},
    {"DistortionAmplitude", Declare(0x02, kFloat1, 1)},
    {"DistortionSpeed", Declare(0x02, kFloat1, 1)},
    {"EffectStrength", Declare(0x02, kFloat1, 1)},
    {"EffectTime", Declare(0x02, kFloat1, 1)},
    {"FxaaSceneWH", Declare(0x02, kInt, 2)},
    {"FxaaParams", Declare(0x02, kFloat4, 1)},
    {"BlurRegion", Declare(0x02, kFloat4, 1)},
    {"RadialBlurParams", Declare(0x02, kFloat3, 1)},
    {"FocalDepth", Declare(0x16, kFloat1, 1)},
    {"DOFParams", Declare(0x17, kFloat4, 1)},
};

// Colour blend modes from this one on use the extended path.
constexpr int32_t kExtendedBlendMode = 10;
// Texture 1's colour blend mode that replaces the whole rule.
constexpr int32_t kReplacingBlendMode = 13;
// Source texels the blur region keeps clear of its edges.
constexpr double kRegionMarginTexels = 1.5;

float Clamp01(float value) { return value >= 1.0f ? 1.0f : (value <= 0.0f ? 0.0f : value); }

void Unpack(uint32_t colour, float out[4])
{
    for (uint32_t c = 0; c < 3; ++c)
        out[c] = static_cast<float>((colour >> (8 * c)) & 0xFF) / 255.0f;
    out[3] = 0.0f;
}

void Linearise(float colour[4], float gamma)
{
    for (uint32_t c = 0; c < 3; ++c) {
        float v = colour[c];
        if (gamma != 1.0f)
            v = std::pow(v, gamma);
        colour[c] = v * v;
    }
    colour[3] = 1.0f;
}

}  // namespace

const S_LAYOUT_SHADER_CONSTANT* GetLayoutShaderConstants(uint32_t* count)
{
    if (count != nullptr)
        *count = kLayoutConstantCount;
    return kConstants;
}

int32_t ApplyLayoutModePreset(int32_t mode, int32_t a, int32_t b, int32_t flag, S_LAYOUT_SHADER_SWITCHES* switches)
{
    int32_t s0 = 0;
    int32_t s4 = 0;
    int32_t s24 = 0;
    switch (mode) {
    case 0: s0 = a; s4 = b; break;
    case 1: s24 = flag; break;
    case 3:
    case 4: s0 = 1; break;
    case 5:
    case 6: break;
    default: return -1;
    }
    switches->s0 = s0;
    switches->s4 = s4;
    switches->s24 = s24;
    switches->s8 = 0;
    switches->s12 = 0;
    switches->s16 = 0;
    switches->s20 = 0;
    return mode;
}

void ApplyLayoutBlendModes(const S_LAYOUT_BLEND_MODES* texture1, const S_LAYOUT_BLEND_MODES* texture2,
                           int32_t registers[4], S_LAYOUT_SHADER_SWITCHES* switches)
{
    if (texture1 != nullptr) {
        if (texture1->colour == kReplacingBlendMode) {
            switches->s8 = 1;
            return;
        }
        switches->s8 = 0;
        registers[0] = texture1->colour;
        registers[1] = texture1->alpha;
        switches->s12 = texture1->colour >= kExtendedBlendMode ? 1 : 0;
    }
    if (texture2 != nullptr) {
        registers[2] = texture2->colour;
        registers[3] = texture2->alpha;
        switches->s16 = texture2->colour >= kExtendedBlendMode ? 1 : 0;
    }
}

void ComputeLayoutGaussianWeights(float sigma, float weights[10])
{
    const double b = static_cast<double>(sigma) * sigma / 100.0;
    double raw[10];
    double sum = 0.0;
    for (int32_t i = 0; i < 10; ++i) {
        const double d = 2.0 * i + 1.0;
        raw[i] = b > 0.0 ? std::exp(-0.5 * d * d / b) : 0.0;
        sum += i == 0 ? raw[i] : 2.0 * raw[i];
    }
    // A sigma without spread would divide 0 by 0: it keeps only the centre.
    if (!(sum > 0.0) || !std::isfinite(sum)) {
        weights[0] = 1.0f;
        for (int32_t i = 1; i < 10; ++i)
            weights[i] = 0.0f;
        return;
    }
    for (int32_t i = 0; i < 10; ++i)
        weights[i] = static_cast<float>(raw[i] / sum);
}

void ComputeLayoutBlurRegion(const int32_t rectangle[4], int32_t targetWidth, int32_t targetHeight,
                             uint32_t sourceWidth, float region[4])
{
    if (targetWidth <= 0 || targetHeight <= 0 || sourceWidth == 0) {
        region[0] = 0.0f;
        region[1] = 0.0f;
        region[2] = 1.0f;
        region[3] = 1.0f;
        return;
    }
    const double w = targetWidth;
    const double h = targetHeight;
    const double k = w / sourceWidth;
    const double mx = k * kRegionMarginTexels / w;
    const double my = k * kRegionMarginTexels / h;
    region[0] = Clamp01(static_cast<float>(rectangle[0] / w + mx));
    region[1] = Clamp01(static_cast<float>(rectangle[1] / h + my));
    region[2] = Clamp01(static_cast<float>(rectangle[2] / w - mx));
    region[3] = Clamp01(static_cast<float>(rectangle[3] / h - my));
}

float NormaliseLayoutGamma(float gamma)
{
    return gamma < kLayoutMinimumGamma || std::isnan(gamma) ? 1.0f : gamma;
}

bool ConvertLayoutColours(uint32_t white, uint32_t black, float gamma, float whiteOut[4], float blackOut[4])
{
    Unpack(white, whiteOut);
    Unpack(black, blackOut);
    const bool blackUsed = (black & 0xFFFFFF) != 0;
    const bool whiteUsed = (white & 0xFFFFFF) != 0xFFFFFF;
    if (blackUsed)
        Linearise(blackOut, gamma);
    if (whiteUsed)
        Linearise(whiteOut, gamma);
    return blackUsed || whiteUsed;
}

void ComputeLayoutRadialBlur(float a, float b, float out[3])
{
    const float denominator = (a + 1.0f) * a * 0.5f;
    out[0] = a;
    out[1] = denominator != 0.0f ? 1.0f / denominator : 0.0f;
    out[2] = b;
}

}  // namespace qmgl::scl
