// The speaker matrices of a one-channel source shared by the library's
// voices: equal-power pan between the front pair, and the 2D placement
// (front/back with the side pair, optionally spreading into the centre).
// Rows are the eight buses of send 0: FL, FR, FC, LFE, SL, SR, BL, BR.
#pragma once
#include <cstdint>

namespace qmsl {

// The rows of a speaker matrix.
enum SpeakerRow : uint32_t { kFL, kFR, kFC, kLFE, kSL, kSR, kBL, kBR };

struct PanResult {
    float matrix[8] = {};
    float left = 0.0f;  // the pan gains the effect send uses
    float right = 0.0f;
};

// Equal-power pan: (cos, sin) of (pan + 1) pi/4 on FL and FR.
PanResult PanFront(float pan);
// 2D placement at (x, y); with `threeFront` the front image uses the centre.
PanResult PanAngles(float x, float y, bool threeFront, float lfeLevel);
// 2D placement with a centre spread of 0..1.
PanResult PanSpread(float x, float y, float spread, float lfeLevel);

// The bus of a one-speaker channel mask and its (left, right) share of the
// effect send; false for a mask that is not one of the eight speakers.
bool SpeakerBus(uint32_t mask, uint32_t* bus, float* left, float* right);

}  // namespace qmsl
