// Character::LookAtControl: turns a character's head and eyes toward a
// target (a point, or a joint of another character) on top of the
// animation. Update solves the angles, smoothed per frame; Apply writes
// them into the head and eye joints of the pose.
//
// Angles are radians; wrapped angles lie in [0, 2 pi). A locking call
// (lock byte not 0) stores its lock; while the control is locked, unlocked
// setters do nothing. Suspending parks the target character and the point
// mode and clears the live ones; resuming restores them.
//
// The target character is a linked handle, so it empties itself when the
// target is destroyed; the solve then aims along the head's forward axis.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/character_handle.h"
#include "qmgl/core/math/math_types.h"

namespace Character {

class CharacterObject;

class LookAtControl {
public:
    // Type 5 tilts and rolls its head more.
    explicit LookAtControl(int32_t type);
    // Unlinks both embedded handles.
    ~LookAtControl();
    LookAtControl(const LookAtControl&) = delete;
    LookAtControl& operator=(const LookAtControl&) = delete;

    // Looks at a joint of a character (null: none): a negative joint is 11;
    // a joint its model lacks falls back to 12, then 0, then no target.
    // Point mode stays, so a point set earlier keeps precedence.
    void SetTargetCharacter(CharacterObject* character, int32_t joint, uint8_t lock);
    void SetTargetPoint(const Math::Vector4& point, uint8_t lock);
    // Drops the target and point mode; with reset also the joint, point,
    // lock, side state and head angles, and snaps the next solve.
    void ClearTarget(uint8_t lock, bool reset);
    // Drops the target and clears joint, point, lock, snap, side state and
    // head angles (point mode, enabled and suspended stay).
    void Reset();
    void SetSuspended(bool on);
    void Suspend(bool on) { SetSuspended(on); }
    bool HasTarget() const { return m_target.character != nullptr || pointMode != 0; }

    // Solves when enabled and the step is not 0, then clears the snap.
    void Update(CharacterObject& character, float step);
    void Solve(CharacterObject& character, float step);
    // Writes the head and eye angles into the joints (when enabled).
    void Apply(CharacterObject& character) const;
    // Root x world, then the local matrices of joints 2, 9, 10, 11, 12 and
    // an eye up to the requested joint; a missing joint ends the chain.
    static Math::Matrix44 GetHeadChainMatrix(const CharacterObject& character, int32_t joint);

    int32_t GetType() const { return m_type; }
    CharacterObject* GetTarget() const { return m_target.character; }
    CharacterObject* GetSavedTarget() const { return m_savedTarget.character; }
    const Math::Vector4& GetTargetPoint() const { return targetPoint; }
    bool IsSuspended() const { return suspended != 0; }

    float pitchLowerLimit = 5.5850534f;  // for differences of pi or more
    float pitchUpperLimit = 0.17453292f; // for differences below pi
    float yawUpperLimit = 0.7853982f;
    float yawLowerLimit = 5.497787f;
    float pitchOffset = 0.0f;
    float yawOffset = 0.0f;
    float tiltFactor = 0.05f;
    float rollFactor = 0.0f;
    int32_t targetJoint = 0;
    Math::Vector4 targetPoint{0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t pointMode = 0;
    uint8_t locked = 0;
    uint8_t snap = 0;
    uint8_t enabled = 1;
    uint8_t suspended = 0;
    uint8_t savedPointMode = 0;
    int32_t sideState = 2;  // 0 front, 1 and 2 the two sides
    float neckPitchBase = 0.0f;
    float neckYawBase = 0.0f;
    float headPitch = 0.0f;
    float headYaw = 0.0f;
    float roll = 0.0f;
    float tilt = 0.0f;
    float eyePitch = 0.0f;
    float eyeYaw = 0.0f;

private:
    // The lock rule; false when the call is to do nothing.
    bool PassesLock(uint8_t lock);
    void ClearAngles();

    int32_t m_type;
    CharacterHandle m_target;
    CharacterHandle m_savedTarget;
};

}  // namespace Character
