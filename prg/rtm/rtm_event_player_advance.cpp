// One playback step of the event: the clock (or the movie's clock), the
// pending stages, the origin, every timeline, the music and the end.
#include <cstdint>
#include <utility>
#include <vector>

#include "movie/movie_manager.h"
#include "rtm/script/rtm_app_script_timeline.h"
#include "rtm/rtm_event_clock.h"
#include "rtm/rtm_event_origin.h"
#include "rtm/rtm_event_player.h"
#include "rtm/script/rtm_script_cut_info.h"
#include "rtm/object/rtm_object_timeline.h"
#include "rtm/rtm_stage_timeline.h"
#include "rtm/rtm_timeline_base.h"
#include "sound/bgm/bgm_control.h"
#include "sound/game_sound_manager.h"
#include "system/game_stage_manager.h"

namespace Rtm {

namespace {

// Frames before a cut boundary within which a finished movie lands the
// event exactly on it.
constexpr float kMovieLandingFrames = 15.0f;
// Movie playback time is in microseconds.
constexpr double kMicrosecondsPerSecond = 1000000.0;

bool IsMovieRunning()
{
    const MovieManager* movies = MovieManager::GetInstance();
    return movies != nullptr && movies->IsRunning();
}

}  // namespace

void RtmEventPlayer::UpdateOrigin(float frame, float step)
{
    m_origin = EvaluateEventOrigin(m_baseOrigin, m_originTracks, m_curves, frame, step);
}

void RtmEventPlayer::ActivatePendingStages()
{
    if (m_pendingStageIds.empty())
        return;
    Game::GameStage::GameStageManager::GetInstance()->DisableAllStages();
    RtmStages::EnableStages(m_pendingStageIds);
    if (m_stageTimeline != nullptr)
        m_stageTimeline->SetStageIds(std::vector<int32_t>(m_pendingStageIds));
    m_pendingStageIds.clear();
}

bool RtmEventPlayer::UpdateMusicHold(bool hold)
{
    const int32_t held = hold ? 1 : 0;
    if (held == m_holdState || (m_state != kPlaying && m_state != kEndWithMusic))
        return false;
    m_holdState = held;
    if (hold) {
        StopBgm();
        return true;
    }
    PlayBgm();
    return false;
}

void RtmEventPlayer::CorrectMusic()
{
    if (m_bgmId == -1)
        return;
    Sound::BgmControl& bgm = Sound::GameSoundManager::GetBgmControl();
    bgm.SetSpeedCorrection(RtmBgmSpeedCorrection(m_frame, m_bgmStartFrame, bgm.GetPositionMs()));
}

int32_t RtmEventPlayer::Advance(float dt, bool hold)
{
    if (m_state == kIdle || m_state == kFinished)
        return 0;
    // A time scale of 0 or NaN counts as 1: the step stays finite.
    const float step = RtmEventStep(dt, timeScale);
    if (seekPending != 0) {
        const float distance = seekFrame - m_frame;
        if (Update(distance / kRtmFramesPerSecond)) {
            seekPending = 0;
            // The jump covers the distance itself, not the distance over the
            // time scale: a seek at time scale 2 would land halfway. Its
            // update has run, and a movie still running does not replace it.
            AdvanceFrames(distance, false, true);
            return 1;
        }
        m_waiting = 1;
        hold = true;
    }
    return AdvanceFrames(step, hold);
}

int32_t RtmEventPlayer::AdvanceFrames(float step, bool hold, bool seekStep)
{
    SetCurrent(this);
    if (!seekStep && seekPending == 0 && movieWait != 0) {
        movieWait = IsMovieRunning() ? 1 : 0;
        if (movieWait == 0) {
            float limit = m_endFrame;
            if (m_mainTimeline != nullptr)
                if (const auto* next = m_mainTimeline->FindNextCutInfo(m_frame); next != nullptr)
                    limit = next->GetTargetFrame();
            if (limit - m_frame < kMovieLandingFrames) {
                step = limit - m_frame;
                hold = false;
            }
        }
    }
    bool runFrame = true;
    if (seekStep) {
        m_waiting = 0;
    } else if (!hold) {
        const bool moviePlays = IsMovieRunning();
        float movieFrames = 0.0f;
        if (moviePlays) {
            const double seconds =
                static_cast<double>(static_cast<uint64_t>(MovieManager::GetInstance()->GetPlaybackTime())) /
                kMicrosecondsPerSecond;
            movieFrames = static_cast<float>(seconds * kRtmFramesPerSecond);
            step = movieFrames > movieBase ? movieFrames - movieBase : 0.0f;
        }
        if (!Update(step / kRtmFramesPerSecond)) {
            m_waiting = 1;
            hold = true;
            runFrame = false;
        } else {
            if (moviePlays)
                movieBase = movieFrames;
            m_waiting = 0;
        }
    } else {
        step = 0.0f;
        runFrame = m_waiting == 0;
    }
    if (runFrame) {
        ActivatePendingStages();
        UpdateOrigin(m_frame, step);
        for (auto& [name, timeline] : m_nameMap)
            timeline->SetTimeScale(timeScale);
        for (RtmTimelineBase* timeline : m_timelines)
            timeline->Update(m_frame, step);
        m_frame += step;
    }
    if (UpdateMusicHold(hold) || hold)
        return 0;
    CorrectMusic();
    Sound::BgmControl& bgm = Sound::GameSoundManager::GetBgmControl();
    if (m_bgmDone == 0 && !bgm.IsStreamActive() && !bgm.IsBusy())
        m_bgmDone = 1;
    if (m_frame >= m_endFrame - 0.1f)
        m_state = m_bgmDone != 0 ? kFinished : kEndWithMusic;
    return 1;
}

}  // namespace Rtm
