// The motion objects a character holds. A motion object plays one engine
// motion at a time: requests only fill a pending record, and the next update
// applies it (crossfading from the previous motion), advances the time by
// the step times the speed, and wraps or clamps at the ends. The result is
// written into a model through its model reference; shape (facial) motions
// go to the shape-motion scheduler instead.
//
// `BasicMotionObject` holds the playback record; `MotionObject` adds the
// motion package that names and numbers the motions; a character's blend
// layers (`Character::BlendMotionObject`) lay a partial-body motion over the
// pose through the joint mask of their mode; `ShapeMotionObject` remembers
// the name of the facial motion last asked for.
//
// Thread rules: update thread only. Times are seconds; a speed of 1 is real
// time and a negative speed plays backwards.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "character/motion/animation/animation_object.h"
#include "character/model/model_reference.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CJointBuffer;
class CPoseBuffer;
}  // namespace qmgl
namespace System {
class MotionPackageResource;
}

namespace Animation {

// Where a blend layer writes: a pose that blends one motion in through a
// joint mask.
class IMotionPose {
public:
    virtual ~IMotionPose() = default;
    virtual void BlendMotion(const Motion* motion, int32_t jointMapIndex, const uint8_t* mask,
                             float time, float weight) = 0;
};

// The engine's pose buffer as a blend target (group = joint map index).
class PoseBufferMotionPose final : public IMotionPose {
public:
    explicit PoseBufferMotionPose(qmgl::CPoseBuffer* pose) : m_pose(pose) {}
    void BlendMotion(const Motion* motion, int32_t jointMapIndex, const uint8_t* mask, float time,
                     float weight) override;

private:
    qmgl::CPoseBuffer* m_pose;
};

class BasicMotionObject {
public:
    BasicMotionObject() = default;
    virtual ~BasicMotionObject() = default;
    BasicMotionObject(const BasicMotionObject&) = delete;
    BasicMotionObject& operator=(const BasicMotionObject&) = delete;

    // Makes the pending request current; true when there was one.
    virtual bool ApplyPending();
    // Applies a pending request, then advances by `playStep` x speed and
    // lets the fade run down by `blendStep`. False when `blendStep` is
    // negative or nothing plays.
    virtual bool Update(float blendStep, float playStep);
    // Writes the current state into the model; nothing when idle or
    // without a model.
    void ApplyToModel(const Graphics::ModelReference& reference) const;

    // The fade still to run, 0 without a current motion and a fade source.
    float GetBlendRemaining() const;
    // The current motion's length, 0 when idle.
    float GetLength() const;
    // Whether a non-looping motion has reached its end in the direction it
    // plays (`margin` seconds early going forwards); true when idle.
    bool IsAtEnd(float step, float margin) const;

    const Motion* GetMotion() const { return m_motion; }
    const Motion* GetBlendSource() const { return m_blendSource; }
    const Motion* GetPendingMotion() const { return m_pending; }
    float GetTime() const { return m_time; }
    float GetSourceTime() const { return m_sourceTime; }
    float GetBlendDuration() const { return m_blendDuration; }
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    bool IsLooping() const { return m_loop != 0; }
    void SetLoop(bool loop) { m_loop = loop ? 1 : 0; }
    bool IsStarted() const { return m_started != 0; }
    bool IsRestarted() const { return m_restarted != 0; }

protected:
    // Every field of the playback record back to idle.
    void ResetRecord();
    void Request(const Motion* motion, float blendDuration, float startTime, float speed);

    const Motion* m_motion = nullptr;
    const Motion* m_blendSource = nullptr;
    const Motion* m_pending = nullptr;
    float m_time = 0.0f;
    float m_sourceTime = 0.0f;
    float m_blendDuration = 0.0f;
    float m_blendRemaining = 0.0f;
    float m_speed = 1.0f;
    float m_pendingBlendDuration = 0.0f;
    float m_pendingStartTime = 0.0f;
    float m_pendingSpeed = 1.0f;
    uint8_t m_loop = 0;
    uint8_t m_started = 0;
    uint8_t m_restarted = 0;
};

class MotionObject : public BasicMotionObject {
public:
    explicit MotionObject(const System::MotionPackageResource* package = nullptr)
        : m_package(package)
    {
    }

    // Requests: each fills the pending record and answers true, or answers
    // false and changes nothing (no motion, package, name or entry).
    bool SetMotion(const Motion* motion, float blendDuration, float startTime, float speed);
    bool SetMotionByName(const char* name, size_t length, float blendDuration, float startTime,
                         float speed);
    bool SetMotionByIndex(int32_t index, float blendDuration, float startTime, float speed);
    // The package index of a motion name, -1 when absent.
    int32_t FindMotionIndex(const char* name, size_t length) const;
    // The playback record back to idle; the package stays.
    void Init() { ResetRecord(); }

    const System::MotionPackageResource* GetPackage() const { return m_package; }
    void SetPackage(const System::MotionPackageResource* package) { m_package = package; }

private:
    const System::MotionPackageResource* m_package;
};

// Plays facial motions and keeps the name of the one last asked for.
class ShapeMotionObject : public MotionObject {
public:
    explicit ShapeMotionObject(const System::MotionPackageResource* package = nullptr)
        : MotionObject(package)
    {
    }
    // As the base request; on success the name is kept.
    bool SetMotionByName(const char* name, size_t length, float blendDuration, float startTime,
                         float speed);
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};

}  // namespace Animation

namespace Character {

// A partial-body blend layer; its mode (0, 1, 3 or 4) picks its joint mask.
class BlendMotionObject : public Animation::MotionObject {
public:
    // Weights at or below this apply nothing and fall to 0.
    static constexpr float kMinimumWeight = 0.01f;
    // ApproachWeight results below this become 0.
    static constexpr float kWeightFloor = 0.001f;

    explicit BlendMotionObject(int32_t mode,
                               const System::MotionPackageResource* package = nullptr);
    // Blends the current motion into the pose by the weight through the
    // mode's mask (group 0 of the motion).
    void Apply(Animation::IMotionPose* pose);
    // weight = (1 - rate) x weight + rate x target.
    void ApproachWeight(float target, float rate);

    int32_t GetMode() const { return m_mode; }
    float GetWeight() const { return m_weight; }
    void SetWeight(float weight) { m_weight = weight; }

private:
    int32_t m_mode;
    float m_weight = 0.0f;
};

// Tears down and frees each model of `references` (last first) through its
// own allocator, then frees the array through `arrayAllocator`.
void ReleaseModelReferences(Graphics::ModelReference* references, size_t count,
                            qmgl::IMemoryAllocator* arrayAllocator);

// Stores the frame's time step where models of each kind read it (kinds 0
// and 2 share one field); `kind` outside 0-3 does nothing.
void SetModelTimeStep(int32_t kind, float timeStep);
float GetModelTimeStep(int32_t kind);

}  // namespace Character
