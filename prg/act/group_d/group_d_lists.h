// The name lists of group D's twelve kinds: for each, the decision act list
// (list A), the movement act list (list B; the same names as A, except the
// DOLL's, which adds one name at the end), the decision and movement mode
// lists and the act-macro list. An act, a mode or a macro is its position
// in its kind's list while a tree runs.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/group_d/group_d_kind.h"
#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::GroupD {

struct KindLists {
    StoryActor::NameList actsA;
    StoryActor::NameList actsB;
    // An empty list stays unassigned.
    StoryActor::NameList decideModes;
    StoryActor::NameList moveModes;
    StoryActor::NameList macros;
};

const KindLists& ListsOf(Kind kind);

}  // namespace CharacterAct::GroupD
