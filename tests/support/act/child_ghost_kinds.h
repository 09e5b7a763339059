// The three child ghosts as typed tests see them: for each kind's tag
// (BOY_K_ComBehavior::Kind, ...) its character type, its name and the
// figures of its trees (places count from 1; 0: none).
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "act/group_d/child_ghost/child_ghost_kind.h"

namespace testsupport {

template <class K>
struct ChildKindCase;
template <>
struct ChildKindCase<CharacterAct::BOY_K_ComBehavior::Kind> {
    static constexpr int32_t type = 62, nodes = 79, rootChildren = 27, overlapPlace = 22, callWaitPlace = 16;
    static constexpr int32_t attackChildren = 4, combatChildren = 8, acts = 43;
    static constexpr const char* name = "BOY_K";
};
template <>
struct ChildKindCase<CharacterAct::GIRL_G_ComBehavior::Kind> {
    static constexpr int32_t type = 64, nodes = 79, rootChildren = 26, overlapPlace = 0, callWaitPlace = 21;
    static constexpr int32_t attackChildren = 3, combatChildren = 9, acts = 42;
    static constexpr const char* name = "GIRL_G";
};
template <>
struct ChildKindCase<CharacterAct::GIRL_K_ComBehavior::Kind> {
    static constexpr int32_t type = 63, nodes = 80, rootChildren = 27, overlapPlace = 22, callWaitPlace = 21;
    static constexpr int32_t attackChildren = 3, combatChildren = 9, acts = 42;
    static constexpr const char* name = "GIRL_K";
};

using ChildKinds = ::testing::Types<CharacterAct::BOY_K_ComBehavior::Kind, CharacterAct::GIRL_G_ComBehavior::Kind,
                                    CharacterAct::GIRL_K_ComBehavior::Kind>;

}  // namespace testsupport
