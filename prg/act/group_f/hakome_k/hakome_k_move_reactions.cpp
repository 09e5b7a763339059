// HAKOME_K's reactions: the drop-down and crawling damage reactions, the
// top-grade hit, the two dead reactions with their fade, and the sneaking
// ghost's stun.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/hakome_k/hakome_k_move_frame.h"
#include "act/group_f/shared/jishou_move_steps.h"
#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"

namespace CharacterAct::HAKOME_K_MoveBehavior {
namespace {

namespace K = KeysF;

// Motions: the drop (81, which runs on into the fall 82), the landing
// after a damage and after death, the crawling reactions, the top-grade
// reactions, the crawling death and the stun.
constexpr int32_t kDropMotion = 81;
constexpr int32_t kFallMotion = 82;
constexpr int32_t kLandMotion = 83;
constexpr int32_t kDeadLandMotion = 93;
constexpr int32_t kCrawlDamageMotionA = 79;
constexpr int32_t kCrawlDamageMotionB = 80;
constexpr int32_t kMorrowMotionA = 89;
constexpr int32_t kMorrowMotionB = 90;
constexpr int32_t kDeadCrawlMotion = 88;
constexpr int32_t kStunMotion = 85;
// The fall: free fall toward the ground below, landing once this near it,
// the ghost lowered onto it.
constexpr float kFallCeiling = 500.0f;
constexpr float kFallAcceleration = 980.0f;
constexpr float kLandClearance = 130.0f;
constexpr float kLandDrop = 100.0f;

// The ground straight below the ghost; its own height where none is found,
// rather than a move target 10000 below the world.
Math::Vector4 GroundBelow(const MoveFrame& f)
{
    const Math::Vector4 own = OwnPosition(f);
    Math::Vector4 ground = Character::SampleGround(own);
    if (!Character::IsValidHeight(ground.y))
        ground.y = own.y;
    return ground;
}

// While the fall plays: free fall toward the ground once the drop has run
// on into it; true on the step it lands (the ghost lowered onto the ground).
bool FallToGround(const MoveFrame& f)
{
    if (MovedOnToFollowUp(f)) {
        SetTargetPoint(f, GroundBelow(f));
        SetSpeeds(f, 0.0f, kFallCeiling, kFallAcceleration);
    }
    if (f.blackboard->FindFloat(K::GroundClearance) >= kLandClearance)
        return false;
    ResetSpeeds(f);
    SetMoveMode(f, kGroundChase);
    Lower(f, kLandDrop);
    return true;
}

void RunDamageDropdown(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(K::DamageHit)) {
        SetFacing(f, kFaceNothing);
        ResetSpeeds(f);
        f.Self().flags &= ~kFlagDamageHit;
        GroupF::JishouMove::FaceTargetWhereItStands(f);
        SetMoveMode(f, kFreeFlight);
        Play(f, kDropMotion);
        bb.GetInt(K::BehaviorMode) = Mode::CRAWL;
        return;
    }
    if (f.Motion() == kFallMotion && FallToGround(f)) {
        Play(f, kLandMotion);
        SetRow(f, kRowReacting);
    }
    if (f.ended && f.Motion() == kLandMotion) {
        EndAct(f);
        SetRow(f, kRowFree);
    }
}

void RunDamageCrawl(const MoveFrame& f)
{
    if (f.blackboard->FindBool(K::DamageHit)) {
        SetFacing(f, kFaceNothing);
        ResetSpeeds(f);
        f.Self().flags &= ~kFlagDamageHit;
        GroupF::JishouMove::FaceTargetWhereItStands(f);
        SetMoveMode(f, kGroundChase);
        Play(f, GroupF::JishouMove::DrawOneOf(kCrawlDamageMotionA, kCrawlDamageMotionB));
        SetRow(f, kRowReacting);
        return;
    }
    if (f.ended && (f.Motion() == kCrawlDamageMotionA || f.Motion() == kCrawlDamageMotionB)) {
        EndAct(f);
        SetRow(f, kRowFree);
    }
}

void RunMorrow(const MoveFrame& f)
{
    if (!HeldByMorrowShot(f))
        return;
    if (f.Motion() == kMorrowMotionA)
        Play(f, kMorrowMotionB);
    else if (f.Motion() == kMorrowMotionB)
        Play(f, kMorrowMotionA);
    else
        Play(f, GroupF::JishouMove::DrawOneOf(kMorrowMotionA, kMorrowMotionB));
    f.Self().flags &= ~(kFlagDamageHit | kFlagMorrowHit);
}

void EnterDeath(const MoveFrame& f, int32_t moveMode, int32_t motion)
{
    Enter(f, moveMode, kFaceNothing);
    Play(f, motion);
    f.Self().flags &= ~kFlagDamageHit;
    f.Self().flags |= kFlagDying;
    RequestPostEffect(f, kPostEffectDying);
}

void RunDeadDropdown(const MoveFrame& f)
{
    if (f.entering) {
        EnterDeath(f, kFreeFlight, kDropMotion);
        return;
    }
    if (f.Motion() == kFallMotion && FallToGround(f)) {
        ToggleChance(f);
        Play(f, kDeadLandMotion);
    } else if (f.Motion() == kDeadLandMotion) {
        RunDeadFade(f);
    }
}

void RunDeadCrawl(const MoveFrame& f)
{
    if (f.entering) {
        EnterDeath(f, kGroundChase, kDeadCrawlMotion);
        ToggleChance(f);
        return;
    }
    RunDeadFade(f);
}

void RunStun(const MoveFrame& f)
{
    if (!f.blackboard->FindBool(K::DamageHit)) {
        if (f.ended)
            PlaySoft(f, kStandMotion);
        return;
    }
    Enter(f, kFreeFlight, kFaceTargetPoint);
    if (f.HasTarget()) {
        SetTargetPoint(f, TargetPosition(f));
        GroupF::JishouMove::FaceTargetWhereItStands(f);
    }
    Play(f, kStunMotion);
    f.Self().flags &= ~(kFlagDamageHit | kFlagMorrowHit);
}

}  // namespace

bool RunReactions(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::DAMAGE_REACTION_DROPDOWN: RunDamageDropdown(f); return true;
    case Acts::DAMAGE_REACTION_CRAWL: RunDamageCrawl(f); return true;
    case Acts::MORROW_REACTION: RunMorrow(f); return true;
    case Acts::DEAD_REACTION_DROPDOWN: RunDeadDropdown(f); return true;
    case Acts::DEAD_REACTION_CRAWL: RunDeadCrawl(f); return true;
    case Acts::CMN_SNEAK_DAMAGE_STUN: RunStun(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::HAKOME_K_MoveBehavior
