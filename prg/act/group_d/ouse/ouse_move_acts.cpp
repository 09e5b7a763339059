// OUSE's longer movement states: the return from OUSE2 into the barrier,
// death, the hit reactions, the change into OUSE2 and its end, the ISAME
// summon and the event chase walks.
#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_move_frame.h"
#include "act/group_d/ouse/ouse_behavior.h"
#include "act/group_d/ouse/ouse_move_steps.h"
#include "character/act/act_command_queue.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmx/math/random.h"

namespace CharacterAct::OUSE_MoveBehavior {
namespace {

using namespace GroupD;
namespace OuseAct = OUSE_ComBehavior::OuseAct;
namespace OuseMode = OUSE_ComBehavior::OuseMode;

// Motions.
constexpr int32_t kMorrowMotionA = 37;
constexpr int32_t kMorrowMotionB = 38;
constexpr int32_t kDeathMotion = 39;
constexpr int32_t kCloseMotion = 41;
constexpr int32_t kChangeMotion = 9;
constexpr int32_t kChangeLoopMotion = 10;
constexpr int32_t kChangeOutMotion = 11;
// Sounds.
constexpr int32_t kSeChange = 62727;
constexpr int32_t kSeSummon = 62724;
// The return from OUSE2: its motion blend, and how long motion 0 plays
// before the fragments drop.
constexpr float kReturnBlend = 0.0f;
constexpr float kReturnDropAt = 1.0f;
// The death fades over its motion's last second.
constexpr float kDeathFade = 1.0f;
// The end of the change: the rise starts this long before the motion's
// end, the fade this long (and over as long).
constexpr float kChangeRiseBeforeEnd = 6.0f;
constexpr float kChangeRiseSpeed = 20.0f;
constexpr float kChangeRiseHeight = 80.0f;
constexpr float kChangeFadeBeforeEnd = 2.0f;
// The ISAME: below OUSE by this, created in the summon mode and
// visible at once.
constexpr float kIsameDepth = 200.0f;
constexpr int32_t kIsameKeepFade = 1;
// The summon's target-set row.
constexpr int32_t kIsameRow = 3;
// The chase walks: motion 41 within this distance; vanished beyond the
// first distance, back at the second within the angle span (degrees).
constexpr float kChaseCloseDistance = 60.0f;
constexpr float kChaseFarA = 1000.0f;
constexpr float kChaseBackA = 300.0f;
constexpr GhostTree::DrawSpan kChaseAngleA{120.0f, -60.0f};
constexpr float kChaseFarB = 500.0f;
constexpr float kChaseBackB = 250.0f;
constexpr GhostTree::DrawSpan kChaseAngleB{10.0f, -5.0f};
// WALK_M01A plays at half rate.
constexpr float kSlowWalkRate = 0.5f;

// One draw: the first or the second of two motions.
int32_t PickOf(int32_t first, int32_t second)
{
    const int32_t k = static_cast<int32_t>(2.0f * qmx::math::RandomFloat());
    return k >= 1 ? first : second;
}

}  // namespace

void RunInitReturn(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        EnterGlide(f, kFollowPlayer);
        Character::ActContext::ChangeMotion(f.context, kStandMotion, kReturnBlend, true);
        Math::Vector4 ground = Character::SampleGround(OwnPosition(f));
        if (!Character::IsValidHeight(ground.y))
            ground.y = 0.0f;
        Character::CharacterObject::SetPosition(&f.Self(), ground);
        f.Self().flags &= ~kFlagShown;
        SetTargetRow(f, 0);
        bb.GetInt(ActKey::Mode) = OuseMode::OUSE_BARRIER_MODE;
        PostEffect(f, kPostEffectBarrier);
        return;
    }
    if (f.Motion() == kStandMotion && f.context.animation->GetPosition() < kReturnDropAt)
        return;
    if (!bb.FindBool(ActKey::Shown)) {
        f.Self().flags |= kFlagShown;
        DropBarrierFragments(f);
    }
    EndAct(f);
}

void RunDeath(const MoveFrame& f)
{
    if (f.started) {
        EnterGlide(f, kFollowNone);
        PlayForced(f, kDeathMotion);
        f.Self().flags &= ~kFlagStrongHit;
        f.Self().flags |= kFlagDying;
        return;
    }
    if (FadesNearEnd(f, kDeathMotion, kDeathFade))
        PostEffect(f, kPostEffectVanished);
    if (IsClear(f)) {
        EndAct(f);
        f.Self().flags |= kOuseFlagGone;
    }
}

// A hit restarts the reaction, whenever it comes; once the motion ends the
// barrier goes up with its fragments.
void RunHitReaction(const MoveFrame& f, bool morrow)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(morrow ? ActKey::MorrowHit : ActKey::StrongHit)) {
        if (morrow)
            EnterFree(f, kFollowTargetPoint);
        else
            EnterGlide(f, kFollowTargetPoint);
        FaceTargetInPlace(f);
        PlayForced(f, morrow ? PickOf(kMorrowMotionA, kMorrowMotionB) : PickOf(kMorrowMotionB, kMorrowMotionA));
        f.Self().flags &= ~(morrow ? kFlagStrongHit | kFlagMorrowHit : kFlagStrongHit);
        return;
    }
    if (!f.ended)
        return;
    EndAct(f);
    bb.GetInt(ActKey::Mode) = OuseMode::OUSE_BARRIER_MODE;
    DropBarrierFragments(f);
}

void RunModeChange(const MoveFrame& f)
{
    if (f.started) {
        EnterFree(f, kFollowNone);
        PlayForced(f, kChangeMotion);
        PlaySe(f, kSeChange);
        return;
    }
    if (f.context.animation->HasChainedMotion() && f.Motion() == kChangeLoopMotion)
        f.Self().flags |= kFlagModeChange;
}

void RunModeChangeOut(const MoveFrame& f)
{
    if (f.started) {
        EnterFree(f, kFollowNone);
        PlayForced(f, kChangeOutMotion);
        return;
    }
    const Character::CharacterAnimationObject& a = *f.context.animation;
    if (f.Motion() == kChangeOutMotion) {
        if (Passed(f, a.GetEndTime() - kChangeRiseBeforeEnd)) {
            Character::MoveState& ms = *f.context.moveState;
            ms.minimumSpeed = 0.0f;
            ms.maximumSpeed = kChangeRiseSpeed;
            ms.acceleration = kChangeRiseSpeed;
            const Math::Vector4 own = OwnPosition(f);
            ms.SetTargetPoint(Math::Vector4{own.x, own.y + kChangeRiseHeight, own.z, 0.0f});
        } else if (FadesNearEnd(f, kChangeOutMotion, kChangeFadeBeforeEnd)) {
            f.Self().flags &= ~kFlagShown;
            PostEffect(f, kPostEffectVanished);
        }
    }
    if (IsClear(f)) {
        EndAct(f);
        f.Self().flags |= kOuseFlagGone;
    }
}

// One ISAME while the summon's loop plays: the queue creates it later in
// the same update, so the next pass counts it and queues no second one.
void RunSummonIsame(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        EnterGlide(f, kFollowNone);
        PlayForced(f, kSummonMotion);
        PlaySe(f, kSeSummon);
        SetTargetRow(f, kIsameRow);
        bb.GetFloat(ActKey::Clock) = 0.0f;
        return;
    }
    if (Act::CountInModeIndex(bb, OuseMode::ISAME_BOS_SUMMON_SUCCESS_MODE) != 0 || f.ended)
        EndAct(f);
    if (f.Motion() == kSummonLoopMotion && f.isamePresent == 0) {
        const Math::Vector4 own = OwnPosition(f);
        Character::ActCommandQueue::PutNewCharacter(kIsameType, &bb,
                                                    Math::Vector4{own.x, own.y - kIsameDepth, own.z, 0.0f}, 0.0f,
                                                    OuseMode::ISAME_BOS_SUMMON_MODE, kIsameKeepFade);
    }
}

void RunChaseWalk(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        EnterGlide(f, kFollowPlayer);
        PlayForced(f, kWalkMotion);
    }
    const bool vanishing = f.act == OuseAct::EVENT_OUSE_CHASE_WALK || f.act == OuseAct::OUSE_M09A_CHASE_WALK;
    if (!f.HasTarget()) {
        Play(f, kStandMotion);
        if (vanishing) {
            f.Self().damageReduction = kFullProtection;
            return;
        }
    } else {
        const float d = bb.FindFloat(ActKey::TargetDistance);
        if (d < kChaseCloseDistance)
            Play(f, kCloseMotion);
        if (vanishing) {
            const bool first = f.act == OuseAct::EVENT_OUSE_CHASE_WALK;
            bool& hidden = bb.GetBool(ActKey::WarpHidden);
            if (!hidden && d > (first ? kChaseFarA : kChaseFarB)) {
                hidden = true;
                FadeOut(f, kWarpFade);
                PostEffect(f, kPostEffectVanished);
            }
            if (hidden && IsClear(f)) {
                Appear(f, kWarpFade);
                const float angle = GhostTree::Draw(first ? kChaseAngleA : kChaseAngleB);
                PlaceAtSightPoint(f, angle, first ? kChaseBackA : kChaseBackB, 0.0f);
            }
        }
    }
    if (f.ended && f.Motion() == kCloseMotion)
        Play(f, kWalkMotion);
    f.Self().damageReduction = kFullProtection;
    if (f.act == OuseAct::WALK_M01A)
        f.context.animation->SetSpeed(kSlowWalkRate);
}

}  // namespace CharacterAct::OUSE_MoveBehavior
