#include <new>

#include "act/story_actor/story_actor_builder.h"

namespace CharacterAct::StoryActor {

Character::ActMacroDataBehavior* ConstructStoryActorHost(void* memory, const StoryActorLists& lists)
{
    if (memory == nullptr)
        return nullptr;
    auto* host = ::new (memory) Character::ActMacroDataBehavior(lists.decideActs.first, lists.decideActs.end);
    host->Setup(lists.decideActs.first, lists.decideActs.end, lists.moveActs.first, lists.moveActs.end);
    return host;
}

}  // namespace CharacterAct::StoryActor
