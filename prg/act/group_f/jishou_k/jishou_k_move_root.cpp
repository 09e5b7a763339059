// JISHOU_K's movement root: the steps of every Run (the shot hit, the
// grasp), the leaving rules of the act before (stop motions held until they
// end, showing again after a warp or a hit, the knife back at the neck when
// a draw is cut short), the start-up act with its knife, the stand, event
// and sneaking acts and the companion acts.
#include "act/group_f/group_f_move_roots.h"
#include "act/route_walks.h"

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/jishou_k/jishou_k_move_frame.h"
#include "act/group_f/shared/buddy_grapple_act.h"
#include "act/group_f/shared/grasp_step.h"
#include "act/group_f/shared/node_steps.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "item/equipment/character_props.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::JISHOU_K_MoveBehavior {
namespace {

namespace K = KeysF;

const char* const kKnifePart = "G_JIK_A_P_knife";
// The sound of a shot hit that asks for no reaction.
constexpr int32_t kSeShotHit = 78080;
// The motions that postpone an act's entry until they end.
constexpr int32_t kHoldA = 5, kHoldB = 8, kHoldC = 21, kHoldD = 31, kHoldE = 41;
// The sneaking watch turn stops once the head is this close to the target.
constexpr float kHeadFacedAngle = 5.0f;
// The companion grapple: the walk, then the grapple within 250.
constexpr GroupF::BuddyGrappleMotions kBuddyGrapple{kStandMotion, kGroundChase, kWalkMotion, kWalkMotionB,
                                                    57, 250.0f, 0.0f};

// The neck: attachment 11 at this offset, turned by these angles (radians
// about x, y and z); the hand: attachment 22 without offset or turn.
constexpr int32_t kNeckAttachment = 11;
const Math::Vector4 kNeckOffset{10.483f, -2.149f, 10.046f, 0.0f};
const Math::Vector4 kNeckAngles{-2.1772633f, 0.828054f, 0.6432411f, 0.0f};
constexpr int32_t kHandAttachment = 22;

// The stop motion of a move: its loops, the stop and the time it adds.
struct StopMotion {
    int32_t act;
    int32_t stop;
    float seconds;
};
constexpr StopMotion kStopMotions[] = {
    {Acts::MOVE_TO_TARGET, 5, 1.267f},
    {Acts::CMN_SNEAK_WATCHMOVE_WALK, 5, 1.267f},
    {Acts::CMN_SNEAK_WANDERING_WALK, 5, 1.267f},
    {Acts::MOVE_BACK, 8, 2.0f},
};

// The loops of the walk (3, 4) and of the back-off (6, 7).
bool LoopsOf(int32_t act, int32_t motion)
{
    if (act == Acts::MOVE_BACK)
        return motion == 6 || motion == 7;
    return motion == kWalkMotion || motion == kWalkMotionB;
}

bool LeavePreviousAct(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t previous = bb.FindInt(K::ActAtStepStart);
    const bool damaged = bb.FindBool(K::DamageHit);
    switch (previous) {
    case Acts::DAMAGE_REACTION:
    case Acts::WARP_RANDOM:
    case Acts::WARP_DRAW_KNIFE:
    case Acts::MOVE_WARP:
    case Acts::CROUCH:
    case Acts::SAFE_WARP: ReappearIfAway(f); return false;
    case Acts::DRAW_KNIFE:
        if (damaged && f.act != Acts::CROUCH && bb.FindInt(K::BehaviorMode) != Mode::KNIFE) {
            SetRow(f, kRowNeckKnife);
            KnifeAtNeck(f);
            ShowKnife(f, kKnifeItem, true);
        }
        return false;
    case Acts::CMN_SNEAK_WANDERING_WALK:
        if (!bb.FindBool(K::Visible))
            Show(f);
        break;
    default: break;
    }
    const bool stops = !damaged && !GroupF::IsOneOf(f.act, {Acts::DEAD_REACTION, Acts::MORROW_REACTION,
                                                              Acts::DAMAGE_REACTION, Acts::MOVE_WARP,
                                                              Acts::FEINT_RIGHT, Acts::FEINT_ATTACK, Acts::SAFE_WARP});
    if (!stops)
        return false;
    for (const StopMotion& s : kStopMotions) {
        if (s.act != previous || !LoopsOf(s.act, f.Motion()))
            continue;
        PlaySoft(f, s.stop);
        bb.GetFloat(K::ActTimer) += s.seconds;
        return true;
    }
    return false;
}

void RunInit(const MoveFrame& f)
{
    StillSetting(f, kFaceNothing);
    EndAct(f);
    SetKnifeMode(f, Mode::NO_KNIFE);
    SetRow(f, kRowNoKnife);
    Character::SetPartVisible(&f.Self(), kKnifePart, false);
    // Created as a zone or encounter ghost (creation parameter not 0), it
    // starts with the knife drawn.
    const bool inHand = f.Self().GetResourceInstance() != 0;
    if (inHand)
        KnifeInHand(f);
    else
        KnifeAtNeck(f);
    ShowKnife(f, kKnifeItem, inHand);
}

void RunWander(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    Character::CharacterObject& c = f.Self();
    if (f.entering) {
        Enter(f, kGroundChase, kFaceTargetPoint);
        SetTargetPoint(f, bb.FindVector(K::HomePoint));
        PlaySoft(f, kWalkMotion);
        Character::NavigateToTarget(&c, true, 0.0f);
        return;
    }
    if (!bb.FindBool(K::Visible)) {
        if (c.fade0.fadeOutRemaining <= 0.0f)  // the vanish is over
            ReappearNearHome(f, 0.0f, 0.0f, kStandMotion);
        return;
    }
    if (bb.FindBool(K::ShotHit)) {
        PlaySoft(f, kStandMotion);
        EndAct(f);
        return;
    }
    if (c.fade0.fadeInRemaining > 0.0f)  // still appearing
        return;
    const bool choose = f.Motion() == kStandMotion;
    if (choose)
        PlaySoft(f, kWalkMotion);
    if (Character::NavigateToTarget(&c, choose, 0.0f))
        return;
    ResetSpeeds(f);
    Play(f, kVanishMotion);
    Vanish(f);
}

void RunWatchMoveWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        StillSetting(f, kFacePlayer);
        Play(f, kVanishMotion);
        // Bit 16 stays set: the leaving rules do not show the ghost again.
        f.Self().fade0.StartFadeOut(GroupF::kShowVanishTime, 0.0f);
    }
    if (!f.HasTarget() || f.Motion() != kVanishMotion || bb.FindBool(K::Relocated) || !IsClear(f))
        return;
    PlaceByAct(f);
    bb.GetBool(K::Relocated) = true;
    PlaySoft(f, kStandMotion);
}

void RunStun(const MoveFrame& f)
{
    if (!f.blackboard->FindBool(K::DamageHit)) {
        if (f.ended)
            PlaySoft(f, kStandMotion);
        return;
    }
    Enter(f, kGroundChase, kFaceTargetPoint);
    if (f.HasTarget()) {
        SetTargetPoint(f, TargetPosition(f));
        FaceTargetWhereItStands(f);
    }
    Play(f, kDamageMotion);
    f.Self().flags &= ~(kFlagDamageHit | kFlagMorrowHit);
}

// The stand, start-up, event, sneaking and companion acts and the shared
// reactions; false for another act.
bool RunOtherAct(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    switch (f.act) {
    case Acts::INIT: RunInit(f); return true;
    case Acts::STAND:
        if (f.entering)
            StillSetting(f, kFacePlayer);
        return true;
    case Acts::DEAD_REACTION: RunDeadReaction(f, kJishouKMotions); return true;
    case Acts::MORROW_REACTION: GroupF::JishouMove::RunMorrowReaction(f); return true;
    case Acts::DAMAGE_REACTION: RunDamageReaction(f, kJishouKMotions); return true;
    case Acts::DOWN_GRAPPLE: GroupF::JishouMove::RunDownGrapple(f); return true;
    case Acts::EVENT_CMN_STAND:
    case Acts::EVENT_CMN_STAND_TURN:
        if (f.entering) {
            StillSetting(f, f.act == Acts::EVENT_CMN_STAND ? kFaceNothing : kFacePlayer);
            Play(f, kStandMotion);
        }
        return true;
    case Acts::EVENT_CMN_WARP_APPEAR: RunWarpAppear(f); return true;
    case Acts::CMN_SNEAK_WANDERING_WALK: RunWander(f); return true;
    case Acts::CMN_SNEAK_WANDERING_LOOK:
        if (f.entering) {
            StillSetting(f, kFaceNothing);
            PlaySoft(f, Math::RandomIndex(2) == 0 ? kTurnRightMotion : kTurnLeftMotion);
        } else if (f.ended) {
            PlaySoft(f, f.Motion() == kTurnLeftMotion ? kTurnRightMotion : kTurnLeftMotion);
        }
        return true;
    case Acts::CMN_SNEAK_WATCHMOVE_TURN:
        if (f.entering) {
            StillSetting(f, kFaceNothing);
            PlaySoft(f, bb.FindFloat(K::TargetSignedAngle) < 0.0f ? kTurnLeftMotion : kTurnRightMotion);
        } else if ((f.Motion() == kTurnLeftMotion || f.Motion() == kTurnRightMotion) &&
                   (bb.FindFloat(K::HeadAngle) < kHeadFacedAngle || f.ended)) {
            PlaySoft(f, kStandMotion);
        }
        return true;
    case Acts::CMN_SNEAK_WATCHMOVE_WALK:
        if (f.entering) {
            StillSetting(f, kFaceTargetPoint);
            Play(f, kWalkMotion);
            SetTargetPoint(f, bb.FindVector(K::ActTargetPoint));
        }
        return true;
    case Acts::CMN_SNEAK_WATCHMOVE_WARP: RunWatchMoveWarp(f); return true;
    case Acts::CMN_SNEAK_DAMAGE_STUN: RunStun(f); return true;
    case Acts::BUDDY_GRAPPLE: GroupF::RunBuddyGrapple(f.context, bb, f.entering, kBuddyGrapple); return true;
    case Acts::BUDDY_TO_SAFE: GroupF::JishouMove::RunBuddyToSafe(f); return true;
    case Acts::SAFE_WARP: GroupF::JishouMove::RunSafeWarp(f); return true;
    default: return false;
    }
}

void RunStep(MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(K::ShotHit)) {
        Character::CharacterObject::SetFlagBit5(&f.Self(), false);
        if (!bb.FindBool(K::DamageHit))
            PlaySe(f, kSeShotHit);
    }
    if (f.act == Acts::GRASP) {
        if (f.entering)
            GroupF::EnterGrasp(f.context, bb, false);
        return;
    }
    // Saturates: a ghost that never safe-warps must not wrap to a negative count.
    int32_t& steps = bb.GetInt(K::StepsSinceSafeWarp);
    steps = Math::AddClamped(steps, 1);
    if (f.entering) {
        f.Self().flags &= ~kFlagChance;
        if (LeavePreviousAct(f))
            return;
    } else if (HoldsStep(f, {kHoldA, kHoldB, kHoldC, kHoldD, kHoldE})) {
        return;
    }
    if (!RunOtherAct(f))
        RunJishouKFightAct(f);
}

}  // namespace

void KnifeAtNeck(const MoveFrame& f)
{
    Character::EquipAt(&f.Self(), kKnifeItem, kNeckAttachment, kNeckOffset, kNeckAngles);
}

void KnifeInHand(const MoveFrame& f)
{
    Character::EquipAtPosition(&f.Self(), kKnifeItem, kHandAttachment, Math::Vector4{});
}

void SetKnifeMode(const MoveFrame& f, int32_t mode) { f.blackboard->GetInt(K::BehaviorMode) = mode; }

}  // namespace CharacterAct::JISHOU_K_MoveBehavior

int32_t CharacterAct::JISHOU_K_MoveBehavior::Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (GroupF::FillMoveFrame(&f, blackboard))
        RunStep(f);
    return Act::kBehaviorSuccess;
}
