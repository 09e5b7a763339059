// The node classes of the ante-mortem behaviour (story actors of types 11,
// 12, 13, 15 and 16). Deciding root: EVENT (a posted act macro becomes an
// act with a timer), CHECK_STATUS (a running timer keeps the act), STAND
// (act 0 for 1 to 2 s). The movement root performs the act in movement
// numbering; PAD_CONTROL is the debug pad's act choice.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_nodes.h"

namespace CharacterAct::ANTE_MORTEM_ComBehavior {

struct AnteMortemTag;
struct AnteMortemPadTag;

using Root = StoryActor::PriorityRoot<AnteMortemTag>;
using EVENT = StoryActor::EventLeaf<AnteMortemTag>;
using CHECK_STATUS = StoryActor::CheckStatusLeaf<AnteMortemTag>;
using STAND = StoryActor::StandLeaf<AnteMortemTag>;
using Initialize = StoryActor::InitializeLeaf<AnteMortemTag>;
using PadControl = StoryActor::PriorityRoot<AnteMortemPadTag>;
using PAD_CONTROL = StoryActor::PadControlLeaf<AnteMortemTag>;

}  // namespace CharacterAct::ANTE_MORTEM_ComBehavior

namespace CharacterAct::ANTE_MORTEM_MoveBehavior {

using Root = StoryActor::MoveRootLeaf<ANTE_MORTEM_ComBehavior::AnteMortemTag>;

}  // namespace CharacterAct::ANTE_MORTEM_MoveBehavior

namespace CharacterAct::StoryActor {

template <>
int32_t EventLeaf<ANTE_MORTEM_ComBehavior::AnteMortemTag>::Run(Act::Blackboard& blackboard);
template <>
int32_t PadControlLeaf<ANTE_MORTEM_ComBehavior::AnteMortemTag>::Run(Act::Blackboard& blackboard);
template <>
int32_t MoveRootLeaf<ANTE_MORTEM_ComBehavior::AnteMortemTag>::Run(Act::Blackboard& blackboard);

}  // namespace CharacterAct::StoryActor
