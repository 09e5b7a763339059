// HAKAMORI's act handlers for the group: the dash-attack and fire-set
// calls, defeat, waiting for revival, reviving a member and being revived,
// the warp to a planted staff.
#include <algorithm>

#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/hakamori/hakamori_move_acts.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::HAKAMORI_MoveBehavior {
namespace {

using GroupE::Finish;
using GroupE::Force;
using GroupE::MoveStep;
using GroupE::Passes;
using GroupE::Play;
using GroupE::PlaySound;
using GroupE::StandardSetup;
using GroupE::kFaceMovePoint;
using GroupE::kFaceNone;
using GroupE::kFacePlayer;
namespace Mode = HakamoriMoveMode;


constexpr int32_t kWaitMotion = 19;
constexpr int32_t kWaitLoopMotion = 20;
constexpr int32_t kFallMotion = 22;
constexpr float kStaffFade = 0.5f;

int64_t SameTypeCount(const Act::Blackboard& bb) { return bb.FindUInt(KeysE::kSameTypeCount); }

// The call: ready once every member calls (or one is ready already) and
// the call has run long enough; over when a member waits for revival or
// every member is ready.
void RunCall(const MoveStep& f, int32_t call, int32_t ready)
{
    // A caller gets ready with at most this much of its call left.
    constexpr float kReadyWithin = 45.0f;
    if (Changed(f)) {
        StandardSetup(f, kFacePlayer);
        Force(f, 15);
    }
    if (!f.HasTarget())
        return;
    Act::Blackboard& bb = Bb(f);
    int32_t& mode = bb.GetInt(KeysE::kMode);
    if (Act::CountInModeIndex(bb, call) == SameTypeCount(bb) || Act::CountInModeIndex(bb, ready) >= 1) {
        if (mode == call && bb.FindFloat(KeysE::kActTimer) <= kReadyWithin)
            mode = ready;
    }
    if (Act::CountInModeIndex(bb, Mode::WAIT) >= 1) {
        mode = Mode::COMBAT;
        Finish(f);
    }
    if (Act::CountInModeIndex(bb, ready) == SameTypeCount(bb))
        Finish(f);
}

// Dead: the fall, the dead flag, the chance look unless kept from it.
void Fall(const MoveStep& f)
{
    Play(f, kFallMotion);
    uint32_t& flags = f.Self().flags;
    flags |= kFlagDead;
    if ((flags & kFlagNoChance) != 0)
        flags &= ~kFlagChance;
    else
        flags |= kFlagChance;
}

void RunReviveDeadStep(const MoveStep& f, bool entering)
{
    constexpr double kFadeFrom = 1.3333334028720856;
    constexpr float kDeathFade = 1.0f;
    if (!entering && static_cast<double>(f.context.animation->GetPosition()) >= kFadeFrom)
        Character::ActContext::BeginFade(f.context, kDeathFade);
    if (GroupE::IsInvisible(f)) {
        f.Self().flags |= kFlagLeftOut;
        Finish(f);
    }
}

void RunDead(const MoveStep& f)
{
    constexpr uint32_t kFallAfter = 180;
    Act::Blackboard& bb = Bb(f);
    if (Changed(f)) {
        StandardSetup(f, kFaceNone);
        if (!IsStaffShown(f))
            FadeStaff(f, true, kStaffFade);
        if (bb.FindBool(KeysE::kLargeDamage)) {
            GroupE::SetFacing(f, kFaceMovePoint);
            GroupE::TurnToTarget(f);
            const int32_t pick = Math::RandomIndex(2);
            if (bb.FindBool(KeysE::kMorrowDamage)) {
                Force(f, pick == 0 ? 28 : 27);
                f.Self().flags &= ~(kFlagMorrowHit | kFlagLargeHit);
            } else {
                Force(f, pick == 0 ? 26 : 25);
                f.Self().flags &= ~kFlagLargeHit;
            }
        } else {
            Force(f, kWaitMotion);
            bb.GetUInt(KeysE::kDecideCount) = 0;
        }
    }
    if (!f.HasTarget())
        return;
    const int32_t m = f.Motion();
    if (m >= 25 && m <= 28 && f.ended) {
        Force(f, kWaitMotion);
        GroupE::SetEffectMode(f, GroupE::kEffectDeath);
        bb.GetUInt(KeysE::kDecideCount) = 0;
    }
    if (bb.FindUInt(KeysE::kDecideCount) == kFallAfter)
        Fall(f);
    if (m == kFallMotion)
        RunReviveDeadStep(f, Changed(f));
}

void RunReviveWait(const MoveStep& f)
{
    constexpr int32_t kSeWait = 67849;
    if (Changed(f)) {
        StandardSetup(f, kFaceNone);
        Force(f, kWaitMotion);
        if (!IsStaffShown(f))
            FadeStaff(f, true, kStaffFade);
        f.Self().flags &= ~(kFlagLargeHit | kFlagMorrowHit);
    }
    if (f.HasTarget() && f.Motion() == kWaitLoopMotion) {
        Bb(f).GetInt(KeysE::kMode) = Mode::WAIT;
        if (Passes(f, Frame(10)))
            PlaySound(f, kSeWait);
    }
}

void RunRevive(const MoveStep& f)
{
    constexpr int32_t kMotion = 24;
    constexpr int32_t kRevivedHitPoints = 150;
    if (Changed(f)) {
        StandardSetup(f, kFaceNone);
        Force(f, kMotion);
        Character::CharacterObject& c = f.Self();
        c.hitPoints = std::min(kRevivedHitPoints, c.maxHitPoints);
        Bb(f).GetInt(KeysE::kMode) = Mode::COMBAT;
        c.flags &= ~kFlagLargeHit;
        return;
    }
    if (f.Motion() == kMotion && f.ended)
        DoneAndRest(f);
}

void RunReviveMember(const MoveStep& f)
{
    constexpr int32_t kMotion = 23;
    constexpr int32_t kSeRevive = 67848;
    constexpr float kReviveAt = 8.0f;
    if (Changed(f)) {
        StandardSetup(f, kFaceNone);
        Force(f, kMotion);
        return;
    }
    if (f.Motion() != kMotion)
        return;
    if (Passes(f, Frame(160))) {
        f.Self().flags |= kFlagChance;
        PlaySound(f, kSeRevive);
    }
    if (Passes(f, Frame(400)))
        f.Self().flags &= ~kFlagChance;
    if (Passes(f, kReviveAt))
        Act::FindNearestOfType(Bb(f), HAKAMORI_ComBehavior::kHakamoriType, Mode::WAIT, Mode::REVIVE);
    if (f.ended) {
        DoneAndRest(f);
        Bb(f).GetInt(KeysE::kMode) = Mode::COMBAT;
    }
}

void RunReviveDead(const MoveStep& f)
{
    if (Changed(f)) {
        StandardSetup(f, kFaceNone);
        Play(f, kFallMotion);
        f.Self().flags |= kFlagDead;
        GroupE::SetEffectMode(f, GroupE::kEffectDeath);
    }
    RunReviveDeadStep(f, Changed(f));
}

}  // namespace

bool RunGroupAct(const MoveStep& f)
{
    switch (f.act) {
    case HakamoriAct::DEAD_REACTION: RunDead(f); return true;
    case HakamoriAct::REVIVE_WAIT: RunReviveWait(f); return true;
    case HakamoriAct::REVIVE: RunRevive(f); return true;
    case HakamoriAct::REVIVE_WAIT_LOOP:
        if (Changed(f)) {
            StandardSetup(f, kFaceNone);
            Force(f, kWaitLoopMotion);
        }
        return true;
    case HakamoriAct::REVIVE_MEMBER: RunReviveMember(f); return true;
    case HakamoriAct::REVIVE_DEAD: RunReviveDead(f); return true;
    case HakamoriAct::STAFF_WARP:
        if (Changed(f)) {
            GroupE::StandardSpeedsKeepingFacing(f);
            VanishWithSound(f);
            Force(f, kWaitLoopMotion);
        }
        return true;
    case HakamoriAct::DASH_ATTACK_CALL:
    case HakamoriAct::DASH_ATTACK_CALL_WAIT: RunCall(f, Mode::DASH_ATTACK_CALL, Mode::DASH_ATTACK_READY); return true;
    case HakamoriAct::FIRE_SET_CALL:
    case HakamoriAct::FIRE_SET_CALL_WAIT: RunCall(f, Mode::FIRE_SET_CALL, Mode::FIRE_SET_READY); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::HAKAMORI_MoveBehavior
