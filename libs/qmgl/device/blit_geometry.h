// The pure arithmetic of the final blit: where the game image lands on the
// back buffer (scaled to keep its aspect ratio, centred between black bars),
// the gamma the blit shader applies, and the points of a gamma ramp.
#pragma once
#include <cstdint>

namespace qmgl {

struct S_BLIT_RECT {
    int32_t left, top, right, bottom;
};

struct S_BLIT_GEOMETRY {
    bool valid = false;      // false for a zero or negative size
    bool pillarbox = false;  // bars left and right; else above and below
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;  // the picture
    S_BLIT_RECT bars[2] = {};
};

// Game size from the applied description; the target size from the settings
// where above 0, else the game size.
S_BLIT_GEOMETRY ComputeBlitGeometry(int32_t gameWidth, int32_t gameHeight, int32_t settingsWidth,
                                    int32_t settingsHeight);

// Windowed: the device gamma; exclusive full screen: 1, the output's ramp
// applies the gamma there.
inline float GetBlitGammaConstant(bool windowed, float deviceGamma) { return windowed ? deviceGamma : 1.0f; }

// Point i of `count` evenly spaced points is pow(i / (count - 1), gamma); a
// single point is 1.
void FillGammaRamp(float gamma, uint32_t count, float* points);

}  // namespace qmgl
