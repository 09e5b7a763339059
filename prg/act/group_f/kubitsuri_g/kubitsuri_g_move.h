// What KUBITSURI_G's movement root shares between its files: the act and
// mode numbers, the motions and rows several acts use, and one step of
// each act family. The step itself, the hand-over between acts, the grasp
// and the stand, event and companion acts are in kubitsuri_g_move_root.cpp;
// the deaths, reactions and stuns in kubitsuri_g_move_reactions.cpp; the
// warps, the drop and the dashes in kubitsuri_g_move_warps.cpp; the walks,
// turns, attacks and grapples in kubitsuri_g_move_ground.cpp.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/shared/kubitsuri_move_steps.h"

namespace CharacterAct::KUBITSURI_G_MoveBehavior {

namespace Acts = GroupF::KubitsuriGAct;
namespace Mode = GroupF::KubitsuriGMode;
using namespace GroupF::Kubitsuri;

// Finder target rows: on the ground with the glass whole, hanging, on the
// ground with the glass broken.
constexpr int32_t kRowGround = 0;
constexpr int32_t kRowHanging = 1;
constexpr int32_t kRowGlassBroken = 2;
// Motions several acts play: the stand, the hanging stand, the walk's two
// cycles, the vanishes on the ground and hanging.
constexpr int32_t kStandMotion = 0;
constexpr int32_t kHangMotion = 1;
constexpr int32_t kWalkMotion = 6;
constexpr int32_t kWalkMotion2 = 7;
constexpr int32_t kGroundVanishMotion = 75;
constexpr int32_t kHangVanishMotion = 78;
// Falls and drops land below this height of joint 2.
constexpr float kDropLandingHeight = 114.0f;
// The vanish sound of the safe warp.
constexpr int32_t kSeVanish = 25634;

// The ground row: broken glass or whole.
void SetGroundRow(const MoveFrame& f);
// Re-placed once while invisible around the target by ActAngle and
// ActDistance, on the ground, standing.
void LandWarp(const MoveFrame& f);

// One step of an act of the family; false for an act of another.
bool RunReactionAct(const MoveFrame& f);
bool RunWarpAct(const MoveFrame& f);
bool RunGroundAct(const MoveFrame& f);

}  // namespace CharacterAct::KUBITSURI_G_MoveBehavior
