#include "app/scene/cutscene/game_rtm_services.h"

#include "effect/effect_manager.h"
#include "game/story/secret_release/secret_release_manager.h"
#include "game/story/story_manager.h"
#include "graphics/postfx/post_effect_manager.h"
#include "item/inventory/item_state.h"
#include "layout/common/layout_common_fade.h"
#include "layout/common/layout_common_loading_simple.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "sound/bgm/bgm_control.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/sound_layout_manager.h"
#include "sound/voice/voice_control.h"
#include "system/milestone_report.h"

namespace Game {
namespace {

// Voices end at once when an event takes the screen.
constexpr float kEventVoiceStopFadeMs = 0.0f;
// The ambient sound of the sound layouts fades out and back over this.
constexpr uint32_t kEventLayoutFadeMs = 500;
// The draw priority of the scene's own fades.
constexpr int32_t kEventFadePriority = 12;

}  // namespace

void GameRtmServices::ShowLoading()
{
    if (Layout::LayoutCommonLoadingSimple* indicator = Layout::GetCommonLoadingSimple())
        indicator->ShowLoading();
}

void GameRtmServices::HideLoading()
{
    // Not forced: an indicator that has just come up stays its minimum time.
    if (Layout::LayoutCommonLoadingSimple* indicator = Layout::GetCommonLoadingSimple())
        indicator->Hide(false);
}

void GameRtmServices::SetStoryEvent66Mark()
{
    Story::StoryManager::GetInstance()->SetAchievementMark(true);
}

void GameRtmServices::MarkCollectionObtained(int32_t eventId)
{
    Baggage::BaggageManager::GetInstance()->MarkMovieWatchedByPlayedId(eventId);
}

void GameRtmServices::SetEffectEventPause(bool on)
{
    Effect::Manager::GetInstance()->SetBodyEffectsHidden(on);
}

void GameRtmServices::CancelPostEffect(int32_t priority)
{
    for (int32_t category = 0; category < Graphics::PostEffect::kCategoryCount; ++category)
        Graphics::PostEffect::Cancel(category, priority);
}

void GameRtmServices::CloseSubtitle()
{
    if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow())
        window->CloseSubtitle();
}

void GameRtmServices::StartFadeIn(int32_t frames)
{
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->StartFadeIn(frames, kEventFadePriority);
}

void GameRtmServices::StartBlackFadeOut(int32_t frames)
{
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->StartFadeOutBlack(frames, kEventFadePriority);
}

void GameRtmServices::EnterEventSound()
{
    if (Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance())
        layouts->Suspend(kEventLayoutFadeMs);
    Sound::GameSoundManager::GetVoiceControl().StopAll(kEventVoiceStopFadeMs);
    Sound::GameSoundManager::GetBgmControl().StopAndHold();
    Sound::GameSoundManager::GetSeManager().SetSuspended(true);
    System::ReportMilestone("cutscene: sound layouts and sound effects in event mode");
}

void GameRtmServices::LeaveEventSound()
{
    if (Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance())
        layouts->Resume(kEventLayoutFadeMs);
    Sound::GameSoundManager::GetBgmControl().ReleaseHold();
    Sound::GameSoundManager::GetSeManager().SetSuspended(false);
    System::ReportMilestone("cutscene: sound layouts and sound effects out of event mode");
}

void GameRtmServices::ReleaseMovie(int32_t eventId)
{
    SecretRelease::SecretReleaseManager::GetInstance()->RecordMovie(eventId);
}

void GameRtmServices::MarkEventWatched(int32_t eventId)
{
    Layout::GhostDataManager::NotifyMovieWatched(eventId);
}

int32_t GameRtmServices::GetEventBgmId(int32_t eventId)
{
    const PrerenderMovieInfo* row = FindPrerenderMovieRow(eventId);
    return row != nullptr ? row->bgmId : -1;
}

}  // namespace Game
