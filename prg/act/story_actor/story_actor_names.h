// The name lists of the story actors' behaviours (ante-mortem and sleep):
// constant arrays handed out as (first, end) pairs, shared by every
// character of those kinds. An act, a mode or a macro is its position in
// its list.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "character/act/act_name_tables.h"

namespace CharacterAct::StoryActor {

struct NameList {
    const Character::ActNameView* first;
    const Character::ActNameView* end;
};

// A list entry of a literal: its characters without the terminator.
template <uint64_t N>
constexpr Character::ActNameView ListName(const char (&text)[N])
{
    return Character::ActNameView{text, N - 1};
}

template <uint64_t N>
constexpr NameList ListOf(const Character::ActNameView (&names)[N])
{
    return NameList{names, names + N};
}

}  // namespace CharacterAct::StoryActor
