// The two paired kinds and the numbers in which their shared decision nodes
// differ: one row per kind, in PairKind order.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/group_c/musubime/musubime_names.h"
#include "act/group_c/tadasume/tadasume_names.h"

namespace CharacterAct::PairTree {

enum PairKind : int32_t { kMusubime, kTadasume, kPairKindCount };

struct PairKindRow {
    int32_t modeChange;  // the change to the guard form
    int32_t mirrorAttack;
    int32_t safeWarp;
    // The lock-on counter answers beyond this horizontal distance, or from
    // it on when `counterAtReach`.
    float counterReach;
    bool counterAtReach;
};

constexpr PairKindRow kPairKindRows[kPairKindCount] = {
    {MUSUBIME_ComBehavior::MusuState::MODE_CHANGE, MUSUBIME_ComBehavior::MusuState::MIRROR_ATTACK,
     MUSUBIME_ComBehavior::MusuState::SAFE_WARP, 500.0f, false},
    {TADASUME_ComBehavior::TadaState::MODE_CHANGE, TADASUME_ComBehavior::TadaState::MIRROR_ATTACK,
     TADASUME_ComBehavior::TadaState::SAFE_WARP, 400.0f, true},
};

constexpr const PairKindRow& RowOf(PairKind kind) { return kPairKindRows[kind]; }

}  // namespace CharacterAct::PairTree
