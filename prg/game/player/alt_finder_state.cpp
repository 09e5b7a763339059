// The kind-3 Finder's life cycle and per-frame order: charge, special time,
// countdown, then (raised) the hit sound, trigger, vibration, frame,
// filaments, circles, hit list, shot, view tint, depth of field and HUD.
#include "game/player/alt_finder_state.h"

#include <algorithm>

#include "character/character_manager.h"
#include "game/filament_manager.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/target_circle/finder_circle_gather.h"
#include "game/finder/target_circle/finder_circle_list.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/finder/finder_hud_feed.h"
#include "game/finder/finder_io.h"
#include "game/finder/shot/finder_photograph.h"
#include "game/finder/finder_vibration.h"
#include "game/finder/target_circle/fragment_target_circle.h"
#include "game/finder/target_circle/solid_target_circle.h"
#include "game/player/player_object.h"
#include "game/story/story_manager.h"
#include "graphics/frame/render_frame.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_manager.h"
#include "layout/finder/layout_photo_rating.h"
#include "layout/layout_system.h"
#include "layout/finder/main_finder_layout.h"
#include "qmgl/core/math/saturate_int.h"
#include "sound/se/se_play_param.h"
#include "system/input/vibrate_manager.h"
#include "system/memory/arenas.h"

namespace Game::Player {
namespace {

// The frame: a circle of radius 300 about the screen centre.
constexpr int32_t kAltFrameSize = 300;
// Seconds the charge takes to refill; special time units per second.
constexpr float kAltChargeSeconds = 3.0f;
constexpr float kSpecialUnitsPerSecond = 30.0f;
// The kind-3 Finder's post effects: the view tint and the shot tint.
constexpr int32_t kAltViewTintCategory = 4;
constexpr int32_t kAltShotTintCategory = 10;
constexpr int32_t kAltEffectPriority = 5;
// The depth of field: nearer while the wet level is set.
constexpr float kAltFocusDistance = 1300.0f;
constexpr float kAltWetFocusDistance = 1200.0f;
// The raise sound: the default parameters but for the second gain.
constexpr int32_t kAltRaiseSound = 25640;
constexpr float kAltRaiseGain2 = 0.0f;
constexpr float kAltRaiseGain3 = 1.0f;
// Grade shown on the HUD while the shot is special.
constexpr int32_t kAltSpecialGrade = 3;

System::Vibrate::VibrateManager* AltVibration()
{
    return System::Vibrate::VibrateManager::GetInstance();
}

// A ratio of a maximum; 0 for a maximum of 0 or less.
float AltRatio(int32_t value, int32_t maximum)
{
    return maximum > 0 ? static_cast<float>(value) / static_cast<float>(maximum) : 0.0f;
}

}  // namespace

AltFinderState::AltFinderState() : m_allocator(System::get_game_allocator())
{
    frame.SetSize(kAltFrameSize, kAltFrameSize);
    frame.SetScale(1.0f);
    frame.SetCircular(true);
    frame.UpdateBounds();
    ClearTargetCircles();
    FilamentManager::GetInstance()->Clear();
}

AltFinderState::~AltFinderState()
{
    OnLowered();
}

float AltFinderState::GetRange(const PlayerObject* player)
{
    return player != nullptr && player->GetWetLevel() ? kAltWetFocusDistance : kAltFocusDistance;
}

void AltFinderState::ClearTargetCircles()
{
    if (characterCircles.empty() && fragmentCircles.empty() && hintCircles.empty())
        return;
    // The circles' HUD displays are read by the render side of the layouts.
    Layout::LayoutSystemLock lock;
    DestroyCircles(&characterCircles, m_allocator);
    DestroyCircles(&fragmentCircles, m_allocator);
    DestroyCircles(&hintCircles, m_allocator);
}

NormalCharacterTargetCircle* AltFinderState::AddCharacterCircle(Character::CharacterObject* character,
                                                                Battle::TargetEntry* entry)
{
    return AppendCircle(&characterCircles, m_allocator, character, entry);
}

NormalFragmentTargetCircle* AltFinderState::AddFragmentCircle(Item::FragmentTarget* fragment, float weight)
{
    // Fragment circles here are never large, whatever the fragment's size.
    return AppendCircle(&fragmentCircles, m_allocator, fragment, weight, false);
}

SolidTargetCircle* AltFinderState::AddHintCircle(HintSubject::HintPoint* hint, HintSubject::HintSubPoint* subPoint)
{
    return AppendCircle(&hintCircles, m_allocator, hint, subPoint);
}

void AltFinderState::CancelRequests()
{
    Graphics::PostEffect::Cancel(kAltViewTintCategory, kAltEffectPriority);
    Graphics::PostEffect::Cancel(kAltShotTintCategory, kAltEffectPriority);
}

void AltFinderState::OnRaised()
{
    ClearTargetCircles();
    FilamentManager::GetInstance()->Clear();
    playerHeld = false;
    hudVisible = false;
    // The HUD's reset is its notice of a freshly raised Finder.
    if (hudLayout != nullptr) {
        Layout::LayoutSystemLock lock;
        hudLayout->Reset();
    }
    StartFinderVibration(AltVibration(), FinderVibration::Raise);
    Sound::SePlayParam param;
    param.Init();
    param.gain2 = kAltRaiseGain2;
    param.gain3 = kAltRaiseGain3;
    GetFinderIo().PlaySe(kAltRaiseSound, param, kFinderSoundKey, 0);
}

void AltFinderState::OnLowered()
{
    FinderIo& io = GetFinderIo();
    io.StopFinderSounds();
    io.UpdateChargeSound(0.0f, chargeRatio);
    damageSum = 0.0f;
    gripBroken = false;
    buzzerCooldown = 0;
    hudVisible = false;
    charging = false;
    chargePoints = 0;
    chargeRatio = 0.0f;
    special = false;
    shotFired = false;
    specialTime = 0.0f;
    ClearTargetCircles();
    FilamentManager::GetInstance()->Clear();
    StartFinderVibration(AltVibration(), FinderVibration::Stop);
    postEffectCountdown = 0;
    CancelRequests();
    hits.clear();
    if (Layout::LayoutPhotoRating* rating = Layout::GetPhotoRating(); rating != nullptr)
        rating->Reset();
    if (hudLayout != nullptr) {
        hudLayout->HideHud();
        hudLayout->OnLowered();
    }
}

void AltFinderState::Update(PlayerObject* player, qmgl::CCollisionWorld* const* worldHolder,
                            const qmgl::CCamera* view, float step)
{
    if (player == nullptr)
        return;
    bool chargeBecameFull = false;
    if (charge < 1.0f) {
        charge += step / kAltChargeSeconds;
        if (charge >= 1.0f) {
            charge = 1.0f;
            chargeBecameFull = true;
        }
    }
    if (specialTime > 0.0f)
        specialTime = std::max(0.0f, specialTime - step * kSpecialUnitsPerSecond);
    if (postEffectCountdown > 0)
        --postEffectCountdown;
    if (!player->IsFinderRaised()) {
        player->SetFinderSubFlag(0);
        return;
    }

    if (damageSum > 0.0f)
        GetFinderIo().PlayFinderSe(gripBroken, false);
    Trigger(player, step);
    if (chargeBecameFull)
        StartFinderVibration(AltVibration(), FinderVibration::ChargeFull);
    if (shotFired)
        StartFinderVibration(AltVibration(), FinderVibration::Stop);

    frame.SetScale(1.0f);
    if (view != nullptr)
        frame.UpdateBounds();
    FilamentManager* filaments = FilamentManager::GetInstance();
    filaments->TrackFinderGhosts(view);
    filaments->TrackFinderHints(view);
    filaments->TrackFinderItems(view);
    filaments->UpdateAlert();

    qmgl::CCollisionWorld* world = worldHolder != nullptr ? *worldHolder : nullptr;
    UpdateTargetCircles(player, world, view);
    // This Finder's frame is its capture circle; the companion steps out of
    // the picture while it holds a target.
    player->SetFinderSubFlag(HoldsTrackedCircle(frame, characterCircles, fragmentCircles, hintCircles) ? 1 : 0);
    BuildHitList(player, view);
    EvaluateShot(player, shotFired, world, view);
    if (shotFired)
        RecordShot(player);

    if (postEffectCountdown <= 0) {
        const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        Graphics::PostEffect::RequestAt(kAltViewTintCategory, 0, none, kAltEffectPriority, 0.0f);
        postEffectCountdown = 0;
    }
    Graphics::PostEffect::SetFinderGhostRange(GetRange(player));
    FeedHud(player);
}

void AltFinderState::SetHudVisible(bool visible)
{
    // Under the layout lock too, as the normal Finder's: the render thread
    // draws the HUD's panes under it.
    FeedHudPhase(hudLayout, &hudVisible, visible);
}

void AltFinderState::BindHud()
{
    hudLayout = Layout::MainFinderLayout::GetForCurrentMission();
}

void AltFinderState::ResetHud()
{
    if (hudLayout != nullptr) {
        hudLayout->HideHud();
        hudLayout->OnLowered();
    }
}

bool AltFinderState::IsHudIdle() const
{
    return hudLayout == nullptr || !hudLayout->IsLifeGaugeRecovering();
}

void AltFinderState::PlayLifeGaugeRecover()
{
    if (hudLayout != nullptr)
        hudLayout->PlayLifeRecover();
}

void AltFinderState::FeedHud(PlayerObject* player)
{
    if (player == nullptr || hudLayout == nullptr)
        return;
    Layout::FinderHudRecord record;
    if (const Character::CharacterObject* c = player->GetCharacter(); c != nullptr)
        record.playerLife = AltRatio(c->hitPoints, c->maxHitPoints);
    record.psychoGauge = AltRatio(player->GetPsychoGauge(), player->GetMaxPsychoGauge());
    record.altChargeRatio = chargeRatio;
    record.altPsychoGauge = player->GetPsychoGauge();
    record.altChargePoints = chargePoints;
    record.altHudGaugeRatios[0] = static_cast<float>(player->GetHudGauge1()) / PlayerObject::kGaugeScale;
    record.altHudGaugeRatios[1] = static_cast<float>(player->GetHudGauge2()) / PlayerObject::kGaugeScale;
    record.wetLevel = player->GetWetLevel() != 0;
    record.wetness = player->GetWetness();
    record.enemyGauge = 1;
    record.charge = charge;
    record.grade = special ? kAltSpecialGrade : 0;
    record.altShutterFired = shotFired;
    record.altGaugeDropped = player->WasHudGauge1Dropped();
    hudLayout->SetHudState(record);

    if (shotFired) {
        Layout::FinderRatingRecord rating;
        rating.lockCount = hintLockCount;
        rating.photoKind = photoKind;
        rating.score = Math::SaturateToInt32(score);
        rating.powerTimesTen = Math::SaturateToInt32(power * 10.0f);
        if (Layout::LayoutPhotoRating* panel = Layout::GetPhotoRating(); panel != nullptr)
            panel->Show(rating, false);
    }
}

void AltFinderState::RecordShot(PlayerObject* player)
{
    ShotPhotoFacts facts;
    facts.subjectType = subject != nullptr ? subject->GetType() : -1;
    facts.chapter = Story::StoryManager::GetInstance()->GetChapter();
    SetShotPlace(&facts, player->GetCharacter());
    facts.film = FinderCustomizeManager::GetInstance()->GetEquippedFilm();
    m_shotFacts = facts;
}

void AltFinderState::DrawOverlay(PlayerObject* player, Graphics::RenderFrame* frameRecord)
{
    // The photograph is queued in the frame of the shot only; a later draw
    // just lets it go.
    if (photoPending) {
        if (shotFired && frameRecord != nullptr) {
            frameRecord->SetReady(false);
            if (player != nullptr)
                AddShotPhotograph(frameRecord, MakeShotFacts(player));
        }
        photoPending = false;
    }
    FilamentManager* filaments = FilamentManager::GetInstance();
    filaments->PlaceFinderGhosts();
    filaments->PlaceFinderHints();
    filaments->PlaceFinderItems();
}

ShotPhotoFacts AltFinderState::MakeShotFacts(const PlayerObject* player) const
{
    ShotPhotoFacts facts = m_shotFacts;
    facts.score = score;
    facts.damageSum = 0.0f;  // the damage of a kind-3 shot is not recorded
    facts.lockCount = hintLockCount;
    facts.photoKind = photoKind;
    facts.lensKind = -1;
    facts.playerKind = player->GetCharacterKind();
    facts.subjectId = subjectId;
    facts.rollAngle = 0.0f;
    facts.burstVariant = -1;
    facts.burstShotIndex = 0;
    return facts;
}

}  // namespace Game::Player
