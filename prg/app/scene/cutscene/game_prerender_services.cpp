#include "app/scene/cutscene/game_prerender_services.h"

#include "game/cutscene/prerender_movie_table.h"
#include "layout/common/layout_common_fade.h"
#include "layout/layout_manager.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "rtm/script/rtm_app_script_resource.h"
#include "sound/bgm/bgm_control.h"
#include "sound/bgm/bgm_play_param.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/sound_layout_manager.h"
#include "sound/voice/voice_control.h"
#include "system/milestone_report.h"

namespace Game {
namespace {

// Voices end at once when a movie takes the screen.
constexpr float kMovieVoiceStopFadeMs = 0.0f;
// The movie's fade-out covers above the scene's own layouts, as the other
// scene cuts do.
constexpr int32_t kMovieFadePriority = 12;

// The cut of a movie's script that runs along the movie.
constexpr const char* kMovieTimelineCut = "global";

// The sound parts take unsigned times; a negative one counts as none.
uint32_t UnsignedMs(int32_t value)
{
    return value > 0 ? static_cast<uint32_t>(value) : 0u;
}

}  // namespace

void GamePrerenderServices::RequestLayout(int32_t kind)
{
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance())
        layouts->RequestLoad(kind, false);
}

bool GamePrerenderServices::IsLayoutLoaded(int32_t kind)
{
    const Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    return layouts != nullptr && layouts->IsLayoutLoaded(kind);
}

void GamePrerenderServices::UnloadLayout(int32_t kind)
{
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance())
        layouts->RequestUnload(kind);
}

void GamePrerenderServices::StopBgm(int32_t fadeMilliseconds)
{
    Sound::GameSoundManager::GetBgmControl().Stop(static_cast<float>(fadeMilliseconds));
}

void GamePrerenderServices::PlayBgm(int32_t bgmId, float gain, int32_t offsetMilliseconds)
{
    Sound::BgmPlayParam param;
    param.gain = gain;
    param.startMs = UnsignedMs(offsetMilliseconds);
    Sound::GameSoundManager::GetBgmControl().Play(bgmId, param);
}

void GamePrerenderServices::HoldBgmControl(bool hold)
{
    Sound::BgmControl& bgm = Sound::GameSoundManager::GetBgmControl();
    if (hold)
        bgm.StopAndHold();
    else
        bgm.ReleaseHold();
}

bool GamePrerenderServices::IsBgmActiveOrBusy()
{
    const Sound::BgmControl& bgm = Sound::GameSoundManager::GetBgmControl();
    return bgm.IsStreamActive() || bgm.IsBusy();
}

void GamePrerenderServices::SuspendSoundLayouts(int32_t fadeMilliseconds)
{
    if (Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance())
        layouts->Suspend(UnsignedMs(fadeMilliseconds));
}

void GamePrerenderServices::ResumeSoundLayouts(int32_t fadeMilliseconds)
{
    if (Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance())
        layouts->Resume(UnsignedMs(fadeMilliseconds));
}

void GamePrerenderServices::StopAllVoices()
{
    Sound::GameSoundManager::GetVoiceControl().StopAll(kMovieVoiceStopFadeMs);
}

void GamePrerenderServices::PauseSoundEffects(bool pause)
{
    Sound::GameSeManager& effects = Sound::GameSoundManager::GetSeManager();
    const bool changes = effects.IsSuspended() != pause;
    effects.SetSuspended(pause);
    if (changes)
        System::ReportMilestone(pause ? "movie: the game's sound effects pause" : "movie: the game's sound effects resume");
}

void GamePrerenderServices::StopSoundEffectsWithKey(uint32_t key, int32_t fadeMilliseconds)
{
    Sound::GameSoundManager::GetSeManager().StopSeByKey(static_cast<int32_t>(key), UnsignedMs(fadeMilliseconds));
}

void GamePrerenderServices::CloseSubtitle()
{
    if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow())
        window->CloseSubtitle();
}

bool GamePrerenderServices::ResetScreenFade()
{
    Layout::LayoutCommonFade* fade = Layout::GetCommonFade();
    if (fade == nullptr)
        return false;
    fade->Reset();
    return true;
}

void GamePrerenderServices::StartScreenFadeOut(int32_t type, int32_t frames)
{
    Layout::LayoutCommonFade* fade = Layout::GetCommonFade();
    if (fade == nullptr)
        return;
    if (type == kFadeBlack)
        fade->StartFadeOutBlack(frames, kMovieFadePriority);
    else if (type == kFadeWhite)
        fade->StartFadeOutWhite(frames, kMovieFadePriority);
}

void GamePrerenderServices::GhostMovieHook(int32_t id)
{
    Layout::GhostDataManager::NotifyMovieWatched(id);
}

void GamePrerenderServices::AdvanceTimelines(qmgl::CSafeResource* resource, float fromFrame, float frameCount)
{
    auto* script = dynamic_cast<Rtm::RtmAppScriptResource*>(resource);
    const Rtm::RtmAppScriptResource::OperateList* cut =
        script != nullptr ? static_cast<const Rtm::RtmAppScriptResource*>(script)->FindCut(kMovieTimelineCut) : nullptr;
    if (cut == nullptr)
        return;
    for (Rtm::RtmScriptOperateBase* operation : *cut)
        operation->Execute(nullptr, fromFrame, frameCount);
}

}  // namespace Game
