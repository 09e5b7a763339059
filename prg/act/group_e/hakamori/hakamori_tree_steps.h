// The reads and requests HAKAMORI's combat tree nodes share: the group
// counts by combat-mode index, the spans its leaves draw, the call-failure
// marking and the random warp away from a failed call.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_e/group_e_family_steps.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::HAKAMORI_ComBehavior {

// Characters in combat mode m, this one included when its own mode is m
// (of any type), and the same restricted to HAKAMORI.
int32_t InMode(const Act::Blackboard& blackboard, int32_t mode);
int32_t SameTypeInMode(const Act::Blackboard& blackboard, int32_t mode);
// kSameTypeCount, as a signed count.
int64_t SameTypeCount(const Act::Blackboard& blackboard);
int32_t ModeOf(const Act::Blackboard& blackboard);
int32_t ActOf(const Act::Blackboard& blackboard);
bool IsAct(const Act::Blackboard& blackboard, int32_t act);
bool IsDefeated(const Act::Blackboard& blackboard);
bool IsCallAct(int32_t act);

// A value drawn as base + spread x r (the group's).
using GroupE::DrawSpan;
using GroupE::Span;
// The act with a drawn limit; a warp act also draws its distance and angle.
void RequestDrawn(Act::Blackboard& blackboard, int32_t act, const Span& time);
void RequestWarp(Act::Blackboard& blackboard, int32_t act, const Span& time, const Span& distance, const Span& angle);

// A member in a call act that is hit or defeated marks the call failed.
void MarkCallFailure(Act::Blackboard& blackboard);
// The general return to combat mode, unless a call act is in force.
void ReturnToCombatUnlessCalling(Act::Blackboard& blackboard);
// The revival acts add this to kAttackUrge.
void RequestRevive(Act::Blackboard& blackboard);

}  // namespace CharacterAct::HAKAMORI_ComBehavior
