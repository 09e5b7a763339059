// The motion and animation objects a character holds: the main motion
// player, the main animation object, the animation layers, the blend layers
// (each with the joint mask of its blend mode) and the shape (facial)
// motion. Here they keep what they are built with; their playback comes
// with the motion and animation systems.
#pragma once
#include <cstdint>
#include <string>

namespace qmgl {
class CJointBuffer;
}

namespace Animation {

class AnimationObject {
public:
    AnimationObject() = default;
    AnimationObject(const AnimationObject&) = delete;
    AnimationObject& operator=(const AnimationObject&) = delete;
};

class ShapeMotionObject {
public:
    explicit ShapeMotionObject(const char* name) : m_name(name != nullptr ? name : "") {}
    ShapeMotionObject(const ShapeMotionObject&) = delete;
    ShapeMotionObject& operator=(const ShapeMotionObject&) = delete;
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};

}  // namespace Animation

namespace Character {

// Plays the character's main motion into its joint buffer.
class CharacterMotionObject {
public:
    explicit CharacterMotionObject(qmgl::CJointBuffer* jointBuffer) : m_jointBuffer(jointBuffer) {}
    CharacterMotionObject(const CharacterMotionObject&) = delete;
    CharacterMotionObject& operator=(const CharacterMotionObject&) = delete;
    qmgl::CJointBuffer* GetJointBuffer() const { return m_jointBuffer; }

private:
    qmgl::CJointBuffer* m_jointBuffer;
};

// The main animation object: motions, scripts and attacks.
class CharacterAnimationObject : public Animation::AnimationObject {};

// A partial-body blend layer; the mode picks its joint mask.
class BlendMotionObject {
public:
    explicit BlendMotionObject(int32_t mode) : m_mode(mode) {}
    BlendMotionObject(const BlendMotionObject&) = delete;
    BlendMotionObject& operator=(const BlendMotionObject&) = delete;
    int32_t GetMode() const { return m_mode; }

private:
    int32_t m_mode;
};

}  // namespace Character
