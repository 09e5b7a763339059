// Act::BlackboardKey: the static descriptor of one blackboard value. Trees
// name a key by its descriptor's address: two keys are the same key only
// when they are the same descriptor. The name hash places the key's entry
// in a blackboard's buckets; the default function gives the value a new
// entry starts with.
#pragma once
#include <cstdint>

namespace Act {

// The six value types; every entry records the type of its value.
enum class BlackboardType : uint8_t { Int32, Float, Bool, UInt32, Vector4, Pointer };

struct BlackboardDefault {
    const void* value;
    BlackboardType type;
};

struct BlackboardKey {
    uint32_t chain;      // link of the static key table; 0x7FFFFFFF ends a chain
    uint32_t nameHash;
    const char* name;
    BlackboardDefault (*getDefault)();
};

namespace Keys {

// The keys the character core uses. Other pieces name some of them
// differently; the aliases below keep those names pointing at the same key.
extern const BlackboardKey ModeIndex;          // int32, -1: the behaviour mode
extern const BlackboardKey EndActRequest;      // bool, false: the next Decide ends the act
extern const BlackboardKey NextAct;            // int32, -1
extern const BlackboardKey BehaviourRecord;    // pointer, null: the behaviour's owner record
extern const BlackboardKey TargetDistance;     // float, -1.0
extern const BlackboardKey Visible;            // bool, true
extern const BlackboardKey EnemyCount;         // uint32, 0
extern const BlackboardKey MoveDirection;      // vector4, zero
extern const BlackboardKey HomePosition;       // vector4, zero

inline const BlackboardKey& Mode = ModeIndex;
inline const BlackboardKey& ActRestart = EndActRequest;
inline const BlackboardKey& OwnerRecord = BehaviourRecord;

}  // namespace Keys
}  // namespace Act
