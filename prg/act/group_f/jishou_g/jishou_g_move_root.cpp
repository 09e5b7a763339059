// JISHOU_G's movement root: the steps of every Run (the state percent, the
// shot hit, the grasp), the leaving rules of the act before (stop motions
// held until they end, showing again after a warp or a hit), the start-up
// act with its form and knife, the stand and the event acts.
#include "act/group_f/group_f_move_roots.h"

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/jishou_g/jishou_g_move_frame.h"
#include "act/group_f/shared/buddy_grapple_act.h"
#include "act/group_f/shared/grasp_step.h"
#include "act/group_f/shared/node_steps.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/motion/animation/character_animation_object.h"
#include "item/equipment/character_props.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::JISHOU_G_MoveBehavior {
namespace {

namespace K = KeysF;

const char* const kLivingPart = "G_JIG_A_P_human";
const char* const kGhostPart = "G_JIG_A_P_ghost";
const char* const kKnifePart = "G_JIG_A_P_knife";
// The state percent the ghost form publishes.
constexpr int32_t kGhostStatePercent = 75;
// The sound of a shot hit that asks for no reaction.
constexpr int32_t kSeShotHit = 75520;
// The motions that postpone an act's entry until they end.
constexpr int32_t kHoldA = 6, kHoldB = 9, kHoldC = 21, kHoldD = 31, kHoldE = 41, kHoldF = 60, kHoldG = 63;
// The event motions: the kindan and its second half at 9.8 s.
constexpr int32_t kKindanMotion = 1;
constexpr int32_t kKindanLateMotion = 2;
constexpr float kKindanLateAt = 9.8f;
constexpr int32_t kLivingWalkMotion = 58;
// The companion grapple: the ghost walk, then the living dash grapple within 450.
constexpr GroupF::BuddyGrappleMotions kBuddyGrapple{kGhostStandMotion, kGroundChase, 4, 5, 36, 450.0f, 0.0f};

// The stop motion of a move: its loops, the stop and the time it adds.
struct StopMotion {
    int32_t act;
    int32_t loopA, loopB;
    int32_t stop;
    float seconds;
};
constexpr StopMotion kStopMotions[] = {
    {Acts::MOVE_TO_TARGET, 4, 5, 6, 1.267f},
    {Acts::MOVE_TO_TARGET, 58, 59, 60, 1.933f},
    {Acts::MOVE_BACK, 7, 8, 9, 2.0f},
    {Acts::MOVE_BACK, 61, 62, 63, 3.6f},
};

// Leaves the act before this entry; true when a stop motion now holds the
// new act back.
bool LeavePreviousAct(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t previous = bb.FindInt(K::ActAtStepStart);
    const bool damaged = bb.FindBool(K::DamageHit);
    switch (previous) {
    case Acts::GRASP:
        if (InLivingForm(f))
            ShowLivingParts(f, true);
        SetRow(f, InLivingForm(f) ? kRowLiving : kRowGhost);
        return false;
    case Acts::DASH_ATTACK: SetRow(f, kRowGhost); return false;
    case Acts::SUICIDE:
        if (damaged && f.act != Acts::CROUCH) {
            SetRow(f, kRowLiving);
            EquipKnife(f);
            ShowKnife(f, kKnifeItem, false);
        }
        ReappearIfAway(f);
        return false;
    case Acts::DAMAGE_REACTION:
    case Acts::WARP_RANDOM:
    case Acts::MOVE_WARP:
    case Acts::CROUCH:
    case Acts::SAFE_WARP: ReappearIfAway(f); return false;
    default: break;
    }
    const bool stops = !damaged && !GroupF::IsOneOf(f.act, {Acts::DEAD_REACTION, Acts::MORROW_REACTION,
                                                              Acts::DAMAGE_REACTION, Acts::MOVE_WARP,
                                                              Acts::FEINT_RIGHT, Acts::FEINT_ATTACK, Acts::SAFE_WARP});
    if (!stops)
        return false;
    for (const StopMotion& s : kStopMotions) {
        if (s.act != previous || (f.Motion() != s.loopA && f.Motion() != s.loopB))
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
    Character::SetPartVisible(&f.Self(), kKnifePart, false);
    EquipKnife(f);
    // Created as a zone or encounter ghost (creation parameter not 0), it
    // starts in its ghost form.
    if (f.Self().GetResourceInstance() == 0) {
        LivingForm(f);
        ShowKnife(f, kKnifeItem, false);
    } else {
        GhostForm(f);
        ShowKnife(f, kKnifeItem, true);
    }
}

void EnterGrasp(const MoveFrame& f)
{
    if (!f.entering)
        return;
    // The grasp shows the ghost body whatever the form.
    if (InLivingForm(f))
        ShowLivingParts(f, false);
    SetRow(f, kRowGrasp);
    GroupF::EnterGrasp(f.context, *f.blackboard, true);
}

// The stand, start-up and event acts; false for another act.
bool RunStandOrEventAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::INIT: RunInit(f); return true;
    case Acts::STAND:
        if (f.entering) {
            StillSetting(f, kFacePlayer);
            PlaySoft(f, InLivingForm(f) ? kLivingStandMotion : kGhostStandMotion);
        }
        return true;
    case Acts::EVENT_CMN_STAND:
    case Acts::EVENT_CMN_STAND_TURN:
        if (f.entering) {
            StillSetting(f, f.act == Acts::EVENT_CMN_STAND ? kFaceNothing : kFacePlayer);
            Play(f, kLivingStandMotion);
        }
        return true;
    case Acts::EVENT_CMN_WARP_APPEAR: RunWarpAppear(f); return true;
    case Acts::EVENT_KINDAN:
        if (f.entering) {
            StillSetting(f, kFaceNothing);
            Play(f, kKindanMotion);
            f.Self().flags &= ~kFlagDamageHit;
            f.Self().flags |= kFlagChance;
            ShowLivingParts(f, true);
        } else if (Passes(f, kKindanLateAt)) {
            Play(f, kKindanLateMotion);
        }
        return true;
    case Acts::EVENT_BLOOD_STAND:
    case Acts::EVENT_BLOOD_COMBAT:
        if (f.entering) {
            StillSetting(f, kFaceNothing);
            Play(f, kGhostStandMotion);
            GhostForm(f);
            ShowKnife(f, kKnifeItem, true);
            if (f.act == Acts::EVENT_BLOOD_COMBAT)
                EndAct(f);
        }
        return true;
    case Acts::EVENT_LIVE_WALK:
        if (f.entering) {
            StillSetting(f, kFaceNothing);
            Play(f, kLivingWalkMotion);
        }
        return true;
    default: return false;
    }
}

// The reactions, warps and companion acts; false for another act.
bool RunSharedAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::DEAD_REACTION: RunDeadReaction(f, kJishouGMotions); return true;
    case Acts::MORROW_REACTION: GroupF::JishouMove::RunMorrowReaction(f); return true;
    case Acts::DAMAGE_REACTION: RunDamageReaction(f, kJishouGMotions); return true;
    case Acts::DOWN_GRAPPLE: GroupF::JishouMove::RunDownGrapple(f); return true;
    case Acts::BUDDY_GRAPPLE:
        GroupF::RunBuddyGrapple(f.context, *f.blackboard, f.entering, kBuddyGrapple);
        return true;
    case Acts::BUDDY_TO_SAFE: GroupF::JishouMove::RunBuddyToSafe(f); return true;
    case Acts::SAFE_WARP: GroupF::JishouMove::RunSafeWarp(f); return true;
    default: return false;
    }
}

void RunStep(MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    f.Self().damageReduction = bb.FindInt(K::BehaviorMode) == Mode::SUICIDED ? kGhostStatePercent : 0;
    if (bb.FindBool(K::ShotHit)) {
        Character::CharacterObject::SetFlagBit5(&f.Self(), false);
        if (!bb.FindBool(K::DamageHit))
            PlaySe(f, kSeShotHit);
    }
    if (f.act == Acts::GRASP) {
        EnterGrasp(f);
        return;
    }
    // Saturates: a ghost that never safe-warps must not wrap to a negative count.
    int32_t& steps = bb.GetInt(K::StepsSinceSafeWarp);
    steps = Math::AddClamped(steps, 1);
    if (f.entering) {
        f.Self().flags &= ~kFlagChance;
        if (LeavePreviousAct(f))
            return;
    } else if (HoldsStep(f, {kHoldA, kHoldB, kHoldC, kHoldD, kHoldE, kHoldF, kHoldG})) {
        return;
    }
    if (!RunStandOrEventAct(f) && !RunSharedAct(f))
        RunJishouGFightAct(f);
}

}  // namespace

void LivingForm(const MoveFrame& f)
{
    f.blackboard->GetInt(K::BehaviorMode) = Mode::LIVE;
    ShowLivingParts(f, true);
    SetRow(f, kRowLiving);
}

void GhostForm(const MoveFrame& f)
{
    f.blackboard->GetInt(K::BehaviorMode) = Mode::SUICIDED;
    ShowLivingParts(f, false);
    SetRow(f, kRowGhost);
}

void ShowLivingParts(const MoveFrame& f, bool living)
{
    Character::SetPartVisible(&f.Self(), kLivingPart, living);
    Character::SetPartVisible(&f.Self(), kGhostPart, !living);
}

void EquipKnife(const MoveFrame& f)
{
    Character::EquipAtPosition(&f.Self(), kKnifeItem, kKnifeAttachment, Math::Vector4{});
}

void UnequipKnife(const MoveFrame& f) { Character::UnequipObject(&f.Self(), kKnifeItem); }

bool InLivingForm(const MoveFrame& f) { return f.blackboard->FindInt(K::BehaviorMode) == Mode::LIVE; }

}  // namespace CharacterAct::JISHOU_G_MoveBehavior

int32_t CharacterAct::JISHOU_G_MoveBehavior::Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (GroupF::FillMoveFrame(&f, blackboard))
        RunStep(f);
    return Act::kBehaviorSuccess;
}
