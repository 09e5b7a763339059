// Character::LookAtControl: the head look-at target of a character: a
// target character or a target point, with an enabled flag that a grasp
// clears while it holds (so the head does not turn away from the partner)
// and a suspend that saves and clears the target for a while.
#pragma once
#include <cstdint>

#include "character/character_handle.h"
#include "qmgl/core/math/math_types.h"

namespace Character {

class LookAtControl {
public:
    explicit LookAtControl(int32_t type) : m_type(type) {}
    // Unlinks both embedded handles.
    ~LookAtControl();
    LookAtControl(const LookAtControl&) = delete;
    LookAtControl& operator=(const LookAtControl&) = delete;

    // Looks at a character (null: none); kind says what kind of target it is.
    void SetTarget(CharacterObject* character, uint8_t kind);
    void ClearTarget(int32_t, int32_t);
    void SetTargetPoint(const Math::Vector4& point, int32_t);
    // On: saves and clears the target character and kind; off: restores
    // them. Nothing when the control is already in that state.
    void Suspend(bool on);

    int32_t GetType() const { return m_type; }
    CharacterObject* GetTarget() const { return m_target.character; }
    uint8_t GetTargetKind() const { return m_targetKind; }
    const Math::Vector4& GetTargetPoint() const { return m_targetPoint; }
    bool IsSuspended() const { return m_suspended != 0; }

    uint8_t enabled = 1;
    uint8_t locked = 0;
    uint8_t active = 0;

private:
    int32_t m_type;
    CharacterHandle m_target;
    CharacterHandle m_savedTarget;
    uint8_t m_targetKind = 0;
    uint8_t m_savedTargetKind = 0;
    uint8_t m_suspended = 0;
    Math::Vector4 m_targetPoint{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Character
