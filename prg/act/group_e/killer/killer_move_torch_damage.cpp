// KILLER's torch acts and damage reactions. The reactions start on a
// large hit (a new one restarts them at once, whatever the act change
// says); the hide mode's small reaction starts on a small hit.
#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/killer/killer_move_acts.h"
#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "character/navigation/ground_probes.h"
#include "item/equipment/character_props.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"

namespace CharacterAct::KILLER_MoveBehavior {
namespace {

using GroupE::Finish;
using GroupE::Force;
using GroupE::MoveStep;
using GroupE::StandardSetup;
using GroupE::kFaceMovePoint;
using GroupE::kFaceNone;
using GroupE::kFacePlayer;

// The torch motions and their frames.
constexpr int32_t kFireOnMotion = 22;
constexpr int32_t kFireOffMotion = 23;
constexpr int32_t kTorchFrame = 62;
constexpr int32_t kHideFrame = 80;
constexpr int32_t kTorchLit = 1;
constexpr int32_t kTorchOut = 0;
// Reaction motions.
constexpr int32_t kLargeMotion = 55;
constexpr int32_t kLargeMotion2 = 56;
constexpr int32_t kFireHitbackMotion = 57;
constexpr int32_t kFireHitbackMotion2 = 58;
constexpr int32_t kFfMotion = 59;
constexpr int32_t kFfMotion2 = 60;
// A large reaction may vanish from frame 120 (one chance in three) and is
// placed again 300 to 400 behind the target.
constexpr int32_t kVanishFrame = 120;
constexpr int32_t kVanishChances = 3;
constexpr float kReplaceDistanceBase = 300.0f;
constexpr float kReplaceDistanceSpread = 100.0f;
constexpr float kReplaceAngleBase = 90.0f;
constexpr float kReplaceAngleSpread = 180.0f;

void RunFireOn(const MoveStep& f)
{
    if (f.changed) {
        StandardSetup(f, kFaceNone);
        Force(f, kFireOnMotion);
        return;
    }
    if (f.Motion() != kFireOnMotion)
        return;
    if (PassesFrame(f, kTorchFrame)) {
        f.blackboard->GetInt(KeysE::kKindState) = kTorchLit;
        SelectRow(f, kRowNormal);
    }
    if (f.ended) {
        Finish(f);
        Stand(f);
    }
}

void RunFireOff(const MoveStep& f)
{
    if (f.changed) {
        StandardSetup(f, kFaceNone);
        Force(f, kFireOffMotion);
        return;
    }
    if (f.Motion() != kFireOffMotion)
        return;
    if (PassesFrame(f, kTorchFrame)) {
        SelectRow(f, kRowTorchOut);
        f.blackboard->GetInt(KeysE::kKindState) = kTorchOut;
    }
    if (PassesFrame(f, kHideFrame)) {
        f.blackboard->GetInt(KeysE::kMode) = kHideMode;
        f.Self().fade0.StartFadeOut(GroupE::kWarpFade, 0.0f);
    }
    if (GroupE::IsInvisible(f) && FaceTargetFromOffsetPoint(f))
        SelectRow(f, kRowHidden);
    if (f.ended) {
        Finish(f);
        Stand(f);
    }
}

// With a target: the move target point is its position, and KILLER faces it.
void Aim(const MoveStep& f) { GroupE::TurnToTarget(f); }
void Reveal(const MoveStep& f, bool toCombat)
{
    int32_t& mode = f.blackboard->GetInt(KeysE::kMode);
    if (mode != kHideMode)
        return;
    if (toCombat)
        mode = kCombatMode;
    ResetFade(f);
}
void ClearLargeHit(const MoveStep& f) { f.Self().flags &= ~kFlagLargeHit; }

bool EndsWithReaction(const MoveStep& f, int32_t a, int32_t b)
{
    if ((f.Motion() != a && f.Motion() != b) || !f.ended)
        return false;
    Finish(f);
    Stand(f);
    return true;
}

// A vanished large reaction comes back once, 300 to 400 behind the target.
void PlaceAfterVanish(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    bool& placed = bb.GetBool(KeysE::kWarpPlaced);
    if (placed || !GroupE::IsInvisible(f))
        return;
    placed = true;
    if (f.HasTarget()) {
        const float r1 = qmx::math::RandomFloat();
        const float r2 = qmx::math::RandomFloat();
        const float angle = (r2 * kReplaceAngleSpread + kReplaceAngleBase) * kDegreesToRadians;
        const Math::Vector4 p = Character::FindGroundPointInPlayerSight(
            f.context.target, angle, r1 * kReplaceDistanceSpread + kReplaceDistanceBase, true);
        // A missed search leaves KILLER where it vanished, not under the map.
        if (!Character::IsNoGroundHeight(p.y))
            GroupE::FaceTargetFrom(f, p);
    }
    Force(f, kStandMotion);
}

void RunLargeReaction(const MoveStep& f, bool started)
{
    if (started) {
        StandardSetup(f, kFaceMovePoint);
        SelectRow(f, kRowNormal);
        Aim(f);
        Force(f, f.act == KillerAct::DAMAGE_REACTION_L ? kLargeMotion : kLargeMotion2);
        ClearLargeHit(f);
        Reveal(f, true);
        return;
    }
    if (f.Motion() != kLargeMotion && f.Motion() != kLargeMotion2) {
        if (f.Motion() == kStandMotion && PassesFrame(f, kVanishFrame))
            Finish(f);
        return;
    }
    EndsWithReaction(f, kLargeMotion, kLargeMotion2);
    if (f.blackboard->FindInt(KeysE::kHitPoints) > 0 && PassesFrame(f, kVanishFrame) &&
        static_cast<int32_t>(kVanishChances * qmx::math::RandomFloat()) == 0)
        VanishWithSound(f);
    PlaceAfterVanish(f);
}

void RunHitback(const MoveStep& f, bool started, bool weapon)
{
    const bool second = f.act == KillerAct::DAMAGE_REACTION_FIRE_HITBACK2 || f.act == KillerAct::DAMAGE_REACTION_WEAPON_HITBACK2;
    const int32_t a = weapon ? kLargeMotion : kFireHitbackMotion;
    const int32_t b = weapon ? kLargeMotion2 : kFireHitbackMotion2;
    if (!started) {
        EndsWithReaction(f, a, b);
        return;
    }
    StandardSetup(f, kFaceMovePoint);
    Aim(f);
    Force(f, second ? b : a);
    if (weapon) {
        Character::UnequipObject(&f.Self(), kKnifeItem);
        SelectRow(f, kRowDisarmed);
    } else {
        SelectRow(f, kRowTorchOut);
        f.blackboard->GetInt(KeysE::kKindState) = kTorchOut;
    }
    ClearLargeHit(f);
    Reveal(f, false);
}

void RunFfReaction(const MoveStep& f, bool started)
{
    const int32_t motion = f.act == KillerAct::DAMAGE_REACTION_FF ? kFfMotion : kFfMotion2;
    if (!started) {
        EndsWithReaction(f, motion, motion);
        return;
    }
    StandardSetup(f, kFaceMovePoint);
    SelectRow(f, kRowNormal);
    Aim(f);
    Force(f, motion);
    ClearLargeHit(f);
    Reveal(f, true);
}

void RunHideLargeReaction(const MoveStep& f, bool started)
{
    if (started) {
        StandardSetup(f, kFaceMovePoint);
        SelectRow(f, kRowNormal);
        Aim(f);
        Force(f, f.act == KillerAct::HIDE_DAMAGE_REACTION_L ? kLargeMotion : kLargeMotion2);
        ClearLargeHit(f);
        Reveal(f, true);
    }
    EndsWithReaction(f, kLargeMotion, kLargeMotion2);
}

void RunHideSmallReaction(const MoveStep& f)
{
    if (!f.blackboard->FindBool(KeysE::kSmallDamage))
        return;
    StandardSetup(f, kFacePlayer);
    SelectRow(f, kRowNormal);
    Force(f, kStandMotion);
    ResetFade(f);
    f.blackboard->GetInt(KeysE::kMode) = kCombatMode;
}

void RunStun(const MoveStep& f, bool started)
{
    if (!started) {
        if (f.ended)
            Stand(f);
        return;
    }
    StandardSetup(f, kFaceMovePoint);
    Aim(f);
    Force(f, Math::RandomIndex(2) == 0 ? kLargeMotion2 : kLargeMotion);
    f.Self().flags &= ~(kFlagLargeHit | kFlagStunned);
}

}  // namespace

bool RunTorchAndDamage(const MoveStep& f)
{
    const bool started = f.blackboard->FindBool(KeysE::kLargeDamage);
    switch (f.act) {
    case KillerAct::FIRE_ON: RunFireOn(f); return true;
    case KillerAct::FIRE_OFF: RunFireOff(f); return true;
    case KillerAct::DAMAGE_REACTION_L:
    case KillerAct::DAMAGE_REACTION_L2: RunLargeReaction(f, started); return true;
    case KillerAct::DAMAGE_REACTION_FIRE_HITBACK:
    case KillerAct::DAMAGE_REACTION_FIRE_HITBACK2: RunHitback(f, started, false); return true;
    case KillerAct::DAMAGE_REACTION_WEAPON_HITBACK:
    case KillerAct::DAMAGE_REACTION_WEAPON_HITBACK2: RunHitback(f, started, true); return true;
    case KillerAct::DAMAGE_REACTION_FF:
    case KillerAct::DAMAGE_REACTION_FF2: RunFfReaction(f, started); return true;
    case KillerAct::HIDE_DAMAGE_REACTION_L:
    case KillerAct::HIDE_DAMAGE_REACTION_L2: RunHideLargeReaction(f, started); return true;
    case KillerAct::HIDE_DAMAGE_REACTION_S: RunHideSmallReaction(f); return true;
    case KillerAct::CMN_SNEAK_DAMAGE_STUN: RunStun(f, started); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::KILLER_MoveBehavior
