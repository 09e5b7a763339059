// Game::Battle::TargetSet: a character's Finder target entries as the
// character code uses them: the active row of the type's target table,
// which parts are locked, and a forced target that the grasp code sets on a
// seized character's attacker. The table rows themselves come with the
// Finder targeting.
//
// Owned by its character; update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Battle {

class TargetSet {
public:
    explicit TargetSet(int32_t type) : m_type(type) {}

    // Starts over on `row`: nothing locked, no forced target.
    void Setup(int32_t row);
    // Moves to another row; false (nothing changed) while locked or when
    // the row is the current one.
    bool SetRow(int32_t row);
    void SetLocked(bool locked) { m_locked = locked; }
    // Parts 0-31 can be locked one by one; others never are.
    bool IsPartLocked(int32_t id) const;
    void SetPartLocked(int32_t id, bool locked);
    void SetForcedTarget(int32_t id, const Math::Vector4& position);
    // The first entry of the set, at its own place.
    void SetForcedTargetFromFirst() { SetForcedTarget(0, Math::Vector4{}); }
    void ClearForcedTarget() { m_forced = false; }

    int32_t GetType() const { return m_type; }
    int32_t GetRow() const { return m_row; }
    bool HasForcedTarget() const { return m_forced; }
    int32_t GetForcedTargetId() const { return m_forcedId; }
    const Math::Vector4& GetForcedTargetPosition() const { return m_forcedPosition; }

private:
    int32_t m_type;
    int32_t m_row = 0;
    bool m_locked = false;
    uint32_t m_lockedParts = 0;
    bool m_forced = false;
    int32_t m_forcedId = -1;
    Math::Vector4 m_forcedPosition{};
};

}  // namespace Game::Battle
