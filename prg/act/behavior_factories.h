// CharacterAct::CreateBehaviorForType: the create-behaviour dispatcher over
// the six group factories, and the factory contract they share.
//
// The dispatcher asks the groups F, E, D, C, B and A in that order and
// stops at the first that answers true. A group factory answers false,
// touching nothing, for a type that is not its own or that has no
// behaviour; otherwise it makes the type's behaviour through
// CreateBehaviorWith and answers what that answered.
//
// Group types: A 1-27, B 28-35, C 42-49, D 60-75, E 36-41, F 50-59.
// Group A builds the player itself; its companion (buddy), ante-mortem and
// sleep rows go through three hooks, which build those behaviours.
//
// The dispatcher asks the factories through a table, and group A its three
// rows through hooks: both can be replaced (tests watch the order through
// them); Set* returns what it replaced.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Character {
class ActMacroDataBehavior;
class CharacterObject;
}

namespace CharacterAct {

// A builder constructs a type's behaviour in place in `memory` (which holds
// sizeof(Character::ActMacroDataBehavior) bytes) and returns it.
using BehaviorBuilder = Character::ActMacroDataBehavior* (*)(void* memory);

// The factory contract: the behaviour is allocated from the character arena
// (tag {48, 0}), built by `builder` and installed on the character with that
// arena; true. When it cannot be allocated the character keeps the
// behaviour it had and the answer is false.
bool CreateBehaviorWith(BehaviorBuilder builder, Character::CharacterObject* character);
// The behaviours CreateBehaviorWith could not allocate, since start-up.
uint32_t GetUnallocatedBehaviorCount();

using GroupFactory = bool (*)(int32_t type, Character::CharacterObject* character);

bool CreateBehaviorForType(int32_t type, Character::CharacterObject* character);

// Positions in the dispatcher's table, in asking order.
enum GroupPosition : int32_t { kGroupF, kGroupE, kGroupD, kGroupC, kGroupB, kGroupA, kGroupCount };
GroupFactory SetGroupFactory(GroupPosition position, GroupFactory factory);
GroupFactory GetGroupFactory(GroupPosition position);

// Group A's rows that are not the player.
enum GroupARow : int32_t { kRowBuddy, kRowAnteMortem, kRowSleep, kGroupARowCount };
GroupFactory SetGroupAHook(GroupARow row, GroupFactory hook);

bool CreateBehaviorGroupA(int32_t type, Character::CharacterObject* character);
bool CreateBehaviorGroupB(int32_t type, Character::CharacterObject* character);
bool CreateBehaviorGroupC(int32_t type, Character::CharacterObject* character);
bool CreateBehaviorGroupD(int32_t type, Character::CharacterObject* character);
bool CreateBehaviorGroupE(int32_t type, Character::CharacterObject* character);
bool CreateBehaviorGroupF(int32_t type, Character::CharacterObject* character);

// The trees' sensor and group passes as the characters' behaviour pass
// services (Character::BehaviorPassServices), which every behaviour built
// here decides on: CreateBehaviorWith and the dispatcher's registration
// install them; rigs that hand characters behaviours of their own call it.
void InstallBehaviorPassServices();

// Makes CreateBehaviorForType the characters' create-behaviour dispatcher
// (and installs the pass services).
void RegisterCreateBehaviorDispatcher();
// Leaves the characters without a dispatcher again (the shutdown's undo of
// the registration).
void RemoveCreateBehaviorDispatcher();

}  // namespace CharacterAct
