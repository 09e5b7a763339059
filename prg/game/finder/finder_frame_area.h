// Game::Player::FinderFrameArea, the Finder frame on the 1920 x 1080 virtual
// screen (a rectangle turned by the roll about the screen centre, or a
// circle), and Game::Player::FinderCircleArea, the circle around the screen
// centre within which the aim works.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Player {

// The virtual screen and its centre.
constexpr int32_t kVirtualScreenWidth = 1920;
constexpr int32_t kVirtualScreenHeight = 1080;
constexpr int32_t kScreenCentreX = 960;
constexpr int32_t kScreenCentreY = 540;

class FinderFrameArea {
public:
    // 910 x 540 at scale 1: bounds 505, 270, 1415, 810.
    FinderFrameArea();

    void SetSize(int32_t width, int32_t height);
    void SetRoll(float angle);
    void ResetScale();
    void SetScale(float scale);
    void SetCircular(bool circular);
    void UpdateBounds();
    // Bounds included; a rectangular frame tests the point turned back by the roll.
    bool Contains(int32_t x, int32_t y) const;

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    float GetScale() const { return m_scale; }
    float GetRoll() const { return m_roll; }
    int32_t GetLeft() const { return m_left; }
    int32_t GetTop() const { return m_top; }
    int32_t GetRight() const { return m_right; }
    int32_t GetBottom() const { return m_bottom; }
    bool IsCircular() const { return m_circular; }
    int32_t GetRadius() const { return m_radius; }
    const Math::Matrix44& GetTransform() const { return m_transform; }

private:
    int32_t m_width = 910;
    int32_t m_height = 540;
    float m_scale = 1.0f;
    float m_roll = 0.0f;
    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_right = 0;
    int32_t m_bottom = 0;
    bool m_circular = false;
    int32_t m_radius = 0;
    Math::Matrix44 m_transform{};  // rotation by the roll about the screen centre (row vectors)
};

class FinderCircleArea {
public:
    FinderCircleArea() { SetScale(1.0f); }
    void SetScale(float scale)
    {
        m_scale = scale;
        m_radius = static_cast<int32_t>(static_cast<float>(m_base) * scale);
    }
    bool Contains(int32_t x, int32_t y) const;
    // 2 inside the radius, falling to 0 over 500 pixels beyond it.
    float GetFalloff(int32_t x, int32_t y) const;
    int32_t GetRadius() const { return m_radius; }

private:
    float Distance(int32_t x, int32_t y) const;

    int32_t m_base = 110;
    int32_t m_centreX = kScreenCentreX;
    int32_t m_centreY = kScreenCentreY;
    float m_scale = 1.0f;
    int32_t m_radius = 110;
};

}  // namespace Game::Player
