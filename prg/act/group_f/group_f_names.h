// Group F's kinds and their name lists: per kind the act list (the tree and
// the movement hand over the same names in the same order, so the act
// table is the identity), the tree mode list, the move mode list (the tree
// modes without the event mode; TOBIORI_K's is empty) and the act macro
// list. Positions in these lists are the numbers of group_f_numbers.h.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::GroupF {

// The kinds, in the order of their character types (50 to 58; type 59,
// YUUKON_G, behaves as YUUKON_K).
enum GroupFKind : int32_t {
    kHakomeK,
    kHakomeG,
    kKubitsuriK,
    kKubitsuriG,
    kTobioriK,
    kTobioriG,
    kJishouK,
    kJishouG,
    kYuukonK,
    kKindCount,
};

// The first and last character types of the group.
constexpr int32_t kFirstGroupFType = 50;
constexpr int32_t kLastGroupFType = 59;

// The kind of a character type of the group; false for another type.
constexpr bool KindOfType(int32_t type, GroupFKind* kind)
{
    if (type < kFirstGroupFType || type > kLastGroupFType)
        return false;
    const int32_t index = type - kFirstGroupFType;
    *kind = static_cast<GroupFKind>(index < kYuukonK ? index : kYuukonK);
    return true;
}

struct GroupFLists {
    StoryActor::NameList acts;
    StoryActor::NameList treeModes;
    StoryActor::NameList moveModes;  // empty: never assigned
    StoryActor::NameList macros;
};

const GroupFLists& GetGroupFLists(GroupFKind kind);

}  // namespace CharacterAct::GroupF
