// HAKOME_G's movement on the group's movement frame (shared/move_frame.h):
// its motions, modes and the helpers of its own. The acts live
// in three files by family: the reactions (hakome_g_move_reactions.cpp),
// the warps and posture changes (hakome_g_move_warps.cpp) and the moves,
// attacks and grapples (hakome_g_move_acts.cpp); the step itself, the
// hand-over between acts and the stand, event and grasp acts are in
// hakome_g_move_root.cpp.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstddef>
#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/shared/move_frame.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::HAKOME_G_MoveBehavior {

namespace Acts = GroupF::HakomeGAct;
namespace Mode = GroupF::HakomeGMode;

using GroupF::kFaceAwayFromTargetPoint;
using GroupF::kFaceNothing;
using GroupF::kFacePlayer;
using GroupF::kFaceTargetPoint;
using GroupF::kFreeFlight;
using GroupF::kGroundChase;
using GroupF::kNoMovement;
using GroupF::kOwnBlend;
using GroupF::kDegreesToRadians;

// Character flags the acts set and clear (the group's).
using GroupF::kFlagDamageHit;
using GroupF::kFlagDying;
using GroupF::kFlagFinished;
using GroupF::kFlagMorrowHit;
using GroupF::kFlagShown;
using GroupF::kFlagChance;
using GroupF::kFlagChanceBlocked;
using GroupF::kPostEffectDying;
using GroupF::kPostEffectNone;
using GroupF::kPostEffectVanishing;

// Target-set rows: on the ground, flying or crawling, lying.
constexpr int32_t kRowGround = 0;
constexpr int32_t kRowAirborne = 1;
constexpr int32_t kRowLying = 2;

// The joint facings aim from.
constexpr int32_t kBodyJoint = GroupF::kAimJoint;
// Motions several act families play: the stands (flying, crawling, on the
// ground), the vanishes and the re-emergences in the same three postures.
constexpr int32_t kFlyingStandMotion = 0;
constexpr int32_t kCrawlStandMotion = 1;
constexpr int32_t kGroundStandMotion = 2;
constexpr int32_t kFlyingVanishMotion = 125;
constexpr int32_t kCrawlVanishMotion = 126;
constexpr int32_t kGroundVanishMotion = 127;
constexpr int32_t kFlyingEmergeMotion = 128;
constexpr int32_t kCrawlEmergeMotion = 129;
constexpr int32_t kGroundEmergeMotion = 130;
// Warps re-emerge this far above the found ground.
constexpr float kWarpRise = 130.0f;

// The group's movement frame and its helpers.
using GroupF::MoveFrame;
using GroupF::SetMoveMode;
using GroupF::SetFacing;
using GroupF::ResetSpeeds;
using GroupF::SetSpeeds;
using GroupF::SetAcceleration;
using GroupF::SetTargetPoint;
using GroupF::Enter;
using GroupF::Play;
using GroupF::PlaySoft;
using GroupF::ScaleTranslation;
using GroupF::MovedOnToFollowUp;
using GroupF::Passes;
using GroupF::MotionTime;
using GroupF::PlaySe;
using GroupF::SetRow;
using GroupF::EndAct;
using GroupF::IsClear;
using GroupF::IsOpaque;
using GroupF::Show;
using GroupF::Vanish;
using GroupF::Rise;
using GroupF::Fall;
using GroupF::RequestPostEffect;
using GroupF::ToggleChance;
using GroupF::RunDeadFade;
using GroupF::OwnPosition;
using GroupF::TargetPosition;
using GroupF::FindWarpPoint;
using GroupF::PlaceFacingTarget;
using GroupF::FaceAlong;
using GroupF::FaceTargetBody;
using GroupF::Lower;

// The posture's move mode and target-set row from BehaviorMode.
void RestorePosture(const MoveFrame& f);
// The target point 130 above the ground below the target (fourth
// component 0); nothing without a target.
void AimAboveTargetGround(const MoveFrame& f);

// The helpers of both kinds' movement roots (HAKOME_K's take these in):
// whether a motion is one of the kind's stop motions (`rows` with a `stop`
// motion each); a ghost that a left act moved or hid shown again; the two
// event stands in `moveMode` playing `motion` (EVENT_CMN_STAND facing
// nothing, EVENT_CMN_STAND_TURN the player: `turns`); the step of a Run.
template <class Row, size_t N>
bool IsStopMotionOf(const Row (&rows)[N], int32_t motion)
{
    for (const Row& row : rows)
        if (row.stop == motion)
            return true;
    return false;
}
void ShowIfRelocated(const MoveFrame& f);
void RunEventStand(const MoveFrame& f, bool turns, int32_t moveMode, int32_t motion);
int32_t RunMoveStep(Act::Blackboard& blackboard, void (*step)(MoveFrame& f));

// Act pieces both kinds play alike. The special-shot reaction: false once
// the shot has let go (the act then ends with its motion), else the ghost
// held in flight facing the target's body. The rise out of crawling: false
// on the entry (the rise motion starts) and once the rise has ended (the
// act ends 0.5 s into the next motion), true while it rises. The box: the
// descent onto the ground below (at the target's height without ground,
// at its own without a target too); the stay in it (`inBox`) until 3 s are
// left, then out (`outOfBox`) in `flyingMode`, fading at 2 s and re-placed
// through `replace`.
bool HeldByMorrowShot(const MoveFrame& f);
bool RisesFromCrawl(const MoveFrame& f, int32_t riseMotion);
void DescendToGroundBelow(const MoveFrame& f);
struct BoxStay {
    int32_t inBox;
    int32_t outOfBox;
    int32_t flyingMode;
    void (*replace)(const MoveFrame& f);
};
void RunBoxStay(const MoveFrame& f, const BoxStay& box);

// One step of an act of the family; false for an act of another.
bool RunReactionAct(const MoveFrame& f);
bool RunWarpAct(const MoveFrame& f);
bool RunMoveOrAttackAct(const MoveFrame& f);

}  // namespace CharacterAct::HAKOME_G_MoveBehavior
