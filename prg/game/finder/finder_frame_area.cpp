#include "game/finder/finder_frame_area.h"

#include <algorithm>
#include <cmath>

namespace Game::Player {
namespace {

// The circle's falloff runs over this many pixels beyond its radius.
constexpr float kFalloffSpan = 500.0f;

}  // namespace

FinderFrameArea::FinderFrameArea()
{
    SetRoll(0.0f);
    UpdateBounds();
}

void FinderFrameArea::SetSize(int32_t width, int32_t height)
{
    m_width = width;
    m_height = height;
    UpdateBounds();
}

void FinderFrameArea::SetRoll(float angle)
{
    m_roll = angle;
    // Row vectors: p' = p x M turns p by the roll about the screen centre.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float cx = static_cast<float>(kScreenCentreX);
    const float cy = static_cast<float>(kScreenCentreY);
    m_transform.r[0] = {c, s, 0.0f, 0.0f};
    m_transform.r[1] = {-s, c, 0.0f, 0.0f};
    m_transform.r[2] = {0.0f, 0.0f, 1.0f, 0.0f};
    m_transform.r[3] = {cx - (cx * c - cy * s), cy - (cx * s + cy * c), 0.0f, 1.0f};
}

void FinderFrameArea::ResetScale()
{
    m_scale = 1.0f;
    UpdateBounds();
}

void FinderFrameArea::SetScale(float scale)
{
    m_scale = scale;
    UpdateBounds();
}

void FinderFrameArea::SetCircular(bool circular)
{
    m_circular = circular;
    UpdateBounds();
}

void FinderFrameArea::UpdateBounds()
{
    if (m_circular) {
        m_radius = static_cast<int32_t>(static_cast<float>(m_width) * m_scale);
        return;
    }
    const float w = static_cast<float>(m_width) * m_scale;
    const float h = static_cast<float>(m_height) * m_scale;
    m_left = static_cast<int32_t>((static_cast<float>(kVirtualScreenWidth) - w) * 0.5f);
    m_top = static_cast<int32_t>((static_cast<float>(kVirtualScreenHeight) - h) * 0.5f);
    m_right = static_cast<int32_t>(static_cast<float>(m_left) + w);
    m_bottom = static_cast<int32_t>(static_cast<float>(m_top) + h);
}

bool FinderFrameArea::Contains(int32_t x, int32_t y) const
{
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    if (m_circular) {
        const float dx = px - static_cast<float>(kScreenCentreX);
        const float dy = py - static_cast<float>(kScreenCentreY);
        return std::sqrt(dx * dx + dy * dy) <= static_cast<float>(m_radius);
    }
    const Math::Matrix44& m = m_transform;
    const float tx = px * m.r[0].x + py * m.r[1].x + m.r[3].x;
    const float ty = px * m.r[0].y + py * m.r[1].y + m.r[3].y;
    return tx >= static_cast<float>(m_left) && tx <= static_cast<float>(m_right) && ty >= static_cast<float>(m_top) &&
           ty <= static_cast<float>(m_bottom);
}

float FinderCircleArea::Distance(int32_t x, int32_t y) const
{
    const float dx = static_cast<float>(x - m_centreX);
    const float dy = static_cast<float>(y - m_centreY);
    return std::sqrt(dx * dx + dy * dy);
}

bool FinderCircleArea::Contains(int32_t x, int32_t y) const
{
    return Distance(x, y) <= static_cast<float>(m_radius);
}

float FinderCircleArea::GetFalloff(int32_t x, int32_t y) const
{
    const float distance = Distance(x, y);
    if (distance <= static_cast<float>(m_radius))
        return 2.0f;
    return std::max(0.0f, 2.0f * (kFalloffSpan - (distance - static_cast<float>(m_radius))) / kFalloffSpan);
}

}  // namespace Game::Player
