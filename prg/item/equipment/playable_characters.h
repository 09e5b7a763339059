// The four playable characters: the character type each player kind (0-3)
// plays, which the costume table and the player object both index by.
//
// Plain functions; any thread.
#pragma once
#include <cstdint>

namespace Item {

constexpr int32_t kPlayableKindCount = 4;

// The character type of player kind 0..3 (types 1, 4, 3, 5); 0 for other kinds.
constexpr int32_t PlayableCharacterType(int32_t kind)
{
    constexpr int32_t kTypes[kPlayableKindCount] = {1, 4, 3, 5};
    return kind >= 0 && kind < kPlayableKindCount ? kTypes[kind] : 0;
}

// The player kind that plays `type`; -1 for a type no kind plays.
constexpr int32_t PlayableIndex(int32_t type)
{
    for (int32_t kind = 0; kind < kPlayableKindCount; ++kind)
        if (PlayableCharacterType(kind) == type)
            return kind;
    return -1;
}

}  // namespace Item
