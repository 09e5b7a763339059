// Game::Player::CharacterTargetCircle and its two kinds: the circles on the
// parts of a ghost's target set. A normal circle is a lock-on circle (it
// can become the candidate and the locked target); a slow circle gathers
// dwell time while it stays inside the Finder frame and shows it in three
// stages.
//
// The circle follows its character through a handle (nulled when the
// character goes) and its entry through the entry's circle links (the
// target set detaches or moves the circle when it rebuilds). While a
// circle is at lock level 6 its character carries the Finder-locked flag.
//
// Update thread only.
#pragma once
#include <cstdint>

#include "character/act/blackboard_keys.h"
#include "character/character_handle.h"
#include "game/finder/target_circle/target_circle.h"
#include "character/target_set/target_entry.h"

namespace Game::Player {

// Where a part's reaction code goes in the character's blackboard: the act
// the character is asked to play next.
inline const Act::BlackboardKey<int32_t>& kFinderReactionKey = Act::Keys::NextAct;

class CharacterTargetCircle : public TargetCircleBase, public Battle::TargetEntryCircle {
public:
    // Set on a character while one of its circles is the locked target.
    static constexpr uint32_t kFinderLockedFlag = 0x1000;

    CharacterTargetCircle(Character::CharacterObject* character, Battle::TargetEntry* entry);
    ~CharacterTargetCircle() override;

    void SetLockLevel(int32_t level) override;
    int32_t GetLockLevel() const override { return TargetCircleBase::GetLockLevel(); }
    void AttachEntry(Battle::TargetEntry* entry) override { m_entry = entry; }
    void DetachEntry() override { m_entry = nullptr; }
    void SetEntry(Battle::TargetEntry* entry) { m_entry = entry; }

    Character::CharacterObject* GetSubject() const { return m_handle.character; }
    Battle::TargetEntry* GetEntry() const { return m_entry; }
    // The character's type, -1 without one.
    int32_t GetCharacterType() const;
    // The entry's reaction code (or its alternative) into the character's
    // blackboard; nothing when the code is -1.
    void WriteReactionCode() const;
    void WriteAltReactionCode() const;

protected:
    // The checks both kinds share: the aim point from the entry's joint,
    // its projection (the visible flag takes the result when `projectionShows`,
    // otherwise a failed projection loses the circle) and the view-cone and
    // line-of-sight tests. False when the circle was lost.
    bool FollowPart(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, bool projectionShows);

private:
    void WriteCode(int32_t code) const;

    Character::CharacterHandle m_handle;
    Battle::TargetEntry* m_entry = nullptr;
};

class NormalCharacterTargetCircle final : public CharacterTargetCircle {
public:
    // Rotation easing divisor at lock level 7.
    static constexpr float kHeldRotationEasing = 8.0f;

    NormalCharacterTargetCircle(Character::CharacterObject* character, Battle::TargetEntry* entry);
    ~NormalCharacterTargetCircle() override;

    bool IsSelectable() const override;
    void Update(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range) override;
};

class SlowCharacterTargetCircle final : public CharacterTargetCircle {
public:
    SlowCharacterTargetCircle(Character::CharacterObject* character, Battle::TargetEntry* entry);
    ~SlowCharacterTargetCircle() override;

    bool IsSelectable() const override { return false; }
    void Update(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range) override;
    // Adds to the dwell time (never taken back) and moves the stage on.
    void AddDwellTime(float seconds);
    float GetDwellTime() const { return m_dwellTime; }

private:
    float m_dwellTime = 0.0f;
};

}  // namespace Game::Player
