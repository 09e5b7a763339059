#include "game/story/event_collision/area_editor.h"

#include <algorithm>
#include <cmath>

#include "qmgl/core/math/trig.h"

namespace Game::Story {
namespace {

constexpr float kAreaDegreesToRadians = 0.017453292f;
constexpr float kAreaRadiansToDegrees = 57.29578f;

}  // namespace

float WrapAreaAngle(float angle)
{
    float wrapped = std::fmod(angle, Math::kTwoPi);
    if (wrapped < 0.0f)
        wrapped += Math::kTwoPi;
    // A small negative angle wraps to 2 pi in single precision: that is 0.
    if (wrapped >= Math::kTwoPi)
        wrapped = 0.0f;
    return wrapped;
}

void AreaEditor::GetAll(Math::Vector4* position, Math::Vector4* size, Math::Vector4* rotation) const
{
    *position = GetPosition();
    *size = GetSize();
    *rotation = GetRotation();
}

void AreaEditor::Set(const Math::Vector4& position, const Math::Vector4& size, const Math::Vector4& rotation)
{
    SetPosition(position);
    SetSize(size);
    SetRotation(rotation);
}

void AreaBoxEditor::Rotate(const Math::Vector4& delta)
{
    m_rotation.x = WrapAreaAngle(m_rotation.x + delta.x);
    m_rotation.y = WrapAreaAngle(m_rotation.y + delta.y);
    m_rotation.z = WrapAreaAngle(m_rotation.z + delta.z);
}

void AreaBoxEditor::Resize(const Math::Vector4& delta)
{
    m_size.x = std::max(m_size.x + delta.x, 0.0f);
    m_size.y = std::max(m_size.y + delta.y, 0.0f);
    m_size.z = std::max(m_size.z + delta.z, 0.0f);
}

Math::Vector4 AreaCylinderEditor::GetSize() const
{
    return Math::Vector4{2.0f * m_radius, m_height, m_sectorAngle * kAreaRadiansToDegrees, 0.0f};
}

void AreaCylinderEditor::SetSize(const Math::Vector4& size)
{
    m_radius = size.x * 0.5f;
    m_height = size.y;
    m_sectorAngle = size.z * kAreaDegreesToRadians;
}

void AreaCylinderEditor::Resize(const Math::Vector4& delta)
{
    const Math::Vector4 size = GetSize();
    SetSize(Math::Vector4{std::max(size.x + delta.x, 0.0f), std::max(size.y + delta.y, 0.0f),
                          std::clamp(size.z + delta.z, 0.0f, kMaxSectorDegrees), 0.0f});
}

void AreaPointEditor::GetAll(Math::Vector4* position, Math::Vector4*, Math::Vector4* rotation) const
{
    *position = m_position;
    *rotation = m_rotation;
}

void AreaPointEditor::Rotate(const Math::Vector4& delta)
{
    m_rotation.x += delta.x;
    m_rotation.y = WrapAreaAngle(m_rotation.y + delta.y);
    m_rotation.z += delta.z;
}

}  // namespace Game::Story
