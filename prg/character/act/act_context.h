// Character::ActContext and the behaviour services: what every kind's
// behaviour trees ask of the character they drive. A tree reaches its
// character through the blackboard's owner record (Act::Keys::OwnerRecord),
// the behaviour host's record of owner, acting character, target handle,
// active mode list and state word. Without that record every service gives
// its neutral answer (false, 0, -1, or a position with height -10000).
//
// Mode ids: a host's mode list translates between the global ids that
// blackboards and the shared mode slots hold between tree runs and the
// list indices the trees use (ActNameList::ToLocal / ToGlobal).
//
// The counting and search services walk the character manager and end the
// walk before they return; none writes to the characters it visits except
// FindNearestOfType, which changes the winner's blackboard after its walk.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Act {
class Blackboard;
}

namespace Character {

class ActLink;
class CharacterAnimationObject;
class CharacterObject;
class CharacterWork;
class MoveState;
struct ActOwnerRecord;

struct ActContext {
    CharacterObject* character = nullptr;  // the owner record's acting character
    CharacterObject* target = nullptr;     // held by the owner record's target handle
    MoveState* moveState = nullptr;
    CharacterAnimationObject* animation = nullptr;
    ActLink* actLink = nullptr;
    CharacterWork* buddyWork = nullptr;    // the work, when the character is the companion
    int32_t currentMotionId = -1;
    ActOwnerRecord* owner = nullptr;

    // Fills every field from the blackboard's owner record (all null and
    // motion -1 without one).
    static void FromBlackboard(ActContext* context, const Act::Blackboard* blackboard);

    // The motion of a motion key: transition 0, start 0, speed 1.
    static void PlayNamedMotion(const ActContext& context, int32_t motionKey, float blend);
    // Plays `motionId` when the current motion has ended, differs from it,
    // or when forced (a motion borrowed from another character forces);
    // answers the ended flag read before.
    static bool ChangeMotion(const ActContext& context, int32_t motionId, float blend, bool force);

    // Whether the motion the context was filled with belongs to the key
    // (any column of any row of the type's record); false without one.
    static bool FindMotionVariant(const ActContext& context, int32_t key);

    // The move parameter: the post-effect id the character's update posts
    // when no flag or sneak rule applies, and the value posted with it.
    static void SetMoveParam(const ActContext& context, int32_t mode, float value);
    // True at once under flag 0x400000; else the target set's switch to
    // the row (false while fixed or already on it).
    static bool SetTargetRow(const ActContext& context, int32_t row);
    static bool IsTargetPartLocked(const ActContext& context, int32_t id);
    // Starts a fall of fade0 when it is visible and not already falling.
    static bool BeginFade(const ActContext& context, float length);
    static void SetBehaviorStateBit0(const ActContext& context, bool on);
    // Character sounds at a point, or at a joint (its own position for a
    // negative joint); false for figures.
    static bool PlaySeAt(const ActContext& context, int32_t seId, const Math::Vector4& position);
    static bool PlaySeAtJoint(const ActContext& context, int32_t seId, int32_t joint);
};

// Model parts by name (the part index of the character's model data):
// SetPartVisible answers the index it set, -1 for a part the model lacks.
int32_t SetPartVisible(CharacterObject* character, const char* name, bool visible);
bool IsPartVisible(const CharacterObject* character, const char* name);
// Fragments of spawner kind 0, 1 or 2 at a skeleton-wide joint of the
// character (nothing for a joint its map lacks or another kind).
void SpawnFragmentsAtPart(CharacterObject* character, int32_t kind, int32_t jointId, int32_t amount);
// The motion-kind tests by selector: 0 kind 0 or 10, 1 kind 1, 2 kind 2,
// 3 kind 7, 4 kinds 8, 9, 14, 5 kind 10, 6 kinds 6-8, 13, 14; else false.
bool TestMotionKind(const CharacterObject* character, int32_t selector);
// Whether the character's current motion belongs to the key; false while
// no motion plays (id -1).
bool GetCurrentMotionVariant(const CharacterObject* character, int32_t key);

}  // namespace Character

namespace Act {

// Position answered by a search that found nothing: height -10000.
constexpr float kNoGroundHeight = -10000.0f;

// The behaviour clock of the owner record.
bool OnInterval(const Blackboard& blackboard, float interval);
bool ClockPassed(const Blackboard& blackboard, float time);

// The shared mode slots of the act command queue, as indices of the
// owner's active mode list.
int32_t FindSharedModeIndex(const Blackboard& blackboard, int32_t slot);
void SetSharedMode(const Blackboard& blackboard, int32_t slot, int32_t index);

// Other enemies (flag 0x10, not vanished, ids 9990-9995 left out) whose
// Mode is the id at modeIndex, plus `start`; of the owner's type only when
// sameTypeOnly.
int32_t CountInMode(const Blackboard& blackboard, int32_t modeIndex, int32_t start, bool sameTypeOnly);
// The owner's own mode, counting the owner.
int32_t CountOthersInMode(const Blackboard& blackboard);
int32_t CountInMyModeOfType(const Blackboard& blackboard);
// A mode index, counting the owner only when it is its own mode.
int32_t CountInModeIndex(const Blackboard& blackboard, int32_t modeIndex);
int32_t CountInModeIndexOfType(const Blackboard& blackboard, int32_t modeIndex);
// Enemies (the owner included) whose TargetKind is targetKind.
int32_t CountTargeting(const Blackboard& blackboard, int32_t targetKind, bool sameTypeOnly);
// The nearest character of the type (joint 2 to joint 2), in the mode at
// modeIndex when that is 0 or more; the winner's Mode becomes the id at
// newModeIndex (when 0 or more) and its ActRestart true. Answers its joint
// 2, or the owner's position with height -10000 when none is found.
Math::Vector4 FindNearestOfType(const Blackboard& blackboard, int32_t type, int32_t modeIndex,
                                int32_t newModeIndex);
// GetCurrentMotionVariant of the owner's acting character.
bool GetCurrentMotionVariant(const Blackboard& blackboard, int32_t key);
// The owner's fragments of a kind; 0 while FragmentCountGate is 0.
int32_t CountOwnFragments(const Blackboard& blackboard, int32_t kind);

}  // namespace Act
