#include "act/ante_mortem/ante_mortem_behavior.h"

#include "act/ante_mortem/ante_mortem_names.h"
#include "act/ante_mortem/ante_mortem_nodes.h"
#include "act/behavior_factories.h"
#include "act/story_actor/story_actor_builder.h"

namespace CharacterAct::ANTE_MORTEM_ComBehavior {
namespace {

struct AnteMortemNodes {
    using ComRoot = Root;
    using Event = EVENT;
    using CheckStatus = CHECK_STATUS;
    using Stand = STAND;
    using MoveRoot = ANTE_MORTEM_MoveBehavior::Root;
    using Initialize = ANTE_MORTEM_ComBehavior::Initialize;
    using PadRoot = PadControl;
    using Pad = PAD_CONTROL;
};

}  // namespace

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    return StoryActor::BuildStoryActor<AnteMortemNodes>(
        memory, StoryActor::StoryActorLists{AnteMortemActNames(), AnteMortemMoveActNames(), AnteMortemMacroNames()});
}

bool CreateBehavior(int32_t /*type*/, Character::CharacterObject* character)
{
    return CreateBehaviorWith(&BuildBehavior, character);
}

}  // namespace CharacterAct::ANTE_MORTEM_ComBehavior
