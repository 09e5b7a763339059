// The name lists of the story actors' behaviours (ante-mortem and sleep):
// constant arrays handed out as (first, end) pairs, shared by every
// character of those kinds. An act, a mode or a macro is its position in
// its list.
//
// Immutable data; any thread may read.
#pragma once
#include <array>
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
template <uint64_t N>
constexpr NameList ListOf(const std::array<Character::ActNameView, N>& names)
{
    return NameList{names.data(), names.data() + N};
}

// Lists that begin alike: the parts one after the other, as one list.
template <uint64_t... N>
constexpr std::array<Character::ActNameView, (N + ...)> JoinNames(const Character::ActNameView (&... parts)[N])
{
    std::array<Character::ActNameView, (N + ...)> joined{};
    uint64_t at = 0;
    auto append = [&](const auto& part) {
        for (const Character::ActNameView& name : part)
            joined[at++] = name;
    };
    (append(parts), ...);
    return joined;
}

}  // namespace CharacterAct::StoryActor
