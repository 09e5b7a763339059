#include "qmgl/device/blit_geometry.h"

#include <cmath>

namespace qmgl {

S_BLIT_GEOMETRY ComputeBlitGeometry(int32_t gameWidth, int32_t gameHeight, int32_t settingsWidth,
                                    int32_t settingsHeight)
{
    S_BLIT_GEOMETRY geometry;
    const int32_t tw = settingsWidth > 0 ? settingsWidth : gameWidth;
    const int32_t th = settingsHeight > 0 ? settingsHeight : gameHeight;
    // A zero size would divide by zero and draw nothing sensible.
    if (gameWidth <= 0 || gameHeight <= 0 || tw <= 0 || th <= 0)
        return geometry;
    geometry.valid = true;
    geometry.targetWidth = tw;
    geometry.targetHeight = th;
    const float gameAspect = static_cast<float>(gameWidth) / static_cast<float>(gameHeight);
    const float targetAspect = static_cast<float>(tw) / static_cast<float>(th);
    const auto widthF = static_cast<float>(tw);
    const auto heightF = static_cast<float>(th);
    if (targetAspect >= gameAspect) {
        const float width = heightF * gameAspect;
        geometry.pillarbox = true;
        geometry.left = (widthF - width) * 0.5f;
        geometry.right = geometry.left + width;
        geometry.top = 0.0f;
        geometry.bottom = heightF;
        geometry.bars[0] = {0, 0, static_cast<int32_t>(std::ceil(geometry.left)), th};
        geometry.bars[1] = {static_cast<int32_t>(geometry.right), 0, tw, th};
    } else {
        const float height = widthF / gameAspect;
        geometry.top = (heightF - height) * 0.5f;
        geometry.bottom = geometry.top + height;
        geometry.left = 0.0f;
        geometry.right = widthF;
        geometry.bars[0] = {0, 0, tw, static_cast<int32_t>(std::ceil(geometry.top))};
        geometry.bars[1] = {0, static_cast<int32_t>(geometry.bottom), tw, th};
    }
    return geometry;
}

void FillGammaRamp(float gamma, uint32_t count, float* points)
{
    if (points == nullptr || count == 0)
        return;
    if (count == 1) {
        points[0] = 1.0f;
        return;
    }
    const auto last = static_cast<float>(count - 1);
    for (uint32_t i = 0; i < count; ++i)
        points[i] = std::pow(static_cast<float>(i) / last, gamma);
}

}  // namespace qmgl
