// Game::Battle::TargetEntry: one aimable part of a character's target set,
// and Game::Battle::TargetEntryCircle, what the Finder's target circles
// offer the set: their lock level, and being told which entry they follow.
// The circles set and clear the entry's two circle pointers themselves and
// belong to the Finder's circle lists, not to the entry.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/target_set/ghost_target_data.h"

namespace Game::Battle {

class TargetEntry;

class TargetEntryCircle {
public:
    // The lock level from which a part counts as locked on.
    static constexpr int32_t kLockedLevel = 3;

    virtual ~TargetEntryCircle() = default;
    virtual int32_t GetLockLevel() const = 0;
    virtual void SetLockLevel(int32_t level) = 0;
    // The circle follows `entry` from now on (moved over on a layout switch).
    virtual void AttachEntry(TargetEntry* entry) = 0;
    // The entry goes; the circle lives on without one.
    virtual void DetachEntry() = 0;
};

class TargetEntry {
public:
    int32_t GetId() const { return part->joint; }
    float GetWeight() const { return part->weight; }
    float GetViewHalfAngle() const { return part->viewHalfAngle; }
    Math::Vector4 GetOffset() const { return part->offset; }
    Math::Vector4 GetFacing() const { return part->facing; }
    bool IsPrimary() const { return primary; }
    int32_t GetReactionCode() const { return reactionCode; }
    int32_t GetAltReactionCode() const { return altReactionCode; }
    TargetEntryCircle* GetTargetCircle() const { return targetCircle; }
    TargetEntryCircle* GetSlowCircle() const { return slowCircle; }
    void SetTargetCircle(TargetEntryCircle* circle) { targetCircle = circle; }
    void SetSlowCircle(TargetEntryCircle* circle) { slowCircle = circle; }
    bool IsLockedOn() const
    {
        return targetCircle != nullptr && targetCircle->GetLockLevel() >= TargetEntryCircle::kLockedLevel;
    }
    bool IsSlowLockedOn() const
    {
        return slowCircle != nullptr && slowCircle->GetLockLevel() >= TargetEntryCircle::kLockedLevel;
    }

    int32_t partIndex = 0;
    const TargetPart* part = nullptr;
    bool primary = false;
    int32_t reactionCode = -1;
    int32_t altReactionCode = -1;
    TargetEntryCircle* targetCircle = nullptr;
    TargetEntryCircle* slowCircle = nullptr;
};

}  // namespace Game::Battle
