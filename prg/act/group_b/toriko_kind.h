// The two TORIKO kinds and the numbers in which their shared nodes differ:
// one row per kind, in TorikoKind order.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/group_b/toriko_ex/toriko_ex_names.h"
#include "act/group_b/toriko/toriko_names.h"

namespace CharacterAct::TorikoNodes {

enum TorikoKind : int32_t { kToriko, kTorikoEx, kTorikoKindCount };

struct TorikoKindRow {
    // The lock-on drill's side steps: the plain steps for TORIKO, the
    // drill's own states for TORIKO_EX.
    int32_t drillStepLeft;
    int32_t drillStepRight;
    float waterGrappleTime;  // WATER_GRAPPLE's time limit
};

constexpr TorikoKindRow kTorikoKindRows[kTorikoKindCount] = {
    {TORIKO_ComBehavior::TorikoState::MOVE_LEFT, TORIKO_ComBehavior::TorikoState::MOVE_RIGHT, 20.0f},
    {TORIKO_EX_ComBehavior::TorikoExState::EV_MOVE_LEFT, TORIKO_EX_ComBehavior::TorikoExState::EV_MOVE_RIGHT, 10.0f},
};

constexpr const TorikoKindRow& RowOf(TorikoKind kind) { return kTorikoKindRows[kind]; }

}  // namespace CharacterAct::TorikoNodes
