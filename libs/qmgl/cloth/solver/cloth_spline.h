// Natural cubic splines through the points of a strand curve, with unit
// parameter spacing: the segment from point i to i + 1 is
// a + b t + c t^2 + d t^3 for t in [0, 1], per axis.
#pragma once
#include <cstdint>

namespace qmgl {

struct ClothSplineAxis {
    float a = 0.0f;  // the point's value (input)
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    float scratch = 0.0f;
};

struct ClothSplinePoint {
    ClothSplineAxis axis[3];  // x, y, z
};

// Fills b, c and d of every point from the values a (c = 0 at both ends).
// Fewer than two points: nothing to fit, the coefficients become 0.
void BuildNaturalCubicSpline(ClothSplinePoint* points, uint32_t count);

}  // namespace qmgl
