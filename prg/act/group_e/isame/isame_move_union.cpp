// ISAME's hand union (the call that gathers five members, the attack, the
// break), the summon modes' entry acts and the companion grapple.
#include <algorithm>

#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/isame/isame_move_acts.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/math_constants.h"

namespace CharacterAct::ISAME_MoveBehavior {
namespace {

using GroupE::Finish;
using GroupE::Force;
using GroupE::kFaceMovePoint;
using GroupE::kFaceNone;
using GroupE::kFacePlayer;
using GroupE::MoveStep;

// A hand union has this many members.
constexpr int32_t kUnionMembers = 5;
// New members appear this far below the caller, shown, turned to yaw 0.
constexpr float kSummonDepth = 1000.0f;
constexpr int32_t kSummonShown = 1;
// Ready members stand this far in front of the target.
constexpr float kReadyDistance = 10.0f;
// The call's motion, and the ready motions by the members already ready.
constexpr int32_t kCallMotion = 53;
constexpr int32_t kReadyMotions[] = {53, 55, 57, 59};
constexpr int32_t kAllReadyMotion = 61;
constexpr int32_t kSeUnion = 72981;
// The Finder target rows: the union's, the normal one, the summoned one.
constexpr int32_t kUnionRow = 1;
constexpr int32_t kNormalRow = 0;
constexpr int32_t kSummonRow = 2;
constexpr int32_t kUnionJoint = 1;
// A broken member without an OUSE2 is free again at 0.1 s; with one it
// fades out from 2 s.
constexpr float kBrokenFreeAt = 0.1f;
constexpr float kBrokenFadeFrom = 2.0f;
constexpr float kBrokenFade = 1.0f;
// Summoned members: 10 hit points at most, free again in the last 0.1 s.
constexpr int32_t kSummonedHitPoints = 10;
constexpr float kSummonEndsWithin = 0.1f;
// The companion grapple.
constexpr float kBuddyRunScale = 3.0f;  // movement scale of the run at her
constexpr float kBuddyReach = 300.0f;

int32_t& Mode(const MoveStep& f) { return f.blackboard->GetInt(KeysE::kMode); }
// The members in the call's three modes, the others counted once a step
// (their modes do not change while this one moves; the members a call
// summons come only with the queued commands), this one by its mode now.
struct HandCallCounts {
    int32_t call = 0;
    int32_t ready = 0;
    int32_t failure = 0;
};
HandCallCounts CountOtherMembers(const MoveStep& f)
{
    constexpr bool kAnyType = false;
    const Act::Blackboard& bb = *f.blackboard;
    return HandCallCounts{Act::CountInMode(bb, IsameMode::HAND_CALL, 0, kAnyType),
                          Act::CountInMode(bb, IsameMode::HAND_READY, 0, kAnyType),
                          Act::CountInMode(bb, IsameMode::HAND_FAILURE, 0, kAnyType)};
}
bool Ouse2Present() { return Character::CharacterManager::CountOfType(ISAME_ComBehavior::kOuse2Type, false) > 0; }

// Queues the members the union still lacks.
void SummonMissingMembers(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t type = ISAME_ComBehavior::kIsameType;
    // Spawns another member queued on this step count as members: without
    // them every caller in mode 5 would queue the whole shortfall again.
    const int32_t n = Character::CharacterManager::CountOfType(type, true) - Act::CountTargeting(bb, 1, true) +
                      Character::ActCommandQueue::CountPendingSpawns(type);
    if (n >= kUnionMembers)
        return;
    Math::Vector4 p = GroupE::OwnPosition(f);
    p.y -= kSummonDepth;
    const int32_t mode = bb.FindInt(KeysE::kKindCounter) != 0 ? IsameMode::BOB_UNION : IsameMode::NORMAL;
    for (int32_t i = n; i < kUnionMembers; ++i)
        Character::ActCommandQueue::PutNewCharacter(type, &bb, p, 0.0f, mode, kSummonShown);
}

void RunHandCall(const MoveStep& f)
{
    const HandCallCounts others = CountOtherMembers(f);
    const auto inMode = [&f](int32_t counted, int32_t mode) { return counted + (Mode(f) == mode ? 1 : 0); };
    if (f.changed) {
        Hold(f, kFaceNone);
        Force(f, kCallMotion);
        if (inMode(others.call, IsameMode::HAND_CALL) == 0)
            Mode(f) = IsameMode::HAND_CALL;
        GroupE::Vanish(f);
    }
    if (Mode(f) == IsameMode::HAND_CALL)
        SummonMissingMembers(f);
    if (!f.HasTarget())
        return;
    if (GroupE::IsInvisible(f)) {
        f.blackboard->GetBool(KeysE::kWarpPlaced) = true;
        Mode(f) = IsameMode::HAND_CALL;
    }
    if (inMode(others.call, IsameMode::HAND_CALL) == kUnionMembers ||
        inMode(others.ready, IsameMode::HAND_READY) > 0) {
        Mode(f) = IsameMode::HAND_READY;
        const Math::Vector4 p = Character::CharacterObject::TransformLocalPoint(f.context.target, 0.0f, kReadyDistance);
        GroupE::FaceTargetFrom(f, p);
        f.context.moveState->SetTargetPoint(p);
        const int32_t ready = inMode(others.ready, IsameMode::HAND_READY);
        Force(f, ready >= 1 && ready <= 4 ? kReadyMotions[ready - 1] : kAllReadyMotion);
    }
    if (inMode(others.failure, IsameMode::HAND_FAILURE) > 0) {
        Mode(f) = IsameMode::NORMAL;
        Finish(f);
    }
    if (inMode(others.ready, IsameMode::HAND_READY) == kUnionMembers) {
        Finish(f);
        GroupE::PlaySound(f, kSeUnion);
    }
}

void RunHandAttack(const MoveStep& f)
{
    if (f.changed) {
        GroupE::SetupMove(f, Character::MoveState::kFreeMoveMode, kFaceNone);
        Character::ActContext::SetTargetRow(f.context, kUnionRow);
    }
    if (!f.HasTarget())
        return;
    Math::Vector4 p = GroupE::TargetPosition(f);
    if (f.changed || f.ended) {
        Force(f, f.Motion());
        GroupE::PlaySound(f, kSeUnion);
    } else {
        const Math::Vector4 joint = Character::CharacterObject::GetJointPosition(&f.Self(), kUnionJoint);
        const Math::Vector4 root = f.Self().modelMatrix.r[3];
        p.x += joint.x - root.x;
        p.y += joint.y - root.y;
        p.z += joint.z - root.z;
    }
    Math::Matrix44 world = Math::IdentityMatrix();
    world.r[3] = Math::Vector4{p.x, p.y, p.z, 1.0f};
    Character::CharacterObject::SetWorldMatrix(&f.Self(), world);
}

void RunHandBroken(const MoveStep& f)
{
    if (f.changed || f.blackboard->FindBool(KeysE::kLargeDamage)) {
        Hold(f, kFaceNone);
        Force(f, kIsameLargeHitMotion);
        if (f.HasTarget()) {
            const Math::Vector4 t = GroupE::TargetPosition(f);
            const Math::Vector4 own = GroupE::OwnPosition(f);
            Character::CharacterObject::PlaceFacing(&f.Self(), Math::Vector4{t.x - own.x, t.y - own.y, t.z - own.z, 0.0f},
                                                    own, 1.0f);
        }
        Mode(f) = IsameMode::HAND_BROKEN;
        Character::ActContext::SetTargetRow(f.context, kNormalRow);
        f.Self().flags &= ~(kIsameFlagLargeHit | kIsameFlagMorrowHit);
        return;
    }
    if (!Ouse2Present()) {
        if (GroupE::Passes(f, kBrokenFreeAt))
            Mode(f) = IsameMode::NORMAL;
        DoneOnEnd(f);
        return;
    }
    if (f.context.animation->GetPosition() >= kBrokenFadeFrom)
        FadeOutWithWarpEffect(f, kBrokenFade);
    DropOutWhenInvisible(f);
}

void BecomeSummoned(const MoveStep& f)
{
    Character::CharacterObject& c = f.Self();
    c.hitPoints = std::min(kSummonedHitPoints, c.maxHitPoints);
    c.maxHitPoints = kSummonedHitPoints;
    Character::ActContext::SetTargetRow(f.context, kSummonRow);
}

void RunBobEntry(const MoveStep& f)
{
    const bool summon = f.act == IsameAct::INIT_BOB_SUMMON_MODE;
    if (f.changed) {
        Hold(f, summon ? kFaceNone : kFacePlayer);
        Force(f, kIsameStandMotion);
        if (summon) {
            f.Self().flags &= ~GroupE::kFlagShown;
            f.Self().fade0.StartFadeIn(f.blackboard->FindFloat(KeysE::kActTimer), 0.0f);
        } else {
            Mode(f) = IsameMode::NORMAL;
        }
        GroupE::SetEffectMode(f, GroupE::kEffectNormal);
        BecomeSummoned(f);
        return;
    }
    if (!(f.blackboard->FindFloat(KeysE::kActTimer) < kSummonEndsWithin))
        return;
    Mode(f) = IsameMode::NORMAL;
    if (summon)
        f.Self().flags |= GroupE::kFlagShown;
}

void RunBuddyGrapple(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysE::kSmallDamage)) {
        GroupE::EndBuddyGrapple(f);
        Finish(f);
        return;
    }
    if (bb.FindInt(KeysE::kBuddyLinkState) == 0) {
        Character::ActContext::SetBehaviorStateBit0(f.context, true);
    } else if (f.changed || bb.FindBool(KeysE::kBuddyLinkChanged)) {
        Hold(f, kFaceMovePoint);
        Force(f, kIsameWalkMotion);
        f.context.animation->SetUniformRootAxisScale(kBuddyRunScale, false);
    } else if ((f.Motion() == kIsameWalkMotion || f.Motion() == kIsameWalkOnMotion) &&
               bb.FindFloat(KeysE::kTargetFlatDistance) < kBuddyReach) {
        Force(f, kIsameHandGrappleMotion);
        RangeScale(f, 100.0f, 200.0f);
        GroupE::PlaySound(f, kSeIsameHandGrapple);
    } else if (f.Motion() == kIsameHandGrappleMotion && f.ended) {
        GroupE::EndBuddyGrapple(f);
        Finish(f);
    }
    GroupE::AimAtTarget(f);
}

}  // namespace

bool RunUnionAct(const MoveStep& f)
{
    switch (f.act) {
    case IsameAct::HAND_UNION_ATTACK: RunHandAttack(f); return true;
    case IsameAct::HAND_UNION_ATTACK_WAIT: RunHandCall(f); return true;
    case IsameAct::HAND_UNION_ATTACK_BROKEN: RunHandBroken(f); return true;
    case IsameAct::INIT_BOB_SUMMON_MODE:
    case IsameAct::INIT_BOB_UNION_MODE: RunBobEntry(f); return true;
    case IsameAct::BUDDY_GRAPPLE: RunBuddyGrapple(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::ISAME_MoveBehavior
