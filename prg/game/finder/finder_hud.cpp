// The Finder's end-of-frame HUD feed (the record, the aimed ghost's life
// display, the rating of a shot) and the aim correction of the
// first-person cameras.
#include <cmath>

#include "character/character_manager.h"
#include "game/filament_manager.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/finder/finder_hud_feed.h"
#include "game/finder/finder_io.h"
#include "game/finder/finder_state.h"
#include "game/finder/target_circle/fragment_target_circle.h"
#include "game/finder/target_circle/solid_target_circle.h"
#include "game/player/player_object.h"
#include "game/story/search/search_object.h"
#include "layout/finder/layout_photo_rating.h"
#include "layout/finder/main_finder_layout.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"

namespace Game::Player {
namespace {

constexpr int32_t kCandidateLevel = 5;
// The Finder part that shows the enemy's gauge.
constexpr int32_t kEnemyGaugePart = 1;
constexpr float kLifeRisePerFrame = 0.1f;
constexpr float kTrailFallPerFrame = 0.01f;
// A ghost target this near counts as a ghost nearby.
constexpr float kGhostNearDistance = 2000.0f;
constexpr int32_t kSpecialPhotoKind = 7;
// The aim cone: half-angle 0.5 degrees on both axes, and its margin.
constexpr float kAimHalfAngle = 0.5f * 0.017453292f;
constexpr float kAimMargin = 0.0001f;

// A ratio of a maximum; 0 for a maximum of 0 or less, not a division by it.
float Ratio(int32_t value, int32_t maximum)
{
    return maximum > 0 ? static_cast<float>(value) / static_cast<float>(maximum) : 0.0f;
}

template <class List>
void FindLocked(const List& circles, const TargetCircleBase** found)
{
    for (const auto* circle : circles)
        if (circle != nullptr && circle->GetLockLevel() == TargetCircleBase::kLevelLocked)
            *found = circle;
}

bool IsGhostNearby()
{
    for (auto at = SearchObject::Begin(); at != SearchObject::End(); ++at)
        if (at->kind == SearchObject::kTargetGhost && at->distance <= kGhostNearDistance)
            return true;
    return false;
}

// Turned about the view axis (z) by the angle.
Math::Vector4 TurnAboutViewAxis(const Math::Vector4& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Math::Vector4{v.x * c - v.y * s, v.x * s + v.y * c, v.z, v.w};
}

}  // namespace

void FinderState::UpdateHud(PlayerObject* player)
{
    if (player == nullptr)
        return;
    Layout::FinderHudRecord record;
    record.candidatePresent = AnyCircleAtLevel(characterCircles, kCandidateLevel) ||
                              AnyCircleAtLevel(fragmentCircles, kCandidateLevel) ||
                              AnyCircleAtLevel(hintCircles, kCandidateLevel);
    if (const Character::CharacterObject* c = player->GetCharacter(); c != nullptr)
        record.playerLife = Ratio(c->hitPoints, c->maxHitPoints);
    record.psychoGauge = Ratio(player->GetPsychoGauge(), player->GetMaxPsychoGauge());

    const Character::CharacterObject* aimed = nullptr;
    for (const NormalCharacterTargetCircle* circle : characterCircles)
        if (circle != nullptr && (circle->GetLockLevel() == TargetCircleBase::kLevelLocked ||
                                  circle->GetLockLevel() == TargetCircleBase::kLevelHeld))
            aimed = circle->GetSubject();
    const bool enemy = aimed != nullptr && (aimed->flags & Character::kCharacterFlagIsEnemy) != 0;
    if (enemy) {
        const float h = Ratio(aimed->hitPoints, aimed->maxHitPoints);
        if (targetLifeShown) {
            lifeDisplay += kLifeRisePerFrame;
            if (lifeDisplay > h) {
                lifeDisplay = h;
                targetLifeShown = false;
            }
            lifeDisplayTrail = lifeDisplay;
        } else {
            lifeDisplay = h;
            if (lifeDisplayTrail > h)
                lifeDisplayTrail = std::fmax(lifeDisplayTrail - kTrailFallPerFrame, h);
        }
    } else {
        lifeDisplay = 0.0f;
        lifeDisplayTrail = 0.0f;
    }

    record.targetAimed = aimLocked || enemy;
    record.rollAngle = roll;
    record.rollOffset = rollOffset;
    record.totalRoll = totalRoll;
    record.wetLevel = player->GetWetLevel() != 0;
    record.wetness = player->GetWetness();
    record.enemyGauge = enemy && FinderCustomizeManager::GetInstance()->IsPartActive(kEnemyGaugePart);
    record.targetLifeShown = lifeDisplay;
    record.targetLifeTrail = lifeDisplayTrail;
    record.charge = charge;
    record.grade = grade;
    record.aimAngle = aimAngle;
    record.playerFlag = hudFlag;
    record.lockCount = static_cast<uint8_t>(lockCount & 0xFF);
    record.nextFilm = nextFilm;
    record.previousFilm = previousFilm;
    record.nextLens = nextLens;
    record.previousLens = previousLens;
    record.hudVisible = hudVisible;
    record.lensShot = shutter && lensKind != -1;
    const FilamentManager* filaments = FilamentManager::GetInstance();
    record.ghostNearby = IsGhostNearby() && !filaments->IsEveryGhostFilamentShown();
    record.hintPending = !filaments->IsEveryHintFilamentShown();
    GetFinderIo().ReadFrameSway(&record.frameSwayX, &record.frameSwayY);
    record.burstRunning = burstRunning ? 1 : 0;
    if (hudLayout != nullptr)
        hudLayout->SetHudState(record);

    if (shutter || burstShot) {
        Layout::FinderRatingRecord rating;
        rating.lockCount = lockCount;
        rating.photoKind = photoKind;
        rating.score = static_cast<int32_t>(score);
        rating.damage = static_cast<int32_t>(damageSum);
        rating.hits = hitCounter;
        rating.powerTimesTen = static_cast<int32_t>(power * 10.0f);
        rating.bonusFlags = static_cast<int32_t>(bonusFlags);
        if (Layout::LayoutPhotoRating* panel = Layout::GetPhotoRating(); panel != nullptr)
            panel->Show(rating, photoKind == kSpecialPhotoKind);
    }
}

void FinderState::SetHudVisible(bool visible)
{
    FeedHudPhase(hudLayout, &hudVisible, visible);
    FinderCallRecord::SetHudVisible(visible);
}

void FinderState::BindHud()
{
    FinderCallRecord::BindHud();
    hudLayout = Layout::MainFinderLayout::GetForCurrentMission();
}

void FinderState::ResetHud()
{
    FinderCallRecord::ResetHud();
    if (hudLayout != nullptr) {
        hudLayout->HideHud();
        hudLayout->OnLowered();
    }
}

bool FinderState::IsHudIdle() const
{
    return hudLayout == nullptr || !hudLayout->IsLifeGaugeRecovering();
}

void FinderState::PlayLifeGaugeRecover()
{
    if (hudLayout != nullptr)
        hudLayout->PlayLifeRecover();
}

bool FinderState::ComputeAimCorrection(Math::Vector4* pointA, Math::Vector4* pointB, const qmgl::CCamera* view,
                                       const qmgl::CCamera* camera)
{
    (void)camera;
    ++aimCorrectionCalls;
    if (pointA == nullptr || pointB == nullptr || view == nullptr)
        return false;
    const TargetCircleBase* locked = nullptr;
    FindLocked(characterCircles, &locked);
    FindLocked(fragmentCircles, &locked);
    FindLocked(hintCircles, &locked);
    if (locked == nullptr)
        return false;

    const Math::Vector4& world = locked->GetWorldPosition();
    Math::Vector4 q = Math::Vector4Transform(Math::Vector4{world.x, world.y, world.z, 1.0f}, view->view);
    q = TurnAboutViewAxis(q, -roll);

    const float c = std::cos(kAimHalfAngle);
    const float s = std::sin(kAimHalfAngle);
    const float s1 = q.x < 0.0f ? -1.0f : 1.0f;
    const float s2 = q.y > 0.0f ? 1.0f : -1.0f;
    const Math::Vector4 sides[2] = {Math::Vector4{-c * s1, 0.0f, -s, 0.0f}, Math::Vector4{0.0f, -c * s2, -s, 0.0f}};
    Math::Vector4 a = q;
    Math::Vector4 b = q;
    bool outside = false;
    for (const Math::Vector4& u : sides) {
        const float d = Math::Vector3Dot(u, q);
        if (d > kAimMargin)
            continue;
        outside = true;
        a = Math::Vector4{a.x - u.x * d, a.y - u.y * d, a.z - u.z * d, a.w};
        b = Math::Vector4{b.x - u.x * kAimMargin, b.y - u.y * kAimMargin, b.z - u.z * kAimMargin, b.w};
    }
    if (!outside)
        return false;

    Math::Vector4 determinant;
    const Math::Matrix44 back = Math::MatrixInverse(&determinant, view->view);
    *pointA = Math::Vector4Transform(TurnAboutViewAxis(a, roll), back);
    *pointB = Math::Vector4Transform(TurnAboutViewAxis(b, roll), back);
    return true;
}

}  // namespace Game::Player
