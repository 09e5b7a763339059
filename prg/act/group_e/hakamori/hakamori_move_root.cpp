// HAKAMORI's move controller: the common work of every step, leaving the
// previous act (closing motions, reappearing, the warps to a fallen member
// or a planted staff) and the closing motions between acts.
#include "act/group_e/hakamori/hakamori_move_root.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/hakamori/hakamori_move_acts.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "character/model/model_joints.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::HAKAMORI_MoveBehavior {
namespace {

using GroupE::IsOneOf;
using GroupE::MoveStep;

// The small hit's sound, unless the hit was also a large one.
constexpr int32_t kSeSmallHit = 67840;

void CountStep(Act::Blackboard& bb, const Act::BlackboardKey<int32_t>& key)
{
    // Saturates: a ghost that never resets the count must not wrap.
    int32_t& steps = bb.GetInt(key);
    steps = Math::AddClamped(steps, 1);
}

// Shown again at the target's local point (kWarpAngle, kWarpDistance).
void ReappearAtTargetLocal(const MoveStep& f)
{
    GroupE::Reappear(f);
    const Act::Blackboard& bb = *f.blackboard;
    PlaceAtTargetLocal(f, bb.FindFloat(KeysE::kWarpAngle), bb.FindFloat(KeysE::kWarpDistance));
}

// Shown again 200 short of the nearest waiting member, facing it.
void ReappearBesideMember(const MoveStep& f)
{
    constexpr float kShortOf = 200.0f;
    // Nearer than this the direction has no length: the member stays put.
    constexpr float kSamePlace = 1.0f;
    constexpr float kFacingMinimum = 1.0f;
    GroupE::Reappear(f);
    if (!f.HasTarget())
        return;
    const Math::Vector4 p =
        Act::FindNearestOfType(*f.blackboard, HAKAMORI_ComBehavior::kHakamoriType, HakamoriMoveMode::WAIT, -1);
    if (Character::IsNoGroundHeight(p.y))
        return;
    const Math::Vector4 o = GroupE::OwnPosition(f);
    const float dx = p.x - o.x;
    const float dy = p.y - o.y;
    const float dz = p.z - o.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A member found where the character stands (or straight above it) has
    // no direction to move along: the character stays, where the unit
    // vector would give a NaN position.
    if (!(std::sqrt(dx * dx + dz * dz) >= kSamePlace))
        return;
    const float step = (distance - kShortOf) / distance;
    const Math::Vector4 at{o.x + dx * step, o.y + dy * step, o.z + dz * step, 1.0f};
    Character::CharacterObject::PlaceFacing(&f.Self(), Math::Vector4{p.x - at.x, p.y - at.y, p.z - at.z, 0.0f}, at,
                                            kFacingMinimum);
}

// Shown again beside the nearest waiting staff (which starts reviving),
// the staff at the character's offset (-30, 0, 57) in joint 1's frame.
void ReappearBesideStaff(const MoveStep& f)
{
    constexpr float kSideOffset = -30.0f;
    constexpr float kAheadOffset = 57.0f;
    constexpr float kFacingMinimum = 1.0f;
    constexpr int32_t kOffsetJoint = 1;
    GroupE::Reappear(f);
    if (!f.HasTarget())
        return;
    const Math::Vector4 p = Act::FindNearestOfType(*f.blackboard, HAKAMORI_ComBehavior::kHakamoriStaffType,
                                                   HakamoriMoveMode::STAFF_WAIT, HakamoriMoveMode::STAFF_REVIVE);
    if (Character::IsNoGroundHeight(p.y))
        return;
    Character::CharacterObject& c = f.Self();
    Math::Matrix44 m = c.GetWorldMatrix();
    Character::ReadJointMatrix(Character::ModelOf(c), kOffsetJoint, &m);
    const float ox = m.r[0].x * kSideOffset + m.r[2].x * kAheadOffset;
    const float oy = m.r[0].y * kSideOffset + m.r[2].y * kAheadOffset;
    const float oz = m.r[0].z * kSideOffset + m.r[2].z * kAheadOffset;
    const float yawBefore = Character::CharacterObject::GetYaw(&c);
    const Math::Vector4 o = GroupE::OwnPosition(f);
    Character::CharacterObject::PlaceFacing(&c, Math::Vector4{p.x - o.x, 0.0f, p.z - o.z, 0.0f}, o, kFacingMinimum);
    const float turn = Character::CharacterObject::GetYaw(&c) - yawBefore;
    // About the vertical: x' = x cos a + z sin a, z' = -x sin a + z cos a.
    const float rx = ox * std::cos(turn) + oz * std::sin(turn);
    const float rz = -ox * std::sin(turn) + oz * std::cos(turn);
    Character::CharacterObject::SetPosition(&c, Math::Vector4{p.x - rx, p.y - oy, p.z - rz, 1.0f});
}

// Leaves kPreviousAct; true when a closing motion now plays and the step
// ends.
bool LeavePreviousAct(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const bool calm = !bb.FindBool(KeysE::kLargeDamage) &&
                      (f.act < HakamoriAct::ATTACK || f.act > HakamoriAct::MORROW_REACTION ||
                       IsOneOf(f.act, {HakamoriAct::REVIVE, HakamoriAct::FIRE_SET, HakamoriAct::REVIVE_WAIT_LOOP,
                                       HakamoriAct::REVIVE_MEMBER, HakamoriAct::DASH_ATTACK_CALL,
                                       HakamoriAct::DASH_ATTACK_CALL_WAIT, HakamoriAct::FIRE_SET_CALL,
                                       HakamoriAct::FIRE_SET_CALL_WAIT}));
    const int32_t m = f.Motion();
    const bool shown = bb.FindBool(KeysE::kShown);
    const bool walking = m == 1 || m == 2;
    switch (bb.FindInt(KeysE::kPreviousAct)) {
    case HakamoriAct::MOVE_BACK:
        if (calm && (m == 4 || m == 5)) {
            GroupE::Play(f, 6);
            return true;
        }
        return false;
    case HakamoriAct::KNOCK_GROUND:
        if (calm && (m == 15 || m == 16)) {
            GroupE::Play(f, 17);
            return true;
        }
        return false;
    case HakamoriAct::CMN_SNEAK_WANDERING_WALK:
        if (!shown)
            GroupE::Reappear(f);
        [[fallthrough]];
    case HakamoriAct::CMN_SNEAK_WATCHMOVE_WALK:
        if (calm && walking) {
            GroupE::Play(f, 3);
            return true;
        }
        return false;
    case HakamoriAct::BUDDY_GRAPPLE:
        Character::ActContext::SetBehaviorStateBit0(f.context, false);
        [[fallthrough]];
    case HakamoriAct::MOVE_TO_TARGET:
        if (calm && walking) {
            GroupE::Play(f, 3);
            if (shown)
                return true;
        }
        [[fallthrough]];
    case HakamoriAct::KNOCK_WARP:
    case HakamoriAct::MOVE_WARP:
    case HakamoriAct::WARP_RANDOM:
        if (!shown)
            ReappearAtTargetLocal(f);
        return false;
    case HakamoriAct::DAMAGE_REACTION_L:
    case HakamoriAct::DAMAGE_REACTION_L2:
    case HakamoriAct::MORROW_REACTION:
    case HakamoriAct::SAFE_WARP:
    case HakamoriAct::CMN_SNEAK_WATCHMOVE_WARP:
        GroupE::ReappearIfPlaced(f);
        return false;
    case HakamoriAct::REVIVE_MEMBER_WARP:
        if (!shown)
            ReappearBesideMember(f);
        return false;
    case HakamoriAct::STAFF_WARP:
        if (!shown)
            ReappearBesideStaff(f);
        return false;
    default:
        return false;
    }
}

bool IsClosingMotion(int32_t motion) { return motion == 3 || motion == 6 || motion == 17; }

void RunStep(MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysE::kSmallDamage)) {
        GroupE::SetEffectMode(f, GroupE::kEffectNormal);
        Character::CharacterObject::SetFlagBit5(&f.Self(), false);
        if (!bb.FindBool(KeysE::kLargeDamage))
            GroupE::PlaySound(f, kSeSmallHit);
    }
    if (bb.FindBool(KeysE::kLargeDamage) && bb.FindInt(KeysE::kBuddyLinkState) == 1) {
        Character::ActContext::SetBehaviorStateBit0(f.context, false);
        bb.GetInt(KeysE::kBuddyGrappleSteps) = 0;
    }
    CountStep(bb, KeysE::kBuddyGrappleSteps);
    CountStep(bb, KeysE::kSafeWarpSteps);
    if (f.changed) {
        f.Self().flags &= ~kFlagChance;
        if (LeavePreviousAct(f))
            return;
    } else if (IsClosingMotion(f.Motion()) && !GroupE::EndClosingMotion(f)) {
        return;
    }
    if (f.act < 0 || f.act >= HAKAMORI_ComBehavior::kHakamoriActCount)
        return;
    RunAct(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard) { return GroupE::RunMoveRoot(blackboard, &RunStep); }

}  // namespace CharacterAct::HAKAMORI_MoveBehavior
