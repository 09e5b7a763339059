// The engine's fast sine and cosine: whole turns removed, the angle folded
// into a quarter turn, then a short sine or cosine polynomial, whichever is
// accurate there (about 1e-4). Light, collision, cloth and effect code use
// them; results are bit-reproducible on every machine. Math::Sin/Math::Cos
// (trig.h) are a different approximation with their own callers.
#pragma once

namespace qmgl {

// Exactly 1 at 0 and even. A non-finite angle gives NaN; huge angles are
// reduced in one step.
float FastCos(float angle);

// Exactly 0 at 0 and odd.
float FastSin(float angle);

// The shared polynomial core, for callers with their own angle folding:
// below kFastSineSplit (resp. kFastCosineSplit) the polynomial of the folded
// angle itself is used, above it the other one of the complement.
constexpr float kFastSineSplit = 0.6683185f;
constexpr float kFastCosineSplit = 0.9083185f;
// e - e^3/6 + e^5/120
float FastSinePolynomial(float e);
// 1 - c^2/2 + c^4/24 - c^6/720
float FastCosinePolynomial(float c);

// angle - trunc(angle / 2pi) * 2pi, computed exactly in double precision, so
// that no angle is left far above a turn by float rounding; NaN for
// infinities and NaN.
float RemoveWholeTurns(float angle);

}  // namespace qmgl
