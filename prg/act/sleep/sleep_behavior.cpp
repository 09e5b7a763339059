#include "act/sleep/sleep_behavior.h"

#include "act/behavior_factories.h"
#include "act/sleep/sleep_names.h"
#include "act/sleep/sleep_nodes.h"
#include "act/story_actor/story_actor_builder.h"

namespace CharacterAct::SLEEP_ComBehavior {
namespace {

struct SleepNodes {
    using ComRoot = Root;
    using Event = EVENT;
    using CheckStatus = CHECK_STATUS;
    using Stand = STAND;
    using MoveRoot = SLEEP_MoveBehavior::Root;
    using Initialize = SLEEP_ComBehavior::Initialize;
    using PadRoot = PadControl;
    using Pad = PAD_CONTROL;
};

}  // namespace

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    // Deciding and movement share the one list: the act table is the identity.
    return StoryActor::BuildStoryActor<SleepNodes>(
        memory, StoryActor::StoryActorLists{SleepActNames(), SleepActNames(), SleepMacroNames()});
}

bool CreateBehavior(int32_t /*type*/, Character::CharacterObject* character)
{
    return CreateBehaviorWith(&BuildBehavior, character);
}

}  // namespace CharacterAct::SLEEP_ComBehavior
