#include "character/act_behavior.h"

#include "character/act_command_queue.h"

namespace Character {

ActBehaviorBase::ActBehaviorBase() { ActCommandQueue::AddUser(); }

ActBehaviorBase::~ActBehaviorBase() { ActCommandQueue::RemoveUser(); }

bool ActBehaviorBase::Initialize(Act::Blackboard*) { return false; }

void ActBehaviorBase::Decide(Act::Blackboard*, CharacterObject*, float) {}

void ActBehaviorBase::Move(Act::Blackboard*, CharacterObject*) {}

}  // namespace Character
