// Character::ActBehaviorBase: the interface of a character's behaviour host.
// Each host holds a reference on the shared act command queue: the first
// host made creates the queue, the last one destroyed destroys it.
//
// Character::ActMacroDataBehavior, the host that runs a kind's behaviour
// trees, derives from it; its trees and lists come with the behaviour
// builders.
#pragma once
#include <cstdint>

namespace Act {
class Blackboard;
}

namespace Character {

class CharacterObject;

class ActBehaviorBase {
public:
    ActBehaviorBase();
    virtual ~ActBehaviorBase();
    ActBehaviorBase(const ActBehaviorBase&) = delete;
    ActBehaviorBase& operator=(const ActBehaviorBase&) = delete;

    virtual bool Initialize(Act::Blackboard* blackboard);
    virtual void Decide(Act::Blackboard* blackboard, CharacterObject* character, float dt);
    virtual void Move(Act::Blackboard* blackboard, CharacterObject* character);
};

class ActMacroDataBehavior : public ActBehaviorBase {};

}  // namespace Character
