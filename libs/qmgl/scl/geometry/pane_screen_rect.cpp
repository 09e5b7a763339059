#include "qmgl/scl/geometry/pane_screen_rect.h"

#include <algorithm>
#include <cmath>

#include "qmgl/scl/pane/pane.h"

namespace qmgl::scl {

namespace {

Math::Vector4 TransformPoint(const Math::Vector4& v, const Math::Matrix44& m)
{
    return Math::Vector4{v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x + v.w * m.r[3].x,
                         v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y + v.w * m.r[3].y,
                         v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z + v.w * m.r[3].z,
                         v.x * m.r[0].w + v.y * m.r[1].w + v.z * m.r[2].w + v.w * m.r[3].w};
}

// Rounds to the nearest pixel, holding the value inside 32 bits (NaN gives 0).
int32_t RoundPixel(float value)
{
    if (!(value > -2147483520.0f && value < 2147483520.0f))
        return 0;
    return static_cast<int32_t>(std::lround(value));
}

}  // namespace

void ComputeScreenRect(const CPane& pane, const S_DRAW_TARGET& target, S_PIXEL_RECT* rect,
                       S_TEXCOORD corners[kQuadCorners])
{
    const float w = static_cast<float>(pane.GetWidth());
    const float h = static_cast<float>(pane.GetHeight());
    // Layout space has Y up: the origin's top is the rectangle's upper edge.
    const uint8_t horizontal = pane.GetOrigin() >> 4;
    const uint8_t vertical = pane.GetOrigin() & 0x0F;
    const float left = horizontal == 0 ? 0.0f : horizontal == 2 ? -w : -0.5f * w;
    const float top = vertical == 0 ? 0.0f : vertical == 2 ? h : 0.5f * h;
    const float xs[kQuadCorners] = {left, left + w, left, left + w};
    const float ys[kQuadCorners] = {top, top, top - h, top - h};
    const Math::Matrix44& world = *pane.GetWorldMatrix();
    float px[kQuadCorners];
    float py[kQuadCorners];
    for (int32_t i = 0; i < kQuadCorners; ++i) {
        const Math::Vector4 clip = TransformPoint(TransformPoint(Math::Vector4{xs[i], ys[i], 0.0f, 1.0f}, world),
                                                  target.viewProjection);
        const float invW = clip.w != 0.0f ? 1.0f / clip.w : 0.0f;
        px[i] = (clip.x * invW + 1.0f) * 0.5f * static_cast<float>(target.width);
        py[i] = (1.0f - clip.y * invW) * 0.5f * static_cast<float>(target.height);
        corners[i].u = target.width > 0 ? px[i] / static_cast<float>(target.width) : 0.0f;
        corners[i].v = target.height > 0 ? py[i] / static_cast<float>(target.height) : 0.0f;
    }
    rect->left = RoundPixel(*std::min_element(px, px + kQuadCorners));
    rect->right = RoundPixel(*std::max_element(px, px + kQuadCorners));
    rect->top = RoundPixel(*std::min_element(py, py + kQuadCorners));
    rect->bottom = RoundPixel(*std::max_element(py, py + kQuadCorners));
}

}  // namespace qmgl::scl
