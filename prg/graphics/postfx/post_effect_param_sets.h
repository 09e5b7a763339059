// The parameter sets of the post-effect parameter file, one record per
// category table, as they lie in the file (little-endian, packed) and in the
// first bytes of an explicit request block. The built-in defaults apply
// before any file is loaded and when an update object is reset.
//
// Thread rules: plain data; the defaults are constant.
#pragma once
#include <cstdint>

namespace Graphics {

struct NoiseParams {
    float f[6];  // f0, f1 lanes z, w of the first vector; f2 grain; f3 interval; f4, f5
};

struct RadialBlurKey {
    float value;
    float time;
};

struct RadialBlurParams {
    RadialBlurKey strength[4];
    RadialBlurKey alpha[4];
    int32_t strengthKeyCount;
    int32_t alphaKeyCount;
    float scale;
    float divisor;
    int32_t worldCentre;
};

struct CameraFlashParams {
    float keyOffset;
    float rangeMinOffset;
    float rangeMaxOffset;
    float adaptRateOverride;
    float thresholdOffset;
    float bloomWeightOffset;
    float bloomScaleOffset;
    float curveSpeed;  // per second
    float overrideDuration;
};

struct DamageEffectParams {
    float saturation;
    float brightness;
    float contrast;
    float contrastMedian;
    float fadeIn;
    float hold;
    float fadeOut;
    int32_t holdUntilFinished;
};

struct DofParams {
    float eyeToTarget;
    float aperture;
    float weightRate;
    int32_t enabled;
};

struct VignettingParams {
    float strength;
};

struct CrossFadeParams {
    float x1, y1, x2, y2;
    float duration;
    uint32_t preset;
    uint8_t unused[8];
};

struct FeedbackBlurParams {
    float colour[4];
    float angle;  // degrees
    float scale;
    uint8_t unused[8];
    float fadeIn;
    float hold;
    float fadeOut;
    int32_t holdUntilFinished;
};

struct HdrParams {
    float exposureKey;
    float rangeMin;
    float rangeMax;
    float adaptBaseRate;
    float threshold;
    float bloomWeight;
    float bloomScale;
};

struct ColorCorrectParams {
    float saturation;
    float brightness;
    float contrast;
    float contrastMedian;
    float blendColour[4];
    int32_t blendType;
    uint8_t unused[12];
};

struct CctvNoiseParams {
    float c[15];
    int32_t period;  // c15, the frame-skip period
    uint8_t unused[64];
};

// g0-g31; g28 is the empty-set marker (kGhostEmptyMarker).
struct GhostParams {
    union {
        float g[32];
        int32_t word[32];
    };
};

constexpr int32_t kGhostEmptyMarker = 0x7fffffff;
constexpr uint32_t kGhostMarkerWord = 28;

static_assert(sizeof(NoiseParams) == 24);
static_assert(sizeof(RadialBlurParams) == 84);
static_assert(sizeof(CameraFlashParams) == 36);
static_assert(sizeof(DamageEffectParams) == 32);
static_assert(sizeof(DofParams) == 16);
static_assert(sizeof(VignettingParams) == 4);
static_assert(sizeof(CrossFadeParams) == 32);
static_assert(sizeof(FeedbackBlurParams) == 48);
static_assert(sizeof(HdrParams) == 28);
static_assert(sizeof(ColorCorrectParams) == 48);
static_assert(sizeof(CctvNoiseParams) == 128);
static_assert(sizeof(GhostParams) == 128);

extern const HdrParams kDefaultHdrParams;
extern const ColorCorrectParams kDefaultColorCorrectParams;
extern const GhostParams kDefaultGhostParams;

}  // namespace Graphics
