// Group E's factory and the builder frame of its kinds without trees.
#include <new>

#include "act/group_e/group_e_builders.h"
#include "act/story_actor/story_actor_builder.h"
#include "character/act/act_macro_data_behavior.h"

namespace CharacterAct {
namespace {

// Group E's types, in builder order.
constexpr int32_t kFirstGroupEType = 36;  // KILLER
constexpr BehaviorBuilder kGroupEBuilders[] = {
    &KILLER_ComBehavior::BuildBehavior,    // 36
    &HAKAMORI_ComBehavior::BuildBehavior,  // 37
    &YOMIBITO_ComBehavior::BuildBehavior,  // 38
    &CRASH_MAN_ComBehavior::BuildBehavior,  // 39
    &ISAME_ComBehavior::BuildBehavior,     // 40
    &ISAME_LOW_ComBehavior::BuildBehavior,  // 41
};
constexpr int32_t kGroupETypeCount = static_cast<int32_t>(sizeof(kGroupEBuilders) / sizeof(kGroupEBuilders[0]));

}  // namespace

BehaviorBuilder GetGroupEBuilder(int32_t type)
{
    // Unsigned difference: a type far below the first one must not overflow.
    const uint32_t index = static_cast<uint32_t>(type) - static_cast<uint32_t>(kFirstGroupEType);
    return index < static_cast<uint32_t>(kGroupETypeCount) ? kGroupEBuilders[index] : nullptr;
}

Character::ActMacroDataBehavior* GroupE::BuildListsOnly(void* memory, const StoryActor::StoryActorLists& lists)
{
    if (memory == nullptr)
        return nullptr;
    auto* host = ::new (memory) Character::ActMacroDataBehavior(lists.decideActs.first, lists.decideActs.end);
    host->Setup(lists.decideActs.first, lists.decideActs.end, lists.moveActs.first, lists.moveActs.end);
    if (host->HasActTable())
        StoryActor::AssignStoryActorLists(host, lists);
    return host;
}

// Types outside 36-41 are another group's. A behaviour that cannot be
// allocated leaves the character the one it had and answers false, where
// installing none would have destroyed a working behaviour and still
// reported success.
bool CreateBehaviorGroupE(int32_t type, Character::CharacterObject* character)
{
    const BehaviorBuilder builder = GetGroupEBuilder(type);
    return builder != nullptr && CreateBehaviorWith(builder, character);
}

}  // namespace CharacterAct
