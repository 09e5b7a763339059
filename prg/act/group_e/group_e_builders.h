// The builders of group E's kinds: each constructs its kind's behaviour
// host in `memory` (sizeof(Character::ActMacroDataBehavior) bytes) and
// returns it. The factory picks them by type: 36 KILLER, 37 HAKAMORI,
// 38 YOMIBITO, 39 CRASH_MAN, 40 ISAME, 41 ISAME_LOW.
//
// Every kind hands over two act lists (A, numbering the acts its combat
// tree writes; B, numbering those its move controller switches on), its
// combat and move mode lists and its macro list. A kind whose trees are not
// built yet gets a host over its lists without roots: Initialize answers
// false and Decide and Move change only the clocks and the host's keys.
//
// Thread rules: update thread only; the lists are constant data.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "act/behavior_factories.h"
#include "act/story_actor/story_actor_names.h"

namespace Character {
class ActMacroDataBehavior;
}

namespace CharacterAct {
namespace StoryActor {
struct StoryActorLists;
}

// The builder of a group E type; null for any other type.
BehaviorBuilder GetGroupEBuilder(int32_t type);

namespace GroupE {
// A host set up over the lists, with the lists assigned (only when its act
// table could be had) and no roots.
Character::ActMacroDataBehavior* BuildListsOnly(void* memory, const StoryActor::StoryActorLists& lists);

// An act list B that is list A with the entry at `from` moved to `to` (the
// entries between shift by one): built at compile time, so both lists
// stay one table of names.
template <size_t N>
constexpr std::array<Character::ActNameView, N> MoveEntry(const Character::ActNameView (&list)[N], size_t from, size_t to)
{
    std::array<Character::ActNameView, N> out{};
    size_t next = 0;
    for (size_t i = 0; i < N; ++i) {
        if (next == to)
            out[next++] = list[from];
        if (i != from)
            out[next++] = list[i];
    }
    if (next == to)
        out[next] = list[from];
    return out;
}
template <size_t N>
constexpr StoryActor::NameList ListOfArray(const std::array<Character::ActNameView, N>& list)
{
    return StoryActor::NameList{list.data(), list.data() + N};
}
}  // namespace GroupE

namespace KILLER_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
StoryActor::NameList ActListA();
StoryActor::NameList ActListB();
}  // namespace KILLER_ComBehavior
namespace HAKAMORI_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
StoryActor::NameList ActListA();
StoryActor::NameList ActListB();
}  // namespace HAKAMORI_ComBehavior
namespace YOMIBITO_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
StoryActor::NameList ActListA();
StoryActor::NameList ActListB();
}  // namespace YOMIBITO_ComBehavior
namespace CRASH_MAN_ComBehavior {
// List B is list A: the tree and the move controller number acts alike.
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
StoryActor::NameList ActListA();
}  // namespace CRASH_MAN_ComBehavior
namespace ISAME_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
StoryActor::NameList ActListA();
StoryActor::NameList ActListB();
}  // namespace ISAME_ComBehavior
namespace ISAME_LOW_ComBehavior {
// One list serves as both act lists.
Character::ActMacroDataBehavior* BuildBehavior(void* memory);
StoryActor::NameList ActListA();
}  // namespace ISAME_LOW_ComBehavior

}  // namespace CharacterAct
