// The node classes of the sleep behaviour (story actors of types 19 to 23).
// Deciding root: EVENT (a posted sleep macro becomes its act), CHECK_STATUS
// (a running timer keeps the act), STAND (act 0 for 1 to 2 s). The
// movement root performs the act; PAD_CONTROL is the debug pad's act
// choice.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_nodes.h"

namespace CharacterAct::SLEEP_ComBehavior {

struct SleepTag;
struct SleepPadTag;

using Root = StoryActor::PriorityRoot<SleepTag>;
using EVENT = StoryActor::EventLeaf<SleepTag>;
using CHECK_STATUS = StoryActor::CheckStatusLeaf<SleepTag>;
using STAND = StoryActor::StandLeaf<SleepTag>;
using Initialize = StoryActor::InitializeLeaf<SleepTag>;
using PadControl = StoryActor::PriorityRoot<SleepPadTag>;
using PAD_CONTROL = StoryActor::PadControlLeaf<SleepTag>;

}  // namespace CharacterAct::SLEEP_ComBehavior

namespace CharacterAct::SLEEP_MoveBehavior {

using Root = StoryActor::MoveRootLeaf<SLEEP_ComBehavior::SleepTag>;

}  // namespace CharacterAct::SLEEP_MoveBehavior

namespace CharacterAct::StoryActor {

template <>
int32_t EventLeaf<SLEEP_ComBehavior::SleepTag>::Run(Act::Blackboard& blackboard);
template <>
int32_t PadControlLeaf<SLEEP_ComBehavior::SleepTag>::Run(Act::Blackboard& blackboard);
template <>
int32_t MoveRootLeaf<SLEEP_ComBehavior::SleepTag>::Run(Act::Blackboard& blackboard);

}  // namespace CharacterAct::StoryActor
