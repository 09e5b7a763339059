// ISAME_LOW (type 41): its act, mode and macro lists, and its builder. Its
// trees are not built yet: the builder sets the host up over the lists and
// assigns them, and leaves the four roots null.

#include <iterator>

#include "act/group_e/group_e_builders.h"
#include "act/story_actor/story_actor_builder.h"
#include "character/act/act_macro_data_behavior.h"

namespace CharacterAct::ISAME_LOW_ComBehavior {
namespace {

using StoryActor::ListName;

// One act list and one mode list serve both sides.
constexpr Character::ActNameView kActsA[] = {
    ListName("INIT"),  // 0
    ListName("STAND"),  // 1
    ListName("MOVE_LEFT"),  // 2
    ListName("MOVE_RIGHT"),  // 3
    ListName("WARP_RANDOM"),  // 4
    ListName("TEST"),  // 5
    ListName("EVENT_STAND1"),  // 6
    ListName("EVENT_STAND2"),  // 7
    ListName("EVENT_STAND3"),  // 8
    ListName("EVENT_STAND4"),  // 9
    ListName("EVENT_STAND5"),  // 10
    ListName("EVENT_DEAD"),  // 11
};

constexpr Character::ActNameView kComModes[] = {
    ListName("ISAME_LOW_NORMAL_MODE"),  // 0
    ListName("ISAME_LOW_EVENT_MODE"),  // 1
};

constexpr Character::ActNameView kMacros[] = {
    ListName("ISAME_LOW_STAND1"),  // 0
    ListName("ISAME_LOW_STAND2"),  // 1
    ListName("ISAME_LOW_STAND3"),  // 2
    ListName("ISAME_LOW_STAND4"),  // 3
    ListName("ISAME_LOW_STAND5"),  // 4
    ListName("ISAME_LOW_DEAD"),  // 5
};

static_assert(std::size(kActsA) == 12);
static_assert(std::size(kComModes) == 2);
static_assert(std::size(kMacros) == 6);

}  // namespace

StoryActor::NameList ActListA() { return StoryActor::ListOf(kActsA); }

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    return GroupE::BuildListsOnly(memory, StoryActor::StoryActorLists{ActListA(), ActListA(), StoryActor::ListOf(kMacros),
                                                                     StoryActor::ListOf(kComModes),
                                                                     StoryActor::ListOf(kComModes)});
}

}  // namespace CharacterAct::ISAME_LOW_ComBehavior
