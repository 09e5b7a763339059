// Equalizer bands to coefficients: each band (clamped to 20..20000 Hz, gain
// 0.126..7.94, width 0.1..2) becomes a peaking section with
// Q = 1 / (2 sqrt(gain) width).
#pragma once
#include "qmsl/effects/biquad.h"
#include "qmsl/engine/engine_types.h"

namespace qmsl {

// Converts four bands; false, writing nothing, when one cannot be converted.
bool ConvertEqBands(const QmslEqBand* bands, BiquadCoefficients* out);

}  // namespace qmsl
