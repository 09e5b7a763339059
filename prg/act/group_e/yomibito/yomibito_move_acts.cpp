// YOMIBITO's act handlers for the fighting acts (0-28): what each act does
// when it starts (the act changed, or a closing motion just ended) and on
// the steps after.
#include "act/group_e/yomibito/yomibito_move_acts.h"

#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "item/equipment/character_props.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"

namespace CharacterAct::YOMIBITO_MoveBehavior {
namespace {

using GroupE::Finish;
using GroupE::Force;
using GroupE::MoveStep;
using GroupE::Passes;
using GroupE::Play;
using GroupE::PlaySound;
using GroupE::SetFacing;
using GroupE::StandardSetup;
using GroupE::kFaceMovePoint;
using GroupE::kFaceNone;
using GroupE::kFacePlayer;

// A motion time given in frames of 1/60 s, in float as the motion clock.
constexpr float Frame(int32_t f) { return static_cast<float>(f) * 0.016666668f; }

// Sounds.
constexpr int32_t kSeBlow = 65289;
constexpr int32_t kSeFirstBlow = 65290;
constexpr int32_t kSePutStart = 65291;
constexpr int32_t kSeMaskedBlow = 65292;
constexpr int32_t kSeStandGrapple = 65293;
constexpr int32_t kSeDownGrapple = 65294;
constexpr int32_t kSeDownGrappleEnd = 65295;
constexpr int32_t kSeMaskOff = 65287;
// Where the facing stops following the player in the blows.
constexpr float kBlowAimEnd = 1.0f;
// The grapples never end the act: a short limit lets the next decision.
constexpr float kGrappleEndTime = 0.01f;
constexpr float kGrappleAimEnd = 10.0f;
// The walks stop 150 + 100 r from the target.
constexpr float kStopBase = 150.0f;
constexpr float kStopSpread = 100.0f;
// The target set's rows.
constexpr int32_t kRowMasked = 0;
constexpr int32_t kRowMaskedBroken = 1;
constexpr int32_t kRowBare = 2;
constexpr int32_t kRowBareWithBox = 3;

bool LargeHit(const MoveStep& f) { return f.blackboard->FindBool(KeysE::kLargeDamage); }
double TimeNow(const MoveStep& f) { return static_cast<double>(f.context.animation->GetPosition()); }

void RunStand(const MoveStep& f, int32_t facing)
{
    if (Changed(f))
        StandardSetup(f, facing);
    Rest(f);
}

void RunTurn(const MoveStep& f, int32_t motion)
{
    if (Changed(f)) {
        StandardSetup(f, kFaceNone);
        Force(f, motion);
        return;
    }
    if (f.Motion() == motion && f.ended) {
        Finish(f);
        Rest(f);
    }
}

// The walks end by themselves near the target (a new limit each step).
bool NearEnoughToStop(const MoveStep& f)
{
    const float limit = qmx::math::RandomFloat() * kStopSpread + kStopBase;
    return Bb(f).FindFloat(KeysE::kTargetDistance) < limit;
}

void RunWalk(const MoveStep& f)
{
    constexpr int32_t kWalk = 2;
    constexpr int32_t kWalkOn = 3;
    if (Changed(f))
        StandardSetup(f, kFaceMovePoint);
    if (!f.HasTarget()) {
        Rest(f);
        return;
    }
    if (NearEnoughToStop(f))
        Finish(f);
    if (f.Motion() == kWalkOn && !f.ended)
        SetFacing(f, kFaceNone);
    else if (!(f.Motion() == kWalk && !f.ended))
        Force(f, kWalk);
    if (StartedMotionEnded(f))
        SetFacing(f, kFacePlayer);
    GroupE::AimAtTarget(f);
}

void RunRun(const MoveStep& f)
{
    constexpr int32_t kRun = 5;
    constexpr int32_t kRunOn = 6;
    if (Changed(f))
        StandardSetup(f, kFaceMovePoint);
    if (!f.HasTarget()) {
        Rest(f);
        return;
    }
    if (NearEnoughToStop(f))
        Finish(f);
    if (f.ended || (f.Motion() != kRun && f.Motion() != kRunOn))
        Force(f, kRun);
    if (f.Motion() == 3)
        SetFacing(f, kFaceNone);
    if (StartedMotionEnded(f))
        SetFacing(f, kFacePlayer);
    GroupE::AimAtTarget(f);
}

void RunBack(const MoveStep& f)
{
    constexpr int32_t kBack = 8;
    constexpr int32_t kBackOn = 9;
    if (Changed(f))
        StandardSetup(f, kFaceMovePoint);
    if (!f.HasTarget()) {
        Rest(f);
        return;
    }
    if (f.ended || (f.Motion() != kBack && f.Motion() != kBackOn))
        Force(f, kBack);
    if (StartedMotionEnded(f))
        SetFacing(f, kFacePlayer);
    GroupE::AimAtTarget(f);
}

// A blow: its sound at `soundAt`; done at its end; the facing stops
// following the player at 1.0 s.
void RunBlowStep(const MoveStep& f, int32_t motion, float soundAt, int32_t se)
{
    if (f.Motion() != motion)
        return;
    if (Passes(f, soundAt))
        PlaySound(f, se);
    if (f.ended) {
        Finish(f);
        Rest(f);
    } else if (Passes(f, kBlowAimEnd)) {
        SetFacing(f, kFaceNone);
    }
}

void StartFacingPlayer(const MoveStep& f, int32_t motion)
{
    StandardSetup(f, kFacePlayer);
    Force(f, motion);
}

void RunDoubleAttack(const MoveStep& f)
{
    constexpr int32_t kFirst = 13;
    constexpr int32_t kSecond = 14;
    // The second blow follows from this motion time on, compared in double.
    constexpr double kSecondFrom = 2.633333470672369;
    if (Changed(f)) {
        StartFacingPlayer(f, kFirst);
        return;
    }
    if (f.Motion() == kFirst) {
        if (Passes(f, Frame(40)))
            PlaySound(f, kSeFirstBlow);
        if (TimeNow(f) >= kSecondFrom)
            Force(f, kSecond);
        return;
    }
    RunBlowStep(f, kSecond, Frame(130), kSeBlow);
}

void RunPutAttack(const MoveStep& f)
{
    constexpr int32_t kRaise = 15;
    constexpr int32_t kHold = 16;
    constexpr int32_t kPut = 17;
    constexpr float kPutReach = 300.0f;
    // The put comes with this little time left, compared in double.
    constexpr double kPutWhenLeft = 2.9333334863185883;
    constexpr float kPutSoundAt = 0.5f;
    if (Changed(f)) {
        StandardSetup(f, kFacePlayer);
        Force(f, kRaise);
    }
    const int32_t m = f.Motion();
    if (m == kRaise && f.ended) {
        PlaySound(f, kSePutStart);
        Force(f, kHold);
    }
    if (m == kHold) {
        if (Passes(f, Frame(20)))
            SetFacing(f, kFaceNone);
        if (Bb(f).FindFloat(KeysE::kTargetFlatDistance) < kPutReach ||
            static_cast<double>(Bb(f).FindFloat(KeysE::kActTimer)) <= kPutWhenLeft)
            Force(f, kPut);
    }
    if (m == kPut && Passes(f, kPutSoundAt))
        PlaySound(f, kSeMaskedBlow);
    if (m == kPut && f.ended) {
        Finish(f);
        Force(f, kStandMotion);
    }
}

void RunGrapple(const MoveStep& f, int32_t motion)
{
    constexpr float kStandGrappleSoundAt = 2.0f;
    constexpr float kDownGrappleSoundAt = 1.0f;
    if (Changed(f)) {
        StartFacingPlayer(f, motion);
        return;
    }
    if (f.Motion() != motion)
        return;
    if (motion == 19) {
        if (Passes(f, kStandGrappleSoundAt))
            PlaySound(f, kSeStandGrapple);
    } else {
        if (Passes(f, kDownGrappleSoundAt))
            PlaySound(f, kSeDownGrapple);
        if (Passes(f, Frame(140)))
            PlaySound(f, kSeDownGrappleEnd);
    }
    if (!f.ended && Passes(f, kGrappleAimEnd))
        SetFacing(f, kFaceNone);
    if (f.ended) {
        Bb(f).GetFloat(KeysE::kActTimer) = kGrappleEndTime;
        Rest(f);
    }
}

// The large-hit entries: turned to the target, the reaction motion.
void StartHit(const MoveStep& f, int32_t motion)
{
    StandardSetup(f, kFaceMovePoint);
    GroupE::TurnToTarget(f);
    Force(f, motion);
}

void RunMaskOff(const MoveStep& f)
{
    constexpr int32_t kMotion = 57;
    if (LargeHit(f)) {
        StartHit(f, kMotion);
        PlaySound(f, kSeMaskOff);
        MaskOff(f);
        Bb(f).GetInt(KeysE::kMode) = YomibitoMode::FACE;
        SelectRow(f, IsBoxShown(f) ? kRowBareWithBox : kRowBare);
        return;
    }
    if (f.Motion() == kMotion && f.ended) {
        Finish(f);
        Rest(f);
    }
}

void RunDamage(const MoveStep& f, int32_t motion)
{
    constexpr float kVanishAt = 2.0f;
    constexpr int32_t kVanishChances = 3;  // int(3 r) is 0
    constexpr float kAwayBase = 300.0f;
    constexpr float kAwaySpread = 100.0f;
    constexpr float kAroundBase = -60.0f;
    constexpr float kAroundSpread = 120.0f;
    constexpr float kStandEndAt = 2.0f;
    Act::Blackboard& bb = Bb(f);
    if (LargeHit(f)) {
        StartHit(f, motion);
        f.Self().flags &= ~kFlagLargeHit;
        return;
    }
    if (f.Motion() == motion) {
        if (f.ended) {
            Finish(f);
            Rest(f);
        }
        if (bb.FindInt(KeysE::kHitPoints) > 0 && Passes(f, kVanishAt) &&
            static_cast<int32_t>(static_cast<float>(kVanishChances) * qmx::math::RandomFloat()) == 0) {
            VanishWithSound(f);
        }
        bool& placed = bb.GetBool(KeysE::kWarpPlaced);
        if (!placed && GroupE::IsInvisible(f)) {
            placed = true;
            if (f.HasTarget()) {
                const float d = qmx::math::RandomFloat() * kAwaySpread + kAwayBase;
                const float a = qmx::math::RandomFloat() * kAroundSpread + kAroundBase;
                GroupE::PlaceAroundTarget(f, a, d, false);
            }
            Force(f, kStandMotion);
        }
        return;
    }
    if (f.Motion() == kStandMotion && Passes(f, kStandEndAt))
        Finish(f);
}

// The dead look: the motion, the death effect, dead, and the chance look
// unless the character is kept from it.
void DeadLook(const MoveStep& f, int32_t motion)
{
    Play(f, motion);
    GroupE::SetEffectMode(f, GroupE::kEffectDeath);
    uint32_t& flags = f.Self().flags;
    flags |= kFlagDead;
    if ((flags & kFlagNoChance) != 0)
        flags &= ~kFlagChance;
    else
        flags |= kFlagChance;
}

void RunDead(const MoveStep& f, bool second)
{
    constexpr int32_t kHitA = 58;
    constexpr int32_t kHitB = 59;
    constexpr float kDeathFade = 1.0f;
    // The fade starts from these motion times on, compared in double.
    constexpr double kFadeFrom = 2.866666816174984;
    constexpr double kFadeFromSecond = 7.3000003807246685;
    const int32_t look = second ? 64 : 63;
    if (Changed(f)) {
        StandardSetup(f, kFaceNone);
        GroupE::TurnToTarget(f);
        if (LargeHit(f)) {
            Force(f, static_cast<int32_t>(2.0f * qmx::math::RandomFloat()) == 0 ? kHitB : kHitA);
            MaskOff(f);
        } else {
            DeadLook(f, look);
        }
        return;
    }
    if ((f.Motion() == kHitA || f.Motion() == kHitB) && f.ended)
        DeadLook(f, look);
    if (f.Motion() != look)
        return;
    if (TimeNow(f) >= (second ? kFadeFromSecond : kFadeFrom))
        Character::ActContext::BeginFade(f.context, kDeathFade);
    if (GroupE::IsInvisible(f)) {
        f.Self().flags |= kFlagLeftOut;
        Finish(f);
    }
}

int32_t MoveWarpMotion(int32_t current)
{
    switch (current) {
    case 3: return 66;
    case 6: return 67;
    case 9: return 68;
    default: return 65;
    }
}

void RunEquipMask(const MoveStep& f)
{
    constexpr int32_t kMotion = 1;
    if (Changed(f)) {
        StandardSetup(f, kFaceNone);
        Force(f, kMotion);
        f.Self().flags |= kFlagChance;
        return;
    }
    if (f.Motion() != kMotion)
        return;
    if (Passes(f, Frame(210))) {
        f.Self().flags &= ~kFlagChance;
        f.Self().damageReduction = kMaskReduction;
        Bb(f).GetInt(KeysE::kMode) = YomibitoMode::MASK;
        Bb(f).GetInt(KeysE::kWaitUrge) = 0;
        EquipMask(f);
        SelectRow(f, IsBoxShown(f) ? kRowMasked : kRowMaskedBroken);
    }
    if (f.ended) {
        Finish(f);
        SetFacing(f, kFacePlayer);
        Rest(f);
    }
}

void RunBreakBox(const MoveStep& f, int32_t motion)
{
    constexpr int32_t kChipKind = 1;
    constexpr int32_t kChipPart = 10;
    constexpr int32_t kChipAmount = 5;
    if (LargeHit(f)) {
        StartHit(f, motion);
        MaskOff(f);
        Character::FadeEquipmentObject(&f.Self(), kBoxItem, false, 0.0f);
        SelectRow(f, kRowBare);
        Character::SpawnFragmentsAtPart(&f.Self(), kChipKind, kChipPart, kChipAmount);
        return;
    }
    if (f.Motion() == motion && f.ended) {
        Finish(f);
        Rest(f);
    }
}

void RunInit(const MoveStep& f)
{
    constexpr int32_t kBoxJoint = 10;
    const Math::Vector4 kBoxOffset{0.0f, -13.5f, -44.099998f, 0.0f};
    if (Changed(f))
        StandardSetup(f, kFaceNone);
    Play(f, kStandMotion);
    f.Self().damageReduction = kMaskReduction;
    EquipMask(f);
    Character::EquipAtPosition(&f.Self(), kBoxItem, kBoxJoint, kBoxOffset);
    Character::SetPartVisible(&f.Self(), "G_BOX_A_P_Box", false);
    Character::SetPartVisible(&f.Self(), "G_BOX_A_P_Mask", false);
}

}  // namespace

void EquipMask(const MoveStep& f)
{
    constexpr int32_t kMaskJoint = 12;
    const Math::Vector4 kMaskOffset{0.0f, 2.0f, 1.1f, 0.0f};
    Character::EquipAtPosition(&f.Self(), kMaskItem, kMaskJoint, kMaskOffset);
}

void MaskOff(const MoveStep& f)
{
    f.Self().flags &= ~kFlagLargeHit;
    f.Self().damageReduction = 0;
    Character::UnequipObject(&f.Self(), kMaskItem);
}

bool IsBoxShown(const MoveStep& f) { return Character::IsEquipmentVisible(&f.Self(), kBoxItem); }

void SelectRow(const MoveStep& f, int32_t row) { Character::ActContext::SetTargetRow(f.context, row); }

void Rest(const MoveStep& f) { Play(f, kStandMotion); }

void RunAct(const MoveStep& f)
{
    switch (f.act) {
    case YomibitoAct::INIT: RunInit(f); return;
    case YomibitoAct::STAND: RunStand(f, kFacePlayer); return;
    case YomibitoAct::WAIT_STAND: RunStand(f, kFaceNone); return;
    case YomibitoAct::TURN_LEFT: RunTurn(f, 11); return;
    case YomibitoAct::TURN_RIGHT: RunTurn(f, 12); return;
    case YomibitoAct::MOVE_TO_TARGET: RunWalk(f); return;
    case YomibitoAct::FAST_TO_TARGET: RunRun(f); return;
    case YomibitoAct::MOVE_BACK:
    case YomibitoAct::MOVE_BACK_ATTACK: RunBack(f); return;
    case YomibitoAct::ATTACK:
        if (Changed(f))
            StartFacingPlayer(f, 13);
        else
            RunBlowStep(f, 13, Frame(130), kSeBlow);
        return;
    case YomibitoAct::DOUBLE_ATTACK: RunDoubleAttack(f); return;
    case YomibitoAct::PUT_ATTACK: RunPutAttack(f); return;
    case YomibitoAct::MASKED_ATTACK:
        if (Changed(f))
            StartFacingPlayer(f, 18);
        else
            RunBlowStep(f, 18, Frame(10), kSeMaskedBlow);
        return;
    case YomibitoAct::STAND_GRAPPLE: RunGrapple(f, 19); return;
    case YomibitoAct::DOWN_GRAPPLE: RunGrapple(f, 29); return;
    case YomibitoAct::DAMAGE_REACTION_MASKOFF: RunMaskOff(f); return;
    case YomibitoAct::DAMAGE_REACTION_L: RunDamage(f, 58); return;
    case YomibitoAct::DAMAGE_REACTION_L2: RunDamage(f, 59); return;
    case YomibitoAct::DEAD_REACTION: RunDead(f, false); return;
    case YomibitoAct::DEAD_REACTION2: RunDead(f, true); return;
    case YomibitoAct::WARP_RANDOM:
    case YomibitoAct::WARP_RANDOM_GET_MASK:
    case YomibitoAct::DOWN_MOVE_WARP:
    case YomibitoAct::STAND_GRAPPLE_WARP: GroupE::RunVanishingWarp(f, 65); return;
    case YomibitoAct::MOVE_WARP: GroupE::RunVanishingWarp(f, MoveWarpMotion(f.Motion())); return;
    case YomibitoAct::EQUIP_MASK: RunEquipMask(f); return;
    case YomibitoAct::DAMAGE_REACTION_BREAK_BOX: RunBreakBox(f, 58); return;
    case YomibitoAct::DAMAGE_REACTION_BREAK_BOX2: RunBreakBox(f, 59); return;
    default: RunEventAct(f); return;
    }
}

}  // namespace CharacterAct::YOMIBITO_MoveBehavior
