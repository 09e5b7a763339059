#include "app/scene/cutscene/game_rtm_services.h"

#include "game/story/secret_release/secret_release_manager.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "sound/bgm/bgm_control.h"
#include "sound/game_sound_manager.h"
#include "sound/voice/voice_control.h"

namespace Game {
namespace {

// Voices end at once when an event takes the screen.
constexpr float kEventVoiceStopFadeMs = 0.0f;

}  // namespace

void GameRtmServices::EnterEventSound()
{
    Sound::GameSoundManager::GetVoiceControl().StopAll(kEventVoiceStopFadeMs);
    Sound::GameSoundManager::GetBgmControl().StopAndHold();
}

void GameRtmServices::LeaveEventSound()
{
    Sound::GameSoundManager::GetBgmControl().ReleaseHold();
}

void GameRtmServices::ReleaseMovie(int32_t eventId)
{
    SecretRelease::SecretReleaseManager::GetInstance()->RecordMovie(eventId);
}

void GameRtmServices::MarkEventWatched(int32_t eventId)
{
    Layout::GhostDataManager::NotifyMovieWatched(eventId);
}

}  // namespace Game
