// The Finder's shot evaluation: every raised frame grades what the Finder
// sees; a frame that fires also damages the ghosts in the frame, starts or
// extends the chain, applies the lens, releases fragments, picks the photo's
// subject and kind, and scores the shot.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "character/character_manager.h"
#include "character/character_queries.h"
#include "character/character_types.h"
#include "character/model/target_points.h"
#include "game/camera/shake/camera_shake.h"
#include "game/environment/zone/zone_manager.h"
#include "game/finder/shot/finder_hint_shot.h"
#include "game/finder/shot/finder_photograph.h"
#include "game/route_search/route_node.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "game/battle/fragment_manager.h"
#include "game/battle/hit_particle_manager.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/finder/finder_factors.h"
#include "game/finder/finder_io.h"
#include "game/finder/shot/finder_shot_formulas.h"
#include "game/finder/shot/finder_shot_steps.h"
#include "game/finder/finder_state.h"
#include "game/finder/finder_tuning.h"
#include "game/finder/target_circle/fragment_target_circle.h"
#include "game/finder/target_circle/solid_target_circle.h"
#include "game/finder/target_circle/target_circle_geometry.h"
#include "game/hint_subject/hint_point.h"
#include "game/player/player_object.h"
#include "game/story/story_manager.h"
#include "game/story/story_player_values.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_manager.h"
#include "game/battle/fragment.h"
#include "item/battle/fragment_target.h"
#include "item/inventory/item_state.h"
#include "qmgl/model/camera.h"
#include "system/milestone_report.h"
#include "system/platform/platform_services.h"

namespace Game::Player {
namespace {

// Abilities 2 (power factor) and 0 (range, 100 less while wet).
constexpr int32_t kShotPowerAbility = 2;
constexpr int32_t kShotRangeAbility = 0;
constexpr float kShotWetRangeLoss = 100.0f;
// Knock-back: the push of a direct or strong hit, of a special one, the
// glide's divisor (each pass of the ghost's update covers a third of what
// is left), and the strength of a plain hit's (heavier kinds 50 and 51
// twice).
constexpr float kDirectPush = 250.0f;
constexpr float kSpecialPush = 50.0f;
constexpr float kPushDivisor = 3.0f;
constexpr float kKnockBack = 100.0f;
constexpr float kHeavyKnockBack = 200.0f;
constexpr float kFullPushDamage = 100.0f;
// Below this squared length the direction is left as it is.
constexpr float kTinySquaredLength = 1.1920929e-5f;
// Part 3 makes every shot with a target special.
constexpr int32_t kSpecialPart = 3;
// Lenses with a rule of their own here.
constexpr int32_t kLensSlow = 0;
constexpr int32_t kLensStop = 1;
constexpr int32_t kLensStatusFour = 2;
constexpr int32_t kLensStatusThree = 3;
constexpr int32_t kLensGripBreaker = 4;
constexpr int32_t kLensDrain = 8;
constexpr int32_t kLensDoubleFragments = 10;
constexpr int32_t kLensSubject = 11;
// Character flags read and written by the shot.
constexpr uint32_t kStruckFlag = 0x40;
constexpr uint32_t kStruckHardFlag = 0x80;
constexpr uint32_t kGuardFlag = 0x20000;
constexpr uint32_t kSubjectBonusFlag = 0x80000;
// Defence from which a ghost takes no damage.
constexpr int32_t kShotImmuneDefence = 100;
// A kill that leaves the ghost this low scores bit 18.
constexpr int32_t kOverkillHitPoints = -100;
constexpr int32_t kFullLockSoundCooldown = 10;
// Achievements of the shot.
constexpr int32_t kAchievementWetKills = 9;
constexpr int32_t kAchievementFullLocks = 10;
constexpr int32_t kAchievementChains = 11;
constexpr int32_t kAchievementFullLifeKill = 31;
constexpr int32_t kAchievementRepeatSubject = 32;
constexpr int32_t kAchievementFilmFourHint = 33;
constexpr int32_t kAchievementDoubleKill = 36;
constexpr int32_t kAchievementKill = 38;
// Repeated kind-4 photos of one subject that earn an achievement.
constexpr int32_t kRepeatSubjectShots = 10;
// Post effects of a shot (priority 5): the shot tint and the direct hit.
constexpr int32_t kShotTint = 10;
constexpr int32_t kHitTint = 4;
constexpr int32_t kShotEffectPriority = 5;
constexpr int32_t kDirectHitCountdown = 10;
// The bonus bits the scene gives.
constexpr uint32_t kBitCentred = 1u << 4;
constexpr uint32_t kBitWholeBody = 1u << 10;
constexpr uint32_t kBitAligned = 1u << 11;
constexpr uint32_t kBitGuarded = 1u << 14;
constexpr float kCentredPixels = 50.0f;
// The eleven body points of a whole-body picture: joint and local offset.
struct BodyPoint {
    int32_t joint;
    float x, y, z;
};
constexpr BodyPoint kBodyPoints[] = {{12, 0, 3, 0}, {10, 0, 0, 0}, {2, 0, 0, 0},  {5, 0, 0, 0},
                                     {6, 0, 0, 0},  {7, 0, 0, 0},  {8, 0, 0, 0},  {17, 0, 0, 0},
                                     {18, 0, 0, 0}, {21, 0, 0, 0}, {22, 0, 0, 0}};
// One hit particle more per this much damage.
constexpr float kDamagePerParticle = 15.0f;
// Hit particles start at the struck joint itself.
const Math::Vector4 kJointOrigin{0.0f, 0.0f, 0.0f, 1.0f};
// The character effect of a ghost's guard, which a direct hit ends.
constexpr uint32_t kGuardEffect = 46;
// Camera shakes of a damaging shot: {preset, duration}.
constexpr int32_t kGripShakePreset = 22;
constexpr int32_t kGripShakeFrames = 15;
constexpr int32_t kHeldShakePreset = 24;
constexpr int32_t kPlainShakePreset = 23;
constexpr int32_t kShotShakeFrames = 10;

bool HasEntryAtLevelSix(const Character::CharacterObject* character)
{
    const Battle::TargetSet& set = character->targetSet;
    for (Battle::TargetEntry* const* at = set.Begin(); at != set.End(); ++at)
        if ((*at)->GetTargetCircle() != nullptr &&
            (*at)->GetTargetCircle()->GetLockLevel() == TargetCircleBase::kLevelLocked)
            return true;
    return false;
}

// The character's fragments whose normal or slow circle is locked on.
int32_t CountLockedFragmentsOf(const Battle::FragmentManager* fragments, const Character::CharacterObject* character)
{
    int32_t count = 0;
    fragments->ForEachFragment([&](const Game::Battle::Fragment* fragment) {
        if (fragment->GetSource() != character)
            return;
        const Item::FragmentTarget& aim = *fragment->GetTargetRecord();
        const bool locked =
            (aim.normalCircle != nullptr && aim.normalCircle->GetLockLevel() >= TargetCircleBase::kLevelTracked) ||
            (aim.slowCircle != nullptr && aim.slowCircle->GetLockLevel() >= TargetCircleBase::kLevelTracked);
        count += locked ? 1 : 0;
    });
    return count;
}

// The horizontal unit vector from the viewer to the point.
Math::Vector4 AwayFromView(const qmgl::CCamera* view, const Math::Vector4& point)
{
    Math::Vector4 d{0.0f, 0.0f, 0.0f, 0.0f};
    if (view == nullptr)
        return d;
    d.x = point.x - view->eye.x;
    d.z = point.z - view->eye.z;
    const float squared = d.x * d.x + d.z * d.z;
    if (squared >= kTinySquaredLength) {
        const float length = std::sqrt(squared);
        d.x /= length;
        d.z /= length;
    }
    return d;
}

Math::Vector4 Scaled(const Math::Vector4& v, float k)
{
    return Math::Vector4{v.x * k, v.y * k, v.z * k, 0.0f};
}

bool IsHolderOfPlayer(const Character::CharacterObject* ghost, const PlayerObject* player)
{
    Character::CharacterObject* self = const_cast<Character::CharacterObject*>(ghost);
    const Character::ActLink& link = self->GetActLink();
    return link.linked != 0 && link.partner != nullptr && link.partner == player->GetCharacter();
}

bool IsInitiator(Character::CharacterObject* character)
{
    const Character::ActLink& link = character->GetActLink();
    return link.linked != 0 && link.attackerSide != 0;
}

void ResetBothLinks(Character::CharacterObject* character)
{
    Character::ActLink& link = character->GetActLink();
    if (link.partner != nullptr)
        link.partner->GetActLink().Reset();
    link.Reset();
}

}  // namespace

uint32_t FinderState::ViewBonusBits(const PlayerObject* player, qmgl::CCollisionWorld* world,
                                    const qmgl::CCamera* view, int32_t shotGrade, bool fullLock) const
{
    const float tolerance = FinderTuning::Get().GetSpecialAngleTolerance();
    uint32_t bits = 0;
    bool guarded = false;
    for (const FinderTargetEntry& target : targets) {
        const Character::CharacterObject* ghost = target.character;
        if (ghost == nullptr)
            continue;
        const bool vulnerable = ghost->damageReduction < kShotImmuneDefence;
        // Bit 4: the first part locked and within 50 px of the centre.
        const Battle::TargetEntry* first = ghost->targetSet.GetEntry(0);
        if (!playerHeld && vulnerable && first != nullptr && first->IsLockedOn()) {
            const auto* circle = static_cast<const CharacterTargetCircle*>(first->GetTargetCircle());
            if (circle->GetDistanceFromCentre() <= kCentredPixels)
                bits |= kBitCentred;
        }
        if (target.weight > 0.0f && target.distanceFactor > 0.0f && (ghost->flags & kGuardFlag) != 0)
            guarded = true;
        // Bit 10: every body point in view, in the frame and in sight.
        if ((bits & kBitWholeBody) == 0 && vulnerable && ghost->model != nullptr && view != nullptr) {
            bool all = true;
            for (const BodyPoint& p : kBodyPoints) {
                Math::Vector4 at;
                int32_t x = 0, y = 0;
                if (!GetPartWorldPoint(ghost, p.joint, Math::Vector4{p.x, p.y, p.z, 1.0f}, &at) ||
                    !WorldToScreen(view, at, &x, &y) || !frame.Contains(x, y) || !HasLineOfSight(world, at, view)) {
                    all = false;
                    break;
                }
            }
            if (all)
                bits |= kBitWholeBody;
        }
    }
    // Bit 11: aimed, no strong guard locked, and the roll along the aim.
    bool guardLocked = false;
    for (const NormalCharacterTargetCircle* circle : characterCircles) {
        const Character::CharacterObject* c = circle->GetSubject();
        guardLocked = guardLocked || (circle->GetLockLevel() >= 5 && c != nullptr &&
                                      c->damageReduction >= kShotImmuneDefence);
    }
    if ((aimLocked || aimCandidate) && !guardLocked && FoldRollDifference(aimAngle, totalRoll) <= tolerance)
        bits |= kBitAligned;
    if (guarded && (shotGrade == kGradeSpecial || fullLock || lensKind == kLensGripBreaker))
        bits |= kBitGuarded;
    (void)player;
    return bits;
}

void FinderState::EvaluateShot(PlayerObject* player, bool shutterFired, qmgl::CCollisionWorld* world,
                               const qmgl::CCamera* view)
{
    if (player == nullptr)
        return;
    const FinderTuning& tuning = FinderTuning::Get();
    FinderCustomizeManager* custom = FinderCustomizeManager::GetInstance();
    Story::StoryManager* story = Story::StoryManager::GetInstance();
    FinderIo& io = GetFinderIo();

    subjectId = -1;
    subject = nullptr;
    photoKind = 0;
    score = 0.0f;
    if (!keepHitCounter)
        hitCounter = 0;

    float maxW = 0.0f;
    for (const FinderTargetEntry& target : targets)
        maxW = std::max(maxW, target.specialValue);
    previousGrade = grade;

    const bool fullLock = lockCount >= requiredLocks;
    GradeInputs in;
    in.shutter = shutterFired;
    in.lensKind = lensKind;
    in.fullLock = fullLock;
    in.maxSpecial = maxW;
    in.specialThreshold = SpecialThreshold(Story::GetDifficulty());
    in.chainActive = chainActive;
    in.partThreeActive = custom->IsPartActive(kSpecialPart);
    in.hasTargets = !targets.empty();
    in.power = power;
    in.chainCount = chainCount;
    ShotGrade shot = GradeShot(in, tuning);

    lockRatio = LockRatio(lockCount, requiredLocks);
    if (previousLockCount < requiredLocks && fullLock && fullLockCooldown <= 0) {
        io.PlayFullLockSe();
        fullLockCooldown = kFullLockSoundCooldown;
    }
    if (fullLockCooldown > 0)
        --fullLockCooldown;

    // Hint subjects: a whole hint point's circle in the frame.
    hintHit = false;
    for (const SolidTargetCircle* circle : hintCircles) {
        const HintSubject::HintPoint* hint = circle->GetSubject();
        if (hint == nullptr || circle->GetSubPoint() != nullptr ||
            circle->GetLockLevel() < TargetCircleBase::kLevelTracked)
            continue;
        GradeOverrides overrides;
        overrides.hintCircleLocked = true;
        overrides.hintSubjectComplete =
            hint->weakPoint != 0 && hint->IsComplete(circle->GetLockLevel() == TargetCircleBase::kLevelLocked);
        ApplyGradeOverrides(overrides, &shot, &hintHit);
        if (hintHit)
            break;
    }
    if (playerHeld) {
        bool holderFound = false;
        for (const FinderTargetEntry& target : targets)
            holderFound = holderFound || IsHolderOfPlayer(target.character, player);
        if (holderFound && FoldRollDifference(aimAngle, totalRoll) <= tuning.GetSpecialAngleTolerance()) {
            shot.grade = kGradeSpecial;
            shot.strong = true;
        }
        EndChain();
    }
    grade = shot.grade;

    const bool fired = shutterFired || burstShot;
    if (hintHit && fired) {
        io.PlayGradeSe(0, kGradeHintSubject, false);
        io.UpdateGauges(charge, 0.0f);
    } else if (grade != previousGrade) {
        io.PlayGradeSe(grade, previousGrade, hintHit);
    }

    damageSum = 0.0f;
    gripBroken = false;
    if (!fired) {
        keepHitCounter = chainActive || m_burst.GetFramesLeft() > 0;
        return;
    }

    // The shot.
    const float filmPower = custom->GetFilmPower();
    const float powerFactor = m_mode == kFinderModeBurst ? custom->GetBurstAbilityValue(kShotPowerAbility)
                                                         : custom->GetAbilityValue(kShotPowerAbility);
    Character::CharacterObject* self = player->GetCharacter();
    float lens = ComputeLensFactor(lensKind, custom->GetSelectedLensPower(),
                                   self != nullptr ? static_cast<float>(self->hitPoints) : 0.0f,
                                   self != nullptr ? static_cast<float>(self->maxHitPoints) : 0.0f);
    if (burstRunning && m_burst.GetVariant() == kShortBurst)
        lens = custom->GetBurstRate();
    else if (burstRunning && m_burst.GetVariant() == kLongBurst)
        lens = custom->GetLongBurstRate();
    lens = ApplyWetness(lens, player->GetWetLevel(), player->GetWetness());

    int32_t counted = 0;
    for (const FinderTargetEntry& target : targets)
        counted += target.weight > 0.0f && target.distanceFactor > 0.0f ? 1 : 0;
    BonusInputs bonus;
    bonus.grade = grade;
    bonus.fullLock = fullLock;
    bonus.chainActive = chainActive;
    bonus.playerHeld = playerHeld;
    bonus.nearestDistance = nearestDistance;
    bonus.countedTargets = counted;
    bonus.usesLens = lensKind != -1;
    bonus.lensKind = lensKind;
    bonus.viewBits = ViewBonusBits(player, world, view, shot.grade, fullLock);
    bonusFlags = ComputeBaseBonusFlags(bonus);
    if (fullLock && story->CountFullLockShot())
        System::UnlockPlatformAchievement(kAchievementFullLocks);

    const float tolerance = tuning.GetSpecialAngleTolerance();
    const float range = custom->GetAbilityValue(kShotRangeAbility) - (player->GetWetLevel() ? kShotWetRangeLoss : 0.0f);
    Character::CharacterObject* gripSubject = nullptr;
    bool anyDirectHit = false;
    int32_t kills = 0;
    int32_t lowestKill = 0;
    int32_t statusCount = 0;
    float subjectBonus = 0.0f;
    Battle::FragmentManager* fragments = Battle::FragmentManager::GetInstance();
    for (const FinderTargetEntry& target : targets) {
        Character::CharacterObject* ghost = target.character;
        if (ghost == nullptr)
            continue;
        Character::ActLink& link = ghost->GetActLink();
        float damage = 0.0f;
        bool direct = false;
        if (link.linked != 0 && playerHeld) {
            const float a = FoldRollDifference(aimAngle, totalRoll);
            const float pull = a <= tolerance
                                   ? 2.0f * filmPower * powerFactor * lens + 50.0f
                                   : ((1.0f - (a - tolerance) / (std::numbers::pi_v<float> / 4.0f - tolerance)) * 0.5f +
                                      1.5f) * filmPower * powerFactor * lens;
            link.reach -= pull;
            if (pull > 0.0f) {
                if (link.reach <= 0.0f || lensKind == kLensGripBreaker || shot.strong) {
                    damage = link.reach2 - link.reach;
                    gripSubject = ghost;
                    direct = true;
                } else if (tuning.GetGripDamageScores()) {
                    damageSum += pull;
                }
            }
        } else {
            DamageInputs d;
            d.t = target.distanceFactor;
            d.k = target.weight;
            d.v = target.centringFactor;
            d.power = power;
            d.filmPower = filmPower;
            d.powerFactor = powerFactor;
            d.lensFactor = lens;
            d.chained = shot.chained;
            d.fullLock = fullLock;
            d.grade = grade;
            damage = ApplyDefence(ComputeRawDamage(d), static_cast<float>(ghost->damageReduction));
            direct = damage > 0.0f && lensKind == kLensGripBreaker;
        }
        // The core: hit point 0, its joint and where it stands in the world.
        const int32_t joint = Character::GetPointJoint(ghost, 0);
        const Math::Vector4 core = Character::GetPointPosition(ghost, 0);

        // The knock-back: away from the viewer on the ground plane, weaker
        // with distance and stronger with damage.
        const Math::Vector4 away = AwayFromView(view, core);
        const float knockBack = range <= 0.0f ? 0.0f :
                                (range - target.nearestDistance) / range * std::min(1.0f, damage / kFullPushDamage) *
                                (ghost->GetType() == 50 || ghost->GetType() == 51 ? kHeavyKnockBack : kKnockBack);

        if (damage > 0.0f) {
            damageSum += damage;
            const int32_t life = ghost->hitPoints;
            int32_t remaining = life - static_cast<int32_t>(damage);
            bool killed = remaining <= 0;
            if (lensKind == kLensSubject && (ghost->flags & kSubjectBonusFlag) != 0) {
                subjectBonus += static_cast<float>(
                    ComputeLifeBonus(static_cast<float>(ghost->hitPoints), static_cast<float>(ghost->maxHitPoints)));
                story->NoteCapture(static_cast<uint32_t>(ghost->GetType()));
                killed = true;
            }
            if (killed) {
                System::UnlockPlatformAchievement(kAchievementKill);
                if (life == ghost->maxHitPoints)
                    System::UnlockPlatformAchievement(kAchievementFullLifeKill);
                if (player->GetWetLevel() && story->CountWetKill())
                    System::UnlockPlatformAchievement(kAchievementWetKills);
                if (life > 0) {
                    System::ReportMilestone("ghost: defeated, type %d, id %u", ghost->GetType(),
                                            static_cast<unsigned>(ghost->GetKey().id));
                    lowestKill = kills == 0 ? remaining : std::min(lowestKill, remaining);
                    ++kills;
                    if (IsInitiator(ghost))
                        ResetBothLinks(ghost);
                    if (ghost->slowTimer > 0.0f)
                        ghost->ClearSlow();
                }
                remaining = 0;
            }
            ghost->hitPoints = std::clamp(remaining, 0, ghost->maxHitPoints);
            ghost->lastDamage = static_cast<int32_t>(damage);
            Character::CharacterObject::SetFlagBit5(ghost, true);  // damage pending
            if (ghost->stopTimer > 0.0f)
                ghost->ClearStop();
            Battle::HitParticleManager::GetInstance()->Emit(ghost, joint, kJointOrigin,
                                                           1 + static_cast<int32_t>(damage / kDamagePerParticle));
            ++hitCounter;
        }

        if (direct || shot.strong) {
            ghost->flags |= kStruckFlag;
            ghost->spirit = ghost->maxSpirit;
            ghost->flags &= ~kGuardFlag;
            ghost->effects.Stop(kGuardEffect);
            if (grade == kGradeSpecial)
                ghost->flags |= kStruckHardFlag;
            ghost->Push(Scaled(away, grade == kGradeSpecial ? kSpecialPush : kDirectPush), kPushDivisor);
            if (IsInitiator(ghost))
                ResetBothLinks(ghost);
            gripBroken = true;
            anyDirectHit = true;
        }

        // Fragments.
        FragmentCountInputs f;
        f.nearestDistance = target.nearestDistance;
        f.damage = damage;
        f.bonusFlags = bonusFlags;
        f.lockedParts = static_cast<float>(target.lockedParts);
        f.characterType = ghost->GetType();
        f.lockLevelSixWithBit11 = (bonusFlags & kBitAligned) != 0 && HasEntryAtLevelSix(ghost);
        f.capturedFragments = CountLockedFragmentsOf(fragments, ghost);
        int32_t count = ComputeFragmentCount(f);
        if (lensKind == kLensDoubleFragments)
            count *= 2;
        const bool linked = ghost->GetActLink().linked != 0;
        if ((ghost->flags & kStruckFlag) == 0 && !linked) {
            fragments->ReleaseFragments(ghost, joint, core, count, grade == kGradeSpecial || burstRunning, chainActive);
            ghost->Push(Scaled(away, knockBack), kPushDivisor);
        } else if (grade == kGradeSpecial)
            fragments->ReleaseFragments(ghost, joint, core, count, true, chainActive);
        else if ((ghost->flags & kStruckFlag) != 0 && !linked)
            fragments->ReleaseChanceFragments(ghost, joint, core);
        if (!chainActive && !linked) {
            const int32_t extra = Battle::FragmentManager::GetBonusFragmentCount(ghost->GetType());
            if (extra > 0)
                fragments->ReleaseBonusFragments(ghost, joint, core, extra);
        }

        // The lens on a ghost that survived.
        const float lensPower = custom->GetSelectedLensPower();
        if (ghost->hitPoints > 0) {
            if (lensKind == kLensSlow && !linked) {
                ghost->ApplySlow(lensPower, custom->GetSelectedLensSecondaryPower());
            } else if (lensKind == kLensStop && !linked) {
                ghost->ApplyStop(lensPower, 0.0f);
                // A stopped ghost keeps its place: the hit's knock-back would
                // slide it off once the stop ends.
                ghost->ClearImpulse();
            } else if (lensKind == kLensStatusThree) {
                ghost->ApplyStatus52(lensPower);
            }
        }
        if (lensKind == kLensDrain && self != nullptr)
            self->hitPoints = std::clamp(self->hitPoints + static_cast<int32_t>(lensPower * damage), 0,
                                         self->maxHitPoints);
        if (ghost->status3Timer > 0.0f)
            ++statusCount;
    }

    // The chain.
    if (damageSum != 0.0f) {
        if (chainActive) {
            chainTimer = ExtendChainTimer(chainTimer, chainCount, power, maxW);
            ++chainCount;
        } else if (grade == kGradeSpecial) {
            chainActive = true;
            if (story->CountChain())
                System::UnlockPlatformAchievement(kAchievementChains);
            chainCount = 0;
            chainTimer = StartChainTimer(power, gripSubject != nullptr);
        }
    }

    // The locked-on character circle and the status-four lens.
    for (NormalCharacterTargetCircle* circle : characterCircles) {
        if (circle->GetLockLevel() != TargetCircleBase::kLevelLocked)
            continue;
        Character::CharacterObject* ghost = circle->GetSubject();
        if (ghost != nullptr && (ghost->flags & kStruckFlag) != 0)
            circle->WriteAltReactionCode();
        else
            circle->WriteReactionCode();
        if (lensKind == kLensStatusFour && ghost != nullptr) {
            Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
            while (Character::CharacterObject* other = walk.Next())
                if (other != ghost && other->status4Value > 0.0f)
                    other->ClearStatus53();
            if (ghost->status4Value <= 0.0f)
                ghost->ApplyStatus53();
        }
        break;
    }

    // The shot tint.
    int32_t tint = -1;
    if (chainActive)
        tint = burstShot ? -1 : 3;
    else if (lensKind == kLensSlow)
        tint = 4;
    else if (lensKind == kLensStop)
        tint = 5;
    else if (lensKind == kLensStatusThree)
        tint = 6;
    else if (lensKind == kLensStatusFour)
        tint = 7;
    else if (gripBroken && !burstShot)
        tint = 2;
    if (tint >= 0)
        Graphics::PostEffect::Request(kShotTint, tint, kShotEffectPriority, 0.0f);

    subject = ChooseShotSubject(characterCircles, gripSubject, &subjectId);
    const PhotoEventResult events = TakePhotoEvents(player, view, burstShot);
    const HintShotResult hints = TakeHintPoints(hintCircles, burstShot, true, &subject);

    // Fragments in the frame are taken.
    for (NormalFragmentTargetCircle* circle : fragmentCircles)
        if (circle->GetLockLevel() >= TargetCircleBase::kLevelTracked)
            circle->MarkFragmentCaptured();
    for (SlowFragmentTargetCircle* circle : slowFragmentCircles)
        if (circle->GetLockLevel() >= TargetCircleBase::kLevelTracked)
            circle->MarkFragmentCaptured();

    if (kills >= 2)
        System::UnlockPlatformAchievement(kAchievementDoubleKill);
    bonusFlags = ComputeKillBonusFlags(bonusFlags, kills, kills > 0 && lowestKill <= kOverkillHitPoints, lensKind);

    // The photo kind.
    if (hints.hintKind > 0)
        photoKind = hints.hintKind;
    else if (chainActive)
        photoKind = 1;
    else if (events.eventShot)
        photoKind = 6;
    else if (hints.plainHint)
        photoKind = 7;
    else if (hints.areaHint)
        photoKind = 8;
    else if (grade == kGradeFullLock && !hintHit)
        photoKind = 2;
    else if (!targets.empty())
        photoKind = 3;
    if (photoKind == 0) {
        NotifyCompanionOfLock();
        if (LocksABystander(characterCircles) || hints.companionHint || events.targetSetReset)
            photoKind = 4;
    }
    if (photoKind == 7 && custom->GetEquippedFilm() == 4)
        System::UnlockPlatformAchievement(kAchievementFilmFourHint);
    if (photoKind == 4) {
        repeatSubjectCount = subject != nullptr && subject == repeatSubject ? repeatSubjectCount + 1 : 1;
        repeatSubject = subject;
        if (repeatSubjectCount >= kRepeatSubjectShots)
            System::UnlockPlatformAchievement(kAchievementRepeatSubject);
    } else {
        repeatSubjectCount = 0;
    }

    // A hint point's own kind 4 leaves the event points out.
    const float eventPoints = hints.hintKind == 4 ? 0.0f : events.points;
    score = ComputeShotScore(power, damageSum != 0.0f, bonusFlags, eventPoints, subjectBonus, statusCount);
    if (player->IsScoreSuppressed()) {
        score = 0.0f;
    } else if (score > 0.0f) {
        story->AddTotalScore(static_cast<int32_t>(score));
        Item::ItemState::GetInstance()->AddPoints(static_cast<int32_t>(score));
    }

    UpdateBestScores(player, score, gripSubject);
    System::ReportMilestone("photo: taken, kind %d, score %d", photoKind, static_cast<int32_t>(score));

    if (damageSum > 0.0f && !burstShot) {
        if (gripBroken)
            Camera::CameraShake::Start(kGripShakePreset, kGripShakeFrames);
        else
            Camera::CameraShake::Start(playerHeld ? kHeldShakePreset : kPlainShakePreset, kShotShakeFrames);
    }
    io.PlayShutterSe(damageSum > 0.0f, gripBroken || lensKind == kLensGripBreaker, true);
    keepHitCounter = chainActive || m_burst.GetFramesLeft() > 0;
    if (anyDirectHit) {
        const float centre[4] = {0.5f, 0.5f, 0.0f, 0.0f};
        Graphics::PostEffect::RequestAt(kHitTint, 1, centre, kShotEffectPriority, 0.0f);
        postEffectCountdown = kDirectHitCountdown;
    }
}

}  // namespace Game::Player
