#include "game/finder/finder_state.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "character/character_manager.h"
#include "game/filament_manager.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/target_circle/finder_circle_list.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/finder/finder_io.h"
#include "game/finder/finder_vibration.h"
#include "game/finder/target_circle/fragment_target_circle.h"
#include "game/finder/target_circle/solid_target_circle.h"
#include "game/player/player_object.h"
#include "graphics/frame/render_frame.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "layout/finder/layout_photo_rating.h"
#include "layout/layout_system.h"
#include "layout/finder/main_finder_layout.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/input/vibrate_manager.h"
#include "system/memory/arenas.h"
#include "system/milestone_report.h"
#include "system/time_control_manager.h"

namespace Game::Player {
namespace {

// The Finder's post-effect requests: the view tint, the shot tint and the
// lens parameters, all at one priority.
constexpr int32_t kViewTintCategory = 4;
constexpr int32_t kShotTintCategory = 10;
constexpr int32_t kLensParamsCategory = 7;
constexpr int32_t kFinderEffectPriority = 5;
// Seconds the frame animation runs when the Finder goes up.
constexpr float kRaiseAnimationSeconds = 0.5f;
// Ability 0 is the range; a wet player sees this much less.
constexpr int32_t kRangeAbility = 0;
constexpr float kWetRangeLoss = 100.0f;
// The frame animation blends the view's lens parameters between two vector
// entries of the parameter container.
constexpr int32_t kFrameBlendCategory = kLensParamsCategory;
constexpr int32_t kFrameBlendPriority = kFinderEffectPriority;
constexpr uint32_t kBlendFromEntry = 1;
constexpr uint32_t kBlendToEntry = 2;
constexpr size_t kPostEffectBlockSize = 144;

// A shot's rating goes with the Finder that took it.
void ClearPhotoRating()
{
    if (Layout::LayoutPhotoRating* rating = Layout::GetPhotoRating(); rating != nullptr)
        rating->Clear();
}

}  // namespace

bool IsPlayerHeldByGhost(const PlayerObject* player)
{
    if (player == nullptr || player->GetCharacter() == nullptr)
        return false;
    const Character::ActLink& link = player->GetCharacter()->GetActLink();
    return link.linked != 0 && link.attackerSide == 0;
}

FinderState::FinderState() : m_allocator(System::get_game_allocator())
{
    centreCircle.SetScale(1.0f);
    ClearTargetCircles();
    FilamentManager::GetInstance()->Clear();
}

FinderState::~FinderState()
{
    FinderIo& io = GetFinderIo();
    io.StopFinderSounds();
    io.SetLockOnFlag(false);
    // Lowering leaves scaling off for the next raise; a Finder that goes
    // hands the process-wide time control back as it was before any Finder,
    // so that a scale set after it counts.
    TimeControlManager::GetInstance()->Reset();
    ClearTargetCircles();
    FilamentManager::GetInstance()->Clear();
    StartFinderVibration(System::Vibrate::VibrateManager::GetInstance(), FinderVibration::Stop);
    CancelRequests(true);
    // The HUD layout may be gone before the player object: only the
    // rating, which is looked up afresh, is cleared here.
    ClearPhotoRating();
}

void FinderState::OnRaised()
{
    FinderCallRecord::OnRaised();
    ClearTargetCircles();
    FilamentManager::GetInstance()->Clear();
    grade = 0;
    targetLifeShown = false;
    lifeDisplay = lifeDisplayTrail = 0.0f;
    playerHeld = false;
    hintHit = false;
    hudVisible = false;
    suppressLockOnTest = false;
    if (hudLayout != nullptr) {
        Layout::LayoutSystemLock lock;
        hudLayout->Reset();
    }
    StartFinderVibration(System::Vibrate::VibrateManager::GetInstance(), FinderVibration::Raise);
    RestartFrameAnimation(kRaiseAnimationSeconds);
    GetFinderIo().PlaySound(kRaiseSound);
}

void FinderState::OnLowered()
{
    FinderCallRecord::OnLowered();
    FinderIo& io = GetFinderIo();
    io.StopFinderSounds();
    io.SetLockOnFlag(false);
    damageSum = 0.0f;
    gripBroken = false;
    buzzerCooldown = fullLockCooldown = 0;
    lockOnMode = false;
    hitCounter = 0;
    grade = 0;
    lockOnStarted = false;
    aimLocked = aimCandidate = false;
    chainActive = false;
    chainTimer = 0.0f;
    chainCount = 0;
    shutter = burstShot = burstRunning = false;
    m_burst.Clear();
    m_burstRanLastFrame = false;
    delayedShot = delayedLensShot = slowRelease = false;
    delayTimer = 0.0f;
    TimeControlManager* time = TimeControlManager::GetInstance();
    time->SetTimeScale(1.0f);
    time->SetScalingEnabled(false);
    ClearTargetCircles();
    FilamentManager::GetInstance()->Clear();
    StartFinderVibration(System::Vibrate::VibrateManager::GetInstance(), FinderVibration::Stop);
    postEffectCountdown = 0;
    targets.clear();
    frameAnimationRunning = false;
    CancelRequests(true);
    ClearPanels();
}

void FinderState::ClearPanels()
{
    ClearPhotoRating();
    if (hudLayout != nullptr) {
        hudLayout->HideHud();
        hudLayout->OnLowered();
    }
}

void FinderState::CancelRequests(bool withCategory7)
{
    Graphics::PostEffect::Cancel(kViewTintCategory, kFinderEffectPriority);
    Graphics::PostEffect::Cancel(kShotTintCategory, kFinderEffectPriority);
    if (withCategory7)
        Graphics::PostEffect::Cancel(kLensParamsCategory, kFinderEffectPriority);
}

void FinderState::RestartFrameAnimation(float duration)
{
    frameAnimationElapsed = 0.0f;
    frameAnimationDuration = duration;
    frameAnimationRunning = true;
}

void FinderState::StartBurst(int32_t variant, int32_t interval)
{
    m_burst.Start(variant, interval);
}

float FinderState::GetFinderRange(const PlayerObject* player) const
{
    const FinderCustomizeManager* custom = FinderCustomizeManager::GetInstance();
    float range = m_mode == kFinderModeBurst ? custom->GetBurstAbilityValue(kRangeAbility)
                                             : custom->GetAbilityValue(kRangeAbility);
    if (player != nullptr && player->GetWetLevel())
        range -= kWetRangeLoss;
    return range;
}

void FinderState::ClearTargetCircles()
{
    if (characterCircles.empty() && slowCharacterCircles.empty() && fragmentCircles.empty() &&
        slowFragmentCircles.empty() && hintCircles.empty())
        return;
    // The circles' HUD displays are read by the render side of the layouts.
    Layout::LayoutSystemLock lock;
    DestroyCircles(&characterCircles, m_allocator);
    DestroyCircles(&slowCharacterCircles, m_allocator);
    DestroyCircles(&fragmentCircles, m_allocator);
    DestroyCircles(&slowFragmentCircles, m_allocator);
    DestroyCircles(&hintCircles, m_allocator);
}

NormalCharacterTargetCircle* FinderState::AddCharacterCircle(Character::CharacterObject* character,
                                                             Battle::TargetEntry* entry)
{
    return AppendCircle(&characterCircles, m_allocator, character, entry);
}

SlowCharacterTargetCircle* FinderState::AddSlowCharacterCircle(Character::CharacterObject* character,
                                                               Battle::TargetEntry* entry)
{
    return AppendCircle(&slowCharacterCircles, m_allocator, character, entry);
}

NormalFragmentTargetCircle* FinderState::AddFragmentCircle(Item::FragmentTarget* fragment, float weight, bool large)
{
    return AppendCircle(&fragmentCircles, m_allocator, fragment, weight, large);
}

SlowFragmentTargetCircle* FinderState::AddSlowFragmentCircle(Item::FragmentTarget* fragment, float weight)
{
    return AppendCircle(&slowFragmentCircles, m_allocator, fragment, weight);
}

SolidTargetCircle* FinderState::AddHintCircle(HintSubject::HintPoint* hint, HintSubject::HintSubPoint* subPoint)
{
    SolidTargetCircle* circle = AppendCircle(&hintCircles, m_allocator, hint, subPoint);
    if (circle != nullptr && subPoint == nullptr)
        System::ReportMilestone("finder: hint circle on hint %d", hint->id);
    return circle;
}

void FinderState::DrawOverlay(PlayerObject* player, Graphics::RenderFrame* frameRecord)
{
    if (photoPending) {
        QueuePhotograph(player, shutter, burstShot, frameRecord);
        photoPending = false;
    }
    // The filaments keep their pointers upright on the rim: they place
    // with roll 0, not against the Finder's roll.
    FilamentManager* filaments = FilamentManager::GetInstance();
    filaments->PlaceFinderGhosts();
    filaments->PlaceFinderHints();
    filaments->PlaceFinderItems();
    if (frameAnimationRunning)
        RequestFrameBlend();
    FinderCallRecord::DrawOverlay(player, frameRecord);
}

void FinderState::RequestFrameBlend() const
{
    const float t = frameAnimationDuration > 0.0f
                        ? std::clamp(frameAnimationElapsed / frameAnimationDuration, 0.0f, 1.0f)
                        : 1.0f;
    const Graphics::PostEffectParamContainer* container = Graphics::PostEffectParamContainer::GetInstance();
    const Math::Vector4& from = container->GetVector(kBlendFromEntry);
    const Math::Vector4& to = container->GetVector(kBlendToEntry);
    // Three floats and the integer 1 lead the category's block.
    uint8_t block[kPostEffectBlockSize] = {};
    const float p[3] = {from.x * (1.0f - t) + to.x * t, from.y * (1.0f - t) + to.y * t,
                        from.z * (1.0f - t) + to.z * t};
    const int32_t one = 1;
    std::memcpy(block, p, sizeof p);
    std::memcpy(block + sizeof p, &one, sizeof one);
    Graphics::PostEffect::RequestParams(kFrameBlendCategory, block, kFrameBlendPriority, 0.0f);
}

bool FinderState::QueuePhotograph(PlayerObject* player, bool shutterFired, bool burstShotFired,
                                  Graphics::RenderFrame* frameRecord)
{
    if ((!shutterFired && !burstShotFired) || frameRecord == nullptr)
        return false;
    frameRecord->SetReady(false);
    if (player == nullptr)
        return false;
    ShotPhotoFacts facts = shotFacts;
    facts.rollAngle = roll;
    return AddShotPhotograph(frameRecord, facts);
}

}  // namespace Game::Player
