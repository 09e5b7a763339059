#include "character/act/act_behavior.h"

#include <cmath>

#include "character/act/act_command_queue.h"

namespace Character {
namespace {

// Intervals below this count as crossed on every step.
constexpr float kSmallestInterval = 0.0011920929f;

}  // namespace

ActBehaviorBase::ActBehaviorBase() { ActCommandQueue::AddUser(); }

ActBehaviorBase::~ActBehaviorBase() { ActCommandQueue::RemoveUser(); }

bool ActBehaviorBase::Initialize(Act::Blackboard*) { return false; }

void ActBehaviorBase::Decide(Act::Blackboard*, CharacterObject*, float) {}

void ActBehaviorBase::Move(Act::Blackboard*, CharacterObject*) {}

bool ActBehaviorBase::CrossedInterval(const ActOwnerRecord* record, float interval)
{
    if (interval < kSmallestInterval)
        return true;
    if (record->previousClock == record->clock || record->previousClock != 0.0f) {
        // Whole intervals, truncated toward zero; compared as floats so that
        // a clock far beyond the 32-bit range cannot overflow a conversion.
        return std::trunc(record->previousClock / interval) != std::trunc(record->clock / interval);
    }
    return true;  // the first step after a reset
}

bool ActBehaviorBase::ClockPassed(const ActOwnerRecord* record, float time)
{
    return record->previousClock <= time && time < record->clock;
}

void ActBehaviorBase::SetStateBit0(ActOwnerRecord* record, int32_t on)
{
    if (on != 0)
        record->state |= kOwnerStateBit0;
    else
        record->state &= ~kOwnerStateBit0;
}

}  // namespace Character
