// SHIRAGIKU's acts that spawn fakes and dolls, the fakes' own acts, the
// reactions to hits and death, and the acts story events request. A fake
// is a type-60 character started in a born mode; it shows the fake
// hairband and accessory, keeps one hit point, and leaves a doll behind
// when it dies. Dolls (types 65 and 66) run their own behaviour.
#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/shiragiku/shiragiku_behavior.h"
#include "act/group_d/shiragiku/shiragiku_move_steps.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::SHIRAGIKU_MoveBehavior {
namespace {

namespace Acts = SHIRAGIKU_ComBehavior::ShiragikuAct;
namespace Modes = SHIRAGIKU_ComBehavior::ShiragikuMode;

// Types spawned.
constexpr int32_t kFakeType = 60;
constexpr int32_t kDollType = 65;
constexpr int32_t kDoll2Type = 66;
// Motions.
constexpr int32_t kSummonGlideMotion = 9;
constexpr int32_t kCreateLeftMotion = 17;
constexpr int32_t kCreateRightMotion = 18;
constexpr int32_t kWalkMotion = 2;
constexpr int32_t kWalkMotionB = 3;
constexpr int32_t kFakeDeathMotion = 74;
constexpr int32_t kHateLightMotion = 24;
constexpr int32_t kStrongHitMotion = 70;
constexpr int32_t kMorrowMotionA = 71;
constexpr int32_t kMorrowMotionB = 72;
constexpr int32_t kFaceDownMotion = 21;
constexpr int32_t kFaceDownMotionB = 22;
constexpr int32_t kGetUpMotion = 23;
constexpr int32_t kDeathMotion = 73;
constexpr int32_t kSafeWarpMotion = 75;
constexpr int32_t kSitMotion = 80;
constexpr int32_t kSitOutMotion = 82;
// Sounds.
constexpr int32_t kSeHateLight = 126737;
constexpr int32_t kSeDownGrapple = 126742;
// Motion times (seconds).
constexpr float kCreateBackOffAt = 3.6666667f;
constexpr float kCreateVanishAt = 0.5333334f;
constexpr float kSummonVanishAt = 1.0f;
constexpr float kSummonAppearAt = 2.0f;
constexpr float kSummonSpawnAt = 3.0000002f;
constexpr float kFinalSummonSpawnAt = 2.0f;
constexpr float kBirthGlideAt = 0.6666667f;
constexpr float kBirthSlowAt = 1.6666667f;
constexpr float kBirthWarpAppearAt = 1.3333334f;
constexpr float kBirthEndAt = 2.0f;
constexpr float kApproachAt = 2.0f;
constexpr float kFakeStrikeEndAt = 3.0000001f;
constexpr float kHateLightEndAt = 6.0000005f;
constexpr float kStrongHitWarpAt = 2.0f;
constexpr float kStrongHitIdleEndAt = 2.0f;
constexpr float kFaceDownAt = 5.0000005f;
constexpr float kGetUpVanishAt = 1.3333334f;
constexpr float kDeathFadeAt = 3.3333335f;
// Fades (seconds).
constexpr float kFakeFade = 0.5f;
constexpr float kDeathFade = 1.0f;
// Update counts of the doll creation's reappearance, the fade-in after a
// final-battle summon and the downed-target act.
constexpr uint32_t kDollsAppearUpdate = 20;
constexpr uint32_t kDollsShownUpdate = 35;
constexpr uint32_t kFadeInAppearUpdate = 45;
constexpr uint32_t kFadeInEndUpdate = 60;
constexpr uint32_t kDownDollUpdate = 5;
constexpr uint32_t kDownRetreatUpdate = 10;
constexpr uint32_t kDownSlowUpdate = 30;
// Dolls are spawned at a random point this far around the target.
constexpr float kDollNearest = 250.0f;
constexpr float kDollFarthest = 300.0f;
constexpr float kFullTurnHalf = 180.0f;
// The strong hit's escape: distance and angle (degrees) ranges, and the
// chance (one in three) to take it.
constexpr float kEscapeNearest = 300.0f;
constexpr float kEscapeFarthest = 400.0f;
constexpr float kEscapeAngleLow = 90.0f;
constexpr float kEscapeAngleHigh = 270.0f;
constexpr int32_t kEscapeChances = 3;
// A fake's attack reach is drawn between these.
constexpr float kReachNearest = 200.0f;
constexpr float kReachFarthest = 250.0f;
// The side points of the fakes' walks (radians).
constexpr float kFakeSideAngle = 1.5707964f;
// The face down: fragments every interval, the time left that gets it up,
// and the getting-up time.
constexpr float kFragmentInterval = 1.5f;
constexpr int32_t kFragmentKind = 0;
constexpr int32_t kFragmentJoint = 12;
constexpr int32_t kFragmentAmount = 1;
constexpr float kGetUpTimeLeft = 1.0f;
constexpr float kGetUpTime = 2.6666667f;
// A fake keeps at most one hit point.
constexpr int32_t kFakeHitPoints = 1;

bool IsFakeMode(int32_t mode) { return mode == Modes::FAKE_ACT1 || mode == Modes::FAKE_ACT2; }

uint32_t Updates(const MoveFrame& f) { return f.blackboard->FindUInt(ActKey::UpdateCounter); }
void ResetUpdates(const MoveFrame& f) { f.blackboard->GetUInt(ActKey::UpdateCounter) = 0; }

// A fake's look on its first pass: one hit point, the fake hairband and
// accessory, and the face cover.
void DressAsFake(const MoveFrame& f)
{
    Character::CharacterObject& c = f.Self();
    c.hitPoints = std::min(kFakeHitPoints, c.maxHitPoints);
    Character::SetPartVisible(&c, "G_SIR_A_P_hairband_fake", true);
    Character::SetPartVisible(&c, "G_SIR_A_P_accessory_fake", true);
    Character::SetPartVisible(&c, "G_SIR_A_P_hairband", false);
    Character::SetPartVisible(&c, "G_SIR_A_P_accessory", false);
    AttachCover(f);
}

void FaceTargetFrom(const MoveFrame& f, int32_t facing)
{
    Reset(f, facing);
    FaceTargetInPlace(f);
}

// One doll per pass while dolls remain to be made and one of the two types
// has none alive; the ghost moves to the doll's point first.
void RunDollCreation(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const bool s = f.started;
    if (s) {
        Reset(f, kFollowNone);
        if (f.act == Acts::HIDE_CREATE_DOLL_WARP)
            CoverOut(f, kCoverFade);
        PlayForced(f, Math::RandomIndex(2) == 0 ? kCreateLeftMotion : kCreateRightMotion);
        SetShown(f, true);
        return;
    }
    if (!f.HasTarget()) {
        Play(f, kStandMotion);
        return;
    }
    const int32_t m = f.Motion();
    if ((m == kCreateLeftMotion || m == kCreateRightMotion) && Passed(f, kCreateBackOffAt)) {
        SetFollow(f, kFollowAway);
        PlayForced(f, kBackOffMotion);
        Tail(f);
    } else if (m == kWarpStartMotion && Passed(f, kCreateVanishAt)) {
        WarpOut(f);
        f.Self().flags &= ~(kFlagShown | kFlagDollsMade);
        PlayForced(f, kWarpEndMotion);
    } else if (m == kWarpEndMotion && f.ended) {
        PlayForced(f, kStandMotion);
        SetFollow(f, kFollowPlayer);
        PlaceFacingTarget(f, GroundedWarpPoint(f));
    } else if (m == kStandMotion) {
        if (bb.FindInt(ActKey::CounterB) >= 1) {
            int32_t type = 0;
            if (Character::CharacterManager::CountOfType(kDollType, false) == 0)
                type = kDollType;
            else if (Character::CharacterManager::CountOfType(kDoll2Type, false) == 0)
                type = kDoll2Type;
            if (type != 0) {
                const float angle = Math::RandomRange(-kFullTurnHalf, kFullTurnHalf);
                PlaceFacingTarget(f, GroundedPointAround(f, angle, Math::RandomRange(kDollNearest, kDollFarthest)));
                Spawn(f, type, Modes::DOLL_SUMMON_ATTACK, false);
                bb.GetInt(ActKey::CounterB) -= 1;
                PlaySe(f, kSeSummon);
            }
        }
        if (bb.FindInt(ActKey::CounterB) <= 0) {
            PlaceFacingTarget(f, GroundedWarpPoint(f));
            PlayForced(f, kHideStandMotion);
            ResetUpdates(f);
        }
    } else if (m == kHideStandMotion) {
        if (Updates(f) == kDollsAppearUpdate) {
            FadeIn(f, kWarpFade);
            f.Self().flags |= kFlagDollsMade;
        }
        if (Updates(f) == kDollsShownUpdate) {
            PostEffect(f, kPostEffectPlain);
            SetShown(f, true);
            EndAct(f);
        }
    }
}

void SpawnFakes(const MoveFrame& f, int32_t leftMode, int32_t rightMode, bool visible)
{
    Spawn(f, kFakeType, leftMode, visible);
    Spawn(f, kFakeType, rightMode, visible);
}

void RunFirstSummon(const MoveFrame& f)
{
    if (f.started) {
        Reset(f, kFollowPlayer);
        PlayForced(f, kSummonGlideMotion);
        return;
    }
    if (!f.HasTarget() || f.Motion() != kSummonGlideMotion)
        return;
    if (Passed(f, kSummonVanishAt)) {
        WarpOut(f);
        SetShown(f, false);
    }
    if (Passed(f, kSummonAppearAt)) {
        Appear(f);
        Warp(f);
    }
    if (Passed(f, kSummonSpawnAt)) {
        PlaySe(f, kSeSummon);
        SetShown(f, false);
        SpawnFakes(f, Modes::FAKE_LEFT_BORN, Modes::FAKE_RIGHT_BORN, true);
        EndAct(f);
        Play(f, kHideStandMotion);
    }
}

void RunFinalSummon(const MoveFrame& f)
{
    if (f.started) {
        Reset(f, kFollowPlayer);
        PlayForced(f, kSummonGlideMotion);
        return;
    }
    if (f.Motion() != kSummonGlideMotion)
        return;
    if (Passed(f, kSummonVanishAt)) {
        WarpOut(f);
        SetShown(f, false);
    }
    if (Passed(f, kFinalSummonSpawnAt)) {
        PlaySe(f, kSeSummon);
        Warp(f);
        SpawnFakes(f, Modes::FAKE_LEFT_BORN_WARP, Modes::FAKE_RIGHT_BORN_WARP, false);
        EndAct(f);
        Play(f, kHideStandMotion);
    }
}

void RunFakeWalk(const MoveFrame& f)
{
    if (f.started) {
        Reset(f, kFollowPlayer);
        PlayForced(f, kSummonGlideMotion);
        SetShown(f, false);
        DressAsFake(f);
    }
    if (!f.HasTarget()) {
        Play(f, kHideStandMotion);
        return;
    }
    if (Passed(f, kBirthGlideAt)) {
        SetFollow(f, kFollowNone);
        Accelerate(f);
        const float a = f.act == Acts::FAKE_SHIRAGIKU_LEFT_MOVE ? -kFakeSideAngle : kFakeSideAngle;
        SetTargetPoint(f, SidePoint(f, a));
    }
    if (Passed(f, kBirthSlowAt))
        Decelerate(f);
    if (Passed(f, kBirthEndAt)) {
        SetFollow(f, kFollowPlayer);
        EndAct(f);
        Play(f, kHideStandMotion);
    }
}

void RunFakeWarp(const MoveFrame& f)
{
    if (f.started) {
        Reset(f, kFollowPlayer);
        FadeOut(f, 0.0f);  // invisible at once
        PlaySe(f, kSeWarpOut);
        PostEffect(f, kPostEffectVanished);
        SetShown(f, false);
        DressAsFake(f);
        PlayForced(f, kSummonGlideMotion);
    }
    if (!f.HasTarget()) {
        Play(f, kHideStandMotion);
        return;
    }
    if (Passed(f, kBirthGlideAt)) {
        Warp(f);
        SetFollow(f, kFollowPlayer);
    }
    if (Passed(f, kBirthWarpAppearAt))
        Appear(f);
    if (Passed(f, kBirthEndAt)) {
        EndAct(f);
        Play(f, kHideStandMotion);
    }
}

void RunJointAttack(const MoveFrame& f)
{
    const int32_t mode = f.blackboard->FindInt(ActKey::Mode);
    if (f.started) {
        Reset(f, kFollowPlayer);
        if (f.Motion() == kAttackMotion) {
            PlayForced(f, kWalkMotion);
        } else {
            PlayForced(f, kUncoverMotion);
            CoverOut(f, kCoverFade);
        }
        SetShown(f, true);
        return;
    }
    const int32_t m = f.Motion();
    if (m == kUncoverMotion) {
        if (AtOrPast(f, kUncoveredAt))
            SetShown(f, true);
        if (AtOrPast(f, kApproachAt))
            PlayForced(f, kWalkMotion);
    } else if (m == kWalkMotion || m == kWalkMotionB) {
        if (Math::RandomRange(kReachNearest, kReachFarthest) > f.blackboard->FindFloat(ActKey::TargetHorizontalDistance))
            PlayForced(f, kAttackMotion);
    } else if (m == kAttackMotion) {
        if (Passed(f, kStrikeSoundAt))
            PlaySe(f, kSeAttack);
        const bool real = mode == Modes::SOLO || mode == Modes::SOLO_FAKE_1ST || mode == Modes::FAKE_SUMMON;
        if (real && f.ended)
            EndAct(f);
        if (IsFakeMode(mode)) {
            if (AtOrPast(f, kFakeStrikeEndAt)) {
                FadeOut(f, kFakeFade);
                SetShown(f, false);
                EndAct(f);
            }
        } else if (Passed(f, kStrikeFaceAt)) {
            SetFollow(f, kFollowNone);
        }
    }
}

void RunFakeDeath(const MoveFrame& f)
{
    if (f.started) {
        Reset(f, kFollowNone);
        Play(f, kFakeDeathMotion);
        FadeOut(f, kFakeFade);
        SetShown(f, false);
        const bool left = f.blackboard->FindInt(ActKey::Mode) == Modes::FAKE_ACT1;
        Spawn(f, left ? kDollType : kDoll2Type, Modes::DOLL_INSTANT_DEAD, true);
        return;
    }
    // The ended flag of the entering pass belongs to the act before.
    if (f.Motion() == kFakeDeathMotion && f.ended) {
        EndAct(f);
        f.Self().flags |= Character::kCharacterFlagVanished;
    }
}

}  // namespace

bool RunSummonsAndFakes(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::SHOW_CREATE_DOLL_WARP:
    case Acts::HIDE_CREATE_DOLL_WARP:
        RunDollCreation(f);
        return true;
    case Acts::SUMMON_FAKE_1ST:
        RunFirstSummon(f);
        return true;
    case Acts::SUMMON_FAKE:
        RunFinalSummon(f);
        return true;
    case Acts::HIDE_STAND_FADE_IN:
        if (f.started) {
            Reset(f, kFollowPlayer);
            ResetUpdates(f);
            Play(f, kHideStandMotion);
            SetShown(f, false);
            return true;
        }
        if (Updates(f) == kFadeInAppearUpdate)
            Appear(f);
        if (Updates(f) == kFadeInEndUpdate)
            EndAct(f);
        return true;
    case Acts::FAKE_SHIRAGIKU_LEFT_MOVE:
    case Acts::FAKE_SHIRAGIKU_RIGHT_MOVE:
        RunFakeWalk(f);
        return true;
    case Acts::FAKE_SHIRAGIKU_LEFT_MOVE_WARP:
    case Acts::FAKE_SHIRAGIKU_RIGHT_MOVE_WARP:
        RunFakeWarp(f);
        return true;
    case Acts::FAKE_SHIRAGIKU_MOVE_TO_ATTACK:
        RunJointAttack(f);
        return true;
    case Acts::FAKE_SHIRAGIKU_DEAD_REACTION:
        RunFakeDeath(f);
        return true;
    default:
        return false;
    }
}

bool RunReactionsAndEvents(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const bool s = f.started;
    Character::CharacterObject& self = f.Self();
    switch (f.act) {
    case Acts::DAMAGE_HATE_LIGHT:
        if (s) {
            FaceTargetFrom(f, kFollowTargetPoint);
            PlayForced(f, kHateLightMotion);
            PlaySe(f, kSeHateLight);
            self.flags &= ~kFlagStrongHit;
            CoverOutIfShown(f, kCoverFade);
            return true;
        }
        if (f.Motion() == kHateLightMotion && Passed(f, kHateLightEndAt)) {
            EndAct(f);
            Play(f, kStandMotion);
        }
        return true;
    case Acts::DAMAGE_REACTION_L:
        if (bb.FindBool(ActKey::StrongHit)) {
            FaceTargetFrom(f, kFollowTargetPoint);
            PlayForced(f, kStrongHitMotion);
            self.flags &= ~kFlagStrongHit;
            CoverOutIfShown(f, kCoverFade);
            return true;
        }
        if (f.Motion() == kStrongHitMotion) {
            if (f.ended) {
                EndAct(f);
                Play(f, kStandMotion);
            }
            if (bb.FindInt(ActKey::HitPoints) > 0 && Passed(f, kStrongHitWarpAt) &&
                Math::RandomIndex(kEscapeChances) == 0) {
                SetShown(f, false);
                WarpOut(f);
            }
            if (!bb.FindBool(ActKey::WarpHidden) && IsClear(f)) {
                bb.GetBool(ActKey::WarpHidden) = true;
                if (f.HasTarget()) {
                    const float distance = Math::RandomRange(kEscapeNearest, kEscapeFarthest);
                    JointWarp(f, Math::RandomRange(kEscapeAngleLow, kEscapeAngleHigh), distance);
                }
                PlayForced(f, kStandMotion);
            }
        } else if (f.Motion() == kStandMotion && Passed(f, kStrongHitIdleEndAt)) {
            EndAct(f);
        }
        return true;
    case Acts::MORROW_REACTION:
        if (bb.FindBool(ActKey::MorrowHit)) {
            FaceTargetFrom(f, kFollowTargetPoint);
            int32_t motion = f.Motion() == kMorrowMotionA ? kMorrowMotionB : kMorrowMotionA;
            if (f.Motion() != kMorrowMotionA && f.Motion() != kMorrowMotionB)
                motion = Math::RandomIndex(2) != 0 ? kMorrowMotionA : kMorrowMotionB;
            PlayForced(f, motion);
            self.flags &= ~(kFlagStrongHit | kFlagMorrowHit);
            CoverOutIfShown(f, kCoverFade);
        } else if (f.ended) {
            EndAct(f);
        }
        return true;
    case Acts::FACE_DOWN:
        if (s) {
            Reset(f, kFollowTargetPoint);
            SetShown(f, true);
            if (f.HasTarget()) {
                SetTargetPoint(f, OwnPosition(f));
                PlaceFacingTarget(f, OwnPosition(f));
            }
            PlayForced(f, kStrongHitMotion);
            self.flags &= ~kFlagStrongHit;
            CoverOutIfShown(f, kCoverFade);
            return true;
        }
        if (!f.HasTarget()) {
            Play(f, kStandMotion);
            return true;
        }
        if (f.Motion() == kStrongHitMotion && Passed(f, kFaceDownAt)) {
            PlayForced(f, kFaceDownMotion);
        } else if (f.Motion() == kFaceDownMotion || f.Motion() == kFaceDownMotionB) {
            if (Act::OnInterval(bb, kFragmentInterval))
                Character::SpawnFragmentsAtPart(&self, kFragmentKind, kFragmentJoint, kFragmentAmount);
            if (bb.FindFloat(ActKey::ActTimeLimit) <= kGetUpTimeLeft) {
                bb.GetFloat(ActKey::ActTimeLimit) = kGetUpTime;
                PlayForced(f, kGetUpMotion);
            }
        } else if (f.Motion() == kGetUpMotion) {
            if (Passed(f, kGetUpVanishAt)) {
                WarpOut(f);
                SetShown(f, false);
            }
            if (f.ended) {
                Warp(f);
                SetFollow(f, kFollowPlayer);
                PlayForced(f, kStandMotion);
                Appear(f);
                SetShown(f, true);
            }
            Tail(f);
        }
        return true;
    case Acts::DEAD_REACTION:
        if (s) {
            Reset(f, kFollowNone);
            Play(f, kDeathMotion);
            self.flags |= kFlagDying;
            PostEffect(f, kPostEffectDying);
        } else if (f.Motion() == kDeathMotion && AtOrPast(f, kDeathFadeAt)) {
            Character::ActContext::BeginFade(f.context, kDeathFade);
        }
        EndWhenClear(f);
        return true;
    case Acts::CMN_ENEMY_STAND:
        if (s)
            EnterGlide(f, kFollowNone);
        Play(f, kStandMotion);
        return true;
    case Acts::CMN_ENEMY_STAND_TURN:
        if (s)
            Reset(f, kFollowPlayer);
        Play(f, kStandMotion);
        return true;
    case Acts::EVENT_CMN_WARP_APPEAR:
        if (s)
            SetShown(f, false);
        RunEventWarpAppear(f);
        return true;
    case Acts::SIT_SAIDAN_LOOP:
        if (s) {
            Reset(f, kFollowPlayer);
            SetShown(f, false);
            Play(f, kSitMotion);
            CoverOut(f, 0.0f);
        }
        return true;
    case Acts::SIT_SAIDAN_OUT:
        if (s) {
            Reset(f, kFollowPlayer);
            SetShown(f, false);
            Play(f, kSitOutMotion);
            return true;
        }
        if (f.Motion() == kSitOutMotion && f.ended) {
            Play(f, kHideStandMotion);
            SetShown(f, false);
            CoverIn(f, 0.0f);
        }
        return true;
    case Acts::SAFE_WARP:
        RunSafeWarp(f, kSafeWarpMotion);
        return true;
    case Acts::SUMMON_DOLL_DOWN_GRAPPLE:
        if (s) {
            Reset(f, kFollowPlayer);
            Play(f, kStandMotion);
            ResetUpdates(f);
            return true;
        }
        if (!f.HasTarget())
            return true;
        if (Updates(f) == kDownDollUpdate)
            Spawn(f, kDollType, Modes::DOLL_SUMMON_ATTACK, true);
        if (Updates(f) == kDownRetreatUpdate) {
            Accelerate(f);
            SetTargetPoint(f, RetreatPoint(f));
        }
        if (Updates(f) == kDownSlowUpdate) {
            Decelerate(f);
            PlaySe(f, kSeDownGrapple);
        }
        if (bb.FindBool(ActKey::ShotHit))
            EndAct(f);
        return true;
    default:
        return false;
    }
}

}  // namespace CharacterAct::SHIRAGIKU_MoveBehavior
