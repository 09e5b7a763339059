// Segment binding arithmetic of the mesh cloth.
#include "qmgl/cloth/solver/cloth_solver_segments.h"

#include <algorithm>
#include <cmath>

namespace qmgl {

uint32_t ClothFindSegmentJoint(const int16_t* table, uint32_t count, uint32_t id, uint32_t start)
{
    const uint32_t top = id & kClothSegmentSecondaryBit;
    const uint32_t joint = id & ~kClothSegmentSecondaryBit;
    uint32_t at = std::min(start & ~kClothSegmentSecondaryBit, count);
    while (at < count && static_cast<uint32_t>(static_cast<uint16_t>(table[at])) != joint)
        ++at;
    return at | top;
}

float ClothSegmentOverhang(float axis, float length)
{
    if (axis < 0.0f)
        return axis;
    if (axis > length)
        return axis - length;
    return 0.0f;
}

float ClothSegmentDistanceSq(float axis, float a, float c, float length)
{
    const float h = ClothSegmentOverhang(axis, length);
    return a * a + h * h + c * c;
}

uint32_t ClothSegmentWeights(float d0Sq, float d1Sq, float* weight0, float* weight1)
{
    // A node on its nearest segment (d0 = 0) is its own: no ratio to take.
    const float r = d0Sq > 0.0f ? std::fabs(std::sqrt(d1Sq / d0Sq) - 1.0f) : INFINITY;
    if (r < kClothSegmentShareLimit) {
        *weight0 = r / kClothSegmentShareLimit * 0.5f + 0.5f;
        *weight1 = 1.0f - *weight0;
        return 2;
    }
    *weight0 = 1.0f;
    *weight1 = 0.0f;
    return 1;
}

float ClothSegmentLocalRadius(const float* profile, float axisPosition)
{
    const float f = std::clamp(axisPosition, 0.0f, 1.0f);
    const float start = profile[0];
    const float end = profile[1];
    const float middle = profile[2];
    const float at = profile[3];
    // A middle at 0 or 1 leaves one half empty: that half is not divided by.
    if (f <= at && at > 0.0f)
        return start + (middle - start) * (f / at);
    const float u = (f - std::max(at, 0.0f)) / (1.0f - std::max(at, 0.0f));
    return middle + (end - middle) * u;
}

}  // namespace qmgl
