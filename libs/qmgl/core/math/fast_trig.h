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

}  // namespace qmgl
