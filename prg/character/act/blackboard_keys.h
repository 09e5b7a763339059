// Act::BlackboardKey<T>: the static descriptor of one blackboard value of
// type T. Trees name a key by its descriptor's address: two keys are the
// same key only when they are the same descriptor. The value type is part
// of the key's C++ type, so a get or find of the wrong type does not
// compile.
//
// The 99 keys form one static table (key index = position), a coalesced
// hash table keyed by name hash: a key's home slot is hash mod 99; bit 31
// of a chain word says a chain starts at that slot, bits 0-30 give the next
// key of the chain, 0x7FFFFFFF ending it. Every key is reached from its home
// slot and no chain passes through another chain's home slot.
//
// The name hash is MurmurHash2 over the 32-bit words of the key's packed
// name (one to five words, the top five bits of the first giving the count),
// seeded with word count XOR 0x9E3779B9. The packed texts themselves are
// not kept: the hashes are the keys' identities.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Act {

// The six value types; every entry records the type of its value.
enum class BlackboardType : uint8_t { Int32, Float, Bool, UInt32, Vector4, Pointer };

template <class T>
struct BlackboardTypeOf;
template <>
struct BlackboardTypeOf<int32_t> {
    static constexpr BlackboardType value = BlackboardType::Int32;
};
template <>
struct BlackboardTypeOf<float> {
    static constexpr BlackboardType value = BlackboardType::Float;
};
template <>
struct BlackboardTypeOf<bool> {
    static constexpr BlackboardType value = BlackboardType::Bool;
};
template <>
struct BlackboardTypeOf<uint32_t> {
    static constexpr BlackboardType value = BlackboardType::UInt32;
};
template <>
struct BlackboardTypeOf<Math::Vector4> {
    static constexpr BlackboardType value = BlackboardType::Vector4;
};
template <>
struct BlackboardTypeOf<void*> {
    static constexpr BlackboardType value = BlackboardType::Pointer;
};

struct BlackboardDefault {
    const void* value;
    BlackboardType type;
};

// The untyped part of a key: what the table and a blackboard's buckets use.
struct BlackboardKeyDescriptor {
    static constexpr uint32_t kKeyCount = 99;
    static constexpr uint32_t kChainStart = 0x80000000u;  // a chain starts at this slot
    static constexpr uint32_t kChainEnd = 0x7FFFFFFFu;    // no next key

    uint32_t chain;
    uint32_t nameHash;
    const char* name;
    BlackboardDefault (*getDefault)();

    // The key of a name hash; null when no key has it.
    static const BlackboardKeyDescriptor* FindByHash(uint32_t nameHash);
    // The key of a packed name (its first word's top five bits give the
    // word count); null for a null name or an unknown one.
    static const BlackboardKeyDescriptor* FindByName(const uint32_t* packedName);
    // The hash of a packed name; a count of 0 hashes no words.
    static uint32_t HashPackedName(const uint32_t* packedName);
    // The key at a table position; null outside 0..98.
    static const BlackboardKeyDescriptor* GetByIndex(uint32_t index);
};

template <class T>
struct BlackboardKey : BlackboardKeyDescriptor {
    using ValueType = T;
};

namespace Keys {

#define QM_BLACKBOARD_KEY(index, name, type, fallback, hash) extern const BlackboardKey<type> name;
#include "character/act/blackboard_key_table.inc"
#undef QM_BLACKBOARD_KEY

// Other parts of the game name some keys differently. These are the same
// descriptors; each was matched by its name hash, never by its spelling.
// Beware spellings that mean another key elsewhere: "CurrentAct" below is
// the act in force (0x656ABB2B), whereas some scripts call the requested
// act (NextAct, 0x76C72A60) "CurrentAct" and the act in force
// "PreviousAct"; such callers must use the names of this table.
inline const BlackboardKey<int32_t>& RequestedAct = NextAct;          // 0x76C72A60
inline const BlackboardKey<int32_t>& MoveState = NextAct;             // 0x76C72A60
inline const BlackboardKey<int32_t>& LastMoveState = CurrentAct;      // 0x656ABB2B
inline const BlackboardKey<int32_t>& PreviousAct = ActAtFrameStart;   // 0x6092A856
inline const BlackboardKey<int32_t>& PreviousMoveState = ActAtFrameStart;
inline const BlackboardKey<int32_t>& ActAtStepStart = ActAtFrameStart;
inline const BlackboardKey<bool>& ActChanged = ActEnded;              // 0x7C982575
inline const BlackboardKey<bool>& MoveStateEntered = ActEnded;
inline const BlackboardKey<bool>& ActStarted = ActEnded;
inline const BlackboardKey<bool>& ActRestart = EndActRequest;         // 0x3000D5B7
inline const BlackboardKey<bool>& MoveStateFinished = EndActRequest;
inline const BlackboardKey<bool>& ActEndRequest = EndActRequest;
inline const BlackboardKey<float>& MoveTime = ActTimer;               // 0xF1EA50E7
inline const BlackboardKey<float>& ActTimeLimit = ActTimer;
inline const BlackboardKey<int32_t>& Mode = ModeIndex;                // 0xDBAE942C
inline const BlackboardKey<int32_t>& BehaviorMode = ModeIndex;
inline const BlackboardKey<int32_t>& ActMacro = MacroIndex;           // 0x53CD6B72
inline const BlackboardKey<int32_t>& RequestedMacro = MacroIndex;
inline const BlackboardKey<Math::Vector4>& ActTarget = MoveDirection; // 0xBA1FE895
inline const BlackboardKey<void*>& OwnerRecord = BehaviourRecord;     // 0x91BE4E60
inline const BlackboardKey<uint32_t>& BehaviorTicks = DecideCount;    // 0x7B08F34C
inline const BlackboardKey<float>& BehaviorTime = BehaviourTime;      // 0x390A7A9C
inline const BlackboardKey<float>& HomeHeight = LastHeight;           // 0x466C468F
inline const BlackboardKey<float>& HomeLeashRadius = HomeRange;       // 0xF941FD47
inline const BlackboardKey<bool>& FlagBit6 = ShotHit;                 // 0x2C7DC49A
inline const BlackboardKey<uint32_t>& CountedOthers = PlayerAttackerCount;  // 0xEE7A1912
inline const BlackboardKey<uint32_t>& FragmentCountGate = FragmentCount;    // 0xE76E7306

// Not among the table's keys: whether the sensor judged the player
// noticeable from her movement. No name hash finds it; default false.
extern const BlackboardKey<bool> PlayerNoticeable;
// Not among the table's keys either: the type id of the thrown object that
// last hit, written by the equipment hit test; default -1.
extern const BlackboardKey<int32_t> HitObjectType;

}  // namespace Keys
}  // namespace Act
