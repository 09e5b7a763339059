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

void AssignStoryActorLists(Character::ActMacroDataBehavior& host, const StoryActorLists& lists)
{
    qmgl::IMemoryAllocator* own = host.allocator;
    if (lists.decideModes.first != lists.decideModes.end)
        host.decideModes.Assign(lists.decideModes.first, lists.decideModes.end, own);
    if (lists.moveModes.first != lists.moveModes.end)
        host.moveModes.Assign(lists.moveModes.first, lists.moveModes.end, own);
    host.macros.Assign(lists.macros.first, lists.macros.end, own);
}

}  // namespace CharacterAct::StoryActor
