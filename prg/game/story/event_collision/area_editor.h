// Game::Story::AreaEditor and its three kinds: editing objects for the
// story's area shapes (an event box, an event cylinder, a point with a
// rotation), each holding one shape with position, size and rotation. The
// common operations read and change the shape as vectors; the box editor's
// EditStep drives it with the pad relative to the camera. Angles are
// radians, except the cylinder's sector angle in its size vector (degrees).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Story {

// What one EditStep reads of the pad: the left stick and the held and
// newly pressed buttons (bit n for button n).
struct AreaEditInput {
    float stickX = 0.0f;
    float stickY = 0.0f;
    uint32_t held = 0;
    uint32_t pressed = 0;
};

// An angle wrapped into [0, 2 pi); one that rounds to 2 pi becomes 0.
float WrapAreaAngle(float angle);

class AreaEditor {
public:
    // The speed divisors EditStep cycles through.
    static constexpr int32_t kDivisors[3] = {1, 4, 16};

    virtual ~AreaEditor() = default;
    // A debug draw hook; nothing is drawn here.
    virtual void Draw() {}
    virtual Math::Vector4 GetPosition() const = 0;
    virtual Math::Vector4 GetSize() const = 0;
    virtual Math::Vector4 GetRotation() const = 0;
    virtual void SetPosition(const Math::Vector4& position) = 0;
    virtual void SetSize(const Math::Vector4& size) = 0;
    virtual void SetRotation(const Math::Vector4& rotation) = 0;
    // Position, size and rotation (the point editor leaves the size).
    virtual void GetAll(Math::Vector4* position, Math::Vector4* size, Math::Vector4* rotation) const;
    virtual void Rotate(const Math::Vector4& delta) = 0;
    virtual void Resize(const Math::Vector4& delta) = 0;
    virtual void Move(const Math::Vector4& delta) { SetPosition(Add(GetPosition(), delta)); }

    void Set(const Math::Vector4& position, const Math::Vector4& size, const Math::Vector4& rotation);
    int32_t GetDivisor() const { return m_divisor; }

protected:
    static Math::Vector4 Add(const Math::Vector4& a, const Math::Vector4& b)
    {
        return Math::Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w};
    }

    int32_t m_divisor = 1;
};

// The box and point kinds keep their three vectors as they are given.
class AreaVectorEditor : public AreaEditor {
public:
    Math::Vector4 GetPosition() const override { return m_position; }
    Math::Vector4 GetSize() const override { return m_size; }
    Math::Vector4 GetRotation() const override { return m_rotation; }
    void SetPosition(const Math::Vector4& position) override { m_position = position; }
    void SetSize(const Math::Vector4& size) override { m_size = size; }
    void SetRotation(const Math::Vector4& rotation) override { m_rotation = rotation; }

protected:
    explicit AreaVectorEditor(const Math::Vector4& size) : m_size(size) {}

    Math::Vector4 m_position{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 m_size;
    Math::Vector4 m_rotation{0.0f, 0.0f, 0.0f, 0.0f};
};

class AreaBoxEditor final : public AreaVectorEditor {
public:
    // The size of a new box.
    static constexpr float kInitialSize = 100.0f;

    AreaBoxEditor() : AreaVectorEditor(Math::Vector4{kInitialSize, kInitialSize, kInitialSize, 0.0f}) {}
    // Each angle wrapped.
    void Rotate(const Math::Vector4& delta) override;
    // Each component at least 0.
    void Resize(const Math::Vector4& delta) override;

    // One step of pad editing; `camera` gives the view's forward direction
    // in row 2, `cameraTarget` where button 3 with 13 puts the box.
    void EditStep(const AreaEditInput& input, const Math::Matrix44& camera, const Math::Vector4& cameraTarget);

    int32_t id = 0;
};

class AreaCylinderEditor final : public AreaEditor {
public:
    // The largest sector angle, degrees.
    static constexpr float kMaxSectorDegrees = 360.0f;

    Math::Vector4 GetPosition() const override { return m_position; }
    // (2 x radius, height, sector angle in degrees, 0).
    Math::Vector4 GetSize() const override;
    Math::Vector4 GetRotation() const override { return Math::Vector4{0.0f, m_yaw, 0.0f, 0.0f}; }
    void SetPosition(const Math::Vector4& position) override { m_position = position; }
    // radius = x / 2, height = y, sector angle = z degrees.
    void SetSize(const Math::Vector4& size) override;
    void SetRotation(const Math::Vector4& rotation) override { m_yaw = rotation.y; }
    // The yaw only, wrapped.
    void Rotate(const Math::Vector4& delta) override { m_yaw = WrapAreaAngle(m_yaw + delta.y); }
    // Components at least 0, the sector angle at most 360 degrees.
    void Resize(const Math::Vector4& delta) override;

    float GetRadius() const { return m_radius; }
    float GetHeight() const { return m_height; }
    float GetYaw() const { return m_yaw; }
    float GetSectorAngle() const { return m_sectorAngle; }

private:
    Math::Vector4 m_position{0.0f, 0.0f, 0.0f, 1.0f};
    float m_radius = 100.0f;
    float m_height = 100.0f;
    float m_yaw = 0.0f;
    float m_sectorAngle = 0.0f;
};

class AreaPointEditor final : public AreaVectorEditor {
public:
    AreaPointEditor() : AreaVectorEditor(Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}) {}
    void GetAll(Math::Vector4* position, Math::Vector4* size, Math::Vector4* rotation) const override;
    // All three added, only y wrapped.
    void Rotate(const Math::Vector4& delta) override;
    void Resize(const Math::Vector4& delta) override { m_size = Add(m_size, delta); }
};

}  // namespace Game::Story
